// The mip sampler: one colour of a source image over the footprint of an
// output pixel, either elliptical (anisotropic, up to 20 trilinear taps
// along the major axis) or isotropic (one point read at a chosen level).
// Workers call them at once on one image: they only read it (and its
// finished pyramid) and write the caller's slot and output.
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

// One colour (image units, straight alpha) at (u, v) over the footprint
// spanned by the derivatives (du, dv)/dx and (du, dv)/dy.  Missing-pair
// codes: 0 both pairs, 1 x pair missing, 2 y pair missing, 3 both (a pair
// that is not finite counts as missing; one missing pair is taken from the
// other, both missing, or a fixed slot, use the slot's level).  The level
// chosen goes into the slot.  A position that is not finite, or outside for
// UvEdgeOutside, gives transparent black.  sharpen narrows the footprint;
// -1 also reads level 0 as the nearest pixel.
void SampleAnisotropic(float dux, float dvx, float duy, float dvy, float u, float v,
                       int32_t missing, const TiledImage *image, float outRgba[4], float sharpen,
                       SampleLevelSlot *slot);
// The same with the derivatives taken from the source positions of the
// left and upper neighbours and of the pixel (a neighbour's u of -1 marks
// it missing).
void SampleAnisotropicFromNeighbours(float uLeft, float vLeft, float uUp, float vUp, float uHere,
                                     float vHere, float u, float v, const TiledImage *image,
                                     float outRgba[4], float sharpen, SampleLevelSlot *slot);
// One point read (no interpolation) at the level of the larger extent of
// the footprint, with the same missing-pair and slot rules.
void SampleIsotropic(float dux, float dvx, float duy, float dvy, float u, float v, int32_t missing,
                     const TiledImage *image, float outRgba[4], float sharpen,
                     SampleLevelSlot *slot);
void SampleIsotropicFromNeighbours(float uLeft, float vLeft, float uUp, float vUp, float uHere,
                                   float vHere, float u, float v, const TiledImage *image,
                                   float outRgba[4], float sharpen, SampleLevelSlot *slot);
// The blend of level and level + 1 (by fraction) at (u, v) after the edge
// mode; pointFlag -1 at level 0 reads the nearest pixel instead.
void SampleMipLevel(const TiledImage *image, int32_t level, float fraction, float u, float v,
                    int32_t pointFlag, float outRgba[4]);
// Folds the derivatives across the wrapping edges of the frame's edge mode
// (or marks a seam) and scales them to pixels of level 0.
void WrapDerivatives(DerivativeFrame *frame);
// A quick log2 for x > 1 (exact at powers of two), 0 for x <= 1.
float FastLog2(float x);
// The unbiased binary exponent of x, and floor(x).
int32_t FloatExponent(float x);
float FloorFloat(float x);
