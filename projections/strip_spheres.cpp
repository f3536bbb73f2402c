/* The sphere made of strips: the folding sphere (288), whose n strips fold
   into a ball, and the disc spheres (300, 301), n lunes arranged as sectors
   of a disc. */
#include <cmath>

#include "projections/angles.h"
#include "projections/geometry.h"
#include "projections/matrix.h"
#include "projections/output_params.h"
#include "projections/output_point.h"
#include "projections/special_shapes.h"

// Turns a point of the output picture into a direction on a sphere cut into n lunes, laid side by
// side as strips or set as sectors of a disc. FoldingSphereMap and DiscSphereMap write their
// defaults first (outside, code -5), then find the lune under the point, work out a direction
// within it and turn that about y to the lune's place. The disc path leaves the direction to
// DiscSphereCore and afterwards replaces some of its codes with the sector's.
static int32_t Modulo(int32_t a, int32_t n)
{
    int32_t m = a % n;
    return m < 0 ? m + n : m;
}

double FoldingStripSize(double n, double ratio)
{
    return 0.5 / (2.0 * ratio + 1.0) + 0.037;
}

double FoldingStripRatio(double n, double ratio)
{
    return ratio / ((2.0 * ratio + 1.0) * n);
}

void FoldingSphereMap(double X, double Y, double n, double ratio, Vec3f *direction,
                      uint8_t *outside, uint8_t *tabHit, int32_t *code, int32_t *stripKind)
{
    *outside = 1;
    *code = -5;
    *direction = Vec3fMake(1.0f, 0.0f, 0.0f);
    *stripKind = -1;
    double c = 2.0 * ratio + 1.0, d = 0.5 / c, e = d + 0.037;
    if (std::fabs(Y) > e / 2.0) return;
    bool margin = std::fabs(Y) > d / 2.0;
    double h = ratio / (c * n) / 2.0;
    double l = X - h + 0.5;
    if (l > -2.0 * h && l < 0.0) { /* the gap left of the first strip */
        *code = -3;
        *tabHit = 1;
        return;
    }
    l = n * l;
    double m = std::floor(l);
    if (m < 0.0 || m > n - 1.0) return;
    *outside = 0;
    *code = -7;
    // m is the strip, l - m the place across it, and w is 0 to 1 over the lune at the equator.
    // With n = 12 and ratio 1, X = 0 gives l = 12 * (0.5 - 1/72) = 5.83, so strip 5 and w = 3 *
    // 0.83 - 1 = 1.5.
    double r = std::tan(3.141592653 / n), f = Y / d, w = c * (l - m) - ratio;
    double B = 0.0;
    if (0.5 - std::cos(3.141592653 * f) / 2.0 > w) {
        *code = -9; /* the strip folded back */
        *stripKind = 1;
        // The fold mirrors the point at the lune's centre line w = 0.5, and B = -1 hands it to the
        // previous lune.
        w = 1.0 - w;
        B = -1.0;
    } else if (w > ratio + 1.0) {
        *stripKind = 3;
    }
    Vec3f p = EquirectDirF(margin ? 0.5 : 0.0, f + 0.5);
    p.x = (float)((w - 0.5) * 2.0 * r);
    Vec3fNormalize(&p);
    Vec3 q = Vec3FromFloat(p);
    RotateAboutY(&q, (B + m) * -6.283185307179586 / n);
    *direction = NarrowVec3(q);
}

void DiscSphereCore(double x, double y, int32_t n, int32_t sector, double scale, int32_t variant,
                    Vec3f *direction, int32_t *code, int32_t *stripKind, float *secondShade)
{
    *stripKind = variant;
    double s = -x, hw = std::cos((y - 0.5) * 3.141592653) / n;
    *code = -7;
    Complex z = ComplexMake(s, y);
    if (variant == 0 && s < -hw) { /* beyond the lune's left edge: the neighbour's back */
        // Turn and reflection together negate s and keep y. With n = 6 a point at 100 degrees
        // turns to 40, and the mirror line at 60 takes it to 80.
        z = ComplexMul(z, ComplexCis(-6.283185307179586 / n));
        Complex a = ComplexCis(1.5707963267948966 - 3.141592653589793 / n);
        Vec3 r = ReflectPointAcrossLine(Vec3Make(0.0, 0.0, 0.0), Vec3Make(a.re, a.im, 0.0),
                                        Vec3Make(z.re, z.im, 0.0));
        z = ComplexMake(r.x, r.y);
        *code = -9;
        *secondShade = (float)(ComplexAbs(z) / scale);
        sector -= 1;
    }
    if (variant == 1) {
        // The sector arrives as n - m, so in 1..n; the wrap makes n into 0.
        if (s > hw) *code = -Modulo(sector - 1, n) - 500;
        if (s < -hw) *code = -Modulo(sector, n) - 500;
    }
    Vec3f p = EquirectDirF(z.im < 0.0 || z.im > 1.0 ? 0.5 : 0.0, 1.0 - z.im);
    p.x = (float)(z.re * 3.141592653589793);
    Vec3fNormalize(&p);
    Vec3 q = Vec3FromFloat(p);
    RotateAboutY(&q, sector * -6.283185307179586 / n);
    *direction = NarrowVec3(Vec3Make(-q.x, -q.y, q.z));
}

void DiscSphereMap(double x, double y, int32_t n, double scale, int32_t variant, Vec3f *direction,
                   uint8_t *outside, int32_t *code, int32_t *stripKind, float *secondShade)
{
    *outside = 1;
    *code = -5;
    *direction = Vec3fMake(1.0f, 0.0f, 0.0f);
    *stripKind = -1;
    // A count below 1 must stop here, since the steps below divide by n and take a remainder by
    // it.
    if (n < 1 || x * x + y * y > 1.0) return;
    *outside = 0;
    *code = -7;
    float theta, r;
    CartesianToPolar((float)x, (float)y, &theta, &r);
    // Adding half a sector before the floor picks the nearest sector axis, and the index runs
    // against theta. With n = 6, theta = 0 gives floor(0.5) = 0 and m = 0, while theta = pi/3
    // gives floor(1.5) = 1 and m = 5.
    int32_t m =
        Modulo(n - (int32_t)std::floor(n * (3.141592653589793 / n + theta) / 6.283185307179586), n);
    double angle = (double)m / n * 6.283185307179586 + 1.5707963267948966;
    double c = std::cos(angle), s = std::sin(angle);
    DiscSphereCore(scale * (x * c - y * s), scale * (y * c + x * s), n, n - m, scale, variant,
                   direction, code, stripKind, secondShade);
    if (variant == 1) {
        // The core's side codes are -500 and below and must survive; its plain -7 becomes the
        // sector code.
        if (*code >= -499) *code = -301 - m;
    } else if (*code != -9 && *code != -13) {
        *code = -301 - m;
    }
}

void MapFoldingSphere(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    FoldingSphereMap(p->X, p->Y, o->goreCount, 1.0, &r->direction, &r->outside, &r->tabHit,
                     &r->code, &r->stripKind);
}

/* Disc sphere A (300) and disc sphere 2 (301). */
void MapDiscSphere(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    DiscSphereMap(p->Px, p->Py, (int32_t)o->goreCount, 1.0 + o->tabs * 0.01, o->mode == 300 ? 0 : 1,
                  &r->direction, &r->outside, &r->code, &r->stripKind, &r->secondShade);
}
