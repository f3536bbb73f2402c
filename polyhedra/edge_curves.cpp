/* Edge curves of the curved polyhedra, their selectors, the lens width and
   the fold-angle fit with its per-build cache. */
#include "polyhedra/edge_curves.h"

#include <cmath>

#include "polyhedra/curved_polyhedra.h"
#include "polyhedra/simplex.h"
#include "projections/geometry.h"

namespace {

// A curve family starts from one base curve on the template edge that ends at the top corner, and
// the curves of the other edges are reflections of it, so a change to a base curve reaches its
// reflections too. The selectors reduce the mode to a known family before they pick a curve, and
// the lens width is the gap between two of the picked curves. The fold-angle fit stands apart: it
// searches for one angle in the caller's record and stores the result when the record names a
// usable cache slot.
constexpr double kPi = 3.14159265358979323846;

Complex Cis(double degrees)
{
    return ComplexCis(degrees * kPi / 180.0);
}

CurveConstants MakeCurveConstants()
{
    CurveConstants c;
    c.k3 = Cis(90);
    c.k1 = Cis(210);
    c.k2 = Cis(330);
    c.g = ComplexScale(1.0 / 3.0, ComplexAdd3(c.k1, c.k2, c.k3));
    c.s1 = Cis(90);
    c.s2 = Cis(180);
    c.s3 = Cis(270);
    c.s4 = Cis(360);
    c.q1 = Cis(90);
    c.q2 = Cis(162);
    c.q3 = Cis(234);
    c.q4 = Cis(306);
    c.q5 = Cis(378);
    c.o = ComplexMake(0, 0);
    return c;
}

const CurveConstants kCurve = MakeCurveConstants();

/* The mirror image of p in the line through a and b. */
Complex Mirror(Complex a, Complex b, Complex p)
{
    Vec3 r = ReflectPointAcrossLine(Vec3FromXY(a.re, a.im), Vec3FromXY(b.re, b.im),
                                    Vec3FromXY(p.re, p.im));
    return ComplexMake(r.x, r.y);
}

Complex TriangleInnerA(double t)
{
    return Mirror(kCurve.k2, kCurve.k3, ReuleauxArc(t));
}

/* Inner curves of the squares: A is the outer curve mirrored in its chord,
   C, D and E follow by mirrors in the lines from the centre. */
Complex SquareInner(Complex (*outer)(double), double t, char which)
{
    const CurveConstants &c = kCurve;
    Complex a = Mirror(c.s4, c.s1, outer(t));
    // A reflection keeps t, so the direction alternates from edge to edge: A runs from s4 to s1, C
    // from s2 to s1, D from s2 to s3 and E from s4 to s3.
    switch (which) {
    case 'A': return a;
    case 'C': return Mirror(c.o, c.s1, a);
    case 'D': return Mirror(c.o, c.s2, Mirror(c.o, c.s1, a));
    default: return Mirror(c.o, c.s4, a); /* E */
    }
}

Complex PentagonInner(double t, char which)
{
    const CurveConstants &c = kCurve;
    // The reflections build on one another in p, so their order is fixed. A runs from q5 to q1, C
    // from q2 to q1, D from q2 to q3, E from q4 to q3 and F from q4 to q5; with five edges the
    // alternation cannot close, and q5 is t = 1 on F but t = 0 on A.
    Complex p = Mirror(c.q5, c.q1, PentagonArc(t));
    if (which == 'A') return p;
    p = Mirror(c.o, c.q1, p);
    if (which == 'C') return p;
    p = Mirror(c.o, c.q2, p);
    if (which == 'D') return p;
    p = Mirror(c.o, c.q3, p);
    if (which == 'E') return p;
    return Mirror(c.o, c.q4, p); /* F */
}

int32_t Family(int32_t mode)
{
    switch (mode) {
    case kCurveQuarterCircle:
    case kCurveSquareSine:
    case kCurvePentagonArc:
    case kCurvePinched: return mode;
    default: return kCurveReuleaux;
    }
}

} // namespace

const CurveConstants &InitCurveConstants()
{
    return kCurve;
}

Complex ReuleauxArc(double t)
{
    // The arc is centred on the opposite corner k1 with the triangle's side, sqrt(3), as radius;
    // its 60 degrees lead from k2 at t = 0 to k3 at t = 1.
    return ComplexAdd(kCurve.k1, ComplexScale(std::sqrt(3.0), ComplexCis(t * kPi / 3.0)));
}

Complex QuarterCircleArc(double t)
{
    return ComplexCis(t * kPi / 2.0);
}

Complex SquareSineCurve(double t)
{
    // The curve is laid out from s1, so s runs against t and s = 1 lands on s4. The turn by -45
    // degrees puts the x axis on the chord of length sqrt(2), with the sine swelling outward by
    // sqrt(2)/pi, about 0.45, at the middle.
    double s = 1.0 - t, r2 = std::sqrt(2.0);
    Complex bump = ComplexMake(r2 * s, r2 / kPi * std::sin(kPi * s));
    return ComplexAdd(kCurve.s1, ComplexMul(ComplexCis(-kPi / 4.0), bump));
}

Complex PentagonArc(double t)
{
    const CurveConstants &c = kCurve;
    Complex tangentMeet = c.o; /* the tangents at q1 and q5 are never parallel */
    double fraction;
    IntersectSegments2D(c.q1, ComplexAdd(c.q1, Perp2(ComplexSub(c.q1, c.o))), c.q5,
                        ComplexAdd(c.q5, Perp2(ComplexSub(c.q5, c.o))), &tangentMeet, &fraction);
    // The meeting point of the tangents, mirrored in the chord, is the arc's centre, about 0.382
    // from o with radius 0.727. Seen from there q5 lies at about 0 degrees and q1 at 108, so the
    // interpolation stays clear of the argument's jump at 180.
    Complex y = Mirror(c.q1, c.q5, tangentMeet);
    double r = ComplexAbs(ComplexSub(c.q1, y));
    double a0 = ComplexArg(ComplexSub(c.q5, y)), a1 = ComplexArg(ComplexSub(c.q1, y));
    return ComplexAdd(y, ComplexScale(r, ComplexCis(a0 + (a1 - a0) * t)));
}

Complex PinchedReuleauxArc(double t)
{
    // The factor is 1 at both ends, which leaves the corners in place, and 0.45 at t = 0.5. Plain
    // scaling pulls toward the triangle's centre because that centre is the origin.
    return ComplexScale(1.0 - 0.55 * std::sin(kPi * t), TriangleInnerA(t));
}

Complex EdgeCurveOuter(double t, int32_t mode)
{
    switch (Family(mode)) {
    case kCurveQuarterCircle: return QuarterCircleArc(t);
    case kCurveSquareSine: return SquareSineCurve(t);
    case kCurvePentagonArc: return PentagonArc(t);
    // Here the inner curve is the base, so the outer one is its reflection back across the edge.
    case kCurvePinched: return Mirror(kCurve.k2, kCurve.k3, PinchedReuleauxArc(t));
    default: return ReuleauxArc(t);
    }
}

Complex EdgeCurveA(double t, int32_t mode)
{
    switch (Family(mode)) {
    case kCurveQuarterCircle: return SquareInner(QuarterCircleArc, t, 'A');
    case kCurveSquareSine: return SquareInner(SquareSineCurve, t, 'A');
    case kCurvePentagonArc: return PentagonInner(t, 'A');
    case kCurvePinched: return PinchedReuleauxArc(t);
    default: return TriangleInnerA(t);
    }
}

Complex EdgeCurveC(double t, int32_t mode)
{
    switch (Family(mode)) {
    case kCurveQuarterCircle: return SquareInner(QuarterCircleArc, t, 'C');
    case kCurveSquareSine: return SquareInner(SquareSineCurve, t, 'C');
    case kCurvePentagonArc: return PentagonInner(t, 'C');
    case kCurvePinched: return Mirror(kCurve.g, kCurve.k3, PinchedReuleauxArc(t));
    default: return Mirror(kCurve.g, kCurve.k3, TriangleInnerA(t));
    }
}

Complex EdgeCurveD(double t, int32_t mode)
{
    switch (Family(mode)) {
    case kCurveSquareSine: return SquareInner(SquareSineCurve, t, 'D');
    case kCurvePentagonArc: return PentagonInner(t, 'D');
    default: return SquareInner(QuarterCircleArc, t, 'D'); /* the triangles have no D */
    }
}

Complex EdgeCurveE(double t, int32_t mode)
{
    switch (Family(mode)) {
    case kCurveQuarterCircle: return SquareInner(QuarterCircleArc, t, 'E');
    case kCurveSquareSine: return SquareInner(SquareSineCurve, t, 'E');
    case kCurvePentagonArc: return PentagonInner(t, 'E');
    case kCurvePinched: return Mirror(kCurve.g, kCurve.k2, PinchedReuleauxArc(t));
    default: return Mirror(kCurve.g, kCurve.k2, TriangleInnerA(t));
    }
}

Complex EdgeCurveF(double t)
{
    return PentagonInner(t, 'F');
}

double LensWidth(double t, int32_t mode)
{
    // Both curves meet at the template corners, so the width falls to 0 at t = 0 and t = 1; for
    // the Reuleaux family it is about 0.732 - 0.268 = 0.464 at t = 0.5.
    return ComplexAbs(ComplexSub(EdgeCurveOuter(t, mode), EdgeCurveA(t, mode)));
}

void CurveFitGeometry(CurveFitRecord *r)
{
    r->folded = RotatePointAboutAxis(r->pivot, r->axis, r->angle, r->point);
    r->q1 = Vec3Add(r->folded, Vec3Scale(r->l1, Vec3Direction(r->pivot, r->refC)));
    r->q2 = Vec3Add(r->folded, Vec3Scale(r->l2, Vec3Direction(r->pivot, r->refD)));
}

double CurvedEdgeObjective(CurveFitRecord *r)
{
    // The penalty grows with distance from zero, so -1 scores worse than -0.1. It returns before
    // the geometry is updated, leaving folded, q1 and q2 from an earlier trial.
    if (r->angle < 0.0 || r->angle > 1.5393804002589986) return std::fabs(r->angle) + 99999999.0;
    CurveFitGeometry(r);
    return std::fabs(Vec3Distance(r->refC, r->q1) - r->target);
}

double SolveCurveParameter(CurveFitRecord *r)
{
    int32_t slot = r->cacheSlot;
    bool cacheable = r->cache && slot >= 0 && slot < kFoldCacheSlots;
    // The slot number is the whole key, so its valid flag must be cleared when the geometry behind
    // the slot changes. A hit leaves the record's angle and points untouched.
    if (cacheable && r->cache->foldAngleValid[slot]) return r->cache->foldAngle[slot];
    Simplex simplex;
    double angle = SimplexRun(ComplexMake(0, 0), &simplex, kSimplexCurvedEdgeFit, 1e-21, r).re;
    if (cacheable) {
        r->cache->foldAngle[slot] = angle;
        r->cache->foldAngleValid[slot] = 1;
    }
    return angle;
}
