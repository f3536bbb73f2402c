/* The azimuthal output maps: the polar angle around the view centre and the
   radius from the plane distance. Mirror ball (2), polar (3), magnipolar
   (50), annulus (59), half-polar (4), hyperbolic (15), quasar (24), pinwheel
   (19), Omnimax (43), two circles (40), goggles (23) and the disc to
   hemisphere (1042). */
#include <cmath>

#include "projections/angles.h"
#include "projections/output_params.h"
#include "projections/output_point.h"
#include "projections/world_maps.h"

// Maps a point of the output plane to a view direction, for the most part by reading its polar
// angle as longitude and a function of its radius as rho, the distance from the pole. PoleCentred
// then turns that pole to the view centre. A point off the picture sets outside and leaves
// direction unwritten. Apart from MapHalfPolar and MapGoggles the maps never clear outside, so it
// must be 0 on entry.
static const double kTwoPi = 2.0 * M_PI;

/* The ball's rim (radius 1 in (X2, Y2)) is the straight-back direction. */
int MirrorBallInverse(double X2, double Y2, Vec3 *d)
{
    // With R = X2^2 + Y2^2 this is 1 - 2 R, and s is 2 sqrt(1 - R), which makes the direction unit
    // length: (0.5, 0) gives h = 0.5, s = 1.732 and (-0.866, 0, 0.5). h < -1 means R > 1, where s
    // would be the root of a negative number.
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

void MapMirrorBall(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    Vec3 d;
    if (MirrorBallInverse(p->X2, p->Y2, &d))
        r->outside = 1;
    else
        r->direction = NarrowVec3(d);
}

/* Polar, magnipolar and annulus: the radius from the plane distance, the
   polar angle about the centre. */
enum PolarKind { kPolarPlain, kPolarMagnified, kPolarAnnulus };

static void PolarMap(const OutputPoint *p, const OutputParams *o, PolarKind kind, MapResult *r)
{
    double X = p->X, Y = p->Y, X2 = p->X2, Y2 = p->Y2;
    double R = X2 * X2 + Y2 * Y2;
    if (kind == kPolarAnnulus) {
        double k = 1.0 - o->fieldOfView / 180.0;
        if (k == 1.0) {
            r->outside = 1;
            return;
        }
        // Stretches the ring so that its inner edge becomes 0 and its rim 1: fieldOfView 90 gives
        // k = 0.5, and R = 0.75 becomes 0.5. Points in the hole turn negative and fail the test
        // below.
        R = (R - k) / (1.0 - k);
    }
    if (R > 1.0 || R < 0.0) {
        r->outside = 1;
        return;
    }
    double theta = -AngleOfD(X, Y);
    double rho = std::sqrt(R);
    // Holds both ends and enlarges the centre: 0 stays 0, 1 gives (5 - 0.8333) * 6 / 25 = 1, and
    // 0.5 drops to about 0.143.
    if (kind == kPolarMagnified) rho = (1.0 / (1.2 - rho) - 0.8333333333333334) * 6.0 / 25.0;
    Vec3f d = EquirectDirF(theta / kTwoPi, rho);
    r->direction = kind == kPolarAnnulus ? d : TurnA(d);
}

void MapPolar(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    PolarMap(p, o, kPolarPlain, r);
}

void MapMagnipolar(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    PolarMap(p, o, kPolarMagnified, r);
}

void MapAnnulus(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    PolarMap(p, o, kPolarAnnulus, r);
}

void MapHalfPolar(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double X2 = p->X2, Y2 = p->Y2;
    r->outside = 1;
    double W = Y2 + 0.5;
    double rho = std::sqrt(X2 * X2 + W * W);
    double theta = AngleOfD(X2, W);
    if (theta < 0.0) theta += kTwoPi;
    if (theta > kTwoPi) theta -= kTwoPi;
    // Doubles the angle about pi, so the half disc with theta in [pi / 2, 3 pi / 2] covers a full
    // turn: theta = pi gives u = 0.5, pi / 2 gives u = 1. The other half puts c out of range and
    // stays outside.
    double c = -2.0 * (theta - M_PI);
    if (c >= -M_PI && c <= M_PI && rho >= 0.0 && rho <= 1.0) {
        r->outside = 0;
        r->direction = EquirectDirF((c + M_PI) / kTwoPi, rho);
    }
}

void MapHyperbolic(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double rho = std::sqrt(p->X2 * p->X2 + p->Y2 * p->Y2);
    // For F >= 0 the whole plane is squeezed into rho in [0, 1), with radius * F = 1 giving 0.5,
    // so no outside test is needed.
    r->direction = PoleCentred(-AngleOfD(p->X, p->Y), 1.0 - 1.0 / (rho * p->F + 1.0));
}

void MapQuasar(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    // Three roots of the squared radius make the fourth root of the radius: 1/16 already maps to
    // 0.5.
    double rho = std::sqrt(std::sqrt(std::sqrt(p->X2 * p->X2 + p->Y2 * p->Y2)));
    r->direction = PoleCentred(-AngleOfD(p->X, p->Y), rho);
}

void MapPinwheel(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double R = p->X2 * p->X2 + p->Y2 * p->Y2;
    if (R > 1.0) {
        r->outside = 1;
        return;
    }
    double rho = std::sqrt(R);
    double w = M_PI * R - AngleOfD(p->X, p->Y);
    if (w > kTwoPi) w -= kTwoPi;
    r->direction = PoleCentred(w, 1.0 - SqrtClamped(1.0 - rho));
}

void MapOmnimax(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double X2 = p->X2;
    double V = p->Y - 0.135;
    double R = X2 * X2 + 4.0 * V * V;
    // Where V is positive the picture ends at a flatter ellipse, 0.46 times as high as the one R
    // describes.
    double q = 2.0 * V / 0.46;
    if (R > 1.0 || (2.0 * V > 0.0 && X2 * X2 + q * q > 1.0)) {
        r->outside = 1;
        return;
    }
    double k = std::sqrt(R);
    double rho =
        (1.411269 * k - 0.094389 * k * k * k + 0.25674 * k * k * k * k * k) * 0.6366197723675814;
    r->direction = PoleCentred(-AngleOfD(p->X, V), rho);
}

void MapTwoCircles(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double L = p->X, Y = p->Y;
    double K = L < 0.0 ? L + 0.25 : L - 0.25;
    double R = 16.0 * K * K + 16.0 * Y * Y;
    if (R > 1.001) {
        r->outside = 1;
        return;
    }
    // R = 1 at the rim gives 0.5, halfway from pole to pole, so each circle holds one hemisphere.
    // The 1.001 above keeps rim points that rounding pushes slightly out.
    Vec3f d = PoleCentred(-AngleOfD(K, Y), 1.0 - 1.0 / (std::sqrt(R) + 1.0));
    if (L >= 0.0) { /* the right circle shows the opposite hemisphere */
        d.x = -d.x;
        d.z = -d.z;
    }
    r->direction = d;
}

void MapGoggles(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double X = p->X, Y = p->Y, X2 = p->X2;
    r->outside = 1;
    double qy = 2.0 * Y / 0.7;
    double R = X2 * X2 + qy * qy;
    double theta = AngleOfD(X, Y / 0.7);
    double rho = 1.0 - 1.0 / (2.7 * std::sqrt(R) + 1.0);
    Vec3f d = PoleCentred(-theta, rho);
    float e, n;
    DirToEquirectF(d, &e, &n);
    // Spreads u about the middle while n stays as it is: e = 0.7 becomes 0.78, but e = 0.9 becomes
    // 1.06 and is left outside.
    double e2 = (e - 0.5) * 1.4 + 0.5;
    if (e2 >= 0.0 && e2 <= 1.0) {
        r->outside = 0;
        r->direction = EquirectDirF(e2, n);
    }
}

/* The unit disc (2 Re w, 2 Im w) as the hemisphere about the north pole. */
void DiscToHemisphere(double wx, double wy, const void *table, Vec3f *direction, uint8_t *outside)
{
    double x2 = 2.0 * wx, y2 = 2.0 * wy, r2 = x2 * x2 + y2 * y2;
    if (r2 > 1.0) {
        *outside = 1;
        return;
    }
    *direction = EquirectDirF(-AngleOfD(wx, wy) / kTwoPiRounded, std::sqrt(r2));
}

void MapDiscHemisphere(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    DiscToHemisphere(p->X, p->Y, nullptr, &r->direction, &r->outside);
}
