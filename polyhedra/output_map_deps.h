/* What the output mapping driver (render/output_map.cpp) asks of the nets:
   the per-pixel face lookup and the few net queries it needs. Until the net
   model and its lookup exist, polyhedra/face_lookup_standin.cpp answers
   every call with "outside". Workers call these on nets that are complete
   before the job starts; they write only the job's FaceLookupState. */
#pragma once

#include <cstdint>

#include "projections/vec3.h"

struct NetModel;
struct FaceLookupState;

/* Face lookup of an output point (x, y) in output-frame units; of a
   direction (map of faces). */
void LocateFaceAtPoint(Vec3f *direction, const NetModel *model, const void *table, double x,
                       double y, uint8_t *outside, FaceLookupState *state);
void FindFace(Vec3 direction, const NetModel *model, uint8_t *outside, FaceLookupState *state);
Complex SolveBarycentric2D(Complex p, Complex a, Complex b, Complex c); /* weights of b and c */
Vec3 CombineBarycentric3(double w0, double w1, double w2, Vec3 P, Vec3 Q, Vec3 R);
/* The tiled net's wrap of (x, y) into one copy of the tiling, count copies
   across the net's vertical bounds and the state's band x range. */
void WrapTriangleTiling(float count, const NetModel *net, double x, double y, double *outX,
                        double *outY, const FaceLookupState *state);

/* The 3-D point of a net triangle at the weights (w0, w1, w2) of its
   corners: the plain interpolation of the corners' 3-D positions (not
   normalised). */
Vec3f InterpolateTrianglePointF(int32_t triangle, float w0, float w1, float w2,
                                const NetModel *net);
/* The fitted plane position of net vertex i (GetNetVertexComplex). */
Complex NetVertexPosition(const NetModel *net, int32_t i);
/* The direction of a net face's centroid on the solid, as floats. */
Vec3f NetFaceCentroidDirection(const NetModel *net, int32_t face);
/* The net's frame offset (x, y). */
Complex NetFrameOffset(const NetModel *net);

/* Net queries. */
int32_t NetSolidId(const NetModel *net);
int32_t NetSolidFaceCount(const NetModel *net);
bool NetIsPanelSolid(const NetModel *net);
const void *NetTablePointer(const NetModel *net);
int32_t NetTriangleFace(const NetModel *net, int32_t triangle);
int32_t NetTrianglePiece(const NetModel *net, int32_t triangle);
/* The SampleCode of face d of a hit, by the net's sample-key options: the
   region word for conformal nets, else the piece, the group + 1 or the layer
   number of the face, else d itself. */
int32_t NetFaceSampleKey(const NetModel *net, const FaceLookupState *state, int32_t face);
/* The net's key option keeps face keys on directions that miss the source. */
bool NetKeepsFaceKeysOffSource(const NetModel *net);
/* Reference vertices of a net piece, as plane points (GetNetVertexComplex). */
void NetPieceReferenceVertices(const NetModel *net, int32_t piece, Complex corners[3]);
void NetVerticalBounds(const NetModel *net, double *y0, double *y1);
int32_t NetDiscCount(const NetModel *net);
/* The disc cap nearest to a point of face f: returns 0 when no disc
   qualifies; else writes l - radius^2 and whether the point lies on the
   positive side of the disc's plane. */
int NetNearestDiscEdge(const NetModel *net, int32_t face, Vec3 point, double *value,
                       int *positiveSide);
