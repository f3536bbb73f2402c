/* Glue tabs of a net: which boundary edges carry a tab (alternately round
   every boundary loop, then one edge of every pair glued together on the
   solid), and the tab triangles themselves. Host's thread. */
#include "polyhedra/net_builder.h"
#include "polyhedra/net_decorations.h"
#include "polyhedra/net_model.h"
#include "polyhedra/net_steps.h"
#include "polyhedra/net_topology.h"
#include "polyhedra/unfolding.h"

/* A boundary loop visits at most this many edges. */
static const int32_t kLoopSteps = 3011;

void ClearTabMarkers(NetModel *model)
{
    if (!model) return;
    for (int32_t f = 0; f < kNetFaceLimit; f++) {
        NetFace &face = model->faces[f];
        // The loops number the pieces of a stored net; a generated net keeps
        // the pieces its unfolding gave it.
        if (!model->generated) face.piece = 0;
        for (int32_t k = 0; k < kFaceCornerLimit; k++) {
            face.tabMarker[k] = 0;
            face.boundaryVisited[k] = 0;
        }
    }
}

bool FirstOpenNetEdge(const NetModel *model, int32_t *face, int32_t *edge)
{
    *face = *edge = -1;
    if (!model) return false;
    for (int32_t f = 0; f < model->netFaceCount && f < kNetFaceLimit; f++) {
        const NetFace &nf = model->faces[f];
        for (int32_t k = 0; k < nf.netCornerCount && k < kFaceCornerLimit; k++)
            if (nf.netNeighbour[k] < 0 && !nf.boundaryVisited[k]) {
                *face = f;
                *edge = k;
                return true;
            }
    }
    return false;
}

bool MarkBoundaryLoop(NetModel *model, int32_t loopNumber, bool setPiece)
{
    int32_t f, k;
    if (!FirstOpenNetEdge(model, &f, &k)) return false;
    const int32_t startFace = f, startEdge = k;
    if (setPiece && loopNumber > model->pieceCount) model->pieceCount = loopNumber;
    for (int32_t step = 0; step < kLoopSteps; step++) {
        NetFace &face = model->faces[f];
        face.boundaryVisited[k] = 1;
        if (setPiece) face.piece = (int16_t)loopNumber;
        face.tabMarker[k] = (uint8_t)(((step & 1) == 0) != (model->tabPhase != 0));
        if (!NextBoundaryEdge(model, &f, &k)) break;
        if (f == startFace && k == startEdge) break;
    }
    return true;
}

/* The net edge glued to edge k of net face f across the solid edge behind
   it; false when there is none. */
static bool GluedNetEdge(const NetModel *m, int32_t f, int32_t k, int32_t *g, int32_t *e)
{
    int32_t s, c, nb, pe;
    if (!NetToSolidCorner(m, f, k, &s, &c)) return false;
    if (!SolidEdgePartner(m, s, c, &nb, &pe)) return false;
    return SolidToNetCorner(m, nb, pe, g, e);
}

void MarkTabsByEdgePairs(NetModel *model, bool onlyWithPieces)
{
    if (!model) return;
    if (onlyWithPieces && model->pieceCount <= 1) return;
    for (int32_t f = 0; f < model->netFaceCount && f < kNetFaceLimit; f++) {
        NetFace &face = model->faces[f];
        for (int32_t k = 0; k < face.netCornerCount && k < kFaceCornerLimit; k++) {
            if (onlyWithPieces && face.netNeighbour[k] >= 0) continue;
            int32_t g, e;
            if (!GluedNetEdge(model, f, k, &g, &e)) continue;
            if (g == f && e == k) continue;
            if (model->faces[g].tabMarker[e] == face.tabMarker[k])
                model->faces[g].tabMarker[e] ^= 1;
        }
    }
}

/* A render vertex of a free triangle at (x, y), 3-D position (1, 1, 1). */
static int32_t AddFreeVertex(NetModel *m, float x, float y)
{
    int32_t v = m->netVertexCount++;
    NetVertex &r = m->vertices[v];
    r.x = x;
    r.y = y;
    r.X = r.Y = r.Z = 1.0f;
    m->used[v] = 1;
    return v;
}

static void AddTabTriangle(NetModel *m, int32_t a, int32_t b, int32_t c, int32_t face,
                           int32_t layer)
{
    NetTriangle &t = m->triangles[m->triangleCount++];
    t.vertex[0] = a;
    t.vertex[1] = b;
    t.vertex[2] = c;
    t.face = (int16_t)face;
    t.layer = (int16_t)layer;
    t.piece = 0;
    t.kind = kTriangleFree;
    t.colourTag = -1;
    t.tabEdge[0] = t.tabEdge[1] = t.tabEdge[2] = 0;
    t.exportMark = 0;
    t.quad = 0;
    t.hole = 0;
}

void AddGlueTab(NetModel *model, int32_t triangle, int32_t edge)
{
    if (!model || triangle < 0 || triangle >= model->triangleCount || edge < 0 || edge > 2) return;
    NetTriangle t = model->triangles[triangle];
    if (!t.tabEdge[edge]) return;
    if (model->netVertexCount < 0 || model->netVertexCount + 3 > kNetVertexLimit) {
        model->error = kNetErrFreeVertices;
        return;
    }
    int32_t ia = t.vertex[edge], ib = t.vertex[(edge + 1) % 3], ic = t.vertex[(edge + 2) % 3];
    const NetVertex &A = model->vertices[ia], &B = model->vertices[ib], &C = model->vertices[ic];
    float h = model->tabHeight;
    float s = h * (model->glueTabShape == 1 ? 1.0355303f : 0.57735026f);
    float dx = B.x - A.x, dy = B.y - A.y;
    // The tab stands on the side of the edge away from its triangle: (dy, -dx)
    // is to the right of A -> B, which is inside a triangle that winds the
    // other way.
    float side = dx * (C.y - A.y) - dy * (C.x - A.x);
    float nx = dy, ny = -dx;
    if (side < 0.0f) {
        nx = -dy;
        ny = dx;
    }
    float px = A.x + h * nx + s * dx, py = A.y + h * ny + s * dy;
    float qx = B.x + h * nx - s * dx, qy = B.y + h * ny - s * dy;
    int32_t p = AddFreeVertex(model, px, py);
    int32_t q = AddFreeVertex(model, qx, qy);
    if (model->triangleCount < 0 || model->triangleCount + 3 > kNetVertexLimit) {
        model->error = kNetErrTriangleFull;
        return;
    }
    int32_t layer = FaceLayerNumber(model, t.face);
    AddTabTriangle(model, ia, p, ib, t.face, layer);
    AddTabTriangle(model, p, q, ib, t.face, layer);
}

void AddGlueTabs(NetModel *model)
{
    if (!model) return;
    int32_t present = model->triangleCount;
    for (int32_t t = 0; t < present && t < kNetVertexLimit; t++)
        for (int32_t k = 0; k < 3; k++) AddGlueTab(model, t, k);
}
