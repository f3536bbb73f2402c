/* Net piece geometry: the convex hull of a piece's net vertices, the turn at
   which the piece is narrowest (rotating calipers) and the direction from a
   chosen hull point to the hull's centre, which the unfolding turns its
   pieces by; and the bounds of a selection of a net's triangles. Hull
   lists live for one call. Host's thread (FaceTrianglesBounds: any thread,
   it only reads). */
#pragma once

#include <cstdint>
#include <vector>

#include "projections/complex.h"

struct NetModel;

/* One net vertex of a piece: its unrotated net position and id, and its
   angle about the hull's pivot while the hull is built. */
struct HullNode {
    double x, y;
    int32_t id;
    float key;
};
typedef std::vector<HullNode> HullList;

struct CaliperResult {
    int32_t widthPair[2];    /* list positions of the supports at the smallest width */
    int32_t diameterPair[2]; /* list positions of the largest distance */
    double bestWidth;
    double diameter;
    double referenceMeasure;
    Complex widthDirection;    /* from the measured support to its foot on the edge */
    Complex diameterDirection; /* from the diameter's first node to its predecessor */
    int32_t side;              /* 0: the step advanced the first support, 1 the second */
    double bestAngle;          /* the calipers' turn (radians) at the best width */
};

/* (b - a) x (c - a). */
double Cross2D(Complex a, Complex b, Complex c);
/* The direction angle of v: -atan2(v.x, v.y) in [0, 2 pi). */
double DirectionAngle(Complex v);

/* The used net vertices of the piece, the highest id first. */
void CollectPieceVertices(const NetModel *model, int32_t piece, HullList *list);
/* Reduces the list to its convex hull, counter-clockwise from the node of
   the largest y; lists of fewer than 4 nodes stay as they are. */
void ConvexHull(HullList *list);
Complex HullCentre(const HullList &list);
/* Positions of the first node of the smallest and of the largest y. */
void HullYExtremes(const HullList &list, int32_t *lowest, int32_t *highest);
/* Position of the node farthest from the centre, the smaller angle of the
   point deciding among nearly equal distances. */
int32_t FarthestHullPoint(const HullList &list, Complex centre);
/* Position of the node whose solid vertex lies farthest from the equator. */
int32_t ExtremeSolidYHullPoint(const NetModel *model, const HullList &list);
/* Drops the nodes between two edges of exactly the same direction. */
void RemoveCollinearHullPoints(HullList *list);
/* The narrowest width of the hull and the turn at which it is found; below
   two distinct points the angle stays 0. */
void RotatingCalipers(HullList *list, CaliperResult *result);

/* The turn (radians, in (-2 pi, 0]) that brings the direction from the
   chosen hull point to the hull's centre onto +y; 0 for an empty piece. */
double PieceOrientationAngle(const NetModel *model, int32_t piece);
/* The calipers of the piece's hull; the angle is the result's best angle. */
bool PieceMinWidthAngle(const NetModel *model, int32_t piece, CaliperResult *result);

/* The box of the fitted render positions of the selected triangles:
   selector 0 those of net face `key`, 1 those of piece `key`, 2 all. The
   outputs are left as they were when nothing is selected; returns whether
   something was. */
bool FaceTrianglesBounds(const NetModel *model, int32_t key, int32_t selector, float *xMin,
                         float *xMax, float *yMin, float *yMax);
