// A TiledImage for a test: reset at construction, released at the end.
#pragma once

#include <gtest/gtest.h>

#include "images/tiled_image.h"

struct ImageHolder {
    TiledImage image;
    ImageHolder() { ResetTiledImage(&image); }
    ~ImageHolder() { ReleaseTiledImage(&image); }
    ImageHolder(const ImageHolder &) = delete;
    ImageHolder &operator=(const ImageHolder &) = delete;
};

// A TiledImage of a given size and type (clamped wrap), created at
// construction (the test fails when it cannot be), released at the end.
struct SizedImage {
    TiledImage t;
    SizedImage(int32_t w, int32_t h, PixelType type = PixelType::Rgba8)
    {
        ResetTiledImage(&t);
        EXPECT_TRUE(CreateTiledImage(&t, w, h, type, PixelWrapClamp));
    }
    ~SizedImage() { ReleaseTiledImage(&t); }
    SizedImage(const SizedImage &) = delete;
    SizedImage &operator=(const SizedImage &) = delete;
};

// Level 0 of an RGBA8 image in one opaque colour.
inline void FillColour(TiledImage *t, int32_t r, int32_t g, int32_t b)
{
    for (int32_t y = 0; y < t->baseHeight; y++)
        for (int32_t x = 0; x < t->baseWidth; x++) PutPixelRgba8(x, y, t, 0, r, g, b, 255);
}
