// Filtered reads of a TiledImage: the UvEdgeMode rules for positions outside
// the picture, the 5 x 5-tap kernel interpolation of one level, the blend of
// two adjacent levels and the plain bilinear read of the float level build.
// They only read the image: workers call them at once on one finished image.
#pragma once

#include <cstdint>

#include "images/tiled_image.h"

// Adjusts (u, v) by the UvEdgeMode (clamp, wrap, pole crossing), and for
// mode 2 (fade) the level, in place; returns 1 only for mode 1 (outside)
// and a point outside [0, 1], else 0.
int32_t ApplyUvEdgeMode(float *u, float *v, float *level, int32_t mode, const TiledImage *image);

// The 5 x 5-tap kernel interpolation of one level at pixel position (x, y)
// (x = level width * u - 0.5, y = level height * v - 0.5), in the image's
// own units, with the reads that the pixel type's wrap mode gives.
float InterpolateGray8(const TiledImage *image, int32_t level, float x, float y);
float LanczosSampleGray16(const TiledImage *image, int32_t level, float x, float y);
// The RGBA lookups (8-bit, 16-bit and float) use the processor's vector
// units (AVX2, else SSE4.1) when it has them, chosen at the first lookup.
// For tests and benchmarks, called while no lookup runs: makes them take one
// path (Fastest: the one chosen at the first lookup); false, and nothing
// changed, when this processor or build lacks it. Same results on every path.
enum class KernelLookupPath : int32_t {
    Scalar = 0,
    Sse41 = 1,
    Avx2 = 2,
    Fastest = 3,
};
bool SetKernelLookupPath(KernelLookupPath path);
void LanczosSampleRgba8(const TiledImage *image, int32_t level, float x, float y, float *outR,
                        float *outG, float *outB, float *outA);
void LanczosSampleRgba16(const TiledImage *image, int32_t level, float x, float y, float *outR,
                         float *outG, float *outB, float *outA);
void LanczosSampleRgbaFloat(const TiledImage *image, int32_t level, float x, float y, float *outR,
                            float *outG, float *outB, float *outA);

// The interpolation of level blended with level + 1 by fraction at the
// normalised (u, v), scaled to units by the pixel type's scale (0 to 1
// nominal; transparent black for an image without tiles).  No edge mode is
// applied here.  AtPixel takes the pixel position (x, y) of the level.
void SampleTiledImageNormalised(const TiledImage *image, int32_t level, float fraction, float u,
                                float v, float outRgba[4]);
void SampleTiledImageAtPixel(const TiledImage *image, int32_t level, float fraction, float x,
                             float y, float outRgba[4]);
// The bilinear blend of the four pixels around (u, v) of one level, each
// corner through the edge mode, in the image's own units.
void SampleBilinearFloat(float u, float v, const TiledImage *image, int32_t level,
                         float outRgba[4]);
