// IntRect: a rectangle of four 32-bit integers in the host's order top, left,
// bottom, right.  Width is right - left, height bottom - top; a rectangle is
// empty when bottom <= top or right <= left.  The operations live in rect.h.
#pragma once
#include <cstdint>

struct IntRect {
    int32_t top;
    int32_t left;
    int32_t bottom;
    int32_t right;
};
