/* The unfolding of a generated solid: net pieces grown one after another
   from a free face, each neighbouring face turned flat onto the shared edge
   and refused when it would overlap its piece; then the row layout and the
   quad corners of split quadrilaterals. Host's thread (inside BuildSolid). */
#include <cmath>

#include "polyhedra/net_model.h"
#include "polyhedra/net_steps.h"
#include "polyhedra/net_topology.h"
#include "polyhedra/solid_catalogue.h"
#include "polyhedra/unfolding.h"
#include "projections/geometry.h"

// The model's faces array holds solid faces and net faces in the same records: fields such as
// group, placed and edgeFlags belong to the solid face of that index, fields such as netCorner,
// piece and source to the net face of that index. Solid face 7 and net face 7 are in general
// different faces, so keep the two kinds of index apart.
static bool ValidFace(int32_t f)
{
    return f >= 0 && f < kNetFaceLimit;
}

/* The layer slot of a solid face: its group, clamped to the group table. */
static int32_t LayerSlot(const NetModel *m, int32_t face)
{
    // A face of group -1 lands in slot 0, together with group 0 and invalid indices, so the slot
    // cannot tell whether a face has a group.
    int32_t g = ValidFace(face) ? m->faces[face].group : 0;
    if (g < 0) g = 0;
    if (g >= kNetGroupTable) g = kNetGroupTable - 1;
    return g;
}

// Decides by the kind of solid. Ungrouped faces and those of curved export solids may go into any
// piece, a curved display layer into the two pieces its piecePair names, and other faces into the
// piece whose number equals their group. Group numbers must therefore run from 1 without a gap:
// with groups 1 and 3 alone, piece 2 finds no face and UnfoldSolid stops before group 3.
bool FaceAllowedInPiece(const NetModel *model, int32_t face, int32_t n)
{
    if (!model || !ValidFace(face)) return false;
    int32_t group = model->faces[face].group;
    if (group == -1 || IsCurvedExportSolid(model->solidId)) return true;
    if (IsCurvedDisplaySolid(model->solidId)) {
        int32_t g = LayerSlot(model, face);
        return model->piecePair[g][0] == n || model->piecePair[g][1] == n;
    }
    return model->curvedDisplay == 0 && group == n;
}

static int32_t FirstFree(const NetModel *m, int32_t n, bool picked)
{
    // The lowest index wins, so the numbering of the solid's faces decides where each piece
    // starts.
    for (int32_t f = 0; f < m->solidFaceCount && f < kNetFaceLimit; f++) {
        const NetFace &face = m->faces[f];
        if (face.placed || (picked && !face.picked)) continue;
        if (FaceAllowedInPiece(m, f, n)) return f;
    }
    return -1;
}

int32_t FirstFreeFace(const NetModel *model, int32_t n)
{
    return model ? FirstFree(model, n, false) : -1;
}

int32_t FirstFreePickedFace(const NetModel *model, int32_t n)
{
    return model ? FirstFree(model, n, true) : -1;
}

// Lists the edges pass by pass, and within a pass by rising edge number. AttachNeighbourFaces
// tries them in this order, so an early edge can take the room that a later neighbour would have
// needed.
int32_t CandidateEdgeOrder(const NetModel *model, int32_t netFace, int32_t order[10])
{
    for (int32_t i = 0; i < kFaceCornerLimit; i++) order[i] = -1;
    if (!model || !ValidFace(netFace)) return 0;
    const NetFace &f = model->faces[netFace];
    int32_t n = f.netCornerCount < kFaceCornerLimit ? f.netCornerCount : kFaceCornerLimit;
    int32_t s = f.source, count = 0;
    if (IsCurvedExportSolid(model->solidId)) {
        int32_t slot = LayerSlot(model, s);
        // Neighbours in the face's own layer come first, then those in other layers, and edges
        // without a partner are left out. For four edges where edge 1 has no partner and edge 2
        // leads to another layer, the order is 0, 3, 2, -1 and the result is still 4, so callers
        // must skip the -1 entries.
        for (int pass = 0; pass < 2; pass++)
            for (int32_t k = 0; k < n; k++) {
                int32_t nb, pe;
                if (!SolidEdgePartner(model, s, k, &nb, &pe)) continue;
                if ((LayerSlot(model, nb) == slot) == (pass == 0)) order[count++] = k;
            }
        return n;
    }
    // Pass 0 takes the edges marked attach-first, pass 1 the unmarked ones, pass 2 those marked
    // attach-last; an edge with both marks counts as first. With edge 2 marked first and edge 0
    // marked last, a quadrilateral gives 2, 1, 3, 0.
    for (int pass = 0; pass < 3; pass++)
        for (int32_t k = 0; k < n; k++) {
            bool first = EdgeHasMark(model, s, k, kEdgeAttachFirst);
            bool last = !first && EdgeHasMark(model, s, k, kEdgeAttachLast);
            int32_t group = first ? 0 : (last ? 2 : 1);
            if (group == pass) order[count++] = k;
        }
    return n;
}

int32_t PlaceNetFace(NetModel *model, FacePolygon *polygon)
{
    if (!model || !polygon || polygon->count < 3) return -1;
    int32_t ids[kFaceCornerLimit];
    // The piece number travels in the corners' pieceKey; the polygon is taken to carry the same
    // key in each corner, and the first one is read for the whole face.
    int32_t key = polygon->corner[0].pieceKey;
    for (int32_t k = 0; k < polygon->count && k < kFaceCornerLimit; k++) {
        int32_t v = AddNetVertex(model, &polygon->corner[k]);
        if (v < 0) return -1;
        ids[k] = v;
        polygon->netIds[k] = v;
        polygon->corner[k].id = v;
    }
    int32_t f = AddNetFace(model, ids, polygon->count, false, 0);
    if (f < 0) return -1;
    NetFace &face = model->faces[f];
    face.piece = (int16_t)key;
    face.source = polygon->source;
    face.cornerOffset = 0;
    face.tilt = (float)polygon->tilt;
    // pieceCount is the highest piece number placed so far, not a tally of calls.
    if (key > model->pieceCount) model->pieceCount = key;
    if (key >= 0 && key <= kNetPieceLimit) {
        model->pieceFaceCount[key]++;
        model->pieceLastFace[key] = f;
    }
    // Ties the two faces together both ways: source leads from the net face to the solid face,
    // placedNetFace leads back. Setting placed is what keeps FirstFree and AttachNeighbourFaces
    // from using the solid face again.
    if (ValidFace(polygon->source)) {
        NetFace &solid = model->faces[polygon->source];
        solid.placed = 1;
        solid.placedNetFace = f;
        face.netHole = solid.solidHole;
        face.netColourTag = solid.solidColourTag;
    }
    return f;
}

/* Puts corner g of the polygon on corner k of net face a, the corner
   before g along a's edge k (single precision). */
static void AlignToNetEdge(FacePolygon *p, int32_t g, int32_t a, int32_t k, const NetModel *m)
{
    // Neighbouring faces run along their shared edge in opposite directions, which is why the
    // corner before g, not the one after it, goes towards Q. Example: edge (1,0) to (3,0), g at
    // (5,5) and the corner before it at (5,7). The shift gives (1,0) and (1,2), then c = 0 and s =
    // -1 turn the latter onto (3,0). Lengths are not scaled, so the two edges must already match.
    const NetFace &face = m->faces[a];
    int32_t n = face.netCornerCount;
    NetVertexRecord P = GetNetVertexRecord(m, face.netCorner[k]);
    NetVertexRecord Q = GetNetVertexRecord(m, face.netCorner[(k + 1) % n]);
    float px = (float)P.x, py = (float)P.y;
    float tx = px - (float)p->corner[g].x, ty = py - (float)p->corner[g].y;
    for (int32_t i = 0; i < p->count; i++) {
        p->corner[i].x = (float)p->corner[i].x + tx;
        p->corner[i].y = (float)p->corner[i].y + ty;
    }
    int32_t before = (g - 1 + p->count) % p->count;
    float ux = (float)Q.x - px, uy = (float)Q.y - py;
    float wx = (float)p->corner[before].x - px, wy = (float)p->corner[before].y - py;
    Normalize2F(&ux, &uy);
    Normalize2F(&wx, &wy);
    // The turn that takes w onto u.
    float c = ux * wx + uy * wy, s = wx * uy - wy * ux;
    for (int32_t i = 0; i < p->count; i++) {
        float x = (float)p->corner[i].x - px, y = (float)p->corner[i].y - py;
        p->corner[i].x = x * c - y * s + px;
        p->corner[i].y = x * s + y * c + py;
    }
}

void AlignPolygonToEdge(FacePolygon *polygon, int32_t corner, int32_t netFace, int32_t edge,
                        const NetModel *model)
{
    if (!polygon || !model || !ValidFace(netFace) || polygon->count < 3) return;
    if (edge < 0 || edge >= model->faces[netFace].netCornerCount) return;
    AlignToNetEdge(polygon, corner, netFace, edge, model);
    if (PolygonOrientation(polygon) < 0) {
        // Swapping x and y mirrors the polygon in the diagonal, which reverses its orientation but
        // also moves it off the edge, so the alignment has to be done again.
        for (int32_t i = 0; i < polygon->count; i++) {
            double x = polygon->corner[i].x;
            polygon->corner[i].x = polygon->corner[i].y;
            polygon->corner[i].y = x;
        }
        AlignToNetEdge(polygon, corner, netFace, edge, model);
    }
}

/* Overlap of two flat polygons given as corner lists. */
namespace {
// A plain copy of a face's corners in order, closed from the last corner back to the first, so
// that a polygon still being tried and a placed net face go through the same tests.
struct Outline {
    Complex p[kFaceCornerLimit];
    int32_t n;
};

Outline OutlineOfPolygon(const FacePolygon *polygon)
{
    Outline o;
    o.n = polygon->count < kFaceCornerLimit ? polygon->count : kFaceCornerLimit;
    for (int32_t i = 0; i < o.n; i++)
        o.p[i] = ComplexMake(polygon->corner[i].x, polygon->corner[i].y);
    return o;
}

Outline OutlineOfNetFace(const NetModel *m, int32_t f)
{
    Outline o;
    const NetFace &face = m->faces[f];
    o.n = face.netCornerCount < kFaceCornerLimit ? face.netCornerCount : kFaceCornerLimit;
    for (int32_t i = 0; i < o.n; i++) {
        NetVertexRecord r = GetNetVertexRecord(m, face.netCorner[i]);
        o.p[i] = ComplexMake(r.x, r.y);
    }
    return o;
}

/* m lies on the outline (within a hundredth of an edge's length). */
bool NearBoundary(const Outline &o, Complex m)
{
    for (int32_t i = 0; i < o.n; i++) {
        double lengthSq = 0.0;
        // The tolerance grows with the edge: for length 2, lengthSq is 4 and the limit 0.0004, a
        // distance of 0.02.
        double d = PointSegmentDistanceSq2D(o.p[i], o.p[(i + 1) % o.n], m, &lengthSq, 1);
        if (d < 0.0001 * lengthSq) return true;
    }
    return false;
}

/* Even-odd crossing test. */
bool Inside(const Outline &o, Complex m)
{
    bool in = false;
    for (int32_t i = 0, j = o.n - 1; i < o.n; j = i++) {
        Complex a = o.p[j], b = o.p[i];
        // Counting one end as above only when strictly greater makes a corner at the height of m
        // count for one of its two edges, not both. It also leaves out horizontal edges, so the
        // division below cannot be by zero.
        if ((a.im > m.im) != (b.im > m.im)) {
            double x = a.re + (m.im - a.im) * (b.re - a.re) / (b.im - a.im);
            if (m.re < x) in = !in;
        }
    }
    return in;
}

/* A point inside the outline: the centroid of a corner's triangle that
   turns the outline's way and holds no other corner. */
Complex InteriorPoint(const Outline &o)
{
    // Twice the signed area; only its sign matters here, to tell which way the outline runs.
    double area = 0.0;
    for (int32_t i = 0; i < o.n; i++)
        area += o.p[i].re * o.p[(i + 1) % o.n].im - o.p[(i + 1) % o.n].re * o.p[i].im;
    for (int32_t i = 0; i < o.n; i++) {
        Complex a = o.p[(i + o.n - 1) % o.n], b = o.p[i], c = o.p[(i + 1) % o.n];
        double turn = (b.re - a.re) * (c.im - a.im) - (b.im - a.im) * (c.re - a.re);
        // Skips reflex and straight corners, whose triangle lies outside the outline or has no
        // area.
        if (turn * area <= 0.0) continue;
        Complex centroid = ComplexScale(1.0 / 3.0, ComplexAdd3(a, b, c));
        bool clear = true;
        for (int32_t j = 0; j < o.n && clear; j++) {
            if (j == i || j == (i + 1) % o.n || j == (i + o.n - 1) % o.n) continue;
            Outline t;
            t.n = 3;
            t.p[0] = a;
            t.p[1] = b;
            t.p[2] = c;
            if (Inside(t, o.p[j])) clear = false;
        }
        if (clear) return centroid;
    }
    // Reached when no corner qualifies, for instance when the outline has zero area; the mean of
    // the corners then stands in and need not lie inside.
    Complex s = ComplexMake(0.0, 0.0);
    for (int32_t i = 0; i < o.n; i++) s = ComplexAdd(s, o.p[i]);
    return ComplexScale(1.0 / (o.n > 0 ? o.n : 1), s);
}

/* An edge midpoint of `a` lies inside `b`, off b's boundary. */
bool MidpointInside(const Outline &a, const Outline &b)
{
    for (int32_t i = 0; i < a.n; i++) {
        Complex m = ComplexScale(0.5, ComplexAdd(a.p[i], a.p[(i + 1) % a.n]));
        // The boundary check comes first because neighbours in a net share an edge: its midpoint
        // lies on both outlines, and rounding could otherwise make it count as inside.
        if (!NearBoundary(b, m) && Inside(b, m)) return true;
    }
    return false;
}

// Covers what the midpoints miss. For a unit square laid exactly on itself every midpoint is on
// the boundary, but the centroid of a corner's triangle, such as (1/3, 1/3), is inside.
bool InteriorInside(const Outline &a, const Outline &b)
{
    Complex p = InteriorPoint(a);
    return !NearBoundary(b, p) && Inside(b, p);
}
} // namespace

bool FacesOverlap(const FacePolygon *polygon, int32_t netFace, const NetModel *model)
{
    if (!polygon || !model || !ValidFace(netFace)) return false;
    const NetFace &f = model->faces[netFace];
    // A cheap rejection by bounding boxes. The polygon's box is the one OverlapsPiece has just
    // filled in, so a direct caller must set it first; boxes that merely touch go on to the full
    // test.
    if (polygon->xMax < f.xMin || polygon->xMin > f.xMax || polygon->yMax < f.yMin ||
        polygon->yMin > f.yMax)
        return false;
    Outline a = OutlineOfPolygon(polygon), b = OutlineOfNetFace(model, netFace);
    for (int32_t i = 0; i < b.n; i++)
        for (int32_t j = 0; j < a.n; j++)
            if (SegmentsCross2D(b.p[i], b.p[(i + 1) % b.n], a.p[j], a.p[(j + 1) % a.n]) ==
                kSegmentsCross)
                return true;
    // A face inside the other, or exactly on it, crosses no edge: its edge
    // midpoints or an interior point lie inside the other.
    return MidpointInside(b, a) || MidpointInside(a, b) || InteriorInside(a, b) ||
           InteriorInside(b, a);
}

bool OverlapsPiece(FacePolygon *polygon, const NetModel *model)
{
    if (!polygon || !model || model->noOverlapTest || polygon->count <= 0) return false;
    polygon->xMin = polygon->xMax = (float)polygon->corner[0].x;
    polygon->yMin = polygon->yMax = (float)polygon->corner[0].y;
    for (int32_t i = 1; i < polygon->count; i++) {
        float x = (float)polygon->corner[i].x, y = (float)polygon->corner[i].y;
        if (x < polygon->xMin) polygon->xMin = x;
        if (x > polygon->xMax) polygon->xMax = x;
        if (y < polygon->yMin) polygon->yMin = y;
        if (y > polygon->yMax) polygon->yMax = y;
    }
    int32_t key = polygon->corner[0].pieceKey;
    // Faces of other pieces are ignored, since pieces are moved apart later by the row layout.
    for (int32_t f = 0; f < model->netFaceCount && f < kNetFaceLimit; f++)
        if (model->faces[f].piece == key && FacesOverlap(polygon, f, model)) return true;
    return false;
}

/* Flattens solid face d onto edge k of net face a and places it; returns
   the new net face or -1. */
static int32_t TryAttach(NetModel *m, int32_t a, int32_t k, int32_t d, int32_t corner)
{
    FacePolygon polygon;
    FlattenSolidFace(m, d, &polygon, m->faces[a].piece);
    AlignPolygonToEdge(&polygon, corner, a, k, m);
    // The refusal comes before the layer is marked or the face placed, so the solid face stays
    // free for another edge or a later piece.
    if (OverlapsPiece(&polygon, m)) return -1;
    m->groupAllowed[LayerSlot(m, d)] = 1;
    return PlaceNetFace(m, &polygon);
}

int32_t AttachNeighbourFaces(NetModel *model, int32_t netFace, int32_t depth, int32_t n)
{
    if (!model || !ValidFace(netFace)) return 0;
    int32_t s = model->faces[netFace].source;
    if (!ValidFace(s) || s >= model->solidFaceCount || !FaceAllowedInPiece(model, s, n)) return 0;
    int32_t order[kFaceCornerLimit];
    int32_t positions = CandidateEdgeOrder(model, netFace, order);
    int32_t attached = 0;
    for (int32_t i = 0; i < positions; i++) {
        int32_t k = order[i];
        if (k < 0) continue;
        const NetFace &a = model->faces[netFace];
        if (a.netNeighbour[k] >= 0) continue;
        // Turns the net corner number into the solid face's edge number; after PlaceNetFace the
        // offset is 0 and the two agree.
        int32_t j = (k + a.cornerOffset) % a.netCornerCount;
        // A cut flag on either side of the edge is enough to keep the faces apart; the partner's
        // side is checked below.
        if (model->faces[s].edgeFlags[j] & kEdgeCut) continue;
        int32_t d, partner;
        if (!SolidEdgePartner(model, s, j, &d, &partner)) continue;
        const NetFace &solid = model->faces[d];
        if (solid.placed || !FaceAllowedInPiece(model, d, n)) continue;
        if (solid.edgeFlags[partner] & kEdgeCut) continue;
        int32_t slot = LayerSlot(model, d);
        // A layer can be entered from another layer once. After its first face is placed,
        // groupAllowed is set and its further faces join only across edges from their own layer,
        // until the flags are cleared.
        if (slot != LayerSlot(model, s) && model->groupAllowed[slot]) continue;
        int32_t placed = TryAttach(model, netFace, k, d, model->faces[s].solidMatch[j]);
        if (placed < 0) continue;
        attached++;
        model->faces[placed].depth = depth + 1;
        // With depthFirst, the new face's neighbours are attached before the remaining edges of
        // this one are tried; otherwise they wait for the next round in StartNetPiece.
        if (model->depthFirst) attached += AttachNeighbourFaces(model, placed, depth + 1, n);
    }
    return attached;
}

bool StartNetPiece(NetModel *model, int32_t n)
{
    if (!model) return false;
    if (n < 1 || n > kNetPieceLimit) {
        // Running past the limit is an error only if a face is still waiting; otherwise this is
        // the normal end of the loop in UnfoldSolid.
        if (n > kNetPieceLimit && FirstFreeFace(model, n) >= 0) model->error = kNetErrTooManyPieces;
        return false;
    }
    if (IsCurvedDisplaySolid(model->solidId)) {
        // Every piece may show faces that other pieces show too.
        for (int32_t f = 0; f < kNetFaceLimit; f++) {
            model->faces[f].placed = 0;
            model->faces[f].depth = -1;
        }
        for (int32_t g = 0; g < kNetGroupTable; g++) model->groupAllowed[g] = 0;
    }
    int32_t face = -1;
    if (model->edgeEditsPresent) face = FirstFreePickedFace(model, n);
    if (face < 0) face = FirstFreeFace(model, n);
    if (face < 0) return false;
    model->groupAllowed[LayerSlot(model, face)] = 1;
    FacePolygon polygon;
    FlattenSolidFace(model, face, &polygon, n);
    int32_t first = PlaceNetFace(model, &polygon);
    if (first < 0) return false;
    model->faces[first].depth = 0;
    int32_t total = 0;
    // Each round extends the faces of depth d and stops at the first round that attaches nothing.
    // An ungrouped, uncut cube without depthFirst attaches four faces in round 0, the opposite one
    // in round 1 and none in round 2, so total is 5.
    for (int32_t d = 0;; d++) {
        int32_t present = model->netFaceCount, attached = 0;
        for (int32_t j = first; j < present; j++)
            if (model->faces[j].depth == d) attached += AttachNeighbourFaces(model, j, d, n);
        total += attached;
        if (attached == 0) break;
    }
    // The starting face is not in total, so a big piece has at least seven faces.
    if (total > 5) model->bigPieceCount++;
    return true;
}

/* Split quadrilaterals: the first half's fourth net corner is the far
   corner of the half across its edge 2. */
static void LinkQuadCorners(NetModel *m)
{
    for (int32_t s = 0; s < m->solidFaceCount && s < kNetFaceLimit; s++) {
        const NetFace &solid = m->faces[s];
        // extraVertex marks the first half of a split quadrilateral; a half that was not placed
        // has no net face to complete.
        if (solid.extraVertex < 0 || !ValidFace(solid.placedNetFace)) continue;
        NetFace &f = m->faces[solid.placedNetFace];
        if (f.netCornerCount < 3) continue;
        int32_t g = f.netNeighbour[2];
        if (!ValidFace(g)) continue; // no half across: the face stays a triangle
        const NetFace &h = m->faces[g];
        int32_t c = NextNetCorner(m, g, f.netMatch[2]);
        if (c >= 0) f.fourthCorner = h.netCorner[c];
    }
}

void UnfoldSolid(NetModel *model)
{
    if (!model || model->solidFaceCount <= 0) return;
    // Runs over the whole table rather than solidFaceCount, because net faces use the same records
    // and may outnumber the solid's faces.
    for (int32_t f = 0; f < kNetFaceLimit; f++) {
        NetFace &face = model->faces[f];
        face.placed = 0;
        face.depth = -1;
        // A second unfolding (after anchoring) keeps nothing of the first.
        face.placedNetFace = -1;
        face.source = -1;
        face.fourthCorner = -1;
    }
    for (int32_t g = 0; g < kNetGroupTable; g++) model->groupAllowed[g] = 0;
    for (int32_t v = 0; v < kNetVertexLimit; v++) {
        model->used[v] = 0;
        model->solidHint[v] = -1;
        model->netVertexSolid[v] = -1;
    }
    // Pieces are numbered from 1 and the limit itself is a valid number, so these tables need
    // kNetPieceLimit + 1 entries.
    for (int32_t p = 0; p <= kNetPieceLimit; p++) {
        model->pieceAngle[p] = 0.0;
        model->pieceFaceCount[p] = 0;
        model->pieceLastFace[p] = -1;
    }
    model->pieceCount = 0;
    model->bigPieceCount = 0;
    model->freeSlotCursor = 0;
    model->netFaceCount = 0;
    // The first piece that cannot start ends the unfolding, whether no face is left for it, the
    // limit is passed or placing its first face failed.
    for (int32_t n = 1; StartNetPiece(model, n); n++) {}
    // The quad corners and the boundary walks read the net links.
    LinkAllNetFaces(model, model->netFaceCount);
    LayoutNetRows(model);
    LinkQuadCorners(model);
    model->netReady = 1;
}
