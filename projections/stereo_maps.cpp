/* The stereographic family and the complex-plane maps: stereographic (16),
   semistereo (82), squoculus (85), logarithmic (100335), stereo twice and
   thrice (135, 136), above and below (297), up and down (298), hyperdouble,
   hypertriple, Mercator cross and star (65 to 68), the Lagrange maps (69, 84,
   89) and the semicircle (120). */
#include <cmath>

#include "projections/angles.h"
#include "projections/output_params.h"
#include "projections/output_point.h"
#include "projections/stereographic.h"
#include "projections/world_maps.h"

/* The plane is the tangent plane at the view centre, scaled by F^2 / 2 so
   that F spans the field of view. */
Vec3 StereographicInverse(double X, double Y, double F)
{
    return InverseStereographic(ComplexMake(X * F * F / 2.0, Y * F * F / 2.0));
}

int LagrangeInverse(double X, double Y, double exponent, int keep, Vec3 *d)
{
    uint8_t outside = 0;
    PlaneComplexPowerToSphere(ComplexMake(X, Y), exponent, &outside, d, keep);
    return outside;
}

static void LagrangeInto(double X, double Y, double exponent, int keep, MapResult *r)
{
    Vec3 d;
    if (LagrangeInverse(X, Y, exponent, keep, &d)) r->outside = 1;
    r->direction = NarrowVec3(d);
}

void MapStereographic(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    r->direction = NarrowVec3(StereographicInverse(p->X, p->Y, p->F));
}

/* The viewpoint sits halfway between the centre and the back pole. */
void MapSemistereo(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double F2 = p->F * p->F;
    PlaneToSphereFromViewpointF(F2 * p->X, F2 * p->Y, &r->direction, -0.5);
}

/* The scale grows with the unit y position. */
void MapSquoculus(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double F2 = p->F * p->F;
    InverseStereographicF((p->v + 1.0) * F2 * p->X, (p->v + 1.0) * F2 * p->Y, &r->direction);
}

void MapLogarithmic(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double F2 = p->F * p->F;
    Complex w = ComplexMake(p->X * F2 / 2.0, p->Y * F2 / 2.0);
    /* Past e^300 the direction is the back pole to double precision; a
     larger exponent (wide fields of view) would overflow |w|^2 into a NaN. */
    double e = w.re < 300.0 ? w.re : 300.0;
    r->direction = NarrowVec3(InverseStereographic(ComplexExpPolar(e, w.im)));
}

/* The stereographic plane's coordinate raised to a power below 1; never
   outside, even where the power's wedge test fires. */
static void StereoRoot(const OutputPoint *p, double power, MapResult *r)
{
    Vec3 q = StereographicInverse(p->X, p->Y, p->F);
    Vec3 t = Vec3Make(q.x, q.z, -q.y);
    uint8_t wedge = 0;
    SphereComplexPower(&t, power, &wedge, 0.0);
    r->direction = NarrowVec3(TurnAD(t));
}

void MapStereoTwice(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    StereoRoot(p, 0.5, r);
}

void MapStereoThrice(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    StereoRoot(p, 0.3333333333333333, r);
}

/* Two stereographic views stacked: the lower half looks down by half the
   field of view, the upper half up (the second region). */
void MapAboveAndBelow(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double F2 = p->F * p->F;
    double fovTurn = o->fieldOfView * 3.141592653589793 / 360.0;
    int lower = p->v > 0.5;
    double row = lower ? p->v - 0.75 : p->v - 0.25;
    Vec3 q = InverseStereographic(ComplexMake(p->X * F2 / 2.0, row * p->S * p->A * F2 / 2.0));
    RotateAboutX(&q, lower ? fovTurn : -fovTurn);
    r->code = lower ? kSampleInside : kSampleSecondRegion;
    r->direction = NarrowVec3(q);
}

void MapUpAndDown(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    Vec3 q = StereographicInverse(p->X, p->Y, p->F);
    int upper = p->v < 0.5;
    RotateAboutX(&q, upper ? -1.5707963267948966 : 1.5707963267948966);
    r->code = upper ? kSampleInside : kSampleSecondRegion;
    r->direction = NarrowVec3(q);
}

/* The plane point squared (halved) or cubed, then seen stereographically
   (hyperdouble, hypertriple) or as a Mercator map (cross, star). */
static void ComplexPowerMap(const OutputPoint *p, bool cube, bool mercator, MapResult *r)
{
    double F2 = p->F * p->F;
    Complex z = ComplexMake(p->X, p->Y);
    if (!cube)
        z = ComplexScale(0.5, ComplexSquare(z));
    else
        z = ComplexMul(ComplexSquare(z), z);
    if (!mercator) {
        InverseStereographicF(5.0 * p->F * z.re, 5.0 * p->F * z.im, &r->direction);
    } else {
        Complex w = ComplexScale(F2, z);
        double t = (std::atan(std::sinh(2.0 * M_PI * w.im)) + M_PI / 2.0) * kInvPiRounded;
        r->direction = EquirectDirF(1.0 - (w.re + 0.5), t);
    }
}

void MapHyperdouble(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    ComplexPowerMap(p, false, false, r);
}

void MapHypertriple(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    ComplexPowerMap(p, true, false, r);
}

void MapMercatorCross(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    ComplexPowerMap(p, false, true, r);
}

void MapMercatorStar(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    ComplexPowerMap(p, true, true, r);
}

void MapLagrange(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    LagrangeInto(p->X, p->Y, 2.0, 1, r);
}

void MapLagrangePlus(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    LagrangeInto(p->X, p->Y, 2.0, 0, r);
}

void MapLagrange3_4(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    LagrangeInto(p->X, p->Y, 1.3333333333333333, 1, r);
}

void TurnSemicircleDirection(Vec3f *direction)
{
    direction->x = -direction->x;
    direction->y = -direction->y;
    Complex zy =
        ComplexMul(ComplexMake(direction->z, direction->y), ComplexCis(-kQuarterPiRounded));
    direction->z = (float)zy.re;
    direction->y = (float)zy.im;
}

void MapSemicircle(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    Complex c = ComplexMake(0.5 - p->Y, p->X);
    if (c.re <= 0.0) {
        r->outside = 1;
        return;
    }
    Complex w = ComplexSquare(ComplexMul(c, ComplexCis(kQuarterPiRounded)));
    LagrangeInto(w.re, w.im, 2.0, 1, r);
    TurnSemicircleDirection(&r->direction);
}
