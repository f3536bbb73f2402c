/* paint.cpp: invalid areas and painting. A top-level window is painted in one go over
 * an area: the window's background (kMsgEraseBackground), its own paint (kMsgPaint),
 * then every shown control over it in z-order; the area is shown when that is done.
 * A paint asked for while the window paints is added to its invalid area. */
#include "platform/window/draw.h"
#include "platform/window/window_internal.h"

namespace {

// Gathers invalid areas per top-level window and paints them from the window down through its
// shown controls. InvalidateWindowRect only records an area; PaintPendingWindow takes it and calls
// PaintTopLevelRegion, which erases, paints, descends through PaintChildren and then presents. The
// painting counter keeps a second paint from starting inside the first. Handlers may destroy
// windows, so records are looked up again by id between the steps.
void PaintChildren(WindowRecord *parent, const Region *region)
{
    WindowId parentId = parent->id;
    // A copy, because painting a child may change the parent's list during the loop.
    std::vector<WindowId> children = parent->children;
    for (WindowId child : children) {
        WindowRecord *c = FindWindowRecord(child);
        if (c == nullptr || !c->shown) continue;
        WindowPoint o = OriginInTopLevel(c);
        WindowRect area{o.y, o.x, o.y + RectHeightOf(c->rect), o.x + RectWidthOf(c->rect)};
        // Each level narrows the region to its own area, so a control cannot draw outside its
        // parent, and one that lies wholly outside is skipped with its children.
        Region part = *region;
        RegionIntersectRect(&part, area);
        if (RegionEmpty(&part)) continue;
        DrawContext *dc = NewWindowContext(c, &part, true);
        if (dc != nullptr) {
            PaintControl(c, dc);
            FreeDrawContext(dc);
        }
        c = FindWindowRecord(child);
        if (c != nullptr && !c->children.empty()) PaintChildren(c, &part);
        if (FindWindowRecord(parentId) == nullptr) return;
    }
}

} // namespace

void PaintTopLevelRegion(WindowRecord *top, const Region *region, bool erase)
{
    if (RegionEmpty(region)) return;
    if (!top->shown || top->painting > 0) {
        // A hidden window, or one already painting, keeps the area for a later paint.
        for (const WindowRect &r : region->rects) RegionAddRect(&top->invalid, r);
        top->eraseNeeded = top->eraseNeeded || erase;
        return;
    }
    WindowId id = top->id;
    top->painting++;
    top->paintRegion = *region;
    if (erase) {
        DrawContext *dc = NewWindowContext(top, region, true);
        if (dc != nullptr) {
            // A result of 0 means the window did not erase its background, so the clip area is
            // filled with the face colour.
            if (SendWindowMessage(id, kMsgEraseBackground, (uintptr_t)dc, 0) == 0)
                for (const WindowRect &r : dc->clip.rects) FillRectColour(dc, r, kColourFace);
            FreeDrawContext(dc);
        }
    }
    top = FindWindowRecord(id);
    if (top != nullptr) SendWindowMessage(id, kMsgPaint, 0, 0);
    top = FindWindowRecord(id);
    if (top != nullptr) PaintChildren(top, region);
    top = FindWindowRecord(id);
    if (top == nullptr) return;
    top->painting--;
    RegionClear(&top->paintRegion);
    // Presented only now, so half-drawn states are not shown.
    for (const WindowRect &r : region->rects) PresentTopLevel(top, r);
}

void PaintPendingWindow(WindowId window)
{
    WindowRecord *top = FindTopLevelRecord(window);
    if (top == nullptr || RegionEmpty(&top->invalid) || top->painting > 0) return;
    // Copied and cleared before painting, so areas invalidated meanwhile collect for the next
    // paint. The copy also matters for a hidden window, where PaintTopLevelRegion adds these
    // rectangles back to top->invalid while reading them.
    Region region = top->invalid;
    bool erase = top->eraseNeeded;
    RegionClear(&top->invalid);
    top->eraseNeeded = false;
    PaintTopLevelRegion(top, &region, erase);
}

void InvalidateWindowRect(WindowId window, const WindowRect *rect, bool erase)
{
    WindowRecord *w = FindWindowRecord(window);
    WindowRecord *top = FindTopLevelRecord(window);
    if (w == nullptr || top == nullptr) return;
    WindowRect client = WindowClientRect(window);
    // The rectangle is in the window's client coordinates, and null means the whole client area.
    // It is cut to that area and then moved into the top-level window's coordinates.
    WindowRect r = rect != nullptr ? WindowRectIntersect(*rect, client) : client;
    WindowPoint o = OriginInTopLevel(w);
    r = WindowRectOffset(r, o.x, o.y);
    RegionAddRect(&top->invalid, r);
    top->eraseNeeded = top->eraseNeeded || erase;
}

void UpdateWindowNow(WindowId window)
{
    WindowRecord *top = FindTopLevelRecord(window);
    if (top != nullptr) PaintPendingWindow(top->id);
}

void RedrawWindowNow(WindowId window, const WindowRect *rect)
{
    InvalidateWindowRect(window, rect, true);
    UpdateWindowNow(window);
}
