/* STAND-IN for the net builder's steps that the decorations, the unfolding
   and the face lookup provide: face matching, tab markers, triangulation,
   glue tabs, corner marks, unfolding, the lookup's preparations and the
   secondary merge. Each does nothing, so nets have faces and render
   vertices but no triangles, and generated solids stay unfolded. Delete
   this file when those steps land. */
#include "polyhedra/net_steps.h"

void AssignFaceTiles(NetModel *) {}
void ClearTabMarkers(NetModel *) {}
bool MarkBoundaryLoop(NetModel *, int32_t, bool)
{
    return false;
}
void MarkTabsByEdgePairs(NetModel *, bool) {}
void TriangulateFace(NetModel *, int32_t) {}
void AddGlueTabs(NetModel *) {}
void AddCornerMarks(NetModel *) {}
void UnfoldSolid(NetModel *) {}
void ChooseAnchorEdges(NetModel *) {}
int32_t SolidVertexOfNetVertex(const NetModel *, int32_t)
{
    return -1;
}
void PrepareNetTriangle(NetModel *, int32_t) {}
void PrepareQuadFaces(NetModel *) {}
void PrepareTriangleCorners(NetModel *) {}
