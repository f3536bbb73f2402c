/* region.cpp: rectangles and regions (sets of disjoint rectangles) of the window
 * layer. */
#include <algorithm>

#include "platform/window/window_internal.h"

// Does the rectangle arithmetic of the window layer and keeps regions as lists of rectangles that
// do not overlap. Adding a rectangle first cuts its area out of those present, which is what keeps
// them disjoint. Empty rectangles are not stored, so a region is empty exactly when its list is.
bool WindowRectEmpty(WindowRect r)
{
    return r.bottom <= r.top || r.right <= r.left;
}

bool WindowRectHolds(WindowRect r, WindowPoint p)
{
    // Right and bottom edges lie outside: a rectangle from 0 to 10 holds 0 to 9, so neighbours
    // share no point.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

WindowRect WindowRectIntersect(WindowRect a, WindowRect b)
{
    WindowRect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                 std::min(a.right, b.right)};
    // Rectangles that do not meet give all zeros instead of inverted edges.
    if (WindowRectEmpty(r)) return WindowRect{0, 0, 0, 0};
    return r;
}

WindowRect WindowRectUnion(WindowRect a, WindowRect b)
{
    // An empty rectangle adds nothing, so its position does not stretch the result.
    if (WindowRectEmpty(a)) return b;
    if (WindowRectEmpty(b)) return a;
    return WindowRect{std::min(a.top, b.top), std::min(a.left, b.left),
                      std::max(a.bottom, b.bottom), std::max(a.right, b.right)};
}

WindowRect WindowRectOffset(WindowRect r, int32_t dx, int32_t dy)
{
    return WindowRect{r.top + dy, r.left + dx, r.bottom + dy, r.right + dx};
}

WindowRect WindowRectInset(WindowRect r, int32_t dx, int32_t dy)
{
    // Positive values shrink the rectangle, and large ones can leave it empty.
    return WindowRect{r.top + dy, r.left + dx, r.bottom - dy, r.right - dx};
}

void RegionClear(Region *region)
{
    region->rects.clear();
}

bool RegionEmpty(const Region *region)
{
    return region->rects.empty();
}

/* The parts of r outside cut (at most four). */
static int32_t CutRect(WindowRect r, WindowRect cut, WindowRect *out)
{
    WindowRect i = WindowRectIntersect(r, cut);
    if (WindowRectEmpty(i)) {
        out[0] = r;
        return 1;
    }
    int32_t n = 0;
    // The strips above and below take the full width, and the side pieces only the height of the
    // cut, so no parts overlap. Cutting (2, 3, 5, 6) from (0, 0, 10, 10) leaves (0, 0, 2, 10), (5,
    // 0, 10, 10), (2, 0, 5, 3) and (2, 6, 5, 10).
    if (i.top > r.top) out[n++] = WindowRect{r.top, r.left, i.top, r.right};
    if (i.bottom < r.bottom) out[n++] = WindowRect{i.bottom, r.left, r.bottom, r.right};
    if (i.left > r.left) out[n++] = WindowRect{i.top, r.left, i.bottom, i.left};
    if (i.right < r.right) out[n++] = WindowRect{i.top, i.right, i.bottom, r.right};
    return n;
}

void RegionSubtractRect(Region *region, WindowRect rect)
{
    if (WindowRectEmpty(rect)) return;
    // Built separately because one rectangle can turn into up to four, or none, while the old list
    // is being read.
    std::vector<WindowRect> kept;
    for (const WindowRect &r : region->rects) {
        WindowRect parts[4];
        int32_t n = CutRect(r, rect, parts);
        kept.insert(kept.end(), parts, parts + n);
    }
    region->rects.swap(kept);
}

void RegionAddRect(Region *region, WindowRect rect)
{
    if (WindowRectEmpty(rect)) return;
    for (const WindowRect &r : region->rects)
        if (r.top <= rect.top && r.left <= rect.left && r.bottom >= rect.bottom &&
            r.right >= rect.right)
            return; /* already inside */
    RegionSubtractRect(region, rect);
    region->rects.push_back(rect);
    /* Many small pieces cost more than they save: keep the region short. */
    if (region->rects.size() > 32) {
        // The 33rd rectangle folds the region into its bounds, which may cover points that were
        // not added. Callers must accept a region larger than the sum of its parts.
        WindowRect all = RegionBounds(region);
        region->rects.assign(1, all);
    }
}

void RegionIntersectRect(Region *region, WindowRect rect)
{
    // Parts of disjoint rectangles stay disjoint, so no cutting is needed. An empty rect leaves
    // the region empty.
    std::vector<WindowRect> kept;
    for (const WindowRect &r : region->rects) {
        WindowRect i = WindowRectIntersect(r, rect);
        if (!WindowRectEmpty(i)) kept.push_back(i);
    }
    region->rects.swap(kept);
}

void RegionIntersectRegion(Region *region, const Region *other)
{
    std::vector<WindowRect> kept;
    // Each pair is intersected; as both regions are disjoint in themselves, the results are too.
    for (const WindowRect &r : region->rects)
        for (const WindowRect &o : other->rects) {
            WindowRect i = WindowRectIntersect(r, o);
            if (!WindowRectEmpty(i)) kept.push_back(i);
        }
    region->rects.swap(kept);
}

WindowRect RegionBounds(const Region *region)
{
    // Starts empty, which the union ignores, so an empty region gives all zeros.
    WindowRect all{0, 0, 0, 0};
    for (const WindowRect &r : region->rects) all = WindowRectUnion(all, r);
    return all;
}
