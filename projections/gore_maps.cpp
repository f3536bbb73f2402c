/* The tunable meridian of the gore family's ellipsoid and egg, and the
   MeridianArcTable that measures its arc length. */
#include <cmath>

#include "projections/lazy_tables.h"
#include "projections/special_shapes.h"

Vec3 MeridianPoint(float t, float shape, int32_t variant)
{
    if (variant == 0) {
        float angle = (t - 0.5f) * 3.14159265f;
        return Vec3Make(shape * std::cos(angle), std::sin(angle), 0.0);
    }
    float angle = t * 3.14159265f;
    return Vec3Make(1.34f * shape * std::sin(angle),
                    2.0f * std::pow(0.5f * std::cos(angle) + 0.5f + 0.8f, 1.5f), 0.0);
}

float MeridianArcLength(float t, RobinsonInverseTable *table, float shape, int32_t variant)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    float *e = table->values;
    if (e[0] == kLazyTableNotBuilt) {
        e[0] = 0.0f;
        for (int32_t i = 1; i < kLazyTableEntries; i++) {
            Vec3 a = MeridianPoint((float)(i - 1) / 399.0f, shape, variant);
            Vec3 b = MeridianPoint((float)i / 399.0f, shape, variant);
            e[i] = e[i - 1] + (float)Vec3Distance(a, b);
        }
        float total = e[kLazyTableEntries - 1];
        e[kLazyTableEntries] = total;
        if (total > 0.0f)
            for (int32_t i = 0; i < kLazyTableEntries; i++) e[i] /= total;
    }
    float d = 399.0f * t;
    int32_t j = (int32_t)std::floor(d);
    j = j < 0 ? 0 : (j > 399 ? 399 : j);
    int32_t j2 = j + 1 > 399 ? 399 : j + 1;
    return e[j] + (e[j2] - e[j]) * (d - (float)j);
}

float MeridianArcInverse(float s, RobinsonInverseTable *table, float shape, int32_t variant)
{
    s = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
    float e = s, upper = 1.0f, lower = 0.0f;
    for (int32_t i = 0; i < 20; i++) {
        float l = MeridianArcLength(e, table, shape, variant);
        float next;
        if (s > l) {
            next = (e + upper) / 2.0f;
            lower = e;
        } else {
            next = (e + lower) / 2.0f;
            upper = e;
        }
        e = next;
    }
    return e;
}
