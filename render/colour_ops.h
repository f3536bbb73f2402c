// colour_ops.h: the colour operations the shading, the overlays and the
// pixel finishing share. Colours are four floats, straight (not
// premultiplied) alpha, red, green, blue, alpha.  Pure: any thread.
#pragma once

// Puts top over bottom; the result is stored in bottom.
void CompositeOver(const float top[4], float bottom[4]);
// CompositeOver with the bottom taken as opaque; bottom keeps its own alpha.
void CompositeOverOpaque(const float top[4], float bottom[4]);
// Alpha-weighted blend from a (t = 0) to b (t = 1).
void LerpRgbaWeighted(float out[4], const float a[4], const float b[4], float t);
// Blend of red, green and blue in square-root space; out's alpha is kept.
void GlueLerpGamma2(float out[4], const float a[4], const float b[4], float t);
