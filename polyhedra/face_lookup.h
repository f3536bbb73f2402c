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
