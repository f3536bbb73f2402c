// IntRect operations: emptiness, intersection, scaling, insets, offsets and
// placing one rectangle's size inside a frame.
#include "base/rect.h"

#include <algorithm>

bool RectIsEmpty(IntRect r)
{
    return r.bottom <= r.top || r.right <= r.left;
}

IntRect MakeHostRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // The arguments come left first but the fields are stored top first, so the order is swapped
    // here.
    return IntRect{top, left, bottom, right};
}

void MakeHostRectSafe(IntRect *dst, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (dst) *dst = MakeHostRect(left, top, right, bottom);
}

IntRect RectIntersect(IntRect a, IntRect b)
{
    // For rectangles that do not meet, the edges cross: tops 0 and 20 with bottoms 10 and 30 give
    // top 20 and bottom 10. Test with RectIsEmpty before using the height, here -10.
    return IntRect{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                   std::min(a.right, b.right)};
}

bool RectEqual(IntRect a, IntRect b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

IntRect RectScale(IntRect r, int32_t m, int32_t d)
{
    if (d == 0) d = 1;
    // The product is formed in 64 bits: 2,000,000,000 * 3 / 4 passes the 32-bit range on the way
    // but ends at 1,500,000,000. Edges are truncated one by one, so at 1/2 the span 1..4 becomes
    // 0..2.
    auto s = [&](int32_t v) { return (int32_t)((int64_t)v * m / d); };
    return IntRect{s(r.top), s(r.left), s(r.bottom), s(r.right)};
}

IntRect RectInset(IntRect r, int32_t dx, int32_t dy)
{
    // An inset of more than half the size crosses the edges: a width of 10 with dx 6 becomes -2,
    // which RectIsEmpty reports. Negative values enlarge the rectangle.
    return IntRect{r.top + dy, r.left + dx, r.bottom - dy, r.right - dx};
}

IntRect RectOffset(IntRect r, int32_t dx, int32_t dy)
{
    return IntRect{r.top + dy, r.left + dx, r.bottom + dy, r.right + dx};
}

IntRect RectPlaceClipped(IntRect size, IntRect frame)
{
    IntRect r{frame.top, frame.left, frame.top + RectHeight(size), frame.left + RectWidth(size)};
    // Only the bottom and right need cutting, because the rectangle starts exactly at the frame's
    // top-left corner.
    r.bottom = std::min(r.bottom, frame.bottom);
    r.right = std::min(r.right, frame.right);
    return r;
}

IntRect RectAtOrigin(IntRect r)
{
    return IntRect{0, 0, RectHeight(r), RectWidth(r)};
}

IntRect RectCenterIn(IntRect r, IntRect frame)
{
    int32_t h = RectHeight(r), w = RectWidth(r);
    // The far edges are derived from top and left, so the size is kept exactly. A frame of 0..7
    // with h = 3 gives 3 - 1 = 2, so 2..5. A larger r is not clipped: h = 20 in 0..10 gives
    // -5..15.
    int32_t top = (frame.top + frame.bottom) / 2 - h / 2;
    int32_t left = (frame.left + frame.right) / 2 - w / 2;
    return IntRect{top, left, top + h, left + w};
}
