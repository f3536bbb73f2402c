/* The generators of the generated solids, as the solid set-up calls them:
   each opens with BeginNetModel, adds its vertices and faces through the
   store and closes with ComputeFaceGeometry and LinkSolidFaces. The solid
   set-up then unfolds the result into a net. Host's thread only. */
#pragma once

#include <cstdint>

#include "platform/filter_record.h"

struct NetModel;

void BuildPolarCap(NetModel *model, BufferProcs *allocator, int32_t fullDetail);
void BuildBandSphere(NetModel *model, BufferProcs *allocator, int32_t turns, int32_t fullDetail);
void BuildZigzagSphere(NetModel *model, BufferProcs *allocator, int32_t turns, int32_t fullDetail);
void BuildGlobe12(NetModel *model, BufferProcs *allocator);
void BuildSixtyQuadSolid(NetModel *model, BufferProcs *allocator, int32_t cutMode);
void BuildCurvedTetra(NetModel *model, BufferProcs *allocator, int32_t fullDetail);
void BuildRoundedTetra(NetModel *model, BufferProcs *allocator, int32_t fullDetail);
void BuildGeodesic(NetModel *model, BufferProcs *allocator, int32_t frequency, int32_t baseSolid);
void BuildSphericon(NetModel *model, BufferProcs *allocator, int32_t fullDetail, int32_t n,
                    int32_t k, int32_t plus, int32_t halfStep);
void BuildCellSolid(NetModel *model, BufferProcs *allocator, int32_t shape, int32_t fullDetail);
/* The curved polyhedra (165..190): fills a GeneratorContext and runs the
   builder of the id, which sets its own PieceRotationMode. */
void BuildCurvedSolid(NetModel *model, BufferProcs *allocator, int32_t solidId);
/* The face-strip curve variants (211..230, 264..296): the face strips of
   CurveToCellSolid (id), then the cell seeds' cut edges and their edge
   edits. */
void BuildFaceStripSolid(NetModel *model, BufferProcs *allocator, int32_t solidId);
/* Completes the group tables (group-to-layer remap, piece pairs) of a
   generated solid before it is unfolded. */
void CompleteGroupTables(NetModel *model);
