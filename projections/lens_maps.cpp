/* The flat and lens views: rectilinear and shift lens (14, 60), triptych and
   tetraptych (57, 58), swoop (52), oculus (56), zenith & nadir (171),
   Panini (255), Wetch (18) and unFish (88). */
#include <cmath>

#include "projections/angles.h"
#include "projections/geometry.h"
#include "projections/output_params.h"
#include "projections/output_point.h"
#include "projections/world_maps.h"

static const double kTwoPi = 2.0 * M_PI;

/* The field of view F spans the shorter side of the picture. */
Vec3 RectilinearDirection(double a, double b, double aspect, double F, double shift)
{
    Vec3 d = aspect <= 1.0 ? Vec3Make(-F * a / aspect, -F * (b - shift), 1.0)
                           : Vec3Make(-F * a, -F * aspect * (b - shift), 1.0);
    Vec3NormalizeSafe(&d);
    return d;
}

/* Side-by-side rectilinear panels, each turned by its share of longitude. */
static void SidePanels(const OutputPoint *p, int count, MapResult *r)
{
    double xs = p->a * p->F + 0.5, ys = p->b * p->F + 0.5;
    int k;
    double centre, factor, width;
    if (count == 3) {
        k = xs < 0.33333334 ? -1 : (xs > 0.6666667 ? 1 : 0);
        width = 0.33333334;
        centre = k * width + 0.5;
        factor = 10.392304;
    } else {
        k = 0;
        if (xs > 0.25) k = 1;
        if (xs > 0.5) k = 2;
        if (xs > 0.75) k = 3;
        width = 0.25;
        centre = k * width + 0.125;
        factor = 8.0;
    }
    Vec3f d =
        Vec3fMake((float)(-(xs - centre) * factor), (float)(-(ys - 0.5) * p->A * factor), 1.0f);
    Vec3fNormalizeSafe(&d);
    if (k != 0) {
        float e, n;
        DirToEquirectF(d, &e, &n);
        d = EquirectDirF(e - k * width, n);
    }
    r->direction = d;
}

static Vec3 HyperbolicTurned(const OutputPoint *p)
{
    double r = std::sqrt(p->X2 * p->X2 + p->Y2 * p->Y2);
    double rho = 1.0 - 1.0 / (r * p->F + 1.0);
    Vec3 d = EquirectToDir(-AngleOfD(p->X, p->Y) / kTwoPi, rho);
    return TurnAD(d);
}

/* Compresses the view sideways and vertically like a fisheye with the
   horizon kept straight; gives the equi-tall position or outside. */
static int UnfishRemap(double e, double m, double *xo, double *yo)
{
    double alpha = 3.0 * m;
    if (alpha < -kHalfPiRounded || alpha > kHalfPiRounded) {
        *xo = *yo = -1.0;
        return 1;
    }
    double y = std::sin(alpha) / 3.0;
    double x = 0.0;
    if (e != 0.0) {
        double c = 2.0 * e;
        y = y * std::atan(2.1 * c) / (2.1 * c);
        x = e * std::atan(1.55 * c) / (1.55 * c);
    }
    *xo = x;
    *yo = y;
    return 0;
}

static int UnfishToDirection(double x, double y, Vec3 *d)
{
    if (!(x >= -0.5 && x <= 0.5 && y >= -0.5 && y <= 0.5)) return 1;
    *d = EquiTallDirection(x, y);
    return 0;
}

/* The rectilinear view with the shift lens's shift (0 for the plain one). */
static void RectilinearMap(const OutputPoint *p, double shift, MapResult *r)
{
    r->code = kSampleInside;
    r->direction = NarrowVec3(RectilinearDirection(p->a, p->b, p->A, p->F, shift));
}

void MapRectilinear(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    RectilinearMap(p, 0.0, r);
}

void MapShiftLens(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    RectilinearMap(p, o->lensShift, r);
}

void MapTriptych(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    SidePanels(p, 3, r);
}

void MapTetraptych(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    SidePanels(p, 4, r);
}

/* From the hyperbolic view at the sides to the rectilinear one at the
   centre column. */
void MapSwoop(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    Vec3 d1 = HyperbolicTurned(p);
    Vec3 d2 = RectilinearDirection(p->a, p->b, p->A, p->F, 0.0);
    double w = 4.0 * p->a * p->a;
    Vec3 d = Vec3Add(d2, Vec3Scale(w, Vec3Sub(d1, d2)));
    Vec3NormalizeSafe(&d);
    r->direction = NarrowVec3(d);
}

/* The hyperbolic latitude blended with a rectilinear view of the zenith. */
void MapOculus(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double F = p->F, A = p->A;
    double theta = -AngleOfD(p->X, p->Y);
    double rho = std::sqrt(p->X2 * p->X2 + p->Y2 * p->Y2);
    double th = 1.0 - 1.0 / (rho * F + 1.0);
    Vec3f n = A <= 1.0 ? Vec3fMake((float)(-F * p->a / A), 1.0f, (float)(F * p->b))
                       : Vec3fMake((float)(-F * p->a), 1.0f, (float)(F * A * p->b));
    Vec3fNormalizeSafe(&n);
    double tr = FastAcos(n.y) * kInvPiRounded;
    double dd = std::sqrt(p->a * p->a + p->b * p->b);
    double t = tr + (th - tr) * dd;
    r->direction = TurnA(EquirectDirF(theta / kTwoPi, t));
}

/* Two squares: looking up on the left (code 1), down on the right (2). */
void MapZenithAndNadir(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double X = p->X, Y = p->Y;
    r->outside = 1;
    if (!(Y >= -0.25 && Y <= 0.25)) return;
    if (X >= -0.5 && X <= 0.0) { /* looking up */
        Vec3f n = Vec3fMake((float)(-4.0 * (X + 0.25)), (float)(-4.0 * Y), 1.0f);
        Vec3fNormalizeSafe(&n);
        r->direction = Vec3fMake(n.x, n.z, -n.y);
        r->codeOverride = 1;
        r->outside = 0;
    } else if (X > 0.0 && X <= 0.5) { /* looking down */
        Vec3f n = Vec3fMake((float)(-4.0 * (X - 0.25)), (float)(-4.0 * Y), 1.0f);
        Vec3fNormalizeSafe(&n);
        r->direction = Vec3fMake(n.x, -n.z, n.y);
        r->codeOverride = 2;
        r->outside = 0;
    }
}

/* The ray from (0, -1, 0) cut with the unit cylinder about the z axis. */
void MapPanini(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    QuadricHit nearHit, farHit;
    Vec3 origin = Vec3Make(0.0, -1.0, 0.0);
    Vec3 ray = Vec3Make(-p->F * p->X / 2.0, 1.0, p->F * p->Y / 2.0);
    if (!IntersectRayQuadric(origin, ray, Vec3Make(0.0, 0.0, 0.0), &nearHit, &farHit,
                             kQuadricCylinderZ)) {
        r->outside = 1;
        return;
    }
    Vec3 d = farHit.point;
    Vec3NormalizeSafe(&d);
    r->direction = NarrowVec3(TurnAD(d));
}

void MapWetch(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double F = p->F;
    double x2 = 2.0 * p->a;
    double sigma = x2 > 0.0 ? 1.0 : (x2 < 0.0 ? -1.0 : 0.0);
    double h = std::fabs(x2);
    double q = p->Y * F;
    if (q < -0.5 || q > 0.5) {
        r->outside = 1;
        return;
    }
    double rho = 1.0 - 1.0 / (h * F + 1.0);
    r->direction = EquirectDirF(0.5 - rho * sigma / p->A * 0.33333334, q + 0.5);
}

void MapUnfish(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double e = p->a * 0.5 * 1.039501 * p->F4;
    double heightRatio = o->heightRatio;
    double mm = p->b * 0.5 * heightRatio * p->A * 2.0204333 * p->F4;
    double x, y;
    Vec3 d;
    if (UnfishRemap(e, mm, &x, &y) || UnfishToDirection(x, y, &d))
        r->outside = 1;
    else
        r->direction = NarrowVec3(d);
}
