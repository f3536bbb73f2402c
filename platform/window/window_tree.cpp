/* window_tree.cpp: window records, their ids, the tree and its geometry. Ids grow
 * from 1 and are never given out twice, so a stale id finds no record. */
#include <algorithm>
#include <string.h>

#include "platform/window/draw.h"
#include "platform/window/window_internal.h"

namespace {

// Keeps the table that turns window ids into records, and creates, destroys, moves, shows and
// searches the windows in it. Child windows hang off a parent by id and use its client pixels,
// while top-level windows have no parent, may have an owner, and hold the pixels and the invalid
// region that their children share. Links are stored as ids and looked up again at each use,
// because a message or a paint may run a window procedure that destroys windows. Changes of
// geometry or visibility end in an invalidation or a redraw, which for a child goes through its
// parent.
std::vector<WindowRecord *> gWindows; /* index id - 1; null once destroyed */

// There is no default label, so the placeholder procedure also serves a value outside the
// enumeration.
WindowProc ClassProcOf(WindowClass windowClass)
{
    switch (windowClass) {
    case kClassDialog: return DialogClassProc;
    case kClassPopup: return PopupClassProc;
    case kClassButton: return ButtonClassProc;
    case kClassStatic: return StaticClassProc;
    case kClassEdit: return EditClassProc;
    case kClassDropDown: return DropDownClassProc;
    case kClassList: return ListClassProc;
    case kClassTooltip: return TooltipClassProc;
    case kClassDropList: return DropListClassProc;
    case kClassPlaceholder: break;
    }
    return PlaceholderClassProc;
}

// The class alone decides whether a window is top-level: CreateWindowOf ignores the parent given
// for these four and the owner given for the others.
bool IsTopLevelClass(WindowClass c)
{
    return c == kClassDialog || c == kClassPopup || c == kClassTooltip || c == kClassDropList;
}

} // namespace

WindowRecord *FindWindowRecord(WindowId id)
{
    if (id == 0 || id > gWindows.size()) return nullptr;
    return gWindows[id - 1];
}

// Follows the parent links up to the record whose parent is 0. A top-level window yields itself,
// and an unknown id yields null.
WindowRecord *FindTopLevelRecord(WindowId id)
{
    WindowRecord *w = FindWindowRecord(id);
    while (w != nullptr && w->parent != 0) w = FindWindowRecord(w->parent);
    return w;
}

WindowRecord *FindSurfaceWindow(int32_t surface)
{
    // 0 is the value of a window without a surface, so searching for it would match the first such
    // window instead of none.
    if (surface == 0) return nullptr;
    for (WindowRecord *w : gWindows)
        if (w != nullptr && w->parent == 0 && w->surface == surface) return w;
    return nullptr;
}

// Appends to out without clearing it, so a caller can gather several classes in one list.
void OwnedTopLevels(WindowId owner, WindowClass windowClass, std::vector<WindowId> *out)
{
    for (WindowRecord *w : gWindows)
        if (w != nullptr && w->parent == 0 && w->owner == owner && w->windowClass == windowClass)
            out->push_back(w->id);
}

// Reports the pending window with the lowest id. Hidden windows keep their invalid region until
// they are shown, and one whose paint is under way is passed over so that its paint is not started
// again from within.
bool AnyPaintPending(WindowId *window)
{
    for (WindowRecord *w : gWindows)
        if (w != nullptr && w->parent == 0 && w->shown && w->painting == 0 &&
            !RegionEmpty(&w->invalid)) {
            *window = w->id;
            return true;
        }
    return false;
}

WindowPoint OriginInTopLevel(const WindowRecord *window)
{
    WindowPoint p{0, 0};
    // The walk stops before adding the top-level window's own rect, which is a screen position;
    // ClientToScreenPoint does add it.
    while (window != nullptr && window->parent != 0) {
        p.x += window->rect.left;
        p.y += window->rect.top;
        window = FindWindowRecord(window->parent);
    }
    return p;
}

// Builds the record, links it into the tree and only then sends kMsgCreate, so the handler can
// already use the id. Returns 0 for a null description, for a child class without a living parent,
// or when the window did not survive its own create message.
WindowId CreateWindowOf(const WindowCreation *c)
{
    if (c == nullptr) return 0;
    bool topLevel = IsTopLevelClass(c->windowClass);
    WindowRecord *parent = nullptr;
    if (!topLevel) {
        parent = FindWindowRecord(c->parent);
        if (parent == nullptr) return 0;
    }
    WindowRecord *w = new WindowRecord;
    gWindows.push_back(w);
    w->id = (WindowId)gWindows.size();
    w->windowClass = c->windowClass;
    w->style = c->style;
    w->text = c->text != nullptr ? c->text : "";
    w->rect = c->rect;
    w->parent = topLevel ? 0 : c->parent;
    w->owner = topLevel ? c->owner : 0;
    w->controlId = c->id;
    w->proc = c->proc;
    w->classProc = ClassProcOf(c->windowClass);
    w->data = c->data;
    w->shown = !(c->style & kStyleHidden);
    w->enabled = !(c->style & kStyleDisabled);
    if (topLevel) {
        w->shown = false; /* shown by ShowWindowOf once it is set up */
        // At least 1 by 1, so the pixel buffer is not empty: a rect 0 wide and 40 high becomes 1
        // by 40.
        int32_t width = std::max(RectWidthOf(c->rect), 1),
                height = std::max(RectHeightOf(c->rect), 1);
        w->rect.right = w->rect.left + width;
        w->rect.bottom = w->rect.top + height;
        w->pixels.assign((size_t)width * height, 0xF0F0F0u);
        // WindowClientRect looks the window up by id, so the record must already be in the table
        // with its final size.
        RegionAddRect(&w->invalid, WindowClientRect(w->id));
        w->eraseNeeded = true;
    } else {
        parent->children.push_back(w->id);
    }
    WindowId id = w->id;
    SendWindowMessage(id, kMsgCreate, 0, 0);
    // The handler may have destroyed the window, so w must not be read after the message; only the
    // saved id is.
    return IsWindowAlive(id) ? id : 0;
}

// Takes down everything that depends on the window before the window itself, so its kMsgDestroy
// arrives when its owned windows and children are gone but its own record can still be found. The
// record is looked up again after each stage that can run handlers, since one of them may have
// finished the destruction already. The loop over the table uses an index because a handler that
// creates a window can reallocate the vector.
void DestroyWindowOf(WindowId id)
{
    WindowRecord *w = FindWindowRecord(id);
    if (w == nullptr) return;
    /* Owned top-level windows first, then the children. */
    for (size_t i = 0; i < gWindows.size(); i++)
        if (gWindows[i] != nullptr && gWindows[i]->parent == 0 && gWindows[i]->owner == id)
            DestroyWindowOf(gWindows[i]->id);
    // A copy, because each destroyed child erases itself from the parent's list.
    std::vector<WindowId> children = w->children;
    for (WindowId child : children) DestroyWindowOf(child);
    w = FindWindowRecord(id);
    if (w == nullptr) return;
    SendWindowMessage(id, kMsgDestroy, 0, 0);
    w = FindWindowRecord(id);
    if (w == nullptr) return;
    if (MouseCaptureWindow() == id) ReleaseMouseCapture();
    ForgetWindowTimers(id);
    WindowRecord *parent = FindWindowRecord(w->parent);
    if (parent != nullptr) {
        parent->children.erase(std::remove(parent->children.begin(), parent->children.end(), id),
                               parent->children.end());
        WindowRecord *top = FindTopLevelRecord(parent->id);
        if (top != nullptr && top->focus == id) top->focus = 0;
    }
    if (w->parent == 0) CloseTopLevelSurface(w);
    // The slot is emptied and not erased: removing it would shift later records and break the rule
    // that id n sits at index n - 1.
    gWindows[id - 1] = nullptr;
    delete w;
    WindowRecord *parentAfter = parent != nullptr ? FindWindowRecord(parent->id) : nullptr;
    if (parentAfter != nullptr) InvalidateWindowRect(parentAfter->id, nullptr, true);
}

bool IsWindowAlive(WindowId id)
{
    return FindWindowRecord(id) != nullptr;
}

WindowId WindowParentOf(WindowId id)
{
    WindowRecord *w = FindWindowRecord(id);
    return w ? w->parent : 0;
}

WindowId WindowOwnerOf(WindowId id)
{
    WindowRecord *w = FindWindowRecord(id);
    return w ? w->owner : 0;
}

WindowId WindowTopLevelOf(WindowId id)
{
    WindowRecord *w = FindTopLevelRecord(id);
    return w ? w->id : 0;
}

// An unknown id gives kClassPlaceholder, the same answer as a living placeholder; IsWindowAlive
// tells them apart.
WindowClass WindowClassOf(WindowId id)
{
    WindowRecord *w = FindWindowRecord(id);
    return w ? w->windowClass : kClassPlaceholder;
}

uint32_t WindowStyleOf(WindowId id)
{
    WindowRecord *w = FindWindowRecord(id);
    return w ? w->style : 0;
}

int32_t WindowIdOf(WindowId id)
{
    WindowRecord *w = FindWindowRecord(id);
    return w ? w->controlId : 0;
}

// All direct children are compared before any deeper level, so a direct child wins over a nested
// one with the same control id. After that each child's subtree is searched in turn, in child
// order.
WindowId DialogItemOf(WindowId dialog, int32_t controlId)
{
    WindowRecord *d = FindWindowRecord(dialog);
    if (d == nullptr) return 0;
    for (WindowId child : d->children) {
        WindowRecord *c = FindWindowRecord(child);
        if (c != nullptr && c->controlId == controlId) return child;
    }
    for (WindowId child : d->children) {
        WindowId deeper = DialogItemOf(child, controlId);
        if (deeper != 0) return deeper;
    }
    return 0;
}

// Returns how many ids were written, not how many children exist: with 5 children and a capacity
// of 3 it returns 3. The ids are copies, so the caller may destroy windows while going through
// them.
int32_t WindowChildren(WindowId id, WindowId *out, int32_t capacity)
{
    WindowRecord *w = FindWindowRecord(id);
    if (w == nullptr) return 0;
    int32_t n = 0;
    for (WindowId child : w->children)
        if (n < capacity) out[n++] = child;
    return n;
}

void SetWindowDataOf(WindowId id, void *data)
{
    WindowRecord *w = FindWindowRecord(id);
    if (w) w->data = data;
}

void *WindowDataOf(WindowId id)
{
    WindowRecord *w = FindWindowRecord(id);
    return w ? w->data : nullptr;
}

// Sends the text as a message and does not write the record here, so the window's procedure gets
// to handle the change. Null is sent as an empty string.
void SetWindowTextOf(WindowId id, const char *text)
{
    if (FindWindowRecord(id) == nullptr) return;
    SendWindowMessage(id, kMsgSetText, 0, (intptr_t)(text != nullptr ? text : ""));
}

int32_t GetWindowTextOf(WindowId id, char *text, int32_t capacity)
{
    if (text == nullptr || capacity <= 0) return 0;
    text[0] = 0;
    WindowRecord *w = FindWindowRecord(id);
    if (w == nullptr) return 0;
    // One byte is kept for the terminator: "Cancel" with a capacity of 4 gives "Can" and returns
    // 3.
    int32_t n = (int32_t)std::min(w->text.size(), (size_t)(capacity - 1));
    memcpy(text, w->text.data(), (size_t)n);
    text[n] = 0;
    return n;
}

// The pointer leads into the record's own string, so it holds only until the text changes or the
// window is destroyed.
const char *WindowTextOf(WindowId id)
{
    WindowRecord *w = FindWindowRecord(id);
    return w ? w->text.c_str() : "";
}

WindowRect WindowClientRect(WindowId id)
{
    WindowRecord *w = FindWindowRecord(id);
    if (w == nullptr) return WindowRect{0, 0, 0, 0};
    // The members of a WindowRect run top, left, bottom, right, which is why the height comes
    // before the width.
    return WindowRect{0, 0, RectHeightOf(w->rect), RectWidthOf(w->rect)};
}

WindowRect WindowRectInParent(WindowId id)
{
    WindowRecord *w = FindWindowRecord(id);
    return w ? w->rect : WindowRect{0, 0, 0, 0};
}

// Adds the offsets of the window and all its ancestors; the last one is the top-level window's
// place on the screen. With a child at left 10 in a window at left 100, x = 5 becomes 115. An
// unknown id leaves the point as it is.
WindowPoint ClientToScreenPoint(WindowId id, WindowPoint p)
{
    WindowRecord *w = FindWindowRecord(id);
    while (w != nullptr) {
        p.x += w->rect.left;
        p.y += w->rect.top;
        w = FindWindowRecord(w->parent);
    }
    return p;
}

WindowPoint ScreenToClientPoint(WindowId id, WindowPoint p)
{
    WindowPoint origin = ClientToScreenPoint(id, WindowPoint{0, 0});
    return WindowPoint{p.x - origin.x, p.y - origin.y};
}

WindowRect WindowScreenRect(WindowId id)
{
    WindowRecord *w = FindWindowRecord(id);
    if (w == nullptr) return WindowRect{0, 0, 0, 0};
    WindowPoint p = ClientToScreenPoint(id, WindowPoint{0, 0});
    return WindowRect{p.y, p.x, p.y + RectHeightOf(w->rect), p.x + RectWidthOf(w->rect)};
}

// Goes through the screen, so the two windows need not be related: a window at screen left 130
// seen from a reference at 100 has left 30.
WindowRect WindowRectIn(WindowId id, WindowId reference)
{
    WindowRect s = WindowScreenRect(id);
    WindowPoint o = ClientToScreenPoint(reference, WindowPoint{0, 0});
    return WindowRectOffset(s, -o.x, -o.y);
}

// A top-level window gets new pixels only when its size changes; a plain move keeps them and just
// places the surface. A child has no pixels of its own, so its parent must repaint both the old
// and the new area.
void MoveWindowTo(WindowId id, WindowRect rect)
{
    WindowRecord *w = FindWindowRecord(id);
    if (w == nullptr) return;
    if (w->parent == 0) {
        int32_t width = std::max(RectWidthOf(rect), 1), height = std::max(RectHeightOf(rect), 1);
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;
        bool resized = width != RectWidthOf(w->rect) || height != RectHeightOf(w->rect);
        w->rect = rect;
        if (resized) {
            w->pixels.assign((size_t)width * height, 0xF0F0F0u);
            // The old region was in terms of the old size, so it is dropped and the whole new
            // client area is marked.
            RegionClear(&w->invalid);
            InvalidateWindowRect(id, nullptr, true);
        }
        const HostDisplayProcs *d = LayerDisplay();
        if (d != nullptr && w->surface != 0 && d->placeSurface != nullptr)
            d->placeSurface(d->context, w->surface, rect.left, rect.top, width, height);
        if (resized && w->shown) UpdateWindowNow(id);
        return;
    }
    if (w->windowClass == kClassDropDown && w->control.closedHeight > 0 &&
        RectHeightOf(rect) > w->control.closedHeight) {
        /* A drop-down keeps its closed height; the rest is room for its list. */
        w->control.listRoom = RectHeightOf(rect) - w->control.closedHeight;
        rect.bottom = rect.top + w->control.closedHeight;
    }
    WindowRecord *parent = FindWindowRecord(w->parent);
    WindowRect before = w->rect;
    w->rect = rect;
    if (parent != nullptr) {
        InvalidateWindowRect(parent->id, &before, true);
        InvalidateWindowRect(parent->id, &rect, true);
    }
}

void ShowWindowOf(WindowId id, bool shown)
{
    WindowRecord *w = FindWindowRecord(id);
    if (w == nullptr || w->shown == shown) return;
    w->shown = shown;
    if (w->parent == 0) {
        if (shown) {
            // Painted before its surface is shown, so the window does not appear with outdated
            // pixels. The shown flag is set earlier because AnyPaintPending passes over hidden
            // windows.
            InvalidateWindowRect(id, nullptr, true);
            UpdateWindowNow(id);
        }
        w = FindWindowRecord(id);
        if (w == nullptr) return;
        ShowTopLevelSurface(w, shown);
        SendWindowMessage(id, kMsgShow, shown ? 1 : 0, 0);
        return;
    }
    WindowRecord *parent = FindWindowRecord(w->parent);
    if (parent != nullptr) {
        if (!shown) {
            WindowRecord *top = FindTopLevelRecord(id);
            if (top != nullptr && top->focus == id) top->focus = 0;
        }
        // Serves both directions: showing draws the child, hiding draws what the parent has
        // beneath it.
        RedrawWindowNow(parent->id, &w->rect);
    }
}

// A window counts as shown only if every ancestor is shown too. For an unknown id the loop does
// not run and the last line gives false.
bool IsWindowShown(WindowId id)
{
    for (WindowRecord *w = FindWindowRecord(id); w != nullptr; w = FindWindowRecord(w->parent))
        if (!w->shown) return false;
    return FindWindowRecord(id) != nullptr;
}

void EnableWindowOf(WindowId id, bool enabled)
{
    WindowRecord *w = FindWindowRecord(id);
    if (w == nullptr || w->enabled == enabled) return;
    w->enabled = enabled;
    // A disabled window must not go on receiving input, so it gives up the mouse capture and the
    // focus.
    if (!enabled) {
        if (MouseCaptureWindow() == id) ReleaseMouseCapture();
        WindowRecord *top = FindTopLevelRecord(id);
        if (w->parent != 0 && top != nullptr && top->focus == id) top->focus = 0;
    }
    if (w->parent != 0) RedrawRecordNow(w);
}

// Looks at the window's own flag only; a disabled parent does not change the answer.
bool IsWindowEnabledOf(WindowId id)
{
    WindowRecord *w = FindWindowRecord(id);
    return w != nullptr && w->enabled;
}

// A child's id raises the top-level window it lies in. Nothing happens without a display, a
// surface or a raise procedure.
void RaiseWindowOf(WindowId id)
{
    WindowRecord *top = FindTopLevelRecord(id);
    const HostDisplayProcs *d = LayerDisplay();
    if (top == nullptr || d == nullptr || top->surface == 0 || d->raiseSurface == nullptr) return;
    d->raiseSurface(d->context, top->surface);
}

WindowId ChildAtPoint(WindowId id, WindowPoint p)
{
    WindowRecord *w = FindWindowRecord(id);
    if (w == nullptr) return 0;
    // Later children are tried first, so the last one added wins where siblings overlap. The point
    // is made relative to the child at each level: x = 25 over a child at left 10 becomes 15.
    // Disabled children are found as well, and id itself is returned when no child holds the
    // point.
    for (size_t i = w->children.size(); i-- > 0;) {
        WindowRecord *c = FindWindowRecord(w->children[i]);
        if (c == nullptr || !c->shown || !WindowRectHolds(c->rect, p)) continue;
        return ChildAtPoint(c->id, WindowPoint{p.x - c->rect.left, p.y - c->rect.top});
    }
    return id;
}

void RedrawRecordNow(WindowRecord *w)
{
    if (w->parent == 0) {
        RedrawWindowNow(w->id, nullptr);
        return;
    }
    WindowRect r = w->rect;
    RedrawWindowNow(w->parent, &r);
}
