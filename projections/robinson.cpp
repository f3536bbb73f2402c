/* Robinson's projection: the published table of parallel lengths and
   distances from the equator at 5-degree steps (generated from PROJ by
   tools/gen_robinson_table.sh), linear interpolation between its rows, and
   the inverse by bisection with a lazily built 400-entry table. */
#include <cmath>

#include "projections/input_internal.h"
#include "projections/robinson_table.inc"

float RobinsonLookup(float a, float *length)
{
    float c = std::fabs(a) * 18.0f;
    if (!(c >= 0.0f)) c = 0.0f; /* NaN */
    if (c > 18.0f) c = 18.0f;   /* the table ends at the pole */
    int32_t i = (int32_t)std::floor(c);
    float f = c - (float)i;
    *length = kRobinsonLength[i] + (kRobinsonLength[i + 1] - kRobinsonLength[i]) * f;
    float distance = kRobinsonDistance[i] + (kRobinsonDistance[i + 1] - kRobinsonDistance[i]) * f;
    return a < 0.0f ? -distance : distance;
}

void RobinsonForward(float *px, float *py, uint8_t *outside)
{
    if (std::fabs(*py) > 1.0f) {
        *outside = 1;
        return;
    }
    float length;
    *py = RobinsonLookup(*py, &length);
    *px = *px * length;
    if (*px < -1.0f || *px > 1.0f) *outside = 1;
}

float RobinsonInverseYBisect(float y)
{
    float hi = std::fmin(y + 0.2f, 1.0f), lo = std::fmax(y - 0.2f, 0.0f), p = y, length;
    for (int i = 0; i < 20; i++) {
        if (y < RobinsonLookup(p, &length))
            hi = p;
        else
            lo = p;
        p = (hi + lo) / 2.0f;
    }
    return p;
}

float RobinsonInverseY(float y, RobinsonInverseTable *table)
{
    if (table->values[0] == kLazyTableNotBuilt)
        for (int32_t i = 0; i < kLazyTableEntries; i++)
            table->values[i] = RobinsonInverseYBisect((float)i / 399.0f);
    float a = LazyTableLookup(table->values, std::fabs(y) * 399.0f);
    return y < 0.0f ? -a : a;
}

void RobinsonInverse(float *px, float *py, uint8_t *outside, RobinsonInverseTable *table)
{
    float y2 = 2.0f * *py;
    if (std::fabs(y2) > 1.0f || std::fabs(*px) > 1.0f) {
        *outside = 1;
        return;
    }
    float a = RobinsonInverseY(y2, table), length;
    RobinsonLookup(a, &length);
    if (length < std::fabs(*px)) {
        *outside = 1;
        return;
    }
    *px = -*px / length;
    *py = a;
    *outside = 0;
}
