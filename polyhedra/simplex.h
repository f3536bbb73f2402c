/* A small two-parameter downhill simplex (Nelder-Mead) minimiser. The one
   objective it serves is the fold-angle fit of the curved polyhedra (kind 13,
   a CurveFitRecord): the record carries the trial angle in and the misfit
   out. Host's thread only; nothing is kept between calls. */
#pragma once

#include <cstdint>

#include "projections/complex.h"

struct CurveFitRecord;

struct SimplexVertex {
    double x;
    double y;
    double value; /* the objective at (x, y) */
};

/* Sorted by value after every step: vertex 0 the best, vertex 2 the worst. */
struct Simplex {
    SimplexVertex v[3];
};

enum SimplexObjectiveKind : int32_t {
    kSimplexCurvedEdgeFit = 13,
};

constexpr int32_t kSimplexIterationLimit = 6000;

/* SimplexInit then SimplexMinimise; returns the best vertex's (x, y) and
   writes the best value into the record. */
Complex SimplexRun(Complex start, Simplex *simplex, int32_t kind, double tolerance,
                   CurveFitRecord *record);
/* The first simplex, evaluated. Kind 13 ignores the start point and sets
   the triangle of 4.5-degree sides about (0.05, 0). */
void SimplexInit(Complex start, Simplex *simplex, int32_t kind, CurveFitRecord *record);
/* The objective at the vertex; kind 13 puts x into the record's trial angle
   (y is unused). Unknown kinds give 0. */
void SimplexEvaluate(SimplexVertex *vertex, int32_t kind, CurveFitRecord *record);
/* Evaluates m - (m - w) c (m the centroid of the two better vertices, w the
   worst) and puts it in place of the worst when it is lower; returns its
   value. */
double SimplexTryPoint(Simplex *simplex, double c, int32_t kind, CurveFitRecord *record);
/* Steps until the best value falls below the tolerance or 6000 reflections
   have been made. */
Complex SimplexMinimise(Simplex *simplex, double tolerance, int32_t kind, CurveFitRecord *record);
