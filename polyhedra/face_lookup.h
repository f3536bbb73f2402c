/* The per-pixel face lookup's own operations that others call besides the
   output mapping's (polyhedra/output_map_deps.h): the direction of a point
   in a net triangle (the job set-up warms the face mappers through it) and
   the band-wise face sweep lists. Workers call them on a finished net with
   their job's own FaceLookupState. */
#pragma once

#include <cstdint>

#include "projections/vec3.h"

struct NetModel;
struct FaceLookupState;

/* The direction of the point with weights (w0, w1, w2) in net triangle
   `triangle` at output-frame point (x, y); sets the outside flag when the
   face's mapper puts the point outside. */
void MapPointInFace(const NetModel *model, float w0, float w1, float w2, int32_t triangle, float x,
                    float y, const void *table, Vec3f *direction, uint8_t *outside,
                    FaceLookupState *state);
/* Rebuilds the state's sweep list for one band of output rows (y from yMin to
   yMax, x from xMin to xMax, widened by the margin): the triangles of the
   layer (-1 all) that can meet the band, or every triangle when cull is 0. */
void BuildFaceSweepList(const NetModel *model, float yMin, float yMax, int32_t layer, float margin,
                        FaceLookupState *state, float xMin, float xMax, int32_t cull);

struct TiledImage;

/* The parts of the lookup of a point. */
/* (x, y) lies in the triangle's bounding box (edges included); false for a
   negative triangle. */
bool PointInTriangleBox(double x, double y, const NetModel *model, int32_t triangle);
/* The weights of (x, y) in the triangle, single precision; inside when all
   three are at least -1e-6 (and x within the triangle's x extent). */
bool PointInNetTriangle(const NetModel *model, int32_t triangle, double x, double y, float *w0,
                        float *w1, float *w2);
/* The triangle becomes the last hit, the last hit the previous one. */
void RememberFaceHit(FaceLookupState *state, int32_t triangle);

/* The direction of a point of a triangle of a conformal net: the face
   mappers of the net's solid, with the render's ConformalTableSlot. */
void MapConformalNetPoint(const NetModel *model, int32_t triangle, float w0, float w1, float w2,
                          float x, float y, const void *table, TiledImage *slot, Vec3f *direction,
                          uint8_t *outside, FaceLookupState *state);
/* The triangle's corners on the solid at the weights (not normalised); for
   a uv-corner solid the blend runs in map coordinates (the float form is
   declared with the output mapping's needs). */
Vec3 InterpolateTrianglePoint(int32_t triangle, double w0, double w1, double w2,
                              const NetModel *model);
/* The direction of (x, y) in a quadrilateral face (a face triangle with a
   fourth corner) by the inverse bilinear blend of its corners. */
void MapPointInQuad(const NetModel *model, int32_t triangle, float x, float y, Vec3f *direction);
/* Two fixed turns of a direction, in place (35 and 30 degrees about z after
   a quarter turn about x). */
void TiltDirection35(Vec3f *direction);
void TiltDirection30(Vec3f *direction);
/* a P + (1 - b) Q + (b - a) R. */
Vec3 CombineBarycentricAB(double a, double b, Vec3 P, Vec3 Q, Vec3 R);
/* The weighted render position of the triangle's corners (z 0). */
Vec3 NetPointFromBarycentric(const NetModel *model, int32_t triangle, double w0, double w1,
                             double w2);

/* The face triangle of the sweep list whose spherical triangle holds the
   direction (the cache first, then list order); with the three weights
   pointers set, the weights of the ray's hit in that triangle. Returns
   whether one was found and sets the state's found byte and last hit. */
bool FindFaceForDirection(Vec3 direction, const NetModel *model, uint8_t *outside,
                          FaceLookupState *state, double *w0, double *w1, double *w2);
bool FindFaceBarycentric(Vec3 direction, const NetModel *model, uint8_t *outside,
                         FaceLookupState *state, double *w0, double *w1, double *w2);
/* The soccer-ball input: the point of the soccer net that shows the
   direction, in the net's normalised frame (u across, v down), and the net
   triangle there; false when no face holds the direction. */
/* Moves a point (u, v) of a soccer net of width x height pixels, found in
   `triangle`, inward from each cut edge of its face until it lies at least
   marginPx pixels inside: the net picture's pixels along a cut edge blend
   the face with what lies beyond it (backdrop, tab, outline), and a filter
   around the point would read them. Edges shared with a neighbour in the
   net are crossed freely, as the picture runs on there. Any thread. */
void KeepInsideNetFace(const NetModel *net, int32_t triangle, int32_t width, int32_t height,
                       float marginPx, float *u, float *v);
bool SoccerNetPoint(Vec3 direction, const NetModel *net, FaceLookupState *state, float *u, float *v,
                    int32_t *triangle);
