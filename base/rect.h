// IntRect operations.  Results are new rectangles; nothing is changed in
// place.  Coordinates are in the host's order (top, left, bottom, right).
#pragma once
#include "base/int_rect.h"

bool RectIsEmpty(IntRect r);
IntRect MakeHostRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
void MakeHostRectSafe(IntRect *dst, int32_t left, int32_t top, int32_t right, int32_t bottom);
IntRect RectIntersect(IntRect a, IntRect b);
bool RectEqual(IntRect a, IntRect b);
IntRect RectScale(IntRect r, int32_t m, int32_t d);
IntRect RectInset(IntRect r, int32_t dx, int32_t dy);
IntRect RectOffset(IntRect r, int32_t dx, int32_t dy);
IntRect RectPlaceClipped(IntRect size, IntRect frame);
IntRect RectAtOrigin(IntRect r);
IntRect RectCenterIn(IntRect r, IntRect frame);
inline int32_t RectWidth(IntRect r)
{
    return r.right - r.left;
}
inline int32_t RectHeight(IntRect r)
{
    return r.bottom - r.top;
}
