/* The net builder's steps that dress, unfold and prepare a net: face
   matching, tab markers, triangulation, glue tabs and corner marks, the
   unfolding of generated solids, the lookup's per-triangle preparation and
   the merge of a secondary solid's triangles. BuildNet and BuildSolid call
   them in order; host's thread only. */
#pragma once

#include <cstdint>

struct NetModel;

/* Net-to-solid face matching of a stored net: each net face's source solid
   face and corner offset. */
void AssignFaceTiles(NetModel *model);
/* Piece 0, tab markers and boundary-visited bytes cleared on every face. */
void ClearTabMarkers(NetModel *model);
/* Marks boundary loop n with alternating tab markers (and its faces with
   piece n when setPiece); false when no loop is left. */
bool MarkBoundaryLoop(NetModel *model, int32_t loopNumber, bool setPiece);
/* Of every two net edges glued together, exactly one carries a tab. */
void MarkTabsByEdgePairs(NetModel *model, bool onlyWithPieces);
/* Ear clipping of one net face into face triangles. */
void TriangulateFace(NetModel *model, int32_t netFace);
void AddGlueTabs(NetModel *model);
void AddCornerMarks(NetModel *model);
/* Lays a generated solid's faces out into net pieces; sets net-ready. */
void UnfoldSolid(NetModel *model);
void ChooseAnchorEdges(NetModel *model);
/* The solid vertex behind a net vertex, -1 for an unused one. */
int32_t SolidVertexOfNetVertex(const NetModel *model, int32_t v);
/* The lookup's per-triangle data (area, box), quad coefficients and the
   triangles' corners on the solid. */
void PrepareNetTriangle(NetModel *model, int32_t triangle);
void PrepareQuadFaces(NetModel *model);
void PrepareTriangleCorners(NetModel *model);
/* The free triangles of a secondary solid's net, added to the target. */
void MergeSecondaryTriangles(const NetModel *source, NetModel *target);
