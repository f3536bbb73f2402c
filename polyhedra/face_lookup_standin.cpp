/* STAND-IN for the per-pixel face lookup of nets and the net queries of the
   output mapping, until the net model and its lookup are built: no point
   hits a face, so net modes render outside. The barycentric helpers are the
   real ones. Delete this file when the face lookup lands. */
#include "polyhedra/face_lookup_state.h"
#include "polyhedra/net_model_standin.h"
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

int32_t NetSolidId(const NetModel *)
{
    return -1;
}
int32_t NetSolidFaceCount(const NetModel *net)
{
    return net ? net->faceCount : 0;
}
bool NetIsPanelSolid(const NetModel *)
{
    return false;
}
const void *NetTablePointer(const NetModel *)
{
    return nullptr;
}
int32_t NetTriangleFace(const NetModel *, int32_t)
{
    return -1;
}
int32_t NetTrianglePiece(const NetModel *, int32_t)
{
    return -1;
}
int32_t NetFaceSampleKey(const NetModel *, const FaceLookupState *, int32_t face)
{
    return face;
}
bool NetKeepsFaceKeysOffSource(const NetModel *)
{
    return false;
}
void NetPieceReferenceVertices(const NetModel *, int32_t, Complex corners[3])
{
    for (int i = 0; i < 3; i++) corners[i] = ComplexMake(0.0, 0.0);
}
void NetVerticalBounds(const NetModel *, double *y0, double *y1)
{
    *y0 = *y1 = 0.0;
}
int32_t NetDiscCount(const NetModel *)
{
    return 0;
}
int NetNearestDiscEdge(const NetModel *, int32_t, Vec3, double *value, int *positiveSide)
{
    *value = 99999.0;
    *positiveSide = 0;
    return 0;
}
