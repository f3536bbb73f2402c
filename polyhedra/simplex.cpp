/* Downhill simplex minimiser: reflection -1, expansion 2, contraction 1/3
   toward the worst vertex, shrink by halves toward the best. */
#include "polyhedra/simplex.h"

#include "polyhedra/edge_curves.h"

// Searches for the lowest value of an objective by moving a triangle of trial points, with
// SimplexRun building the triangle and then improving it. Each new or moved vertex passes through
// here, which writes its x into the shared record before asking for the misfit. The record's angle
// is therefore a trial value, and the best angle is taken from the returned point.
void SimplexEvaluate(SimplexVertex *vertex, int32_t kind, CurveFitRecord *record)
{
    vertex->value = 0.0;
    if (kind == kSimplexCurvedEdgeFit && record) {
        record->angle = vertex->x;
        vertex->value = CurvedEdgeObjective(record);
    }
}

void SimplexInit(Complex start, Simplex *simplex, int32_t kind, CurveFitRecord *record)
{
    double size = 0.07853981633974483; /* 4.5 degrees */
    if (kind == kSimplexCurvedEdgeFit) start = ComplexMake(0.05, 0.0);
    // Offsetting by a third of the side puts the centroid on start; for kind 13 the x values are
    // about 0.0238 and 0.1024.
    double ax = start.re - size / 3.0, ay = start.im - size / 3.0;
    simplex->v[0] = SimplexVertex{ax, ay, 0.0};
    simplex->v[1] = SimplexVertex{ax + size, ay, 0.0};
    simplex->v[2] = SimplexVertex{ax, ay + size, 0.0};
    for (SimplexVertex &v : simplex->v) SimplexEvaluate(&v, kind, record);
}

double SimplexTryPoint(Simplex *simplex, double c, int32_t kind, CurveFitRecord *record)
{
    const SimplexVertex &a = simplex->v[0], &b = simplex->v[1], &w = simplex->v[2];
    double mx = (a.x + b.x) * 0.5, my = (a.y + b.y) * 0.5;
    // With m = 1 and w = 0, c = -1 gives 2; once that replaces w, c = 2 gives 3.
    SimplexVertex p{mx - (mx - w.x) * c, my - (my - w.y) * c, 0.0};
    SimplexEvaluate(&p, kind, record);
    if (p.value < simplex->v[2].value) simplex->v[2] = p;
    return p.value;
}

static void SortStep(Simplex *s, int i, int j)
{
    if (s->v[j].value < s->v[i].value) {
        SimplexVertex t = s->v[i];
        s->v[i] = s->v[j];
        s->v[j] = t;
    }
}

Complex SimplexMinimise(Simplex *simplex, double tolerance, int32_t kind, CurveFitRecord *record)
{
    SimplexVertex *v = simplex->v;
    int32_t iterations = 0;
    for (;;) {
        SortStep(simplex, 0, 1);
        SortStep(simplex, 1, 2);
        // Three compare-and-swap steps fully order three vertices.
        SortStep(simplex, 0, 1);
        if (tolerance > v[0].value || iterations >= kSimplexIterationLimit) break;
        double r = SimplexTryPoint(simplex, -1.0, kind, record);
        iterations++;
        if (r < v[0].value) {
            SimplexTryPoint(simplex, 2.0, kind, record);
        } else if (r >= v[1].value) {
            // Taken after the reflection, so this is the better of the old worst vertex and the
            // reflected one.
            SimplexVertex saved = v[2];
            double c = SimplexTryPoint(simplex, 0.3333333, kind, record);
            if (c >= saved.value) {
                v[2] = saved;
                // Vertex 0 stays put and keeps its value, so the best result never gets worse.
                for (int i = 1; i < 3; i++) {
                    v[i].x = (v[i].x + v[0].x) * 0.5;
                    v[i].y = (v[i].y + v[0].y) * 0.5;
                    SimplexEvaluate(&v[i], kind, record);
                }
            }
        }
    }
    if (record) record->bestValue = v[0].value;
    return ComplexMake(v[0].x, v[0].y);
}

Complex SimplexRun(Complex start, Simplex *simplex, int32_t kind, double tolerance,
                   CurveFitRecord *record)
{
    SimplexInit(start, simplex, kind, record);
    return SimplexMinimise(simplex, tolerance, kind, record);
}
