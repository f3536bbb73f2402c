/* The world maps built on the conformal map of the square onto the disc
   (table 1): Peirce's quincuncial projection and its n-lobed family, the
   chevron, Adams' two square maps, Guyou, the wide rectangle and the
   ellipse. */
#include <cmath>

#include "projections/conformal_tables.h"
#include "projections/stereographic.h"
#include "projections/table_maps.h"

static const Complex kTurnMinus45 = {0.707106781186548, -0.707106781186548};

Complex QuincuncialCore(Complex z, TiledImage *slot)
{
    Complex w = ComplexScale(2.0, ComplexSub(z, ComplexMake(0.5, 0.5)));
    int flags = 0;
    FoldToOctant(&w, &flags);
    Complex q = QuincuncialTable(w.re, w.im, slot);
    UnfoldFromOctant(&q, flags);
    return ComplexMul(q, ComplexMake(0.7071067811865476, 0.7071067811865476));
}

/* Step 3 of the quincunx: the square point onto the front hemisphere.
   The core takes the half of the square above its anti-diagonal to the
   upper half disc, and the anti-diagonal's upper-left half to the negative
   real axis, the cut of the power's principal branch. Within the float
   table's rounding of that half line the sign of Im q is noise, and a
   point there (the n-cunx maps put whole pixel columns on it) would take
   the other branch from its neighbours, which the lobe turn does not undo:
   the sign is taken from the side of the anti-diagonal instead. */
static void QuincunxFront(Complex w, TiledImage *slot, double exponent, double angle,
                          Vec3f *direction)
{
    Complex q = QuincuncialCore(w, slot);
    double side = w.re + w.im - 1.0;
    if (side != 0.0) q.im = std::copysign(q.im, side);
    q = ComplexMul(ComplexPowReal(q, exponent), ComplexCis(angle));
    InverseStereographicF((float)(2.0 * q.re), (float)(2.0 * q.im), direction);
}

void PeirceQuincunx(double a, double b, uint8_t *outside, Vec3f *direction, TiledImage *slot,
                    double exponent, double angle)
{
    if (a < -1.0 || a > 1.0 || b < -1.0 || b > 1.0) {
        *outside = 1;
        *direction = Vec3fMake(0.0f, 0.0f, 1.0f);
        return;
    }
    /* the diamond |a| + |b| <= 1 becomes the unit square; the factor is
       exactly 0.5 - 0.5i, so that the diamond's corners land on the square's
       corners and not a rounding beyond them */
    Complex w =
        ComplexAdd(ComplexMul(ComplexMake(a, b), ComplexMake(0.5, -0.5)), ComplexMake(0.5, 0.5));
    if (w.re >= 0.0 && w.re <= 1.0 && w.im >= 0.0 && w.im <= 1.0) {
        QuincunxFront(w, slot, exponent, angle, direction);
        return;
    }
    /* the four triangles around the diamond: the back hemisphere */
    double s = w.re + w.im, d = w.re - w.im;
    if (w.re >= 1.0 && s < 2.0 && d < 1.0)
        w.re = 2.0 - w.re;
    else if (w.re < 0.0 && s > 0.0 && d > -1.0)
        w.re = -w.re;
    else if (w.im >= 1.0 && s < 2.0 && d > -1.0)
        w.im = 2.0 - w.im;
    else if (w.im < 0.0 && d < 1.0 && s > 0.0)
        w.im = -w.im;
    else {
        *outside = 1;
        *direction = Vec3fMake(0.0f, 0.0f, 1.0f);
        return;
    }
    QuincunxFront(w, slot, exponent, angle, direction);
    direction->z = -direction->z;
}

void NCunxMap(double a, double b, uint8_t *outside, Vec3f *direction, TiledImage *slot,
              double exponent, int32_t kind, double turn, double scale, double offsetX,
              double offsetY)
{
    Complex z = ComplexScale(1.0 / scale, ComplexMake(a + offsetX, b + offsetY));
    z = ComplexMul(z, ComplexCis(turn));
    double theta = std::atan2(z.re, z.im);
    double lobe = 0.0;
    if (kind == 5) {
        double r = 6.283185307 / (exponent * 0.25);
        if (theta > -2.1991148574948967 && theta <= -1.5707963267948966)
            lobe = r;
        else if (theta > -1.5707963267948966 && theta < -0.9424777960948966)
            lobe = -r;
    } else if (kind == 6) {
        if (theta > -2.6179938777948966 && theta < -1.5707963267948966)
            lobe = 2.094395102;
        else if (theta > -1.5707963267948966 && theta < -0.5235987757948966)
            lobe = -2.094395102;
    }
    z = ComplexPowReal(z, exponent);
    PeirceQuincunx(z.re, z.im, outside, direction, slot, 1.0 / exponent, lobe);
}

void ChevronMap(double a, double b, uint8_t *outside, Vec3f *direction, TiledImage *slot,
                double offsetX, double offsetY)
{
    Complex z = ComplexMul(ComplexMake(a + offsetX, b + offsetY), ComplexCis(0.78539816325));
    double theta = std::atan2(z.re, z.im);
    PeirceQuincunx(z.re, z.im, outside, direction, slot, 1.3333333333333333, -0.5235987755);
    if (theta > -1.5707963265 && theta < 0.0) *outside = 1; /* the chevron's notch */
}

void AdamsSquareMap(double a, double b, uint8_t *outside, Vec3 *direction, TiledImage *slot,
                    int32_t variant, Complex *planeOut)
{
    Complex p = ComplexMake(a + 0.5, b + 0.5);
    if (p.re < 0.0 || p.re > 1.0 || p.im < 0.0 || p.im > 1.0) {
        *outside = 1;
        if (planeOut) *planeOut = ComplexMake(0.0, 0.0);
        return;
    }
    *outside = 0;
    Complex q = QuincuncialCore(p, slot);
    if (variant == 2 || variant == 3) q = ComplexMul(q, kTurnMinus45);
    PlaneComplexPowerToSphere(q, 2.0, outside, direction, 1);
    if (planeOut) *planeOut = q;
}

void GuyouMap(double a, double b, uint8_t *outside, Vec3f *direction, TiledImage *slot,
              Complex *planeOut)
{
    Complex p = ComplexMake(a + 1.0, b + 0.5);
    if (p.re < 0.0 || p.re > 2.0 || p.im < 0.0 || p.im > 1.0) {
        *outside = 1;
        if (planeOut) *planeOut = ComplexMake(0.0, 0.0);
        return;
    }
    *outside = 0;
    bool left = p.re < 1.0;
    if (!left) p.re -= 1.0;
    Complex q = ComplexMul(QuincuncialCore(p, slot), kTurnMinus45);
    Vec3f d;
    InverseStereographicF((float)(2.0 * q.re), (float)(2.0 * q.im), &d);
    *direction = left ? Vec3fMake(d.z, d.y, -d.x) : Vec3fMake(-d.z, d.y, d.x);
    if (planeOut) *planeOut = q;
}

/* The wide rectangle and the ellipse keep the half of the Adams square
   about its centre, and their frame change and final power expect that
   hemisphere to face the view; the Adams square centres its picture on the
   point behind the view, so its direction is turned half a turn about the
   vertical first. Without the turn the wedge of the final power holds the
   other hemisphere: the wide rectangle is empty and the ellipse shows only
   what lies outside its outline. Like the Adams squares, both maps then
   have the point behind the view at their centre. */
static Vec3 AdamsFacingView(Vec3 d)
{
    return Vec3Make(-d.x, d.y, -d.z);
}

void WideRectMap(double a, double b, uint8_t *outside, Vec3 *direction, TiledImage *slot)
{
    AdamsSquareMap(b + 0.25, -a, outside, direction, slot, 2, nullptr);
    if (*outside) return;
    Vec3 d = AdamsFacingView(*direction);
    *direction = Vec3Make(-d.y, d.z, -d.x);
    SphereComplexPower(direction, 0.5, outside, 0.0);
    SphereMoebius(direction, 0.17162937594758676);
}

void EllipseCore(double a, double b, uint8_t *outside, Vec3 *direction, TiledImage *slot)
{
    AdamsSquareMap(b, -a, outside, direction, slot, 3, nullptr);
    if (*outside) return;
    Vec3 d = AdamsFacingView(*direction);
    *direction = Vec3Make(-d.y, d.z, -d.x);
    SphereMoebius(direction, 0.08645612373948097);
    SphereComplexPowerYZ(direction, 0.5, outside);
    d = *direction;
    *direction = Vec3Make(d.x, -d.z, d.y);
}

void EllipseMap(double a, double b, uint8_t *outside, Vec3 *direction, TiledImage *slot)
{
    Complex w = ComplexScale(0.3183098861837907, ComplexArcsin(ComplexMake(2.0 * a, 2.0 * b)));
    EllipseCore(w.re, w.im, outside, direction, slot);
}
