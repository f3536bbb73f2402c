/* The gore family of special shapes: printable gores (12, 24 or a multiple of
   5 degrees), the six- and three-gore strips, the umbrella and the tunable
   ellipsoid and egg, whose gores follow a meridian of their own shape through
   the MeridianArcTable. */
#include <cmath>

#include "projections/angles.h"
#include "projections/lazy_tables.h"
#include "projections/output_params.h"
#include "projections/output_point.h"
#include "projections/special_shapes.h"

// Turns a point of a flat gore sheet into a direction on the sphere. MapGores hands the settings
// to GoreDirection, which scales the point, picks its gore, inverts the projection through
// PolyconicLatitude and rejects what lies beyond the gore's edge. For the ellipsoid and egg,
// MeridianArcInverse finds where on the solid's profile that latitude falls, and the radius there
// sets the gore's width. The first MeridianArcLength call builds the table these steps share.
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

// Gives the share of the profile's length reached at t, from summed chords. Nothing in the table
// records shape or variant, so one table must serve a single pair of them until its first entry is
// kLazyTableNotBuilt again.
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
        // The slot past the shares keeps the undivided length, which GoreDirection reads for its
        // width correction.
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

// Bisects, since the share grows with t; 20 halvings leave e within about a millionth.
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

/* The inverse polyconic latitude of the gore point (x, y): at most 10
   Newton steps, stopping on a small or a divergent step. NaN when the
   iteration breaks down. */
static double PolyconicLatitude(double x, double y)
{
    // From phi = 0 the loop would divide 0 by tan 0, so a tiny latitude is returned instead.
    if (y == 0.0) return 0.00005;
    double B = x * x + y * y, phi = y;
    for (int32_t i = 0; i < 10; i++) {
        double T = std::tan(phi);
        double delta =
            -(y * (phi * T + 1.0) - phi - T * (phi * phi + B) / 2.0) / ((phi - y) / T - 1.0);
        phi += delta;
        // The negated test also holds for a NaN step and ends the loop.
        if (!(std::fabs(delta) >= 5e-6) || std::fabs(delta) > 10.0) break;
    }
    return phi;
}

void GoreDirection(int32_t mode, float n, float fov, float goreFactor, RobinsonInverseTable *lazyA,
                   double Px, double Py, uint8_t *outside, uint8_t *tabHit, Vec3f *direction)
{
    double m = mode == 53 ? 1.0 : (mode == 61 ? 0.5 : 2.0);
    double x = m * Px, y = m * Py;
    int32_t sector = 0;
    if (mode == 63) { /* the umbrella: eight sectors, each its own gore */
        float theta, r;
        CartesianToPolar((float)Px, (float)Py, &theta, &r);
        double e = 3.141592653589793 / n + theta;
        int32_t f = (18 - (int32_t)std::floor(e * 8.0 / 6.2831855)) % 8;
        sector = f < 0 ? f + 8 : f;
        double angle = sector / 8.0 * 6.283185307179586;
        double o = (2.0 * sector - n + 1.0) / n;
        double c = std::cos(angle), s = std::sin(angle);
        double tx = x * c - y * s, ty = x * s + y * c;
        double k = fov / 180.0;
        // The added bulge is zero at k = 0.5 and k = 1 and peaks at 0.01875 for k = 0.75, so the
        // scale has no jump.
        if (k > 0.5 && k < 1.0) k = k + (0.0625 - (k - 0.75) * (k - 0.75)) * 0.3;
        x = k * tx + o;
        // The hub lands at y = -0.5, which becomes phi near -pi/2, so the field of view counts
        // from that pole: 90 degrees gives lmax = 0.
        y = k * ty - 0.5;
    }
    *outside = 1;
    *tabHit = 0;
    // With n = 12 and Px from -0.5 to 0.5, mode 53 gives g from 3 to 9 and mode 61 from 5 to 8,
    // matching the limits below.
    double g = (x + 1.0) / 2.0 * n + (mode == 61 ? 0.5 : 0.0);
    double gi = std::floor(g);
    double frac = g - gi;
    double lo = 0, hi = n;
    if (mode == 53) lo = 3, hi = 9;
    if (mode == 61) lo = 5, hi = 8;
    if (mode == 63) lo = sector, hi = sector + 1;
    if (!(gi >= lo && gi < hi)) return;
    double lmax =
        mode == 63 ? fov * 3.141592653589793 / 180.0 - 1.5707963267948966 : 1.5707963267948966;
    x = (frac - 0.5) / n * 6.2846084;
    y = y / 2.0 * 6.2846084;
    bool tunable = mode == 73 || mode == 74;
    if (tunable) {
        // A factor of 1.5 gives c = 0.5, k = 0.75 and a scale of 1.285; larger coordinates make
        // the drawn gore smaller.
        double c = goreFactor - 1.0;
        c = c < 0.0 ? 0.0 : (c > 1.0 ? 1.0 : c);
        double k = 1.0 - (1.0 - c) * (1.0 - c);
        x *= 1.0 + 0.38 * k;
        y *= 1.0 + 0.38 * k;
    }
    double phi = PolyconicLatitude(x, y);
    if (!(phi > -1.5707963267948966 && phi < lmax)) return; /* also a failed iteration */
    double sp = std::sin(phi), lambda = 0.0;
    if (sp != 0.0) {
        lambda = std::asin(x * std::tan(phi)) / sp;
        if (std::isnan(lambda)) lambda = 0.0;
    }
    double s = lambda / 6.283185307 + 0.5, t = phi / 3.141592653589793 + 0.5;
    if (tunable) {
        int32_t variant = mode == 73 ? 0 : 1;
        // This call must precede the read of the table's length below, because it builds the
        // table.
        float w = MeridianArcInverse((float)t, lazyA, goreFactor, variant);
        Vec3 mp = MeridianPoint(w, goreFactor, variant);
        double cp = std::cos(phi), B = cp == 0.0 ? 1.0 : mp.x / cp;
        s = (s - 0.5) / (B / (lazyA->values[kLazyTableEntries] / 3.141592653589793)) + 0.5;
    }
    if (s < 0.5 - 1.0 / (2.0 * n) || s > 0.5 + 1.0 / (2.0 * n)) return;
    // For n = 12, gi = 0 and s = 0.5, q is 1.0417, which wraps and reverses to 0.9583.
    double q = 0.5 / n + s + gi / n + 0.5;
    *direction = EquirectDirF(1.0 - (q - std::floor(q)), t);
    *outside = 0;
}

/* Gores, umbrella and the tunable ellipsoid and egg. */
void MapGores(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    GoreDirection(o->mode, o->goreCount, o->fieldOfView, o->goreFactor, o->lazyTableA, p->Px, p->Py,
                  &r->outside, &r->tabHit, &r->direction);
}
