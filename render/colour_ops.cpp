// colour_ops.cpp: compositing and blending of straight-alpha RGBA colours.
#include "render/colour_ops.h"

#include <cmath>

void CompositeOver(const float top[4], float bottom[4])
{
    float ta = top[3], ba = bottom[3];
    if (ta <= 0.0f) return;
    float k = ta / (ta + ba - ta * ba);
    for (int c = 0; c < 3; c++) bottom[c] += k * (top[c] - bottom[c]);
    bottom[3] = ba + ta * (1.0f - ba);
}

void CompositeOverOpaque(const float top[4], float bottom[4])
{
    float keep = bottom[3];
    bottom[3] = 1.0f;
    CompositeOver(top, bottom);
    bottom[3] = keep;
}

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
