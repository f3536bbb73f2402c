/* STAND-IN for the shared numeric primitives InvSqrt and InvSqrtF of frame/.
   Drop this file and include the frame header once those land on main.
   Both give 1 / sqrt(x), and 0 for a non-positive argument. */
#ifndef PROJECTIONS_INVSQRT_STANDIN_H
#define PROJECTIONS_INVSQRT_STANDIN_H

#include <cmath>

static inline double InvSqrt(double x) { return x > 0.0 ? 1.0 / std::sqrt(x) : 0.0; }
static inline float InvSqrtF(float x) { return x > 0.0f ? 1.0f / std::sqrt(x) : 0.0f; }

#endif
