/* Helpers shared by the generators: the base solids they build on a
   temporary NetModel, and face corners and centroids read from a model.
   Host's thread only. */
#pragma once

#include <cstdint>

#include "platform/filter_record.h"
#include "projections/vec3.h"

struct NetModel;

/* The net of a base solid on a temporary model from the work allocator
   (layout kind 6, no fit, angle 0, full detail), framed like `frame` (or
   1 x 1 without tabs when null). Null when the allocation fails. */
NetModel *BuildTemporaryNet(BufferProcs *allocator, int32_t solidId, const NetModel *frame,
                            int32_t *handle);
/* Frees the temporary model's tables and block; null stays null. */
void FreeTemporaryNet(NetModel **model, int32_t *handle, BufferProcs *allocator);
/* A temporary model without a solid, its dynamic tables allocated. */
NetModel *BeginTemporaryModel(BufferProcs *allocator, int32_t *handle);

/* Corner k (taken modulo the corner count) of solid face f. */
Vec3 SolidFaceCorner(const NetModel *model, int32_t face, int32_t k);
/* The mean of the face's solid corners. */
Vec3 FaceCentroid(const NetModel *model, int32_t face);
/* A face of three ids, unless two of them are the same vertex (or one is
   missing); returns true when it was added. */
bool AddTriangleIfSound(NetModel *model, const int32_t ids[3], int32_t cutEdge, int16_t group,
                        int32_t partner);
