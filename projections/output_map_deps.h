/* What the output mapping driver calls in the other subsystems: the special
   shapes, the per-pixel face lookup of nets and the few net queries it needs,
   and the brick preview's ray tracer. Until those subsystems exist, the
   *_standin.cpp files in their folders answer every call with "outside". */
#pragma once

#include <cstdint>

#include "projections/output_point.h"
#include "projections/vec3.h"

struct NetModel;
struct BrickGrid;
struct FaceLookupState;
struct TiledImage;

/* Closed-form special shapes: globes, gores, stars, views grids, thorns,
   cylinders, the folding sphere and the disc spheres. Returns 1 when the
   mode is one of them. */
int MapSpecialShape(int32_t mode, const OutputPoint *p, const RenderLayer *layer,
                    PixelSample *sample, MapState *m);
/* The folding sphere's strip size and strip ratio (callers pass ratio 1). */
double FoldingStripSize(double n, double ratio);
double FoldingStripRatio(double n, double ratio);

/* Face lookup of an output point (x, y) in output-frame units; of a
   direction (map of faces). */
void LocateFaceAtPoint(Vec3f *direction, const NetModel *model, const void *table, double x,
                       double y, uint8_t *outside, FaceLookupState *state);
void FindFace(Vec3 direction, const NetModel *model, uint8_t *outside, FaceLookupState *state);
Complex SolveBarycentric2D(Complex p, Complex a, Complex b, Complex c); /* weights of b and c */
Vec3 CombineBarycentric3(double w0, double w1, double w2, Vec3 P, Vec3 Q, Vec3 R);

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

/* The brick preview: one ray of view index 0..3 at a local position in
   [-1, 1]^2; fills the sample's code. */
struct BrickRay {
    int32_t view;
    double x, y;
};
uint8_t TraceBrickRay(const BrickGrid *grid, BrickRay ray, PixelSample *sample);
/* The ray of the brick preview at a unit position. */
BrickRay BrickPreviewRay(float u, float v, const RenderLayer *layer);
