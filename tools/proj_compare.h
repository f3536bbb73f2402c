/* Comparison of the closed-form output maps with PROJ (the proj program of
   proj-bin). For every mode with a PROJ counterpart: random longitudes and
   latitudes go through PROJ's forward map on the unit sphere, PROJ's plane
   point (x, y) becomes the output plane point of the mode (X = x / kx,
   Y = -y / ky, or the raw offsets a, b, or the window point P), and the
   mode's inverse map must give back the direction of the longitude and
   latitude. The error is the angle between the two directions, in radians,
   both for the double-precision core of the map and for the whole float path
   of the mode's map from its table row. Shared by tools/proj_errors.cpp and
   the tests. */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "projections/angles.h"
#include "projections/input_projection.h"
#include "projections/lazy_tables.h"
#include "projections/output_modes.h"
#include "projections/output_params.h"
#include "projections/output_point.h"
#include "projections/view_rotation.h"
#include "projections/world_maps.h"
#include "tools/input_vs_proj.h"

/* How PROJ's plane point becomes the mode's input. */
enum ProjPlane { kPlaneXY = 0, kPlaneRaw = 1, kPlaneP = 2 };

struct ProjCase {
    int32_t mode;
    const char *name;
    const char *proj; /* PROJ arguments, without +R=1 */
    double kx, ky;    /* PROJ x = kx X, y = -ky Y */
    ProjPlane plane;
    double aspect, fov;
    double lonMax, latMax; /* sampling box in degrees */
    double coreTolerance, floatTolerance;
};

static const double kSqrt2x4 = 5.656854249492384;

/* The tolerances follow from what the maps compute. The cores run in
   double, so their error is rounding (~1e-13) except where a constant of the
   map is rounded: Mercator's 0.31830987 for 1 / pi is 1.6e-8 short, which
   moves the latitude by up to pi x pi x 1.6e-8 = 1.6e-7; the cylinder's pi as
   3.1415927 is 2.8e-8 relative, 8.7e-8 at the antimeridian. The float path
   rounds the unit position and the direction to single precision: a few
   1e-7 rad, up to 3e-6 where the map stretches; the equal-area cylinder's
   asin(2b) amplifies the rounding of v by 1 / cos(latitude), 580 at the
   sampled limit of 89.9 degrees: 6e-8 x 580 = 3.5e-5. Robinson has no
   double core: its inverse interpolates the 5-degree table linearly where
   PROJ interpolates it by cubics; between 85 and 90 degrees the two distances
   differ by up to 1.8e-3 of the half height, 6.5e-3 rad of latitude there. */
static const ProjCase kProjCases[] = {
    {1, "equirectangular", "+proj=eqc", 2 * M_PI, 2 * M_PI, kPlaneXY, 0.5, 90, 179.9, 89.9, 1e-12,
     3e-6},
    {299, "cosine falloff", "+proj=eqc", 2 * M_PI, 2 * M_PI, kPlaneXY, 0.5, 90, 179.9, 89.9, 1e-12,
     3e-6},
    {2, "mirror ball", "+proj=laea", 4, 4, kPlaneXY, 1.0, 90, 150, 80, 1e-12, 3e-6},
    {3, "polar", "+proj=aeqd", 2 * M_PI, 2 * M_PI, kPlaneXY, 1.0, 90, 150, 80, 1e-12, 3e-6},
    {11, "Hammer", "+proj=hammer", kSqrt2x4, kSqrt2x4, kPlaneXY, 0.5, 90, 179.9, 89.9, 1e-12, 3e-6},
    {46, "Mollweide", "+proj=moll", kSqrt2x4, kSqrt2x4, kPlaneXY, 0.5, 90, 179.9, 89.9, 1e-12,
     3e-6},
    {13, "sinusoidal", "+proj=sinu", 2 * M_PI, 2 * M_PI, kPlaneXY, 0.5, 90, 179.9, 89.9, 1e-12,
     3e-6},
    {16, "stereographic", "+proj=stere", 4, 4, kPlaneXY, 1.0, 90, 80, 80, 1e-12, 3e-6},
    {62, "Mercator", "+proj=merc", 2 * M_PI, M_PI, kPlaneRaw, 0.5, 90, 179.9, 85, 1.7e-7, 3e-6},
    {81, "equi tall", "+proj=eqc", 2 * M_PI, M_PI, kPlaneRaw, 1.0, 90, 179.9, 89.9, 1e-12, 3e-6},
    {138, "equal-area cylinder", "+proj=cea", 2 * M_PI, 2, kPlaneRaw, 0.5, 90, 179.9, 89.9, 1e-9,
     4e-5},
    {17, "cylindrical", "+proj=cc", M_PI, 4, kPlaneP, 0.5, 90, 179.9, 80, 1e-7, 3e-6},
    {14, "rectilinear", "+proj=gnom", 4, 2, kPlaneRaw, 0.5, 90, 60, 60, 1e-12, 3e-6},
    {14, "rectilinear portrait", "+proj=gnom", 2, 4, kPlaneRaw, 2.0, 90, 60, 60, 1e-12, 3e-6},
    {69, "Lagrange", "+proj=lagrng +lon_0=180", 2, 2, kPlaneXY, 1.0, 90, 179.9, 89.9, 1e-12, 3e-6},
    {80, "Robinson", "+proj=robin", 0.8487 * M_PI, 2 * 1.3523, kPlaneXY, 0.5, 90, 179.9, 89.9, 7e-3,
     7e-3},
    {89, "Lagrange plus", "+proj=lagrng +lon_0=180", 2, 2, kPlaneXY, 1.0, 90, 179.9, 89.9, 1e-12,
     3e-6},
    /* the centre of Lagrange 3-4 shows longitude -120 (the wedge's centre
       raised to the power 4/3) */
    {84, "Lagrange 3-4", "+proj=lagrng +lon_0=-120 +W=1.3333333333333333", 2, 2, kPlaneXY, 0.586,
     90, 179.9, 89.9, 1e-12, 3e-6},
};

struct ProjErrors {
    int points;       /* compared */
    double core;      /* largest error of the double core, radians */
    double whole;     /* largest error of the float map, radians */
    int coreOutside;  /* points that the core called outside */
    int wholeOutside; /* points that the float map called outside */
};

/* A small fixed generator, so that every run compares the same points. */
static inline double ProjCompareRandom(uint32_t *state)
{
    *state = *state * 1103515245u + 12345u;
    return ((*state >> 8) & 0xFFFFFF) / 16777215.0;
}

static inline Vec3 DirectionOfLonLat(double lonDeg, double latDeg)
{
    double l = lonDeg * M_PI / 180.0, p = latDeg * M_PI / 180.0;
    return Vec3Make(-std::sin(l) * std::cos(p), std::sin(p), std::cos(l) * std::cos(p));
}

static inline double AngleBetween(Vec3 a, Vec3 b)
{
    Vec3 c = Vec3Cross(a, b);
    return std::atan2(Vec3Length(c), Vec3Dot(a, b));
}

/* The double-precision core of a mode at its input point. */
static inline int ProjCaseCore(const ProjCase &c, const OutputParams &l, double X, double Y,
                               double a, double b, double Px, double Py, Vec3 *d)
{
    double s = 0.0, t = 0.0;
    int outside = 0;
    switch (c.mode) {
    case 1:
    case 299: outside = EquirectInverse(X, Y, &s, &t); break;
    case 11: outside = HammerInverse(X, Y, &s, &t); break;
    case 46: outside = MollweideInverse(X, Y, &s, &t); break;
    case 13: outside = SinusoidalInverse(X, Y, &s, &t); break;
    case 62: MercatorInverse(a + 0.5, b, l.aspect, &s, &t); break;
    case 138: EqualAreaCylinderInverse(a + 0.5, b, &s, &t); break;
    case 81: *d = EquiTallDirection(a, b); return 0;
    case 3:
        outside = PolarInverse(X, Y, &s, &t);
        if (!outside) {
            Vec3 e = EquirectToDir(s, t);
            *d = Vec3Make(e.x, -e.z, e.y);
        }
        return outside;
    case 2: return MirrorBallInverse(2 * X, 2 * Y, d);
    case 16: *d = StereographicInverse(X, Y, l.viewFactor); return 0;
    case 17: *d = CylinderDirectionD(l.aspect, Px, Py); return 0;
    case 14: *d = RectilinearDirection(a, b, l.aspect, l.viewFactor, 0.0); return 0;
    case 69: return LagrangeInverse(X, Y, 2.0, 1, d);
    case 89: return LagrangeInverse(X, Y, 2.0, 0, d);
    case 84: return LagrangeInverse(X, Y, 1.3333333333333333, 1, d);
    case 80: { /* single precision only: the table-driven inverse */
        float px = (float)X, py = (float)Y;
        uint8_t outside = 0;
        RobinsonInverse(&px, &py, &outside, l.lazyTableA);
        if (!outside) *d = EquirectToDir(px / 2.0 + 0.5, py / 2.0 + 0.5);
        return outside;
    }
    default: return 1;
    }
    if (!outside) *d = EquirectToDir(s, t);
    return outside;
}

/* The mode's output parameters as the job set-up gives them. */
static inline void ProjCaseOutput(const ProjCase &c, OutputParams *o)
{
    std::memset(o, 0, sizeof *o);
    o->mode = c.mode;
    o->map = OutputModeMap(c.mode);
    o->aspect = (float)c.aspect;
    o->heightRatio = 1.0f;
    o->fieldOfView = (float)c.fov;
    o->viewFactor = (float)(2.0 * std::tan(std::fmin(c.fov / 180.0, 0.999) * M_PI / 2.0));
    o->halfViewFactor = (float)(2.0 * std::tan(std::fmin(c.fov / 360.0, 0.999) * M_PI / 2.0));
    static RobinsonInverseTable robinson;
    robinson.values[0] = kLazyTableNotBuilt;
    o->lazyTableA = &robinson;
    RotationFromDegrees(0.0f, 0.0f, 0.0f, &o->rotation);
    SetOutputExtents(0, &o->view, o->aspect, o, 0, o->fieldOfView);
}

/* Compares one mode at n random points; false when proj is missing. */
static inline bool CompareWithProj(const ProjCase &c, int n, ProjErrors *e)
{
    std::memset(e, 0, sizeof *e);
    std::vector<input_vs_proj::LonLat> pts, xy;
    uint32_t seed = 12345u + (uint32_t)c.mode;
    for (int i = 0; i < n; i++) {
        double lon = (2.0 * ProjCompareRandom(&seed) - 1.0) * c.lonMax;
        double lat = (2.0 * ProjCompareRandom(&seed) - 1.0) * c.latMax;
        pts.push_back(input_vs_proj::LonLat{lon, lat});
    }
    if (!input_vs_proj::RunProj(c.proj, pts, &xy, "%.17g")) return false;
    static OutputParams layer;
    ProjCaseOutput(c, &layer);
    const PlaneView &v = layer.view;
    double A = layer.aspect;
    for (int i = 0; i < n; i++) {
        if (!std::isfinite(xy[i].lon) || !std::isfinite(xy[i].lat)) continue;
        double px = xy[i].lon / c.kx, py = -xy[i].lat / c.ky;
        double u, w;
        if (c.plane == kPlaneRaw) {
            u = px + 0.5, w = py + 0.5;
        } else if (c.plane == kPlaneP) {
            u = (px - v.centre_x) / v.span + 0.5, w = (py - v.centre_y) / (v.span * A) + 0.5;
        } else {
            u = px / v.span + v.centre_x + 0.5, w = py / (v.span * A) + 0.5;
        }
        double a = u - 0.5, b = w - 0.5;
        double X = c.plane == kPlaneXY ? px : (a - v.centre_x) * v.span;
        double Y = c.plane == kPlaneXY ? py : b * v.span * A;
        double Px = c.plane == kPlaneP ? px : (u - 0.5) * v.span + v.centre_x;
        double Py = c.plane == kPlaneP ? py : (w - 0.5) * A * v.span + v.centre_y;
        Vec3 truth = DirectionOfLonLat(pts[i].lon, pts[i].lat);
        Vec3 d;
        e->points++;
        if (ProjCaseCore(c, layer, X, Y, a, b, Px, Py, &d))
            e->coreOutside++;
        else
            e->core = std::fmax(e->core, AngleBetween(d, truth));
        OutputPoint p;
        SetOutputPoint((float)u, (float)w, &layer, &p);
        MapResult r = StartMapResult(Vec3fMake(0, 0, 1), nullptr);
        if (layer.map) layer.map(&p, &layer, &r);
        if (!layer.map || r.outside)
            e->wholeOutside++;
        else
            e->whole = std::fmax(e->whole, AngleBetween(Vec3FromFloat(r.direction), truth));
    }
    return true;
}
