/* Net topology: face adjacency on the solid and in the net, edge flags,
   face geometry and the cut strategies. Host's thread only. */
#include "polyhedra/net_topology.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "projections/matrix.h"

// Links a polyhedron's faces across shared edges, on the solid and in the net, and uses those
// links to keep edge flags, measure faces and pick the edges to cut. LinkFaces fills the neighbour
// and matching-corner arrays in the NetModel; SolidEdgePartner reads the solid ones back for the
// flag calls, the centre distances and the cut strategies. LinkSolidFaces therefore has to run
// before these can see across an edge, and it ends by calling ChooseCutEdges itself. The vertex
// use counts gathered while linking drive the two group strategies. Public functions accept a null
// model and then do nothing or return a fallback value.
static bool ValidFace(int32_t f)
{
    return f >= 0 && f < kNetFaceLimit;
}

/* The model's next-corner table: row n holds j mod n. */
static int32_t Successor(const NetModel *m, int32_t n, int32_t k)
{
    if (n <= 0) return -1;
    int32_t j = k + 1;
    // The table serves only small n and columns it really has; larger k, or k below -1, falls
    // through to the modulo, which gives the same answer.
    if (n <= kFaceCornerLimit && j >= 0 && j < kNextCornerColumns) return m->nextCorner[n][j];
    // Adding n before the second modulo keeps the result in 0..n-1, because % keeps the sign of a
    // negative j: with n = 5 and j = -2, -2 % 5 is -2 and the result is 3.
    return ((j % n) + n) % n;
}

int32_t NextNetCorner(const NetModel *model, int32_t face, int32_t k)
{
    if (!model || !ValidFace(face)) return -1;
    return Successor(model, model->faces[face].netCornerCount, k);
}

int32_t NextSolidCorner(const NetModel *model, int32_t face, int32_t k)
{
    if (!model || !ValidFace(face)) return -1;
    return Successor(model, model->faces[face].solidCornerCount, k);
}

int32_t PrevSolidCorner(const NetModel *model, int32_t face, int32_t k)
{
    if (!model || !ValidFace(face)) return -1;
    int32_t n = model->faces[face].solidCornerCount;
    if (n <= 0) return -1;
    return ((k - 1) % n + n) % n;
}

int32_t NextPolygonCorner(const FacePolygon *polygon, int32_t k)
{
    if (!polygon || polygon->count <= 0) return -1;
    return ((k + 1) % polygon->count + polygon->count) % polygon->count;
}

/* Adjacency. */

bool SolidEdgePartner(const NetModel *model, int32_t face, int32_t edge, int32_t *neighbour,
                      int32_t *partnerEdge)
{
    *neighbour = *partnerEdge = -1;
    // Both outputs already hold -1 here, so a caller that ignores the return value still gets no
    // usable index. The output pointers themselves must not be null.
    if (!model || !ValidFace(face) || edge < 0 || edge >= kFaceCornerLimit) return false;
    const NetFace &f = model->faces[face];
    if (edge >= f.solidCornerCount) return false;
    int32_t nb = f.solidNeighbour[edge];
    // The neighbour must be a current solid face, not just a slot inside the array, so a link
    // beyond solidFaceCount counts as no neighbour.
    if (!ValidFace(nb) || nb >= model->solidFaceCount) return false;
    int32_t n = model->faces[nb].solidCornerCount;
    if (n <= 0) return false;
    *neighbour = nb;
    *partnerEdge = ((f.solidMatch[edge] - 1) % n + n) % n;
    // The stored match is the corner where the partner edge ends, so the partner edge starts one
    // corner earlier: match 0 in a five-cornered face gives edge 4.
    return true;
}

namespace {
/* Directed edges of a set of faces, for the link search: each key is (from,
   to) and holds its (face, edge) pairs in face order. */
struct EdgeIndex {
    std::unordered_map<int64_t, std::vector<std::pair<int32_t, int32_t>>> map;
    // The first vertex fills the high half and the second the low half, so (3, 7) and (7, 3) are
    // different keys. The uint32_t cast stops a negative second id from sign-extending into the
    // high half.
    static int64_t Key(int32_t a, int32_t b) { return ((int64_t)a << 32) ^ (uint32_t)b; }
};
} // namespace

/* The shared linking rule: for each face a and unlinked edge c (v0 -> v1),
   every face i (after a, or any other face when `anyOrder`) with an edge
   v1 -> v0 becomes the neighbour; a later match overwrites an earlier one. */
static void LinkFaces(NetModel *m, int32_t first, int32_t n, bool solid, bool anyOrder)
{
    // Works in two passes: index every directed edge of the searched faces, then look up each free
    // edge reversed. A match is written to both faces at once, and only the first free candidate
    // in face order is taken. Callers must reset the links and use counts when they want a fresh
    // start, since this only fills free links and adds to the counts.
    int32_t last = first + n;
    int32_t searchEnd = last;
    EdgeIndex index;
    auto cornerCount = [&](int32_t f) {
        return solid ? m->faces[f].solidCornerCount : m->faces[f].netCornerCount;
    };
    auto corner = [&](int32_t f, int32_t k) {
        return solid ? m->faces[f].solidCorner[k] : m->faces[f].netCorner[k];
    };
    // A range that starts after face 0 must also join faces linked earlier, so the index then
    // begins at face 0 rather than at the range.
    int32_t from = anyOrder ? 0 : first;
    for (int32_t f = from; f < searchEnd; f++) {
        int32_t cn = cornerCount(f);
        for (int32_t k = 0; k < cn && k < kFaceCornerLimit; k++) {
            int32_t a = corner(f, k), b = corner(f, (k + 1) % cn);
            index.map[EdgeIndex::Key(a, b)].push_back({f, k});
        }
    }
    for (int32_t a = first; a < last; a++) {
        NetFace &fa = m->faces[a];
        int32_t na = cornerCount(a);
        for (int32_t c = 0; c < na && c < kFaceCornerLimit; c++) {
            int32_t v0 = corner(a, c);
            if (solid) {
                // The use count is raised before the already-linked test, so a corner counts even
                // when its edge was linked from the other side. Each corner visited adds one, so
                // relinking without zeroing the array would count it twice.
                if (v0 >= 0 && v0 < kNetVertexLimit) m->faceUse[v0]++;
            } else if (v0 >= 0 && v0 < kNetVertexLimit) {
                m->cornerUse[v0]++;
            }
            int32_t &nb = solid ? fa.solidNeighbour[c] : fa.netNeighbour[c];
            // Links are set from both sides, so an edge matched earlier, when its partner was the
            // outer face, is left as it is.
            if (nb != -1) continue;
            int32_t v1 = corner(a, (c + 1) % na);
            auto it = index.map.find(EdgeIndex::Key(v1, v0));
            if (it == index.map.end()) continue;
            /* The first face whose edge runs the other way and is still free:
               where more than two faces meet at an edge they link in pairs,
               each link held from both sides. */
            for (const auto &[i, e] : it->second) {
                // Without anyOrder the lower-numbered faces have already had their turn as the
                // outer face, so only higher ones are tried. Skipping a itself keeps a face from
                // becoming its own neighbour.
                if (i == a || (!anyOrder && i < a)) continue;
                int32_t ni = cornerCount(i);
                // Edge e of face i runs v1 to v0, so v0 sits at its end, corner e + 1. For e = 3
                // in a four-cornered face that is corner 0, and SolidEdgePartner later turns 0
                // back into edge 3.
                int32_t l = (e + 1) % ni; // the corner of i holding v0
                NetFace &fi = m->faces[i];
                if ((solid ? fi.solidNeighbour[e] : fi.netNeighbour[e]) != -1) continue;
                if (solid) {
                    fa.solidNeighbour[c] = i;
                    fa.solidMatch[c] = l;
                    fi.solidNeighbour[e] = a;
                    // Seen from face i the edge starts at v1, which face a holds at corner c + 1;
                    // this makes the link readable the same way from either side.
                    fi.solidMatch[e] = (c + 1) % na;
                } else {
                    fa.netNeighbour[c] = i;
                    fa.netMatch[c] = l;
                    fi.netNeighbour[e] = a;
                    fi.netMatch[e] = (c + 1) % na;
                }
                break;
            }
        }
    }
}

void LinkSolidFaces(NetModel *model)
{
    if (!model) return;
    int32_t n = model->solidFaceCount;
    for (int32_t f = 0; f < n; f++)
        for (int32_t k = 0; k < kFaceCornerLimit; k++)
            model->faces[f].solidNeighbour[k] = model->faces[f].solidMatch[k] = -1;
    // VerticesOfDegree compares these counts for exact equality, so they must start from zero on
    // each relink.
    std::memset(model->faceUse, 0, sizeof model->faceUse);
    LinkFaces(model, 0, n, true, false);
    // Cut selection comes last because the strategies read the neighbours and use counts just
    // built. The edge flags are not reset here, so cuts and marks already set stay and new cuts
    // are added to them.
    ChooseCutEdges(model);
}

void LinkNetFaceRange(NetModel *model, int32_t first, int32_t n)
{
    if (!model || first < 0 || n <= 0) return;
    // Shortens the range to end at the array limit; a start beyond the limit leaves n at zero or
    // below, and no face gets linked.
    if (first + n > kNetFaceLimit) n = kNetFaceLimit - first;
    // Starting at 0 means the range can only link within itself; any other start also searches the
    // faces in front of it.
    LinkFaces(model, first, n, false, first != 0);
}

void LinkAllNetFaces(NetModel *model, int32_t count)
{
    if (!model) return;
    if (count > kNetFaceLimit) count = kNetFaceLimit;
    for (int32_t f = 0; f < count; f++)
        for (int32_t k = 0; k < kFaceCornerLimit; k++)
            model->faces[f].netNeighbour[k] = model->faces[f].netMatch[k] = -1;
    // LinkFaces adds to these counts for each corner in its range, so a full relink has to clear
    // them first, while a later partial range builds on them.
    std::memset(model->cornerUse, 0, sizeof model->cornerUse);
    LinkNetFaceRange(model, 0, count);
}

/* Flags. */

static int32_t *EdgeWord(NetModel *m, int32_t face, int32_t edge)
{
    // The bound is the storage size, not the face's corner count, so this guards the array access
    // and does not prove that the edge exists.
    if (!ValidFace(face) || edge < 0 || edge >= kFaceCornerLimit) return nullptr;
    return &m->faces[face].edgeFlags[edge];
}

static int32_t *PartnerWord(NetModel *m, int32_t face, int32_t edge)
{
    int32_t nb, pe;
    // Null here means a border edge or an unlinked one; the flag calls then change just the edge's
    // own word.
    if (!SolidEdgePartner(m, face, edge, &nb, &pe)) return nullptr;
    return &m->faces[nb].edgeFlags[pe];
}

void ClearEdgeFlags(NetModel *model, int32_t face, int32_t edge, int32_t mask)
{
    if (!model) return;
    if (int32_t *w = EdgeWord(model, face, edge)) *w &= ~mask;
    if (int32_t *w = PartnerWord(model, face, edge)) *w &= ~mask;
}

void SetEdgeFlags(NetModel *model, int32_t face, int32_t edge, int32_t bits)
{
    if (!model) return;
    if (int32_t *w = EdgeWord(model, face, edge)) *w |= bits;
    if (int32_t *w = PartnerWord(model, face, edge)) *w |= bits;
}

void ClearAttachMarks(NetModel *model, int32_t face, int32_t edge)
{
    ClearEdgeFlags(model, face, edge, kEdgeAttachLast | kEdgeAttachFirst);
}

void MarkCut(NetModel *model, int32_t face, int32_t edge)
{
    // The attach marks go first, so an edge marked cut carries neither of them on either side. An
    // attach mark set afterwards is not removed, so the order of calls decides the final state.
    ClearAttachMarks(model, face, edge);
    SetEdgeFlags(model, face, edge, kEdgeCut);
}

bool ClearEdgeCut(NetModel *model, int32_t face, int32_t edge)
{
    if (!model || face < 0 || edge < 0) return false;
    // A true result means only that neither index was negative, not that a cut was there to clear.
    ClearEdgeFlags(model, face, edge, kEdgeCut);
    return true;
}

void SetEditMarks(NetModel *model, int32_t face, int32_t edge, bool start, bool second, bool anchor)
{
    if (!model) return;
    // Writes one side alone, so readers such as EdgeHasMark and CountStartMarkedEdges test both
    // words to find a mark whichever face was edited.
    int32_t *w = EdgeWord(model, face, edge);
    if (!w) return;
    if (start) {
        *w |= kEdgeStartMark;
        model->edgeEditsPresent = 1;
        model->faces[face].picked = 1;
    }
    if (second) *w |= kEdgeSecondMark;
    if (anchor) *w |= kEdgeAnchorMark;
}

bool EdgeHasMark(const NetModel *model, int32_t face, int32_t edge, int32_t bit)
{
    if (!model) return false;
    int32_t nb, pe;
    // Success here also proves face and edge are in range, which the direct indexing below relies
    // on.
    if (!SolidEdgePartner(model, face, edge, &nb, &pe)) return false;
    return (model->faces[face].edgeFlags[edge] & bit) || (model->faces[nb].edgeFlags[pe] & bit);
}

bool EdgeUnmarked(const NetModel *model, int32_t face, int32_t edge)
{
    // An index out of range counts as unmarked, unlike EdgeHasMark, which answers false for it.
    if (!model || !ValidFace(face) || edge < 0 || edge >= kFaceCornerLimit) return true;
    const int32_t marks = kEdgeAttachLast | kEdgeAttachFirst;
    if (model->faces[face].edgeFlags[edge] & marks) return false;
    int32_t nb, pe;
    // An edge without a neighbour is judged by its own word alone.
    if (SolidEdgePartner(model, face, edge, &nb, &pe) && (model->faces[nb].edgeFlags[pe] & marks))
        return false;
    return true;
}

int32_t CountStartMarkedEdges(const NetModel *model, int32_t face)
{
    if (!model || !ValidFace(face)) return 0;
    int32_t count = 0;
    const NetFace &f = model->faces[face];
    for (int32_t k = 0; k < f.solidCornerCount && k < kFaceCornerLimit; k++) {
        int32_t nb, pe;
        if (!SolidEdgePartner(model, face, k, &nb, &pe)) continue;
        const int32_t marks = kEdgeStartMark | kEdgeSecondMark;
        if ((f.edgeFlags[k] & marks) || (model->faces[nb].edgeFlags[pe] & marks)) count++;
    }
    return count;
}

// Finds the first solid face, in index order, that has the two vertices as cyclic neighbours,
// applies the edit there and stops. The other face of the edge gets the cut through its partner
// word but not the start, second or anchor marks. An edit whose vertices share no edge changes
// nothing.
void ApplyEdgeEdit(NetModel *model, const EdgeEdit *edit)
{
    if (!model || !edit) return;
    for (int32_t f = 0; f < model->solidFaceCount; f++) {
        const NetFace &face = model->faces[f];
        int32_t n = face.solidCornerCount;
        for (int32_t j = 0; j < n && j < kFaceCornerLimit; j++) {
            int32_t v = face.solidCorner[j];
            if (v != edit->vertexA && v != edit->vertexB) continue;
            int32_t other = v == edit->vertexA ? edit->vertexB : edit->vertexA;
            int32_t edge = -1;
            // An edge is named by its first corner, so the match forward is edge j and the match
            // backward is j - 1. With corners 7, 3, 9, 4 and the edit (4, 7), j = 0 holds 7, the
            // next corner is 3, the previous is 4, and the edge is 3.
            if (face.solidCorner[(j + 1) % n] == other)
                edge = j;
            else if (face.solidCorner[(j - 1 + n) % n] == other)
                edge = (j - 1 + n) % n;
            if (edge < 0) continue;
            // MarkCut clears this edge's attach marks, so it must come before anything meant to
            // stay on the edge.
            MarkCut(model, f, edge);
            SetEditMarks(model, f, edge, edit->start, edit->second, edit->anchor);
            if (edit->withPrevious) {
                int32_t before = (edge - 1 + n) % n;
                // Both attach marks are cleared first so that the previous edge ends with
                // attach-last alone; any cut already on it is kept.
                ClearAttachMarks(model, f, before);
                SetEdgeFlags(model, f, before, kEdgeAttachLast);
            }
            return;
        }
    }
}

void ApplyEdgeEdits(NetModel *model, const EdgeEdit *edits, int32_t count)
{
    // List order matters: a later edit that cuts an edge removes an attach-last mark which an
    // earlier one put there.
    for (int32_t i = 0; edits && i < count; i++) ApplyEdgeEdit(model, &edits[i]);
}

/* Geometry. */

static Vec3 SolidCornerPoint(const NetModel *m, int32_t face, int32_t k)
{
    return GetSolidVertex(m, m->faces[face].solidCorner[k]);
}

static float AngleBetween(Vec3 a, Vec3 b)
{
    double la = Vec3Length(a), lb = Vec3Length(b);
    // A repeated corner gives a zero-length side; returning 0 avoids the division by zero.
    if (la == 0.0 || lb == 0.0) return 0.0f;
    return (float)AcosClamped(Vec3Dot(a, b) / (la * lb));
}

// The turn is measured at an extreme corner because a polygon cannot be reflex there, so one cross
// product gives the winding even for a concave outline. For (0,0), (1,0), (1,1), (0,1) the chosen
// corner is (1,0), the cross product is -1 * 1 - 0 * 0 = -1, and the result is -1. Fewer than
// three corners, or a straight line at that corner, gives 0.
int32_t PolygonOrientation(const FacePolygon *polygon)
{
    if (!polygon || polygon->count < 3) return 0;
    int32_t n = polygon->count, low = 0;
    for (int32_t k = 1; k < n; k++) {
        const NetVertexRecord &c = polygon->corner[k], &b = polygon->corner[low];
        if (c.y < b.y || (c.y == b.y && c.x > b.x)) low = k;
    }
    const NetVertexRecord &c = polygon->corner[low];
    const NetVertexRecord &p = polygon->corner[(low - 1 + n) % n];
    const NetVertexRecord &q = polygon->corner[(low + 1) % n];
    double cross = (p.x - c.x) * (q.y - c.y) - (p.y - c.y) * (q.x - c.x);
    return cross > 0.0 ? 1 : (cross < 0.0 ? -1 : 0);
}

void FlattenSolidFace(const NetModel *model, int32_t face, FacePolygon *polygon, int32_t pieceKey)
{
    if (!model || !polygon || face < 0 || face >= model->solidFaceCount) return;
    const NetFace &f = model->faces[face];
    Vec3 down{0.0, 0.0, -1.0};
    Vec3 n = f.normal;
    double tilt = Vec3Dot(n, down);
    Mat4 first, second;
    // A normal nearly parallel or opposite to the target gives a poorly defined rotation axis.
    // Above 0.9 the turn therefore goes by way of the x axis: such a normal has an x part of at
    // most about 0.44, so both steps are wide, well-defined turns.
    bool twoSteps = std::fabs(tilt) > 0.9;
    if (twoSteps) {
        MatRotationBetweenSafe(n, Vec3{1.0, 0.0, 0.0}, &first);
        MatRotationBetweenSafe(Vec3{1.0, 0.0, 0.0}, down, &second);
    } else {
        MatRotationBetweenSafe(n, down, &first);
    }
    int32_t count = f.solidCornerCount < kFaceCornerLimit ? f.solidCornerCount : kFaceCornerLimit;
    for (int32_t k = 0; k < count; k++) {
        Vec3 p = Mat3MulVec(&first, SolidCornerPoint(model, face, k));
        // The second rotation continues from where the first left the normal, so the order cannot
        // be swapped; the matrix is filled only in the two-step case.
        if (twoSteps) p = Mat3MulVec(&second, p);
        NetVertexRecord &c = polygon->corner[k];
        // The z value is dropped: once the normal points along z, the corners of a flat face share
        // one z.
        c.x = p.x;
        c.y = p.y;
        c.solidHint = f.solidCorner[k];
        c.pieceKey = pieceKey;
        c.id = -1;
        c.used = 0;
        polygon->netIds[k] = -1;
    }
    // The bounds xMin to yMax are not set here, so a caller that needs them has to compute them.
    polygon->count = count;
    polygon->source = face;
    polygon->tilt = tilt;
}

void ComputeFaceGeometry(NetModel *model)
{
    if (!model) return;
    for (int32_t f = 0; f < model->solidFaceCount; f++) {
        NetFace &face = model->faces[f];
        int32_t n = face.solidCornerCount;
        if (n < 3) {
            // A face with fewer than three corners keeps its old normal, plane and angles; only
            // the orientation is reset.
            face.orientation = 0.0f;
            continue;
        }
        for (int32_t k = 0; k < n; k++) {
            Vec3 c = SolidCornerPoint(model, f, k);
            Vec3 a = Vec3Sub(SolidCornerPoint(model, f, (k - 1 + n) % n), c);
            Vec3 b = Vec3Sub(SolidCornerPoint(model, f, (k + 1) % n), c);
            face.solidAngle[k] = AngleBetween(a, b);
        }
        Vec3 c = SolidCornerPoint(model, f, n - 1);
        Vec3 a = Vec3Normalize(Vec3Sub(SolidCornerPoint(model, f, n - 2), c));
        Vec3 b = Vec3Normalize(Vec3Sub(SolidCornerPoint(model, f, 0), c));
        // Taken from the two sides at the last corner, so its direction depends on whether that
        // corner is convex or reflex. The winding test below removes this dependence.
        Vec3 normal = Vec3Normalize(Vec3Cross(a, b));
        double side = Vec3Dot(normal, SolidCornerPoint(model, f, 0));
        // Tells whether the raw normal points away from the origin (1) or toward it (-1). It is
        // read before the flip below and is not updated by it.
        face.orientation = side > 0.0 ? 1.0f : (side < 0.0 ? -1.0f : 0.0f);
        if (Vec3Length(normal) == 0.0) face.orientation = 0.0f;
        // Must be stored before flattening, because FlattenSolidFace reads the normal from the
        // face.
        face.normal = normal;
        FacePolygon polygon;
        FlattenSolidFace(model, f, &polygon, 0);
        // A negative winding means the raw normal disagrees with the corner order, as happens when
        // the last corner is convex; negating it gives a normal tied to the winding alone.
        if (PolygonOrientation(&polygon) < 0) face.normal = Vec3Scale(-1.0, normal);
        Vec3 p0 = SolidCornerPoint(model, f, 0);
        face.plane[0] = face.normal.x;
        face.plane[1] = face.normal.y;
        face.plane[2] = face.normal.z;
        // Set after the flip so that normal and offset agree: a point p of the face satisfies
        // normal . p + plane[3] = 0.
        face.plane[3] = -Vec3Dot(face.normal, p0);
    }
}

void ComputeNetFaceAngles(NetModel *model)
{
    if (!model) return;
    for (int32_t f = 0; f < model->netFaceCount && f < kNetFaceLimit; f++) {
        NetFace &face = model->faces[f];
        int32_t n = face.netCornerCount;
        for (int32_t k = 0; k < n && k < kFaceCornerLimit; k++) {
            double cx = 0, cy = 0, px = 0, py = 0, qx = 0, qy = 0;
            GetNetVertex2D(model, face.netCorner[k], &cx, &cy);
            GetNetVertex2D(model, face.netCorner[(k - 1 + n) % n], &px, &py);
            GetNetVertex2D(model, face.netCorner[(k + 1) % n], &qx, &qy);
            Vec3 a{px - cx, py - cy, 0.0}, b{qx - cx, qy - cy, 0.0};
            face.netAngle[k] = AngleBetween(a, b);
            double lb = Vec3Length(b);
            // The angle between edge k and the +y axis, from the edge's direction: an edge of (3,
            // 4) gives the arc cosine of 4 / 5. An edge of (-3, 4) gives the same value, so left
            // and right are not told apart.
            face.edgeAngle[k] = lb > 0.0 ? (float)AcosClamped(b.y / lb) : 0.0f;
        }
    }
}

double EdgeLength3D(const NetModel *model, int32_t face, int32_t edge)
{
    if (!model || !ValidFace(face)) return 0.0;
    int32_t n = model->faces[face].solidCornerCount;
    if (n <= 0 || edge < 0 || edge >= n) return 0.0;
    return Vec3Distance(SolidCornerPoint(model, face, edge),
                        SolidCornerPoint(model, face, (edge + 1) % n));
}

double LongestEdge(const NetModel *model, int32_t face)
{
    // An invalid face yields 1, but a valid face with no corners or only zero-length edges yields
    // 0, which matters to a caller that divides by the result.
    if (!model || !ValidFace(face)) return 1.0;
    double best = 0.0;
    for (int32_t k = 0; k < model->faces[face].solidCornerCount; k++) {
        double l = EdgeLength3D(model, face, k);
        if (l > best) best = l;
    }
    return best;
}

// The plain average of the corners, not the area centroid; a face without corners gives the origin
// instead of dividing by zero.
static Vec3 FaceMean(const NetModel *m, int32_t face)
{
    Vec3 s{0.0, 0.0, 0.0};
    int32_t n = m->faces[face].solidCornerCount;
    for (int32_t k = 0; k < n; k++) s = Vec3Add(s, SolidCornerPoint(m, face, k));
    return n > 0 ? Vec3Scale(1.0 / n, s) : s;
}

double CentreDistanceAcross(const NetModel *model, int32_t face, int32_t edge)
{
    int32_t nb, pe;
    if (!model || !SolidEdgePartner(model, face, edge, &nb, &pe)) return 0.0;
    return Vec3Distance(FaceMean(model, face), FaceMean(model, nb));
}

int32_t MaxSolidVertexId(const NetModel *model)
{
    if (!model) return -1;
    int32_t best = -1;
    for (int32_t f = 0; f < model->solidFaceCount; f++)
        for (int32_t k = 0; k < model->faces[f].solidCornerCount; k++)
            if (model->faces[f].solidCorner[k] > best) best = model->faces[f].solidCorner[k];
    return best;
}

/* Cut strategies. */

static int32_t NeighbourAcross(const NetModel *m, int32_t face, int32_t edge)
{
    int32_t nb, pe;
    return SolidEdgePartner(m, face, edge, &nb, &pe) ? nb : -1;
}

void CutRowBoundaries(NetModel *model, int32_t face, bool strict)
{
    if (!model || !ValidFace(face)) return;
    const NetFace &f = model->faces[face];
    for (int32_t k = 0; k < f.solidCornerCount; k++) {
        int32_t nb = NeighbourAcross(model, face, k);
        if (nb < 0) continue;
        int32_t d = std::abs(model->faces[nb].rowKey - f.rowKey);
        // With row keys 4 and 5 the strict form cuts and the loose form does not; keys 4 and 6 are
        // cut by both.
        if (strict ? d != 0 : d > 1) MarkCut(model, face, k);
    }
}

static void CutRows(NetModel *m, int32_t limit)
{
    for (int32_t f = 0; f < m->solidFaceCount; f++) {
        const NetFace &face = m->faces[f];
        // Row-boundary faces use the loose rule whatever the limit. With limit 3, keys 2 and 5
        // stay joined between two ordinary faces but are cut if either one is a boundary face,
        // since each edge is looked at from both sides.
        if (face.rowBoundary) {
            CutRowBoundaries(m, f, false);
            continue;
        }
        for (int32_t k = 0; k < face.solidCornerCount; k++) {
            int32_t nb = NeighbourAcross(m, f, k);
            if (nb < 0) continue;
            int32_t a = face.rowKey, b = m->faces[nb].rowKey;
            // The outside key is a marker, not a row number, so a difference taken with it would
            // mean nothing.
            if (a == kRowKeyOutside || b == kRowKeyOutside) continue;
            if (std::abs(a - b) > limit) MarkCut(m, f, k);
        }
    }
}

static void CutByCentreDistance(NetModel *m)
{
    for (int32_t f = 0; f < m->solidFaceCount; f++) {
        const NetFace &face = m->faces[f];
        int32_t n = face.solidCornerCount, same = 0;
        double lo = 0, hi = 0, d[kFaceCornerLimit];
        bool any = false;
        for (int32_t k = 0; k < n; k++) {
            int32_t nb = NeighbourAcross(m, f, k);
            // Real distances are never negative, so -1 marks an edge without a neighbour for the
            // cutting loop.
            d[k] = -1.0;
            if (nb < 0) continue;
            if (m->faces[nb].rowKey == face.rowKey) same++;
            d[k] = CentreDistanceAcross(m, f, k);
            if (!any || d[k] < lo) lo = d[k];
            if (!any || d[k] > hi) hi = d[k];
            any = true;
        }
        // Leaves the face alone when all its edges, or all but one, lead to faces of its own row.
        if (!any || same >= n - 1) continue;
        // Cuts the edges on the far side of the midpoint: distances 1, 1, 2, 2 give 1.5 and cut
        // the last two. When all distances are equal none exceeds the midpoint, and nothing is
        // cut.
        double mid = (lo + hi) / 2.0;
        for (int32_t k = 0; k < n; k++)
            if (d[k] >= 0.0 && d[k] > mid) MarkCut(m, f, k);
    }
}

static void CutShortestEdges(NetModel *m, bool longFacesOnly)
{
    for (int32_t f = 0; f < m->solidFaceCount; f++) {
        const NetFace &face = m->faces[f];
        int32_t n = face.solidCornerCount;
        if (n <= 0) continue;
        int32_t shortest = 0;
        double lo = EdgeLength3D(m, f, 0), hi = lo;
        for (int32_t k = 1; k < n; k++) {
            double l = EdgeLength3D(m, f, k);
            // The strict comparison keeps the lowest-numbered edge when several are equally short.
            if (l < lo) {
                lo = l;
                shortest = k;
            }
            if (l > hi) hi = l;
        }
        // Edges of 1 and 3 are skipped because 3 < 4, while 1 and 4 pass. The test comes before
        // the boundary case, so it filters those faces too.
        if (longFacesOnly && hi < 4.0 * lo) continue;
        if (face.rowBoundary) {
            CutRowBoundaries(m, f, true);
            continue;
        }
        int32_t nb = NeighbourAcross(m, f, shortest);
        // The shortest edge is cut only where it leads into another row; inside one row the faces
        // stay joined.
        if (nb >= 0 && m->faces[nb].rowKey != face.rowKey) MarkCut(m, f, shortest);
    }
}

// Works from the first three corners instead of the stored normal, so CutFolds does not need
// ComputeFaceGeometry to have run first.
static Vec3 PlaneNormal3(const NetModel *m, int32_t face)
{
    Vec3 a = SolidCornerPoint(m, face, 0), b = SolidCornerPoint(m, face, 1),
         c = SolidCornerPoint(m, face, 2);
    return Vec3Normalize(Vec3Cross(Vec3Sub(b, a), Vec3Sub(c, a)));
}

static void CutFolds(NetModel *m)
{
    for (int32_t f = 0; f < m->solidFaceCount; f++) {
        int32_t n = m->faces[f].solidCornerCount;
        if (n < 3) continue;
        double lo = EdgeLength3D(m, f, 0), hi = lo;
        for (int32_t k = 1; k < n; k++) {
            double l = EdgeLength3D(m, f, k);
            if (l < lo) lo = l;
            if (l > hi) hi = l;
        }
        if (hi < 4.0 * lo) continue;
        Vec3 nf = PlaneNormal3(m, f);
        // The dot product of two unit normals is at most 1, so 2 lets the first neighbour win.
        // Lower values mean a sharper fold, since coplanar faces of shared winding give 1, and
        // ties keep the lower edge.
        double best = 2.0;
        int32_t edge = -1;
        for (int32_t k = 0; k < n; k++) {
            int32_t nb = NeighbourAcross(m, f, k);
            if (nb < 0 || m->faces[nb].solidCornerCount < 3) continue;
            double dot = Vec3Dot(nf, PlaneNormal3(m, nb));
            if (dot < best) {
                best = dot;
                edge = k;
            }
        }
        if (edge >= 0) MarkCut(m, f, edge);
    }
}

void ChooseCutEdges(NetModel *model)
{
    if (!model) return;
    switch (model->cutMode) {
    case kCutRows: CutRows(model, 1); break;
    case kCutRowsWide: CutRows(model, 3); break;
    case kCutCentreDistance: CutByCentreDistance(model); break;
    case kCutShortestEdge: CutShortestEdges(model, false); break;
    case kCutShortestLongFaces: CutShortestEdges(model, true); break;
    case kCutFold: CutFolds(model); break;
    case kCutPairFaceGroups: PairFaceGroups(model); break;
    case kCutPentagonGroups: NumberFacesByPentagon(model); break;
    // The two none modes and any unlisted value leave the flags as they stand.
    default: break;
    }
}

/* The vertices used by exactly `uses` faces, in id order, at most `limit`. */
static int32_t VerticesOfDegree(const NetModel *m, int32_t uses, int32_t limit, int32_t *out)
{
    // Relies on faceUse, so LinkSolidFaces must have counted the faces of the current solid.
    int32_t count = 0, top = MaxSolidVertexId(m);
    for (int32_t v = 0; v <= top && v < kNetVertexLimit && count < limit; v++)
        if (m->faceUse[v] == uses) out[count++] = v;
    return count;
}

static bool FaceHasCorner(const NetFace &f, int32_t v)
{
    for (int32_t k = 0; k < f.solidCornerCount; k++)
        if (f.solidCorner[k] == v) return true;
    return false;
}

void NumberFacesByPentagon(NetModel *model)
{
    if (!model) return;
    int32_t pent[12];
    // Only the first twelve such vertices are numbered. A face touching two of them keeps the
    // later number, and a face touching none keeps whatever group it had.
    int32_t np = VerticesOfDegree(model, 5, 12, pent);
    for (int32_t k = 0; k < np; k++)
        for (int32_t f = 0; f < model->solidFaceCount; f++)
            if (FaceHasCorner(model->faces[f], pent[k])) model->faces[f].group = (int16_t)(k + 1);
}

/* One step of a seam walk: crosses face f's edge e; returns the face reached
   and its partner edge in *edge (-1 when there is no neighbour). */
static int32_t CrossEdge(const NetModel *m, int32_t f, int32_t e, int32_t *edge)
{
    int32_t nb, pe;
    if (!SolidEdgePartner(m, f, e, &nb, &pe)) return -1;
    *edge = pe;
    return nb;
}

// Runs in stages: tag the faces around each three-face vertex as one group, find which groups
// touch, pair them greedily, write the pair numbers, then cut one seam per pair. It needs the
// neighbours and use counts from LinkSolidFaces, and it overwrites the model's face tags, which
// serve as its group lookup.
void PairFaceGroups(NetModel *model)
{
    if (!model) return;
    const int32_t kGroups = 20, kPents = 12, kList = 20;
    int32_t centre[kGroups], pent[kPents];
    int32_t ng = VerticesOfDegree(model, 3, kGroups, centre);
    int32_t np = VerticesOfDegree(model, 5, kPents, pent);
    // Tags must start at -1, because that value later means a face belongs to no group.
    FillFaceTags(model, -1);
    int32_t lists[kGroups][kList];
    int32_t listLength[kGroups] = {};
    for (auto &l : lists)
        for (int32_t &x : l) x = -1;
    int32_t nf = model->solidFaceCount;
    for (int32_t j = 0; j < ng; j++)
        for (int32_t f = 0; f < nf; f++) {
            const NetFace &face = model->faces[f];
            if (!FaceHasCorner(face, centre[j])) continue;
            SetFaceTag(model, f, j);
            for (int32_t k = 0; k < face.solidCornerCount; k++)
                for (int32_t p = 0; p < np; p++)
                    if (face.solidCorner[k] == pent[p] && listLength[j] < kList)
                        lists[j][listLength[j]++] = p;
        }
    bool adjacent[kGroups][kGroups] = {};
    for (int32_t f = 0; f < nf; f++) {
        int32_t a = GetFaceTag(model, f);
        if (a < 0) continue;
        for (int32_t k = 0; k < model->faces[f].solidCornerCount; k++) {
            int32_t nb = NeighbourAcross(model, f, k);
            int32_t b = nb >= 0 ? GetFaceTag(model, nb) : -1;
            if (b >= 0 && b != a) adjacent[a][b] = adjacent[b][a] = true;
        }
    }
    int32_t pairOf[kGroups];
    bool paired[kGroups] = {};
    int32_t use[kPents] = {};
    for (int32_t &p : pairOf) p = -1;
    // A group's score is the highest use count among its five-face vertices. If the pairs so far
    // give use 2 to vertex 0 and use 1 to vertex 3, a group listing {0, 4, 5} scores 2 and beats
    // {3, 4, 6} with 1.
    auto score = [&](int32_t g) {
        int32_t best = 0;
        for (int32_t i = 0; i < listLength[g]; i++)
            if (use[lists[g][i]] > best) best = use[lists[g][i]];
        return best;
    };
    for (int32_t c = 0;; c++) {
        int32_t g = -1;
        // Prefers the lowest unpaired group that touches a paired one, so pairing spreads outward
        // from the first pair. The fallback below serves the first round, or an area not connected
        // to any pair.
        for (int32_t j = 0; j < ng && g < 0; j++) {
            if (paired[j]) continue;
            for (int32_t i = 0; i < ng; i++)
                if (paired[i] && adjacent[j][i]) {
                    g = j;
                    break;
                }
        }
        for (int32_t j = 0; j < ng && g < 0; j++)
            if (!paired[j]) g = j;
        if (g < 0) break;
        // Starting at -1 lets a candidate with score 0 win, which the first round needs; equal
        // scores keep the lower group.
        int32_t partner = -1, best = -1;
        for (int32_t j = 0; j < ng; j++) {
            if (j == g || paired[j] || !adjacent[g][j]) continue;
            int32_t s = score(j);
            if (s > best) {
                best = s;
                partner = j;
            }
        }
        // A group with no free neighbour ends the pairing altogether, so it and the groups still
        // open get face group 0.
        if (partner < 0) break;
        pairOf[g] = pairOf[partner] = c;
        paired[g] = paired[partner] = true;
        for (int32_t i = 0; i < listLength[g]; i++) use[lists[g][i]]++;
        for (int32_t i = 0; i < listLength[partner]; i++) use[lists[partner][i]]++;
    }
    for (int32_t f = 0; f < nf; f++) {
        int32_t t = GetFaceTag(model, f);
        model->faces[f].group = (int16_t)(t >= 0 && pairOf[t] >= 0 ? pairOf[t] + 1 : 0);
    }
    // One seam of three cuts per pair.
    bool done[kGroups] = {};
    for (int32_t a = 0; a < nf; a++) {
        int32_t t = GetFaceTag(model, a);
        if (t < 0) continue;
        int32_t n = pairOf[t];
        if (n < 0 || done[n]) continue;
        int32_t corners = model->faces[a].solidCornerCount;
        int32_t i = -1;
        for (int32_t k = 0; k < corners && i < 0; k++) {
            int32_t nb = NeighbourAcross(model, a, k);
            if (nb < 0) continue;
            int32_t tb = GetFaceTag(model, nb);
            // Looks for the edge where this face meets the other group of its pair. A face without
            // one is passed over, and done stays clear so another face of the pair can supply the
            // seam.
            if (tb != t && tb >= 0 && pairOf[tb] == n) i = k;
        }
        if (i < 0) continue;
        MarkCut(model, a, i);
        done[n] = true;
        // Tries the edge after the border edge, then the one before it, and follows the first that
        // leads to a face of the same group. The same sign is used for every later step, so the
        // two directions are mirror images.
        for (int32_t dir : {1, -1}) {
            int32_t e = ((i + dir) % corners + corners) % corners;
            int32_t nb = NeighbourAcross(model, a, e);
            if (nb < 0 || GetFaceTag(model, nb) != t) continue;
            MarkCut(model, a, e);
            int32_t eb, ec;
            int32_t b = CrossEdge(model, a, e, &eb);
            if (b < 0) break;
            int32_t nbc = model->faces[b].solidCornerCount;
            // Steps to the neighbouring edge of b and crosses it uncut, which turns around the
            // corner shared by edges i and e of face a.
            int32_t c = CrossEdge(model, b, ((eb + dir) % nbc + nbc) % nbc, &ec);
            if (c < 0) break;
            int32_t ncc = model->faces[c].solidCornerCount;
            // The third cut lies two edges past the entry edge of c, in the walking direction.
            // With four corners, entry edge 3 going forward gives (3 + 2) % 4 = 1, and entry edge
            // 1 going backward gives -1, wrapped to 3.
            MarkCut(model, c, ((ec + 2 * dir) % ncc + ncc) % ncc);
            break;
        }
    }
}
