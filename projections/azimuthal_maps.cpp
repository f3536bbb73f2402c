/* The azimuthal output maps: the polar angle around the view centre and the
   radius from the plane distance. Mirror ball (2), polar (3), magnipolar
   (50), annulus (59), half-polar (4), hyperbolic (15), quasar (24), pinwheel
   (19), Omnimax (43), two circles (40) and goggles (23). */
#include <cmath>

#include "projections/angles.h"
#include "projections/output_point.h"
#include "projections/world_maps.h"
#include "render/render_layer.h"

static const double kTwoPi = 2.0 * M_PI;

/* The ball's rim (radius 1 in (X2, Y2)) is the straight-back direction. */
int MirrorBallInverse(double X2, double Y2, Vec3 *d)
{
    double h = 2.0 * (1.0 - X2 * X2 - Y2 * Y2) - 1.0;
    if (h < -1.0) return 1;
    double s = std::sqrt(2.0 * (h + 1.0));
    *d = Vec3Make(-X2 * s, -Y2 * s, h);
    return 0;
}

int PolarInverse(double X, double Y, double *s, double *t)
{
    double R = 4.0 * (X * X + Y * Y);
    if (R > 1.0 || R < 0.0) return 1;
    *s = -AngleOfD(X, Y) / kTwoPi;
    *t = std::sqrt(R);
    return 0;
}

/* E (theta / (2 pi), rho) turned so that the north pole is the view centre. */
static Vec3f PoleCentred(double theta, double rho)
{
    return TurnA(EquirectDirF(theta / kTwoPi, rho));
}

int MapAzimuthalFamily(int32_t mode, const OutputPoint *p, const RenderLayer *layer,
                       PixelSample *sample, MapState *m)
{
    double X = p->X, Y = p->Y, X2 = p->X2, Y2 = p->Y2;
    switch (mode) {
    case 2: {
        Vec3 d;
        if (MirrorBallInverse(X2, Y2, &d))
            m->outside = 1;
        else
            m->direction = NarrowVec3(d);
        return 1;
    }
    case 3:
    case 50:
    case 59: {
        double R = X2 * X2 + Y2 * Y2;
        if (mode == 59) {
            double k = 1.0 - layer->fieldOfView / 180.0;
            if (k == 1.0) {
                m->outside = 1;
                return 1;
            }
            R = (R - k) / (1.0 - k);
        }
        if (R > 1.0 || R < 0.0) {
            m->outside = 1;
            return 1;
        }
        double theta = -AngleOfD(X, Y);
        double r = std::sqrt(R);
        if (mode == 50) r = (1.0 / (1.2 - r) - 0.8333333333333334) * 6.0 / 25.0;
        Vec3f d = EquirectDirF(theta / kTwoPi, r);
        m->direction = mode == 59 ? d : TurnA(d);
        return 1;
    }
    case 4: {
        m->outside = 1;
        double W = Y2 + 0.5;
        double r = std::sqrt(X2 * X2 + W * W);
        double theta = AngleOfD(X2, W);
        if (theta < 0.0) theta += kTwoPi;
        if (theta > kTwoPi) theta -= kTwoPi;
        double c = -2.0 * (theta - M_PI);
        if (c >= -M_PI && c <= M_PI && r >= 0.0 && r <= 1.0) {
            m->outside = 0;
            m->direction = EquirectDirF((c + M_PI) / kTwoPi, r);
        }
        return 1;
    }
    case 15: {
        double r = std::sqrt(X2 * X2 + Y2 * Y2);
        m->direction = PoleCentred(-AngleOfD(X, Y), 1.0 - 1.0 / (r * p->F + 1.0));
        return 1;
    }
    case 24: {
        double r = std::sqrt(std::sqrt(std::sqrt(X2 * X2 + Y2 * Y2)));
        m->direction = PoleCentred(-AngleOfD(X, Y), r);
        return 1;
    }
    case 19: {
        double R = X2 * X2 + Y2 * Y2;
        if (R > 1.0) {
            m->outside = 1;
            return 1;
        }
        double r = std::sqrt(R);
        double w = M_PI * R - AngleOfD(X, Y);
        if (w > kTwoPi) w -= kTwoPi;
        m->direction = PoleCentred(w, 1.0 - SqrtClamped(1.0 - r));
        return 1;
    }
    case 43: {
        double V = Y - 0.135;
        double R = X2 * X2 + 4.0 * V * V;
        double q = 2.0 * V / 0.46;
        if (R > 1.0 || (2.0 * V > 0.0 && X2 * X2 + q * q > 1.0)) {
            m->outside = 1;
            return 1;
        }
        double r = std::sqrt(R);
        double rho = (1.411269 * r - 0.094389 * r * r * r + 0.25674 * r * r * r * r * r) *
                     0.6366197723675814;
        m->direction = PoleCentred(-AngleOfD(X, V), rho);
        return 1;
    }
    case 40: {
        double L = X;
        double K = L < 0.0 ? L + 0.25 : L - 0.25;
        double R = 16.0 * K * K + 16.0 * Y * Y;
        if (R > 1.001) {
            m->outside = 1;
            return 1;
        }
        Vec3f d = PoleCentred(-AngleOfD(K, Y), 1.0 - 1.0 / (std::sqrt(R) + 1.0));
        if (L >= 0.0) { /* the right circle shows the opposite hemisphere */
            d.x = -d.x;
            d.z = -d.z;
        }
        m->direction = d;
        return 1;
    }
    case 23: {
        m->outside = 1;
        double qy = 2.0 * Y / 0.7;
        double R = X2 * X2 + qy * qy;
        double theta = AngleOfD(X, Y / 0.7);
        double rho = 1.0 - 1.0 / (2.7 * std::sqrt(R) + 1.0);
        Vec3f d = PoleCentred(-theta, rho);
        float e, n;
        DirToEquirectF(d, &e, &n);
        double e2 = (e - 0.5) * 1.4 + 0.5;
        if (e2 >= 0.0 && e2 <= 1.0) {
            m->outside = 0;
            m->direction = EquirectDirF(e2, n);
        }
        return 1;
    }
    }
    return 0;
}
