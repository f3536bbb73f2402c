// pixel_shading.h: turns a job's mapped sample grid into one straight-alpha
// RGBA colour per output pixel: one filtered sample inside a face, an
// analytic blend of two samples across a single straight seam, and
// supersampling elsewhere.  On the job's worker; the layer and record are
// the job's own, the source and tables are only read.
#pragma once

#include <cmath>
#include <cstdint>

#include "images/tiled_image.h"

struct PixelSample;
struct RenderLayer;
struct RenderJob;

enum ShadingQuality : int32_t { kQualityGood = 1, kQualityBetter = 2, kQualityBest = 3 };

// Per-pixel record of the shading; corners in the order lower right, lower
// left, upper right, upper left (cells (x, y), (x - 1, y), (x, y - 1),
// (x - 1, y - 1) of pixel (x, y)).
struct ShadingRecord {
    int32_t seamFlags; // 1 left and right corners differ, 2 upper and lower
    int32_t sampleCount;
    int32_t seamClass;
    float seamUpper, seamLower, seamLeft, seamRight; // 0.5 when not found
    float hash[4];
    int32_t code[4], region[4], outside[4];
    float colour[4];
};

enum { kCornerLR = 0, kCornerLL = 1, kCornerUR = 2, kCornerUL = 3 };

// Per-pixel cache of footprints by face.
struct MappingCache {
    float key[4];          // FaceHash, -9999 empty
    float footprint[4][4]; // du/dx, du/dy, dv/dx, dv/dy
};

// The colour of pixel (x, y) of the layer (job-grid coordinates) from its
// four corners at the ShadingQuality, into record->colour (and out).
void ShadeOutputPixelRgba(float out[4], float sharpen, int32_t x, int32_t y, RenderLayer *layer,
                          int32_t quality, ShadingRecord *record);
void ShadeOutputPixel(int32_t x, int32_t y, float sharpen, RenderLayer *layer, int32_t quality,
                      ShadingRecord *record);
// How the corners' faces split the pixel: 0 one face, 1 upper and lower
// halves, 2 left and right halves, 3 to 6 one corner apart (UL, UR, LL, LR),
// further codes for the other patterns.
int32_t ClassifyCornerFaces(const ShadingRecord *record);
// The mean of two source positions (-1 marks a missing one, which gives the
// other), across the wrap seam when the wrap mode wraps that axis.
// Inline: every pixel shaded from its corners takes six.
inline float WrapAverageU(float a, float b, int32_t wrap)
{
    if (a == -1.0f) return b;
    if (b == -1.0f) return a;
    if (wrap == PixelWrapClamp) return (a + b) / 2.0f;
    float hi = a > b ? a : b, lo = a > b ? b : a;
    if (hi - lo > 0.5f) {
        float m = (hi + lo + 1.0f) / 2.0f;
        return m - std::floor(m);
    }
    return (hi + lo) / 2.0f;
}

inline float WrapAverageV(float a, float b, int32_t wrap)
{
    if (a == -1.0f) return b;
    if (b == -1.0f) return a;
    if (wrap != PixelWrapBoth) return (a + b) / 2.0f;
    float hi = a > b ? a : b, lo = a > b ? b : a;
    if (hi - lo > 0.5f) return (hi + lo + 1.0f) / 2.0f;
    return (hi + lo) / 2.0f;
}
