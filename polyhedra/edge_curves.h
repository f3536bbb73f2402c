/* The plane curves of the curved polyhedra. Every face of a base solid is
   drawn on a template polygon inscribed in the unit circle (triangle, square
   or pentagon, one corner at the top); each template edge is replaced by a
   curve of the CurveMode, and the fold-angle fit closes the folded strips
   into a solid. Host's thread only. */
#pragma once

#include <cstdint>

#include "projections/vec3.h"

struct GeneratorContext;

/* 1 the Reuleaux-arc triangle, 2 the quarter-circle square, 3 the sine-bump
   square, 4 the arc pentagon, 6 the pinched triangle; 0 and any other value
   behave as 1. */
enum CurveMode : int32_t {
    kCurveReuleaux = 1,
    kCurveQuarterCircle = 2,
    kCurveSquareSine = 3,
    kCurvePentagonArc = 4,
    kCurvePinched = 6,
};

/* The template corners: triangle k3, k1, k2 (cis 90, 210, 330) about g;
   square s1..s4 (cis 90, 180, 270, 360) and pentagon q1..q5 (cis 90, 162,
   234, 306, 378) about o = 0. */
struct CurveConstants {
    Complex k1, k2, k3, g;
    Complex s1, s2, s3, s4;
    Complex q1, q2, q3, q4, q5;
    Complex o;
};
const CurveConstants &InitCurveConstants();

/* Outer curves and their mirror images along the template edges; each runs
   from t = 0 to t = 1 between two template corners. */
Complex ReuleauxArc(double t);
Complex QuarterCircleArc(double t);
Complex SquareSineCurve(double t);
Complex PentagonArc(double t);
Complex PinchedReuleauxArc(double t);

/* Selectors by curve mode: the outer curve and inner A lie on the edge that
   ends at the top corner; the inner curves A, C, D, E (F) run along the
   template's edges in turn and are the edges of the centre piece. */
Complex EdgeCurveOuter(double t, int32_t mode);
Complex EdgeCurveA(double t, int32_t mode);
Complex EdgeCurveC(double t, int32_t mode);
Complex EdgeCurveD(double t, int32_t mode);
Complex EdgeCurveE(double t, int32_t mode);
Complex EdgeCurveF(double t); /* pentagon only */
/* Width of the lens between the outer curve and inner A at t. */
double LensWidth(double t, int32_t mode);

constexpr int32_t kFoldCacheSlots = 20;

/* The fold-angle fit: the point P hinged on (pivot, axis) is turned by the
   trial angle to P'; Q1 = P' + l1 along pivot->refC, Q2 = P' + l2 along
   pivot->refD; the misfit is | |refC - Q1| - target |. */
struct CurveFitRecord {
    Vec3 pivot;
    Vec3 axis;
    Vec3 refC;
    Vec3 refD;
    double l1;
    double l2;
    Vec3 point;
    double target;
    double angle;     /* radians */
    double bestValue; /* written by the minimiser */
    Vec3 folded;      /* P' */
    Vec3 q1;
    Vec3 q2;
    GeneratorContext *cache; /* or null */
    int32_t cacheSlot;       /* 0..19; others are solved every time */
};

void CurveFitGeometry(CurveFitRecord *record);
/* |angle| + 99999999 outside [0, 0.49 pi]; else the misfit. */
double CurvedEdgeObjective(CurveFitRecord *record);
/* The fold angle: the cached value of the record's slot, or a fresh solve
   (tolerance 1e-21) that is then cached. */
double SolveCurveParameter(CurveFitRecord *record);
