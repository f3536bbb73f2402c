// The mip sampler: one colour of a source image over the footprint of an
// output pixel, either elliptical (anisotropic, up to 20 trilinear taps
// along the major axis) or isotropic (one point read at a chosen level).
#pragma once

#include <cstdint>

#include "images/tiled_image.h"

// Held by the caller: receives the level the ellipse chose, or supplies the
// level on the fixed-level path.
struct SampleLevelSlot {
    float level;
    unsigned char fixed;
};

// Working record of one lookup.
struct DerivativeFrame {
    float scale;
    float baseWidth;
    float baseHeight;
    int32_t uvEdgeMode;
    float dux, dvx, duy, dvy;
    unsigned char seam;
};

// Missing-pair codes: 0 both pairs, 1 x pair missing, 2 y pair missing, 3 both.
void SampleAnisotropic(float dux, float dvx, float duy, float dvy, float u, float v,
                       int32_t missing, const TiledImage *image, float outRgba[4], float sharpen,
                       SampleLevelSlot *slot);
void SampleAnisotropicFromNeighbours(float uLeft, float vLeft, float uUp, float vUp, float uHere,
                                     float vHere, float u, float v, const TiledImage *image,
                                     float outRgba[4], float sharpen, SampleLevelSlot *slot);
void SampleIsotropic(float dux, float dvx, float duy, float dvy, float u, float v, int32_t missing,
                     const TiledImage *image, float outRgba[4], float sharpen,
                     SampleLevelSlot *slot);
void SampleIsotropicFromNeighbours(float uLeft, float vLeft, float uUp, float vUp, float uHere,
                                   float vHere, float u, float v, const TiledImage *image,
                                   float outRgba[4], float sharpen, SampleLevelSlot *slot);
void SampleMipLevel(const TiledImage *image, int32_t level, float fraction, float u, float v,
                    int32_t pointFlag, float outRgba[4]);
void WrapDerivatives(DerivativeFrame *frame);
float FastLog2(float x);
int32_t FloatExponent(float x);
float FloorFloat(float x);
