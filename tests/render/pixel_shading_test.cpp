// Tests of the per-pixel decisions of the shading: which corners share a
// face, and the wrap-aware mean of source positions.
#include <gtest/gtest.h>

#include "images/tiled_image.h"
#include "render/pixel_shading.h"

namespace {

TEST(PixelShading, CornerFaceClasses)
{
    // Hashes in the record's order: lower right, lower left, upper right, upper left.
    struct {
        float lr, ll, ur, ul;
        int32_t cls;
    } kCases[] = {
        {1, 1, 1, 1, 0}, {2, 2, 1, 1, 1}, // upper half / lower half
        {2, 1, 2, 1, 2},                  // left half / right half
        {1, 1, 1, 2, 3},                  // upper left cut off
        {1, 1, 2, 1, 4},                  // upper right cut off
        {1, 2, 1, 1, 5},                  // lower left cut off
        {2, 1, 1, 1, 6},                  // lower right cut off
        {1, 2, 2, 1, 7},                  // two faces on a diagonal
        {1, 2, 3, 3, 7},                  // three faces
        {1, 2, 3, 4, 7},
    };
    for (const auto &k : kCases) {
        ShadingRecord r = {};
        r.hash[kCornerLR] = k.lr;
        r.hash[kCornerLL] = k.ll;
        r.hash[kCornerUR] = k.ur;
        r.hash[kCornerUL] = k.ul;
        EXPECT_EQ(ClassifyCornerFaces(&r), k.cls) << k.lr << k.ll << k.ur << k.ul;
    }
}

TEST(PixelShading, WrapAwareMeans)
{
    struct {
        float a, b;
        int32_t wrap;
        float u, v;
    } kCases[] = {
        {0.98f, 0.02f, PixelWrapBoth, 0.0f, 1.0f}, // u across the seam is 0, not 0.5
        {0.98f, 0.02f, PixelWrapX, 0.0f, 0.5f},    // v wraps only in both directions
        {0.98f, 0.02f, PixelWrapClamp, 0.5f, 0.5f},
        {0.9f, 0.3f, PixelWrapBoth, 0.1f, 1.1f},  // v keeps the unwrapped mean
        {0.2f, 0.6f, PixelWrapBoth, 0.4f, 0.4f},  // half a turn apart or less: plain mean
        {-1.0f, 0.3f, PixelWrapBoth, 0.3f, 0.3f}, // -1 marks a missing value
        {0.7f, -1.0f, PixelWrapClamp, 0.7f, 0.7f},
    };
    for (const auto &k : kCases) {
        EXPECT_NEAR(WrapAverageU(k.a, k.b, k.wrap), k.u, 1e-6)
            << k.a << " " << k.b << " " << k.wrap;
        EXPECT_NEAR(WrapAverageV(k.a, k.b, k.wrap), k.v, 1e-6)
            << k.a << " " << k.b << " " << k.wrap;
    }
}

} // namespace
