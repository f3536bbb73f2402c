// colour_ops.h: the colour operations the shading, the overlays and the
// pixel finishing share. Colours are four floats, straight (not
// premultiplied) alpha, red, green, blue, alpha.  Pure: any thread.
#pragma once

// Puts top over bottom; the result is stored in bottom. Inline: every
// shaded pixel goes over the backdrop through it.
inline void CompositeOver(const float top[4], float bottom[4])
{
    float ta = top[3], ba = bottom[3];
    if (ta <= 0.0f) return;
    float k = ta / (ta + ba - ta * ba);
    for (int c = 0; c < 3; c++) bottom[c] += k * (top[c] - bottom[c]);
    bottom[3] = ba + ta * (1.0f - ba);
}

// CompositeOver with the bottom taken as opaque; bottom keeps its own alpha.
inline void CompositeOverOpaque(const float top[4], float bottom[4])
{
    float keep = bottom[3];
    bottom[3] = 1.0f;
    CompositeOver(top, bottom);
    bottom[3] = keep;
}
// Alpha-weighted blend from a (t = 0) to b (t = 1).
void LerpRgbaWeighted(float out[4], const float a[4], const float b[4], float t);
// Blend of red, green and blue in square-root space; out's alpha is kept.
void GlueLerpGamma2(float out[4], const float a[4], const float b[4], float t);
