// Mip sampler: turns an output pixel's footprint (two difference vectors in
// normalised source coordinates) into an ellipse on level 0, picks a level
// from its minor axis and averages taps along its major axis.
#include "images/mip_sampler.h"

#include <cmath>

#include "images/filtered_lookup.h"
#include "images/tile_address.h"

namespace {

void Transparent(float out[4])
{
    out[0] = out[1] = out[2] = out[3] = 0.0f;
}

float FoldHalf(float d)
{
    if (d > 0.5f) return d - 1.0f;
    if (d < -0.5f) return d + 1.0f;
    return d;
}

// fmax(x, floor) for a floor that is a number: a NaN x gives the floor, as
// fmax does, without the library call.
inline float AtLeast(float x, float floor)
{
    return x > floor ? x : floor;
}

// The edge modes leave a point inside the picture as it is (and report it
// inside), so the call is needed only for a point outside or not a number.
inline int32_t EdgeModeOutside(float *u, float *v, float *level, const TiledImage *image)
{
    if (*u >= 0.0f && *u <= 1.0f && *v >= 0.0f && *v < 1.0f) return 0;
    return ApplyUvEdgeMode(u, v, level, image->uvEdgeMode, image);
}

// A derivative pair with a non-finite member counts as missing.
int32_t MissingWithNonFinite(int32_t missing, float dux, float dvx, float duy, float dvy)
{
    if (!std::isfinite(dux) || !std::isfinite(dvx)) missing |= 1;
    if (!std::isfinite(duy) || !std::isfinite(dvy)) missing |= 2;
    return missing;
}

void FillFrame(DerivativeFrame *frame, const TiledImage *image, float dux, float dvx, float duy,
               float dvy)
{
    frame->scale = 1.0f;
    frame->baseWidth = (float)image->baseWidth;
    frame->baseHeight = (float)image->baseHeight;
    frame->uvEdgeMode = image->uvEdgeMode;
    frame->dux = dux;
    frame->dvx = dvx;
    frame->duy = duy;
    frame->dvy = dvy;
    frame->seam = 0;
}

// A missing pair takes the other pair's values.
void FillMissingPair(int32_t missing, float *dux, float *dvx, float *duy, float *dvy)
{
    if (missing == 1) {
        *dux = *duy;
        *dvx = *dvy;
    } else if (missing == 2) {
        *duy = *dux;
        *dvy = *dvx;
    }
}

int32_t NeighbourMissing(float uLeft, float vLeft, float uUp, float vUp)
{
    int32_t missing = (uLeft == -1.0f ? 1 : 0) + (uUp == -1.0f ? 2 : 0);
    if (!std::isfinite(uLeft) || !std::isfinite(vLeft)) missing |= 1;
    if (!std::isfinite(uUp) || !std::isfinite(vUp)) missing |= 2;
    return missing;
}

// WrapDerivatives, inlined into the samplers (a call per sample costs more
// than the work).
[[gnu::always_inline]] inline void FoldAndScale(DerivativeFrame *frame)
{
    switch (frame->uvEdgeMode) {
    case UvEdgeOutside:
    case UvEdgeFade:
    case UvEdgeClamp:
        if (std::fabs(frame->dux) > 0.5f || std::fabs(frame->dvx) > 0.5f ||
            std::fabs(frame->duy) > 0.5f || std::fabs(frame->dvy) > 0.5f)
            frame->seam = 1;
        break;
    case UvEdgeWrapU:
    case UvEdgePoles:
        frame->dux = FoldHalf(frame->dux);
        frame->duy = FoldHalf(frame->duy);
        if (std::fabs(frame->dvx) > 0.5f || std::fabs(frame->dvy) > 0.5f) frame->seam = 1;
        break;
    case UvEdgeWrapBoth:
        frame->dux = FoldHalf(frame->dux);
        frame->dvx = FoldHalf(frame->dvx);
        frame->duy = FoldHalf(frame->duy);
        frame->dvy = FoldHalf(frame->dvy);
        break;
    default: break;
    }
    frame->dux *= frame->baseWidth * frame->scale;
    frame->duy *= frame->baseWidth * frame->scale;
    frame->dvx *= frame->baseHeight * frame->scale;
    frame->dvy *= frame->baseHeight * frame->scale;
}

using FootprintSampler = void (*)(float, float, float, float, float, float, int32_t,
                                  const TiledImage *, float *, float, SampleLevelSlot *);

// The footprint from the source positions of the left and upper neighbours
// and of the pixel itself (a neighbour's u of -1 marks it missing).
void SampleFromNeighbours(FootprintSampler sample, float uLeft, float vLeft, float uUp, float vUp,
                          float uHere, float vHere, float u, float v, const TiledImage *image,
                          float outRgba[4], float sharpen, SampleLevelSlot *slot)
{
    int32_t missing = NeighbourMissing(uLeft, vLeft, uUp, vUp);
    sample(uHere - uLeft, vHere - vLeft, uHere - uUp, vHere - vUp, u, v, missing, image, outRgba,
           sharpen, slot);
}

} // namespace

float FloorFloat(float x)
{
    return std::floor(x);
}

int32_t FloatExponent(float x)
{
    return (int32_t)((FloatBits(x) >> 23) & 255) - 127;
}

float FastLog2(float x)
{
    if (x <= 1.0f) return 0.0f;
    uint32_t bits = FloatBits(x);
    int32_t e = (int32_t)((bits >> 23) & 255);
    float m = (float)(bits & 0x7FFFFF) * (1.0f / 8388608.0f);
    // The exponent is added on its own, so that exact powers of two give
    // whole numbers (4 -> 2): the mantissa term is exactly 0 at m = 0.
    return (float)(e - 127) + (0.1f + m - 0.4f * (m - 0.5f) * (m - 0.5f));
}

void WrapDerivatives(DerivativeFrame *frame)
{
    FoldAndScale(frame);
}

static float LevelOfDetail(const DerivativeFrame *frame, const TiledImage *image)
{
    float e = (std::fmax(std::fabs(frame->dux), std::fabs(frame->dvx)) +
               std::fmax(std::fabs(frame->duy), std::fabs(frame->dvy))) /
              2.0f;
    if (!(e > 1.0f)) return 0.0f;
    float level = FastLog2(e);
    return level < (float)image->lastLevel ? level : (float)image->lastLevel;
}

namespace {

inline void MipLookup(const TiledImage *image, int32_t level, float fraction, float u, float v,
                      int32_t pointFlag, float outRgba[4])
{
    float lod = (float)level + fraction;
    if (EdgeModeOutside(&u, &v, &lod, image)) {
        Transparent(outRgba);
        return;
    }
    if (image->uvEdgeMode == UvEdgeFade) { // the fade may have moved the level
        level = (int32_t)lod;
        fraction = lod - (float)level;
    }
    if (level == 0 && pointFlag == -1) {
        GetPixelFloat(TruncToInt((float)image->baseWidth * u - 0.5f),
                      TruncToInt((float)image->baseHeight * v - 0.5f), image, 0, outRgba);
        return;
    }
    SampleTiledImageNormalised(image, level, fraction, u, v, outRgba);
}

// The ellipse of a footprint in pixels of level 0: its semi-axes (each
// narrowed by the sharpening factor k, the minor at least half a pixel), the
// level of its minor axis, and the quadratic form's terms for the direction
// of the major axis.
struct Ellipse {
    float major, minor, level;
    float ap, bp, cp;
};

// Both extents of the footprint within one pixel (the squared lengths
// clamped to 1) and a small cross term: then the ellipse's minor semi-axis
// is at most one pixel (level 0) and the major one at most 1.23 times the
// minor, below the 1.25 that asks for taps or marks a seam (a sharpening
// only shrinks both, or leaves the minor at its half pixel), so the
// footprint is one lookup of level 0 and needs no roots or logarithm. The
// fade, whose level moves with the slot's, keeps the exact level.
inline bool WithinOnePixel(float a, float b, float c, const TiledImage *image)
{
    return a == 1.0f && c == 1.0f && std::fabs(b) <= 0.4f && image->uvEdgeMode != UvEdgeFade;
}

void SolveEllipse(float a, float b, float c, float k, bool exactLevel, Ellipse *e)
{
    float f = AtLeast(a * c - b * b / 4.0f, 0.000001f);
    e->ap = a / f;
    e->bp = b / f;
    e->cp = c / f;
    float root = std::sqrt(e->bp * e->bp + (e->ap - e->cp) * (e->ap - e->cp));
    float lambda1 = AtLeast(e->ap + e->cp - root, 0.000001f);
    float lambda2 = AtLeast(e->ap + e->cp + root, 0.000001f);
    e->major = k * std::sqrt(2.0f / lambda1);
    e->minor = AtLeast(k * std::sqrt(2.0f / lambda2), 0.5f);
    // A minor semi-axis of at most one pixel reads level 0: its logarithm, at
    // most 0, would only be clamped to 0. The fade, whose level moves with the
    // slot's, keeps the logarithm.
    if (e->minor <= 1.0f && !exactLevel)
        e->level = 0.0f;
    else
        e->level = std::log(e->minor) * 1.442695040888963f;
}

// The plain mean of count lookups spread along the ellipse's major axis.
void SampleAlongMajorAxis(const Ellipse &e, float ratio, float u, float v, int32_t n,
                          float fraction, int32_t pointFlag, const TiledImage *image,
                          float outRgba[4])
{
    int32_t count;
    float spacing = 1.0f;
    if (ratio > 1.25f && ratio < 1.5f) {
        count = 2;
        spacing = (ratio - 1.25f) * 4.0f;
    } else {
        float taps = FloorFloat(ratio + 0.5f);
        count = taps < 1.0f ? 1 : (taps > 20.0f ? 20 : (int32_t)taps);
    }
    // Direction of the major axis: the eigenvector of the smaller eigenvalue of
    // the quadratic form [A' B'/2; B'/2 C'], also when A' equals C'.
    float theta = 0.5f * std::atan2(-e.bp, e.cp - e.ap);
    float stepU = std::cos(theta) * spacing * e.major / (float)count / (float)image->baseWidth;
    float stepV = std::sin(theta) * spacing * e.major / (float)count / (float)image->baseHeight;
    float u0 = u - (float)(count - 1) * stepU / 2.0f;
    float v0 = v - (float)(count - 1) * stepV / 2.0f;
    float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int32_t k = 0; k < count; k++) {
        float tap[4];
        MipLookup(image, n, fraction, u0 + (float)k * stepU, v0 + (float)k * stepV, pointFlag, tap);
        for (int ch = 0; ch < 4; ch++) sum[ch] += tap[ch];
    }
    float inv = 1.0f / (float)count;
    for (int ch = 0; ch < 4; ch++) outRgba[ch] = sum[ch] * inv;
}

} // namespace

void SampleMipLevel(const TiledImage *image, int32_t level, float fraction, float u, float v,
                    int32_t pointFlag, float outRgba[4])
{
    MipLookup(image, level, fraction, u, v, pointFlag, outRgba);
}

void SampleAnisotropic(float dux, float dvx, float duy, float dvy, float u, float v,
                       int32_t missing, const TiledImage *image, float outRgba[4], float sharpen,
                       SampleLevelSlot *slot)
{
    if (!std::isfinite(u) || !std::isfinite(v)) {
        Transparent(outRgba);
        return;
    }
    missing = MissingWithNonFinite(missing, dux, dvx, duy, dvy);
    float s = sharpen < 0.0f ? 0.0f : sharpen;
    FillMissingPair(missing, &dux, &dvx, &duy, &dvy);
    int32_t pointFlag = sharpen == -1.0f ? -1 : 0;
    Ellipse e = {1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    bool seam = false;
    if (missing == 3 || (slot && slot->fixed == 1)) {
        e.level = slot ? slot->level : 0.0f;
        float added = 0.0f;
        if (EdgeModeOutside(&u, &v, &added, image)) {
            Transparent(outRgba);
            return;
        }
        e.level += added;
    } else {
        DerivativeFrame frame;
        FillFrame(&frame, image, dux, dvx, duy, dvy);
        FoldAndScale(&frame);
        seam = frame.seam != 0;
        float a = AtLeast(frame.dvx * frame.dvx + frame.dvy * frame.dvy, 1.0f);
        float c = AtLeast(frame.dux * frame.dux + frame.duy * frame.duy, 1.0f);
        float b = frame.duy * frame.dvy - 2.0f * frame.dux * frame.dvx;
        if (WithinOnePixel(a, b, c, image)) {
            if (slot) slot->level = 0.0f;
            MipLookup(image, 0, 0.0f, u, v, pointFlag, outRgba);
            return;
        }
        SolveEllipse(a, b, c, 1.0f - s / 2.0f, image->uvEdgeMode == UvEdgeFade, &e);
        if (slot) slot->level = e.level;
    }
    float level = e.level;
    if (level > (float)image->lastLevel) level = (float)image->lastLevel;
    if (level < 0.0f) level = 0.0f;
    int32_t n = (int32_t)level;
    float fraction = level - (float)n;
    float ratio = e.major / e.minor;
    if (!(ratio >= 1.25f)) {
        MipLookup(image, n, fraction, u, v, pointFlag, outRgba);
        return;
    }
    if (seam) {
        SampleTiledImageNormalised(image, n, fraction, u, v, outRgba);
        return;
    }
    if (e.major <= 1.0f && e.minor <= 1.0f) {
        MipLookup(image, 0, 0.0f, u, v, pointFlag, outRgba);
        return;
    }
    SampleAlongMajorAxis(e, ratio, u, v, n, fraction, pointFlag, image, outRgba);
}

void SampleAnisotropicFromNeighbours(float uLeft, float vLeft, float uUp, float vUp, float uHere,
                                     float vHere, float u, float v, const TiledImage *image,
                                     float outRgba[4], float sharpen, SampleLevelSlot *slot)
{
    SampleFromNeighbours(SampleAnisotropic, uLeft, vLeft, uUp, vUp, uHere, vHere, u, v, image,
                         outRgba, sharpen, slot);
}

void SampleIsotropic(float dux, float dvx, float duy, float dvy, float u, float v, int32_t missing,
                     const TiledImage *image, float outRgba[4], float sharpen,
                     SampleLevelSlot *slot)
{
    float unusedLevel = 0.0f;
    if (!std::isfinite(u) || !std::isfinite(v) ||
        ApplyUvEdgeMode(&u, &v, &unusedLevel, image->uvEdgeMode, image)) {
        Transparent(outRgba);
        return;
    }
    missing = MissingWithNonFinite(missing, dux, dvx, duy, dvy);
    FillMissingPair(missing, &dux, &dvx, &duy, &dvy);
    float level;
    if (missing == 3 || (slot && slot->fixed == 1)) {
        level = slot ? slot->level : 0.0f;
    } else {
        DerivativeFrame frame;
        FillFrame(&frame, image, dux, dvx, duy, dvy);
        WrapDerivatives(&frame);
        frame.dux = std::fabs(frame.dux);
        frame.dvx = std::fabs(frame.dvx);
        frame.duy = std::fabs(frame.duy);
        frame.dvy = std::fabs(frame.dvy);
        level = LevelOfDetail(&frame, image);
    }
    if (!(level > 0.0f)) level = 0.0f;
    if (level > (float)image->lastLevel) level = (float)image->lastLevel;
    int32_t n = (int32_t)level;
    GetPixelFloat(TruncToInt((float)image->levelWidth[n] * u),
                  TruncToInt((float)image->levelHeight[n] * v), image, n, outRgba);
}

void SampleIsotropicFromNeighbours(float uLeft, float vLeft, float uUp, float vUp, float uHere,
                                   float vHere, float u, float v, const TiledImage *image,
                                   float outRgba[4], float sharpen, SampleLevelSlot *slot)
{
    SampleFromNeighbours(SampleIsotropic, uLeft, vLeft, uUp, vUp, uHere, vHere, u, v, image,
                         outRgba, sharpen, slot);
}
