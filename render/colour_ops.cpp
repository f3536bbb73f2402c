// colour_ops.cpp: blending of straight-alpha RGBA colours (the compositing
// is inline in the header).
#include "render/colour_ops.h"

#include <cmath>

void LerpRgbaWeighted(float out[4], const float a[4], const float b[4], float t)
{
    float wa = (1.0f - t) * a[3], wb = t * b[3];
    if (wa + wb <= 0.0f) {
        out[0] = out[1] = out[2] = out[3] = 0.0f;
        return;
    }
    float k = wb / (wa + wb);
    float alpha = a[3] + t * (b[3] - a[3]);
    for (int c = 0; c < 3; c++) out[c] = a[c] + k * (b[c] - a[c]);
    out[3] = alpha;
}

void GlueLerpGamma2(float out[4], const float a[4], const float b[4], float t)
{
    for (int c = 0; c < 3; c++) {
        /* a filtered source may ring slightly below black: such a channel
           counts as black rather than giving a NaN */
        float sa = std::sqrt(std::fmax(a[c], 0.0f)), sb = std::sqrt(std::fmax(b[c], 0.0f));
        float s = sa + t * (sb - sa);
        out[c] = s * s;
    }
}
