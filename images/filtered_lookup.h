// Filtered reads of a TiledImage: the UvEdgeMode rules for positions outside
// the picture, the 5 x 5-tap kernel interpolation of one level, the blend of
// two adjacent levels and the plain bilinear read of the float level build.
#pragma once

#include <cstdint>

#include "images/tiled_image.h"

// Adjusts (u, v), and for mode 2 the level, in place; 1 only for mode 1 and
// a point outside.
int32_t ApplyUvEdgeMode(float *u, float *v, float *level, int32_t mode, const TiledImage *image);

// x = level width * u - 0.5, y = level height * v - 0.5.
float InterpolateGray8(const TiledImage *image, int32_t level, float x, float y);
float LanczosSampleGray16(const TiledImage *image, int32_t level, float x, float y);
void LanczosSampleRgba8(const TiledImage *image, int32_t level, float x, float y, float *outR,
                        float *outG, float *outB, float *outA);
void LanczosSampleRgba16(const TiledImage *image, int32_t level, float x, float y, float *outR,
                         float *outG, float *outB, float *outA);
void LanczosSampleRgbaFloat(const TiledImage *image, int32_t level, float x, float y, float *outR,
                            float *outG, float *outB, float *outA);

// Channels in the image's own units; no edge mode is applied here.
void SampleTiledImageNormalised(const TiledImage *image, int32_t level, float fraction, float u,
                                float v, float outRgba[4]);
void SampleTiledImageAtPixel(const TiledImage *image, int32_t level, float fraction, float x,
                             float y, float outRgba[4]);
void SampleBilinearFloat(float u, float v, const TiledImage *image, int32_t level,
                         float outRgba[4]);
