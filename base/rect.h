// IntRect operations.  Results are new rectangles; nothing is changed in
// place.  Coordinates are in the host's order (top, left, bottom, right).
// All are pure: any thread.
#pragma once
#include "base/int_rect.h"

// True when bottom <= top or right <= left.
bool RectIsEmpty(IntRect r);
// The rectangle from its edges given in the order left, top, right, bottom.
IntRect MakeHostRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
// The same into *dst; a null dst is ignored.
void MakeHostRectSafe(IntRect *dst, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The overlap of a and b (empty, not normalised, when they do not meet).
IntRect RectIntersect(IntRect a, IntRect b);
bool RectEqual(IntRect a, IntRect b);
// Every edge times m / d in 64-bit, truncated toward zero; d 0 counts as 1.
IntRect RectScale(IntRect r, int32_t m, int32_t d);
// Moved in by dx on the left and right, dy on the top and bottom.
IntRect RectInset(IntRect r, int32_t dx, int32_t dy);
IntRect RectOffset(IntRect r, int32_t dx, int32_t dy);
// size's width and height placed at frame's top-left corner, cut to frame.
IntRect RectPlaceClipped(IntRect size, IntRect frame);
// r moved so that its top-left corner is (0, 0).
IntRect RectAtOrigin(IntRect r);
// r's size centred in frame (halves rounded toward zero).
IntRect RectCenterIn(IntRect r, IntRect frame);
inline int32_t RectWidth(IntRect r)
{
    return r.right - r.left;
}
inline int32_t RectHeight(IntRect r)
{
    return r.bottom - r.top;
}
