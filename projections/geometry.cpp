/* Plane, segment, triangle and quadric geometry. */
#include "projections/geometry.h"

#include <algorithm>
#include <cmath>

// Builds planes and answers distance, crossing and hit queries on points, segments, triangles and
// quadrics. Planes are set up first and then passed to the side and intersection tests, which read
// the normalised fields and not the raw coefficients. The segment queries share one set of cross
// products, from which they derive both the status and the crossing point. No state outlives a
// call, and tolerances are absolute numbers, so results depend on the scale of the input.
void InitFrame(AxisFrame *frame)
{
    frame->origin = Vec3{0.0, 0.0, 0.0};
    frame->axis = Vec3{1.0, 0.0, 0.0};
    frame->value = 0.0;
    Mat4Identity(&frame->matrix);
}

// Leaves k and ref unset; PlaneFromPointNormal fills them. The normal must not be zero, as its
// length is a divisor. Coefficients (0, 0, 2, -4) give n = (0, 0, 1) and e = -2.
void InitPlane(Plane *plane, double a, double b, double c, double d)
{
    plane->a = a;
    plane->b = b;
    plane->c = c;
    plane->d = d;
    Vec3 abc{a, b, c};
    plane->n = Vec3Normalize(abc);
    plane->e = d / Vec3Length(abc);
}

void PlaneFromPointNormal(Vec3 p, Vec3 normal, Plane *plane)
{
    Vec3 n = Vec3Normalize(normal);
    double k = Vec3Dot(p, n);
    InitPlane(plane, n.x, n.y, n.z, -k);
    // Overwrites what InitPlane derived, so that a second normalisation cannot leave e and k
    // slightly different in size.
    plane->n = n;
    plane->e = -k;
    plane->k = k;
    plane->ref = p;
}

void PlaneFromPoints(Vec3 p0, Vec3 p1, Vec3 p2, Plane *plane)
{
    // The normal points to the side from which p0, p1, p2 run counterclockwise. Points on one line
    // have no normal, so they must be distinct and not collinear.
    Vec3 n = Vec3Normalize(Vec3Cross(Vec3Sub(p1, p0), Vec3Sub(p2, p0)));
    PlaneFromPointNormal(p1, n, plane);
}

int PlaneSide(const Plane *plane, Vec3 p, double tol)
{
    // Signed distance, positive on the side the normal points to; a distance of exactly tol counts
    // as on the plane.
    double s = Vec3Dot(plane->n, p) + plane->e;
    if (s > tol) return 1;
    if (s < -tol) return -1;
    return 0;
}

int PlaneSideOfCoords(const Plane *plane, double x, double y, double z, double tol)
{
    return PlaneSide(plane, Vec3{x, y, z}, tol);
}

bool IntersectThreePlanes(const Plane *p, const Plane *q, const Plane *r, Vec3 *out)
{
    // Cramer's rule with the cross products as cofactors. It reads k, so the planes must come from
    // PlaneFromPointNormal or PlaneFromPoints.
    Vec3 qr = Vec3Cross(q->n, r->n), rp = Vec3Cross(r->n, p->n), pq = Vec3Cross(p->n, q->n);
    double det = Vec3Dot(p->n, qr);
    if (det == 0.0) return false;
    Vec3 x = Vec3Add3(Vec3Scale(p->k, qr), Vec3Scale(q->k, rp), Vec3Scale(r->k, pq));
    *out = Vec3Scale(1.0 / det, x);
    return true;
}

/* Parameter of the foot of p on a-b, snapped to the ends when clamping. */
static double FootParameter(double t, int clamp, double lo, double hi)
{
    // Snapping starts slightly inside the ends: with hi = 0.999, t = 0.9995 becomes 1. Any clamp
    // value other than 1 measures to the infinite line.
    if (clamp == 1) {
        if (t < lo) t = 0.0;
        if (t > hi) t = 1.0;
    }
    return t;
}

double PointSegmentDistance(Vec3 a, Vec3 b, Vec3 p, Vec3 *foot, int clamp)
{
    Vec3 ab = Vec3Sub(b, a);
    double len = Vec3LengthSq(ab);
    if (len == 0.0) {
        *foot = a;
        return Vec3Distance(p, a);
    }
    double t = FootParameter(Vec3Dot(ab, Vec3Sub(p, a)) / len, clamp, 1e-8, 0.99999999);
    *foot = Vec3Add(a, Vec3Scale(t, ab));
    return Vec3Distance(p, *foot);
}

// Returns the squared distance and snaps over a wider margin than the 3D version. The squared
// length is written even when it is zero, letting the caller recognise a degenerate segment.
double PointSegmentDistanceSq2D(Complex a, Complex b, Complex p, double *length_sq, int clamp)
{
    Complex ab = ComplexSub(b, a), ap = ComplexSub(p, a);
    double len = Dot2(ab, ab);
    *length_sq = len;
    if (len == 0.0) return Dot2(ap, ap);
    double t = FootParameter(Dot2(ab, ap) / len, clamp, 0.001, 0.999);
    Complex d = ComplexSub(p, ComplexAdd(a, ComplexScale(t, ab)));
    return Dot2(d, d);
}

double CosAngleAtVertex(Vec3 a, Vec3 b, Vec3 c)
{
    // Both directions are taken in the same sense relative to b, so the signs cancel and a
    // straight line through b gives -1.
    return Vec3Dot(Vec3Direction(a, b), Vec3Direction(c, b));
}

Vec3 CrossOfDirections(Vec3 a, Vec3 b, Vec3 c)
{
    return Vec3Cross(Vec3Direction(a, b), Vec3Direction(c, b));
}

Vec3 ReflectPointAcrossLine(Vec3 p1, Vec3 p2, Vec3 p)
{
    Vec3 u = Vec3Normalize(Vec3Sub(p1, p2));
    // Mirroring (1, 2, 0) in the x axis has its foot at (1, 0, 0) and gives (1, -2, 0). The two
    // line points must differ.
    Vec3 foot = Vec3Add(p1, Vec3Scale(Vec3Dot(Vec3Sub(p, p1), u), u));
    return Vec3Sub(Vec3Scale(2.0, foot), p);
}

/* The shared set-up of both segment tests. */
struct SegmentTerms {
    double ex, ey, den, nt, ns;
};

// nt / den is the position along a and ns / den the position along b. For (0,0)-(2,0) against
// (1,-1)-(1,1), den = 4 and nt = ns = 2, so both are halfway.
static SegmentTerms Terms(double a1x, double a1y, double a2x, double a2y, double b1x, double b1y,
                          double b2x, double b2y)
{
    SegmentTerms s;
    s.ex = a2x - a1x;
    s.ey = a2y - a1y;
    double fx = b2x - b1x, fy = b2y - b1y;
    s.den = fy * s.ex - fx * s.ey;
    s.nt = fx * (a1y - b1y) - (a1x - b1x) * fy;
    s.ns = s.ex * (a1y - b1y) - s.ey * (a1x - b1x);
    /* The crossing bounds are multiples of den; with den negative they would
     never hold, so one order of the segments would miss every crossing.
     Fold the sign into all three terms (nt / den and ns / den stay). */
    if (s.den < 0.0) {
        s.den = -s.den;
        s.nt = -s.nt;
        s.ns = -s.ns;
    }
    return s;
}

static bool StrictlyInside(const SegmentTerms &s)
{
    // Comparing with multiples of den avoids a division but relies on den not being negative. The
    // margin of a thousandth keeps segments that merely share an end from counting as crossing.
    return 0.001 * s.den <= s.nt && s.nt <= 0.999 * s.den && 0.001 * s.den <= s.ns &&
           s.ns <= 0.999 * s.den;
}

static int SegmentCore(Complex a1, Complex a2, Complex b1, Complex b2, Complex *point,
                       double *fraction)
{
    *fraction = 0.0;
    SegmentTerms s = Terms(a1.re, a1.im, a2.re, a2.im, b1.re, b1.im, b2.re, b2.im);
    if (-0.001 < s.den && s.den < 0.001) {
        if (!(-0.001 < s.nt && s.nt < 0.001)) return kSegmentsParallel;
        // The overlap is measured along x, so it needs a first segment wider than it is tall; this
        // also keeps the divisor w above zero. Otherwise the fraction stays 0.
        if (!(std::fabs(a1.re - a2.re) > std::fabs(a1.im - a2.im))) return kSegmentsCollinear;
        double xa0 = std::min(a1.re, a2.re), xa1 = std::max(a1.re, a2.re);
        double xb0 = std::min(b1.re, b2.re), xb1 = std::max(b1.re, b2.re);
        double w = xa1 - xa0;
        // The fraction is the share of the first segment that is covered: x from 0 to 4 against -1
        // to 1 gives 1 / 4.
        if (xb0 <= xa0 && xa0 <= xb1)
            *fraction = std::min(xb1 - xa0, w) / w;
        else if (xb0 <= xa1 && xa1 <= xb1)
            *fraction = std::min(xb1 - xa0, xa1 - xb0) / w;
        else
            return kSegmentsCollinear;
        return kSegmentsOverlap;
    }
    // The point is written for a crossing beyond the ends too, and left alone for parallel or
    // collinear input.
    double r = s.nt / s.den;
    *point = Complex{a1.re + s.ex * r, a1.im + s.ey * r};
    return StrictlyInside(s) ? kSegmentsCross : kSegmentsCrossOutside;
}

int SegmentIntersection2D(Vec3 a1, Vec3 a2, Vec3 b1, Vec3 b2, Vec3 *point, double *fraction)
{
    // Starting from the caller's values keeps x and y unchanged when no crossing point is
    // computed; z is never touched.
    Complex p{point->x, point->y};
    int status = SegmentCore(Complex{a1.x, a1.y}, Complex{a2.x, a2.y}, Complex{b1.x, b1.y},
                             Complex{b2.x, b2.y}, &p, fraction);
    point->x = p.re;
    point->y = p.im;
    return status;
}

SegmentStatus IntersectSegments2D(Complex a1, Complex a2, Complex b1, Complex b2, Complex *point,
                                  double *fraction)
{
    return (SegmentStatus)SegmentCore(a1, a2, b1, b2, point, fraction);
}

int SegmentsCross2D(Complex a1, Complex a2, Complex b1, Complex b2)
{
    SegmentTerms s = Terms(a1.re, a1.im, a2.re, a2.im, b1.re, b1.im, b2.re, b2.im);
    if (-0.001 < s.den && s.den < 0.001) return kSegmentsApart;
    return StrictlyInside(s) ? kSegmentsCross : kSegmentsApart;
}

static bool AllTiny(Vec3 v)
{
    return std::fabs(v.x) < 1e-5 && std::fabs(v.y) < 1e-5 && std::fabs(v.z) < 1e-5;
}

bool ClosestPointsOfLines(Vec3 p1, Vec3 p2, Vec3 q1, Vec3 q2, Vec3 *out1, Vec3 *out2, double *s,
                          double *t)
{
    Vec3 d1 = Vec3Sub(p2, p1), d2 = Vec3Sub(q2, q1), r = Vec3Sub(p1, q1);
    if (AllTiny(d2) || AllTiny(d1)) return false;
    double d11 = Vec3Dot(d1, d1), d22 = Vec3Dot(d2, d2), d12 = Vec3Dot(d1, d2);
    // Equals the squared lengths times the squared sine of the angle, so it vanishes for parallel
    // lines. On failure no output is written.
    double den = d22 * d11 - d12 * d12;
    if (std::fabs(den) < 1e-5) return false;
    double ss = (d12 * Vec3Dot(d2, r) - d22 * Vec3Dot(d1, r)) / den;
    // Solved from ss, so the second parameter is the foot of the first line's point. Neither is
    // limited to 0 to 1, as the lines are infinite.
    double tt = (Vec3Dot(d2, r) + d12 * ss) / d22;
    *out1 = Vec3Add(p1, Vec3Scale(ss, d1));
    *out2 = Vec3Add(q1, Vec3Scale(tt, d2));
    *s = ss;
    *t = tt;
    return true;
}

/* Moeller-Trumbore, accepting both windings; t may be negative. */
int RayTriangleIntersect(Vec3 o, Vec3 d, Vec3 a, Vec3 b, Vec3 c, double *t, double *u, double *v)
{
    Vec3 e1 = Vec3Sub(b, a), e2 = Vec3Sub(c, a);
    Vec3 p = Vec3Cross(d, e2);
    double det = Vec3Dot(e1, p);
    Vec3 tv = Vec3Sub(o, a);
    Vec3 q = Vec3Cross(tv, e1);
    double uu = Vec3Dot(tv, p), vv = Vec3Dot(d, q);
    // The sign of det tells the winding. Each branch compares against det undivided, so the
    // negative one reverses every inequality; between them the ray is taken as parallel to the
    // triangle.
    if (det > 1e-6) {
        if (uu < 0.0 || uu > det || vv < 0.0 || uu + vv > det) return 0;
    } else if (det < -1e-6) {
        if (uu > 0.0 || uu < det || vv > 0.0 || uu + vv < det) return 0;
    } else {
        return 0;
    }
    *t = Vec3Dot(e2, q) / det;
    *u = uu / det;
    *v = vv / det;
    return 1;
}

bool DirectionInTriangle(Vec3f a, Vec3f b, Vec3f c, Vec3f p)
{
    // Testing all three signs also rejects the point opposite the triangle, for which the products
    // are positive. The length of p does not matter.
    return Vec3fDot(p, Vec3fCross(a, b)) <= 0.0f && Vec3fDot(p, Vec3fCross(b, c)) <= 0.0f &&
           Vec3fDot(p, Vec3fCross(c, a)) <= 0.0f;
}

bool IntersectRayQuadric(Vec3 origin, Vec3 direction, Vec3 centre, QuadricHit *near_hit,
                         QuadricHit *far_hit, int kind)
{
    Vec3 o = Vec3Sub(origin, centre), d = direction;
    double A, B, C;
    if (kind == kQuadricSphere) {
        A = Vec3Dot(d, d);
        B = 2.0 * Vec3Dot(o, d);
        C = Vec3Dot(o, o) - 1.0;
    } else {
        // The cylinder ignores z, so its ray needs some x or y component to keep the divisor A
        // above zero. Both shapes have radius 1.
        A = d.x * d.x + d.y * d.y;
        B = 2.0 * (o.x * d.x + o.y * d.y);
        C = o.x * o.x + o.y * o.y - 1.0;
    }
    double disc = B * B - 4.0 * A * C;
    if (disc < 0.0) return false;
    double root = std::sqrt(disc);
    double s1 = (-B - root) / (2.0 * A), s2 = (-B + root) / (2.0 * A);
    QuadricHit *hits[2] = {near_hit, far_hit};
    // Near and far refer to the ray parameter, which may be negative for a hit behind the origin.
    // A tangent ray gives the same point twice.
    double params[2] = {std::min(s1, s2), std::max(s1, s2)};
    for (int i = 0; i < 2; i++) {
        // Either hit pointer may be null when the caller does not want it.
        if (!hits[i]) continue;
        Vec3 h = Vec3Add(origin, Vec3Scale(params[i], d));
        hits[i]->point = h;
        Vec3 rel = Vec3Sub(h, centre);
        if (kind != kQuadricSphere) rel.z = 0.0;
        hits[i]->normal = Vec3Normalize(rel);
    }
    return true;
}
