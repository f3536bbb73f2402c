/* The stereographic family and the complex-plane maps: stereographic (16),
   semistereo (82), squoculus (85), logarithmic (100335), stereo twice and
   thrice (135, 136), above and below (297), up and down (298), hyperdouble,
   hypertriple, Mercator cross and star (65 to 68), the Lagrange maps (69, 84,
   89) and the semicircle (120). */
#include <cmath>

#include "projections/angles.h"
#include "projections/output_map.h"
#include "projections/output_point.h"
#include "projections/stereographic.h"
#include "projections/world_maps.h"
#include "render/render_layer.h"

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

static void MapLagrange(double X, double Y, double exponent, int keep, MapState *m)
{
    Vec3 d;
    if (LagrangeInverse(X, Y, exponent, keep, &d)) m->outside = 1;
    m->direction = NarrowVec3(d);
}

int MapStereoFamily(int32_t mode, const OutputPoint *p, const RenderLayer *layer,
                    PixelSample *sample, MapState *m)
{
    double X = p->X, Y = p->Y, F2 = p->F * p->F;
    switch (mode) {
    case 16: m->direction = NarrowVec3(StereographicInverse(X, Y, p->F)); return 1;
    case 82: PlaneToSphereFromViewpointF(F2 * X, F2 * Y, &m->direction, -0.5); return 1;
    case 85:
        InverseStereographicF((p->v + 1.0) * F2 * X, (p->v + 1.0) * F2 * Y, &m->direction);
        return 1;
    case 100335: {
        Complex w = ComplexMake(X * F2 / 2.0, Y * F2 / 2.0);
        /* Past e^300 the direction is the back pole to double precision; a
         larger exponent (wide fields of view) would overflow |w|^2 into a
         NaN. */
        double e = w.re < 300.0 ? w.re : 300.0;
        m->direction = NarrowVec3(InverseStereographic(ComplexExpPolar(e, w.im)));
        return 1;
    }
    case 135:
    case 136: {
        Vec3 q = StereographicInverse(X, Y, p->F);
        Vec3 r = Vec3Make(q.x, q.z, -q.y);
        uint8_t wedge = 0; /* these maps are never outside */
        SphereComplexPower(&r, mode == 135 ? 0.5 : 0.3333333333333333, &wedge, 0.0);
        m->direction = NarrowVec3(TurnAD(r));
        return 1;
    }
    case 297: {
        double fovTurn = layer->fieldOfView * 3.141592653589793 / 360.0;
        int lower = p->v > 0.5;
        double row = lower ? p->v - 0.75 : p->v - 0.25;
        Vec3 q = InverseStereographic(ComplexMake(X * F2 / 2.0, row * p->S * p->A * F2 / 2.0));
        RotateAboutX(&q, lower ? fovTurn : -fovTurn);
        sample->code = lower ? kSampleInside : kSampleSecondRegion;
        m->direction = NarrowVec3(q);
        return 1;
    }
    case 298: {
        Vec3 q = StereographicInverse(X, Y, p->F);
        int upper = p->v < 0.5;
        RotateAboutX(&q, upper ? -1.5707963267948966 : 1.5707963267948966);
        sample->code = upper ? kSampleInside : kSampleSecondRegion;
        m->direction = NarrowVec3(q);
        return 1;
    }
    case 65:
    case 66:
    case 67:
    case 68: {
        Complex z = ComplexMake(X, Y);
        if (mode == 65 || mode == 67)
            z = ComplexScale(0.5, ComplexSquare(z));
        else
            z = ComplexMul(ComplexSquare(z), z);
        if (mode == 65 || mode == 66) {
            InverseStereographicF(5.0 * p->F * z.re, 5.0 * p->F * z.im, &m->direction);
        } else {
            Complex w = ComplexScale(F2, z);
            double t = (std::atan(std::sinh(2.0 * M_PI * w.im)) + M_PI / 2.0) * 0.31830987;
            m->direction = EquirectDirF(1.0 - (w.re + 0.5), t);
        }
        return 1;
    }
    case 69: MapLagrange(X, Y, 2.0, 1, m); return 1;
    case 89: MapLagrange(X, Y, 2.0, 0, m); return 1;
    case 84: MapLagrange(X, Y, 1.3333333333333333, 1, m); return 1;
    case 120: {
        Complex c = ComplexMake(0.5 - Y, X);
        if (c.re <= 0.0) {
            m->outside = 1;
            return 1;
        }
        Complex w = ComplexSquare(ComplexMul(c, ComplexCis(0.78539816325)));
        MapLagrange(w.re, w.im, 2.0, 1, m);
        TurnSemicircleDirection(&m->direction);
        return 1;
    }
    }
    return 0;
}
