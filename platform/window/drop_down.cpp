/* drop_down.cpp: a drop-down list. Closed, it shows the selected item; a click, F4 or
 * Alt+Down opens the list in a popup under it (above it when the screen has more room
 * there), at most as tall as the room the drop-down's rectangle gives. In the open
 * list the pointer, the wheel and the keys move the highlight; a click or Enter
 * chooses, Escape or a click elsewhere closes. Closed, the arrows, the wheel and a
 * typed letter choose directly. A choice by the user notifies kNotifySelChange. */
#include <algorithm>
#include <vector>

#include "platform/window/draw.h"
#include "platform/window/text.h"
#include "platform/window/window_internal.h"

namespace {

// Two window procedures share the work: the combo keeps the items, the selection and the keyboard
// focus, while the popup holds a copy of the items and its own highlight. The two point at each
// other through control.list and control.combo, and gOpenList names the one popup that is open.
// Keys reach the combo, which moves the popup's highlight for them; the mouse acts on the popup
// directly. Both routes end in Choose, which stores the selection and tells the parent. Redrawing,
// focus changes and window creation or destruction can run other handlers, so ids are kept across
// such calls and records are looked up again.
constexpr int32_t kArrowWidth = 17;
constexpr int32_t kDefaultRows = 12;

WindowId gOpenList = 0;

// An item out of range, such as a highlight of -1, is ignored. Choosing the item already selected
// redraws but sends no notification. The selection is stored first, so the parent reads the new
// value when it is notified.
void Choose(WindowId combo, int32_t item)
{
    WindowRecord *w = FindWindowRecord(combo);
    if (w == nullptr || item < 0 || item >= (int32_t)w->control.items.size()) return;
    bool changed = w->control.selected != item;
    w->control.selected = item;
    RedrawRecordNow(w);
    w = FindWindowRecord(combo);
    if (changed && w != nullptr) NotifyParent(w, kNotifySelChange);
}

// Does nothing when this combo's list is already open or there are no items. Another combo's list
// is closed first, which keeps gOpenList the only open one.
void OpenList(WindowId combo)
{
    WindowRecord *w = FindWindowRecord(combo);
    if (w == nullptr || w->control.list != 0 || w->control.items.empty()) return;
    CloseOpenDropList();
    WindowRect s = WindowScreenRect(combo);
    int32_t sw = 0, sh = 0;
    WindowScreenSize(&sw, &sh);
    int32_t count = (int32_t)w->control.items.size();
    // The 2 pixels taken off here are added back to the height below. With no listRoom, 5 items
    // give 5 rows and 30 items give 12. The clamp needs count to be at least 1, which the check
    // for empty items ensures.
    int32_t rows =
        w->control.listRoom > 0 ? (w->control.listRoom - 2) / kListItemHeight : kDefaultRows;
    rows = std::clamp(std::min(rows, count), 1, count);
    // On a screen 600 high with the combo from 500 to 521, 79 pixels lie below and 500 above. A
    // list 60 high still opens below; one 100 high does not fit there and opens above, with its
    // top at 400. Rows are limited by the larger side.
    int32_t below = sh - s.bottom, above = s.top;
    int32_t room = std::max(below, above);
    int32_t fit = std::max((room - 2) / kListItemHeight, 1);
    if (rows > fit) rows = fit;
    int32_t height = rows * kListItemHeight + 2;
    int32_t top = height <= below || below >= above ? s.bottom : s.top - height;
    WindowRecord *owner = FindTopLevelRecord(combo);
    if (owner != nullptr) {
        // The list comes over the dialog's tips (an open list lets none show).
        std::vector<WindowId> tips;
        OwnedTopLevels(owner->id, kClassTooltip, &tips);
        for (WindowId tip : tips) SendWindowMessage(tip, kMsgPopTip, 0, 0);
        owner = FindTopLevelRecord(combo);
    }
    // WindowRect is ordered top, left, bottom, right. The popup's owner is the top-level window
    // rather than the combo, so the combo has to close it on its own destruction.
    WindowCreation c{kClassDropList,
                     0,
                     "",
                     WindowRect{top, s.left, top + height, s.right},
                     0,
                     owner != nullptr ? owner->id : 0,
                     0,
                     nullptr,
                     nullptr};
    WindowId list = CreateWindowOf(&c);
    WindowRecord *l = FindWindowRecord(list);
    w = FindWindowRecord(combo);
    if (l == nullptr || w == nullptr) return;
    // The popup is filled before it is shown, so its first paint has items and a highlight. With
    // nothing selected the highlight is -1 and the list is scrolled to item 0.
    l->control.items = w->control.items;
    l->control.hot = w->control.selected;
    l->control.combo = combo;
    ListEnsureVisible(l, std::max(l->control.hot, 0));
    w->control.list = list;
    gOpenList = list;
    ShowWindowOf(list, true);
    RedrawRecordNow(w);
}

// Moves only the popup's highlight; the combo's selection waits for Choose, so closing the list
// without choosing leaves it as it was. A negative item is ignored, so a search result can be
// passed straight in.
void MoveHot(WindowRecord *list, int32_t item)
{
    if (item < 0) return;
    list->control.hot = item;
    ListEnsureVisible(list, item);
    RedrawRecordNow(list);
}

} // namespace

WindowId OpenDropList()
{
    // gOpenList can outlast its window if the popup was destroyed by another route, so the id is
    // checked before it is handed out.
    return IsWindowAlive(gOpenList) ? gOpenList : 0;
}

// Closes whichever list is open, without choosing. gOpenList is cleared before the destruction, so
// a nested call does not start closing the same list again. The combo's id is read while the
// popup's record still exists.
void CloseOpenDropList()
{
    WindowRecord *l = FindWindowRecord(gOpenList);
    gOpenList = 0;
    if (l == nullptr) return;
    WindowId combo = l->control.combo;
    if (MouseCaptureWindow() == l->id) ReleaseMouseCapture();
    DestroyWindowOf(l->id);
    WindowRecord *w = FindWindowRecord(combo);
    if (w != nullptr) {
        w->control.list = 0;
        RedrawRecordNow(w);
    }
}

void PaintDropDown(WindowRecord *w, DrawContext *dc)
{
    WindowRect r = WindowClientRect(w->id);
    WindowRecord *top = FindTopLevelRecord(w->id);
    bool focused = top != nullptr && top->focus == w->id && w->enabled;
    FillRectColour(dc, r, w->enabled ? kColourWhite : kColourFace);
    FrameRectColour(dc, r, focused || w->control.list != 0 ? 0xD77800 : 0x7A7A7A);
    WindowRect arrow{r.top + 1, r.right - kArrowWidth, r.bottom - 1, r.right - 1};
    FillRectColour(dc, arrow, w->enabled ? 0xE1E1E1 : kColourFace);
    uint32_t ink = w->enabled ? kColourBlack : kColourGreyText;
    // Four stacked one-pixel rows narrow by a pixel on each side, 7, 5, 3 and 1 wide, to make a
    // triangle pointing down.
    int32_t cx = (arrow.left + arrow.right) / 2, cy = (r.top + r.bottom) / 2 - 1;
    for (int32_t i = 0; i < 4; i++)
        FillRectColour(dc, WindowRect{cy + i, cx - 3 + i, cy + i + 1, cx + 4 - i}, ink);
    const ControlState &s = w->control;
    if (s.selected < 0 || s.selected >= (int32_t)s.items.size()) return;
    WindowRect field{r.top + 2, r.left + 2, r.bottom - 2, arrow.left - 1};
    // The frame and arrow are drawn before this clip, which would cut them off. From here on long
    // text stops short of the arrow.
    ClipToRect(dc, field);
    uint32_t text = ink;
    // While the list is open the highlight belongs to the popup, so the field goes back to plain
    // colours.
    if (focused && s.list == 0) {
        FillRectColour(dc, field, kColourHighlight);
        text = kColourWhite;
    }
    DrawTextAt(dc, field.left + 1, (RectHeightOf(r) - TextLineHeight()) / 2,
               s.items[(size_t)s.selected].c_str(), text);
}

intptr_t DropDownClassProc(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    WindowRecord *w = FindWindowRecord(window);
    if (w == nullptr) return 0;
    intptr_t result = 0;
    if (ListItemMessage(w, message, wparam, lparam, &result)) {
        // The popup works on its own copy of the items, so it would go on showing the removed ones
        // if left open.
        if (message == kMsgResetContent && w->control.list != 0) CloseOpenDropList();
        return result;
    }
    ControlState &s = w->control;
    switch (message) {
    case kMsgCreate: s.closedHeight = RectHeightOf(w->rect); return 0;
    // An index out of range clears the selection to -1. Unlike Choose, this sends no notification,
    // as the change comes from the program.
    case kMsgSetCurSel:
        s.selected = ((int32_t)wparam >= 0 && (int32_t)wparam < (int32_t)s.items.size())
                         ? (int32_t)wparam
                         : -1;
        RedrawRecordNow(w);
        return 0;
    case kMsgShowDropDown:
        if (wparam != 0)
            OpenList(window);
        else if (s.list != 0)
            CloseOpenDropList();
        return 0;
    case kMsgIsDroppedDown: return s.list != 0 ? 1 : 0;
    case kMsgLeftDown:
        if (!w->enabled) return 0;
        SetKeyboardFocus(window);
        if (FindWindowRecord(window) != nullptr) OpenList(window);
        return 0;
    case kMsgWheel: {
        if (!w->enabled || s.items.empty()) return 0;
        // The high word is signed, and positive steps go towards the first item: from item 2, one
        // step gives 1. With 4 items, -3 steps from item 2 stop at 3.
        int32_t steps = (int16_t)(uint16_t)(wparam >> 16);
        int32_t at = std::clamp(s.selected - steps, 0, (int32_t)s.items.size() - 1);
        Choose(window, at);
        return 0;
    }
    case kMsgKeyDown: {
        int32_t key = (int32_t)wparam;
        bool alt = (lparam & kHostModAlt) != 0;
        WindowRecord *list = FindWindowRecord(s.list);
        if (list != nullptr) {
            if (key == kHostKeyEnter || key == kHostKeyF4 || (alt && key == kHostKeyUp)) {
                // The highlight is read before closing destroys the popup's record. F4 and Alt+Up
                // close without choosing.
                int32_t hot = list->control.hot;
                CloseOpenDropList();
                if (key == kHostKeyEnter) Choose(window, hot);
                return 1;
            }
            if (key == kHostKeyEscape) {
                CloseOpenDropList();
                return 1;
            }
            int32_t to = ListKeyTarget(list, key, list->control.hot);
            if (to >= 0) MoveHot(list, to);
            // An open list consumes the remaining keys too, even those that do not move the
            // highlight.
            return 1;
        }
        if (key == kHostKeyF4 || (alt && key == kHostKeyDown)) {
            OpenList(window);
            return 1;
        }
        int32_t to = ListKeyTarget(w, key, s.selected);
        if (to < 0) return 0;
        Choose(window, to);
        return 1;
    }
    case kMsgChar: {
        char c = (char)wparam;
        WindowRecord *list = FindWindowRecord(s.list);
        if (!ListTakesLetter(list != nullptr ? list : w, c)) return 0;
        if (list != nullptr)
            MoveHot(list, ListFindByLetter(list, c, list->control.hot));
        else
            Choose(window, ListFindByLetter(w, c, s.selected));
        return 1;
    }
    case kMsgKillFocus:
        if (s.list != 0) CloseOpenDropList();
        RedrawRecordNow(w);
        return 0;
    case kMsgSetFocus: RedrawRecordNow(w); return 0;
    case kMsgDestroy:
        if (s.list != 0) CloseOpenDropList();
        return 0;
    default: return 0;
    }
}

intptr_t DropListClassProc(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    WindowRecord *l = FindWindowRecord(window);
    if (l == nullptr) return 0;
    ControlState &s = l->control;
    WindowPoint p = UnpackPoint(lparam);
    switch (message) {
    case kMsgPaint: {
        DrawContext *dc = BeginWindowPaint(window);
        PaintListItems(l, dc, true);
        EndWindowPaint(dc);
        return 1;
    }
    case kMsgLeftDown:
        if (ListScrollBarMouse(l, message, p)) return 0;
        s.tracking = true;
        SetMouseCapture(window);
        return 0;
    case kMsgMouseMove: {
        if (ListScrollBarMouse(l, message, p)) return 0;
        int32_t item = ListItemAtPoint(l, p);
        if (item >= 0 && item != s.hot) MoveHot(l, item);
        return 0;
    }
    case kMsgLeftUp: {
        // Read before the scroll bar handles the release, so a thumb drag that ends over an item
        // is still known as a drag and does not choose it.
        bool wasDrag = s.thumbDrag;
        if (ListScrollBarMouse(l, message, p) || wasDrag) {
            if (MouseCaptureWindow() == window) ReleaseMouseCapture();
            return 0;
        }
        if (MouseCaptureWindow() == window) ReleaseMouseCapture();
        // A release counts only if the press was on the list too, so letting go of the click that
        // opened the popup chooses nothing.
        if (!s.tracking) return 0;
        s.tracking = false;
        int32_t item = ListItemAtPoint(l, p);
        if (item < 0) return 0;
        // Closing destroys this record, so the combo's id is copied first. Closing before choosing
        // also means the parent is notified with the list already gone.
        WindowId combo = s.combo;
        CloseOpenDropList();
        Choose(combo, item);
        return 0;
    }
    case kMsgWheel: ListWheel(l, (int16_t)(uint16_t)(wparam >> 16)); return 0;
    default: return 0;
    }
}
