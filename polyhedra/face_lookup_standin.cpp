/* STAND-IN for the per-pixel face lookup of nets until it is built: no
   point hits a face, so net modes render outside (backdrop). The barycentric
   helpers are the real ones. Delete this file when the face lookup lands. */
#include "polyhedra/face_lookup.h"
#include "polyhedra/face_lookup_state.h"
#include "polyhedra/net_model.h"
#include "polyhedra/output_map_deps.h"

void LocateFaceAtPoint(Vec3f *, const NetModel *, const void *, double, double, uint8_t *outside,
                       FaceLookupState *state)
{
    state->found = 0;
    state->tabHit = 0;
    *outside = 1;
}

void FindFace(Vec3, const NetModel *, uint8_t *outside, FaceLookupState *state)
{
    state->found = 0;
    *outside = 1;
}

Complex SolveBarycentric2D(Complex p, Complex a, Complex b, Complex c)
{
    double k = 1.0 / ((c.im - a.im) * (b.re - a.re) - (b.im - a.im) * (c.re - a.re));
    double px = p.re - a.re, py = p.im - a.im;
    double wb = k * ((c.im - a.im) * px - (c.re - a.re) * py);
    double wc = k * ((b.re - a.re) * py - (b.im - a.im) * px);
    return ComplexMake(wb, wc);
}

Vec3 CombineBarycentric3(double w0, double w1, double w2, Vec3 P, Vec3 Q, Vec3 R)
{
    return Vec3Add3(Vec3Scale(w0, P), Vec3Scale(w1, Q), Vec3Scale(w2, R));
}

void MapPointInFace(const NetModel *, float, float, float, int32_t, float, float, const void *,
                    Vec3f *, uint8_t *outside, FaceLookupState *)
{
    if (outside) *outside = 1;
}

void BuildFaceSweepList(const NetModel *, float, float, int32_t, float, FaceLookupState *, float,
                        float, int32_t)
{}
