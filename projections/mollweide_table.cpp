/* The Mollweide auxiliary angle theta of a latitude a, the root of
   2 theta + sin 2 theta = pi sin a, from a lazily built table of 400
   entries over a in [0, pi] (lookups use [0, pi / 2]). */
#include <cmath>

#include "projections/input_internal.h"

float LazyTableLookup(const float *table, float b)
{
    const int32_t last = kLazyTableEntries - 1;
    if (!(b >= 0.0f)) b = 0.0f; /* also catches NaN */
    if (b > (float)last) b = (float)last;
    int32_t i = (int32_t)std::floor(b);
    int32_t j = i + 1 > last ? last : i + 1;
    return table[i] + (table[j] - table[i]) * (b - (float)i);
}

static void BuildMollweideTable(MollweideThetaTable *table)
{
    const double pi = 3.141592653589793;
    for (int32_t i = 0; i < kLazyTableEntries; i++) {
        double a = i * pi / 399.0, target = pi * std::sin(a);
        /* Newton on c + sin c = target, with c = 2 theta. */
        double c = a / 2.0, d;
        do {
            d = -(c + std::sin(c) - target) / (std::cos(c) + 1.0);
            c += d;
        } while (std::fabs(d) > 0.0001);
        table->values[i] = (float)(c / 2.0);
    }
}

float MollweideTheta(float a, MollweideThetaTable *table)
{
    if (table->values[0] == kLazyTableNotBuilt) BuildMollweideTable(table);
    float theta = LazyTableLookup(table->values, std::fabs(a) * 399.0f / kPiF);
    return a < 0.0f ? -theta : theta;
}
