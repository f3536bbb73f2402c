/* Bias and gain curves. */
#include "polyhedra/easing.h"

#include <cmath>

// Both curves raise t to a power taken from a logarithm: b = 0.25 gives exponent 2, so
// BiasCurve(0.5, 0.25) is 0.25.
float BiasCurve(float t, float b)
{
    if (t == 0.0f) return 0.0f;
    return std::pow(t, std::log(b) * -1.442695f);
}

float GainCurve(float t, float g)
{
    float p = std::log(1.0f - g) * (float)-1.442695040888963;
    if (t < 0.001f) return 0.0f;
    if (t > 0.999f) return 1.0f;
    if (t < 0.5f) return 0.5f * std::pow(2.0f * t, p);
    return 1.0f - 0.5f * std::pow(2.0f * (1.0f - t), p);
}
