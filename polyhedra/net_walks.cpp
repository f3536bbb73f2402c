/* Walks and lookups on a net: the boundary of a piece edge by edge, the
   solid vertex behind a net vertex and the net vertex of a solid vertex in
   a piece. They only read the model. */
#include <cmath>

#include "polyhedra/net_model.h"
#include "polyhedra/net_steps.h"
#include "polyhedra/net_topology.h"
#include "polyhedra/unfolding.h"

// Answers questions about a net's connections by scanning its face table. A boundary walk begins
// with FindPieceBoundaryEdge and goes on with NextBoundaryEdge until the starting face and edge
// come back; the caller makes that comparison. The vertex lookups translate between net and solid
// through NetToSolidCorner and return -1 when they find nothing.
static bool ValidFace(int32_t f)
{
    return f >= 0 && f < kNetFaceLimit;
}

bool NearlyEqual(double a, double b)
{
    return std::fabs(a - b) < 0.0025;
}

int32_t NetNeighbourCount(const NetModel *model, int32_t netFace)
{
    if (!model || !ValidFace(netFace)) return 0;
    const NetFace &f = model->faces[netFace];
    int32_t n = 0;
    // Counts joined edges, not distinct faces.
    for (int32_t k = 0; k < f.netCornerCount && k < kFaceCornerLimit; k++)
        if (f.netNeighbour[k] >= 0) n++;
    return n;
}

bool FindPieceBoundaryEdge(const NetModel *model, int32_t piece, int32_t *face, int32_t *edge)
{
    *face = *edge = -1;
    if (!model) return false;
    for (int32_t f = 0; f < model->netFaceCount && f < kNetFaceLimit; f++) {
        const NetFace &nf = model->faces[f];
        if (nf.piece != piece) continue;
        for (int32_t k = 0; k < nf.netCornerCount && k < kFaceCornerLimit; k++)
            if (nf.netNeighbour[k] < 0) {
                *face = f;
                *edge = k;
                return true;
            }
    }
    return false;
}

bool NextBoundaryEdge(const NetModel *model, int32_t *face, int32_t *edge)
{
    // The outputs change only on success, so after a false result they still name the edge the
    // walk stood on.
    if (!model || !ValidFace(*face)) return false;
    int32_t f = *face;
    int32_t k = NextNetCorner(model, f, *edge);
    // Round the corner's vertex: a vertex has fewer faces than the net.
    for (int32_t crossings = 0; crossings <= kNetFaceLimit; crossings++) {
        if (k < 0) return false;
        const NetFace &nf = model->faces[f];
        int32_t g = nf.netNeighbour[k];
        if (g < 0) {
            *face = f;
            *edge = k;
            return true;
        }
        if (!ValidFace(g)) return false;
        // The matched corner is itself the next edge to test, with no step to the following
        // corner. It must be read before f changes, as it belongs to the face being left.
        k = nf.netMatch[k];
        f = g;
        if (k < 0 || k >= model->faces[f].netCornerCount) return false;
    }
    return false;
}

int32_t SolidVertexOfNetVertex(const NetModel *model, int32_t v)
{
    if (!model || v < 0 || v >= kNetVertexLimit || !model->used[v]) return -1;
    // A stored hint saves the search through the faces.
    if (model->solidHint[v] >= 0) return model->solidHint[v];
    for (int32_t f = 0; f < model->netFaceCount && f < kNetFaceLimit; f++) {
        const NetFace &nf = model->faces[f];
        for (int32_t k = 0; k < nf.netCornerCount && k < kFaceCornerLimit; k++) {
            if (nf.netCorner[k] != v) continue;
            int32_t s, c;
            // The first face corner that uses v decides; if it has no solid counterpart, no other
            // face is tried.
            if (!NetToSolidCorner(model, f, k, &s, &c)) return -1;
            return model->faces[s].solidCorner[c];
        }
    }
    return -1;
}

int32_t FindPieceVertexOfSolidVertex(const NetModel *model, int32_t solidVertex, int32_t key)
{
    if (!model || solidVertex < 0) return -1;
    for (int32_t f = 0; f < model->netFaceCount && f < kNetFaceLimit; f++) {
        const NetFace &nf = model->faces[f];
        if (nf.piece != key) continue;
        for (int32_t k = 0; k < nf.netCornerCount && k < kFaceCornerLimit; k++) {
            int32_t s, c;
            if (!NetToSolidCorner(model, f, k, &s, &c)) continue;
            // A solid vertex can occur at several net vertices of one piece; the first in face and
            // corner order is returned.
            if (model->faces[s].solidCorner[c] == solidVertex) return nf.netCorner[k];
        }
    }
    return -1;
}
