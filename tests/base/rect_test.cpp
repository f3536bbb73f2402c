// IntRect operations.
#include <gtest/gtest.h>

#include "base/rect.h"

// Checks the rectangle helpers on small numbers, with expected edges in the order top, left,
// bottom, right.
static void ExpectRect(IntRect r, int32_t t, int32_t l, int32_t b, int32_t rr)
{
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.bottom, b);
    EXPECT_EQ(r.right, rr);
}

TEST(Rect, Operations)
{
    IntRect a{10, 20, 110, 220};
    // A zero divisor returns the rectangle unchanged.
    ExpectRect(RectScale(a, 1, 0), 10, 20, 110, 220);
    // Thirds are cut, not rounded: 20 / 3 gives 6 and 110 / 3 gives 36.
    ExpectRect(RectScale(a, 1, 3), 3, 6, 36, 73);
    // The spare width of 7 halves to 3.5, and the left edge lands on 4.
    ExpectRect(RectCenterIn(IntRect{0, 0, 1, 3}, IntRect{0, 0, 1, 10}), 0, 4, 1, 7);
    ExpectRect(RectPlaceClipped(IntRect{0, 0, 500, 50}, IntRect{5, 5, 100, 100}), 5, 5, 100, 55);
    ExpectRect(RectInset(a, 2, 3), 13, 22, 107, 218);
    // The horizontal shift comes first: left 20 - 20 = 0, top 10 + 5 = 15.
    ExpectRect(RectOffset(a, -20, 5), 15, 0, 115, 200);
    ExpectRect(RectAtOrigin(a), 0, 0, 100, 200);
    ExpectRect(MakeHostRect(1, 2, 3, 4), 2, 1, 4, 3);
    EXPECT_TRUE(RectIsEmpty(RectIntersect(a, IntRect{200, 0, 300, 50})));
    EXPECT_TRUE(RectIsEmpty(IntRect{5, 5, 5, 10}));
    EXPECT_FALSE(RectIsEmpty(a));
    EXPECT_TRUE(RectEqual(a, a));
    MakeHostRectSafe(nullptr, 0, 0, 1, 1); // a null destination is accepted
}
