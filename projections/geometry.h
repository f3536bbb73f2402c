/* Planes, lines, segments, triangles and ray-quadric hits for the net and
   shape builders (double precision) and the per-pixel face lookup
   (DirectionInTriangle, single precision). */
#pragma once

#include "projections/matrix.h"

/* A point p lies on the plane when n.p + e = 0, and also when n.p = k. */
struct Plane {
    double a, b, c, d; /* coefficients */
    double e;          /* d / |(a, b, c)| */
    double k;          /* dot value */
    Vec3 n;            /* unit normal */
    Vec3 ref;          /* a point on the plane */
};

struct Line {
    Vec3 point;
    Vec3 direction;
};

struct AxisFrame {
    Vec3 origin;
    Vec3 axis;
    double value;
    Mat4 matrix;
};

struct QuadricHit {
    Vec3 point;
    Vec3 normal;
};

enum QuadricKind { kQuadricSphere = 0, kQuadricCylinderZ = 1 };

enum SegmentStatus {
    kSegmentsParallel = 0,
    kSegmentsCollinear = 1,
    kSegmentsCross = 2,
    kSegmentsCrossOutside = 3,
    kSegmentsOverlap = 4,
    kSegmentsApart = 5
};

void InitFrame(AxisFrame *frame);
void InitPlane(Plane *plane, double a, double b, double c, double d);
void PlaneFromPointNormal(Vec3 p, Vec3 normal, Plane *plane);
void PlaneFromPoints(Vec3 p0, Vec3 p1, Vec3 p2, Plane *plane);
int PlaneSide(const Plane *plane, Vec3 p, double tol);
int PlaneSideOfCoords(const Plane *plane, double x, double y, double z, double tol);
bool IntersectThreePlanes(const Plane *p, const Plane *q, const Plane *r, Vec3 *out);

double PointSegmentDistance(Vec3 a, Vec3 b, Vec3 p, Vec3 *foot, int clamp);
double PointSegmentDistanceSq2D(Complex a, Complex b, Complex p, double *length_sq, int clamp);
double CosAngleAtVertex(Vec3 a, Vec3 b, Vec3 c);
Vec3 CrossOfDirections(Vec3 a, Vec3 b, Vec3 c);
Vec3 ReflectPointAcrossLine(Vec3 p1, Vec3 p2, Vec3 p);

/* Segment a1-a2 against b1-b2 in the xy plane; returns a SegmentStatus.
   A crossing is found whichever order the segments come in. */
int SegmentIntersection2D(Vec3 a1, Vec3 a2, Vec3 b1, Vec3 b2, Vec3 *point, double *fraction);
SegmentStatus IntersectSegments2D(Complex a1, Complex a2, Complex b1, Complex b2, Complex *point,
                                  double *fraction);
int SegmentsCross2D(Complex a1, Complex a2, Complex b1, Complex b2); /* 2 or 5 */
bool ClosestPointsOfLines(Vec3 p1, Vec3 p2, Vec3 q1, Vec3 q2, Vec3 *out1, Vec3 *out2, double *s,
                          double *t);
int RayTriangleIntersect(Vec3 o, Vec3 d, Vec3 a, Vec3 b, Vec3 c, double *t, double *u, double *v);
/* Vertices clockwise seen from outside; edges count as inside. */
bool DirectionInTriangle(Vec3f a, Vec3f b, Vec3f c, Vec3f p);
bool IntersectRayQuadric(Vec3 origin, Vec3 direction, Vec3 centre, QuadricHit *near_hit,
                         QuadricHit *far_hit, int kind);
