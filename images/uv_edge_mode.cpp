// UvEdgeMode: what a normalised position outside [0, 1] means: transparent,
// clamped, wrapped round, or continued over a pole.
#include <cmath>

#include "images/filtered_lookup.h"

namespace {

// wrap(x) = x - k, k = x truncated for x >= 0, else (x - 1) truncated; so
// wrap(1) = 0 and wrap(-1) = 1.
float WrapUnit(float x)
{
    float k = x >= 0.0f ? std::trunc(x) : std::trunc(x - 1.0f);
    return x - k;
}

float Clamp01(float x)
{
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

} // namespace

int32_t ApplyUvEdgeMode(float *u, float *v, float *level, int32_t mode, const TiledImage *image)
{
    float uu = *u, vv = *v;
    bool outside = uu < 0.0f || uu > 1.0f || vv < 0.0f || vv >= 1.0f;
    if (!outside) return 0;
    switch (mode) {
    case UvEdgeOutside: return 1;
    case UvEdgeFade: {
        float c = 0.0f;
        if (uu < 0.0f && -uu > c) c = -uu;
        if (uu > 1.0f && uu - 1.0f > c) c = uu - 1.0f;
        if (vv < 0.0f && -vv > c) c = -vv;
        if (vv > 1.0f && vv - 1.0f > c) c = vv - 1.0f;
        if (c > 1.0f) c = 1.0f;
        *level = *level + ((float)image->lastLevel - *level) * c;
        *u = Clamp01(uu);
        *v = Clamp01(vv);
        return 0;
    }
    case UvEdgeClamp:
        *u = Clamp01(uu);
        *v = Clamp01(vv);
        return 0;
    case UvEdgeWrapU:
        *u = WrapUnit(uu);
        *v = Clamp01(vv);
        return 0;
    case UvEdgeWrapBoth:
    case UvEdgeWrapBoth6:
        *u = WrapUnit(uu);
        *v = WrapUnit(vv);
        return 0;
    case UvEdgePoles: {
        float k = vv >= 0.0f ? std::trunc(vv) : std::trunc(vv - 1.0f);
        float f = vv - k;
        if (std::fmod(k, 2.0f) != 0.0f) {
            // Over a pole: mirrored in v, and u moves half way round as 0.5 - u.
            vv = 1.0f - f;
            uu = 0.5f - uu;
        } else {
            vv = f;
        }
        *u = WrapUnit(uu);
        *v = vv;
        return 0;
    }
    default: return 0;
    }
}
