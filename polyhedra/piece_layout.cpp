/* The pieces of an unfolded net: anchor edges that join small pieces to a
   neighbour, the pieces' turns, and their layout in a row with the row
   breaks and joins of particular solids. Host's thread (inside BuildSolid). */
#include <cmath>

#include "polyhedra/net_model.h"
#include "polyhedra/net_steps.h"
#include "polyhedra/net_topology.h"
#include "polyhedra/piece_geometry.h"
#include "polyhedra/solid_catalogue.h"
#include "polyhedra/unfolding.h"

// Joins, turns and places the pieces of an unfolded net. ChooseAnchorEdges works on the solid's
// cut edges, while the rest moves net vertices by rewriting their records, selected by piece key.
// LayoutNetRows runs the placement in a fixed order: turn, move each piece to the origin, line
// them up, wrap rows, then join pieces edge to edge. Each step reads the positions the one before
// has written, so the steps cannot be swapped.
static const double kPi = 3.141592653589793;

/* Anchors. */

/* The solid edge behind boundary edge k of net face f, and the face across
   it (-1 when there is none). */
static bool OuterFace(const NetModel *m, int32_t f, int32_t k, int32_t *solid, int32_t *edge,
                      int32_t *outer)
{
    int32_t s, c, nb, pe;
    *solid = *edge = *outer = -1;
    if (!NetToSolidCorner(m, f, k, &s, &c)) return false;
    *solid = s;
    *edge = c;
    // Success does not promise a face across the edge: the strategies that need one test outer
    // themselves, while the two that look for a mark need only the solid face and edge.
    if (SolidEdgePartner(m, s, c, &nb, &pe)) *outer = nb;
    return true;
}

bool ChooseAnchorEdge(NetModel *model, int32_t piece)
{
    if (!model || piece < 0 || piece > kNetPieceLimit) return false;
    model->pieceAnchor[piece] = -1;
    // The strategies are tried in this order, and each walks the whole boundary anew until one
    // finds an edge. The number of the one that succeeds is kept in pieceAnchor.
    static const int32_t kStrategies[5] = {5, 1, 2, 3, 4};
    for (int32_t strategy : kStrategies) {
        if (strategy == 5 && !model->anchorByMarkedEdge) continue;
        int32_t f, k;
        // A piece without a boundary edge offers nothing to any strategy, so the search ends here.
        if (!FindPieceBoundaryEdge(model, piece, &f, &k)) return false;
        const int32_t startFace = f, startEdge = k;
        int32_t chosenFace = -1, chosenEdge = -1;
        double smallest = 0.0;
        for (int32_t step = 0; step < 6011; step++) {
            int32_t s, e, outer;
            if (OuterFace(model, f, k, &s, &e, &outer)) {
                bool take = false;
                switch (strategy) {
                case 1: take = outer >= 0 && CountStartMarkedEdges(model, outer) == 2; break;
                case 2:
                    if (outer >= 0) {
                        double l = LongestEdge(model, outer);
                        // This strategy never sets take, because the smallest value is known only
                        // after the full walk. Of equal values the first one met stays.
                        if (chosenFace < 0 || l < smallest) {
                            smallest = l;
                            chosenFace = s;
                            chosenEdge = e;
                        }
                    }
                    break;
                case 3:
                    take = outer >= 0 &&
                           NetNeighbourCount(model, model->faces[outer].placedNetFace) == 1;
                    break;
                case 4: take = EdgeHasMark(model, s, e, kEdgeStartMark); break;
                case 5: take = EdgeHasMark(model, s, e, kEdgeAnchorMark); break;
                }
                if (take) {
                    // The choice is kept as a solid face and edge, the form ClearEdgeCut is given
                    // below, not as the net face of the walk.
                    chosenFace = s;
                    chosenEdge = e;
                    break;
                }
            }
            if (!NextBoundaryEdge(model, &f, &k)) break;
            // The walk is complete once it is back at its start; the step count bounds walks that
            // never return there.
            if (f == startFace && k == startEdge) break;
        }
        if (chosenFace < 0) continue;
        ClearEdgeCut(model, chosenFace, chosenEdge);
        model->pieceAnchor[piece] = strategy;
        return true;
    }
    return false;
}

void ChooseAnchorEdges(NetModel *model)
{
    if (!model) return;
    ComputeFaceGeometry(model);
    for (int32_t p = 0; p <= kNetPieceLimit; p++) {
        int32_t n = model->pieceFaceCount[p];
        // An anchorPieceLimit of 0 therefore leaves all pieces unanchored.
        if (n >= 1 && n <= model->anchorPieceLimit) ChooseAnchorEdge(model, p);
    }
}

/* Moving the pieces. */

void PieceBounds(const NetModel *model, int32_t piece, double *xMin, double *xMax, double *yMin,
                 double *yMax)
{
    *xMin = *xMax = *yMin = *yMax = -2.22;
    // Without a model or a used vertex in the piece all four values stay at -2.22, so the size
    // comes out as 0. BlockBounds recognises empty pieces by this value.
    if (!model) return;
    bool any = false;
    for (int32_t v = 0; v < kNetVertexLimit; v++) {
        if (!model->used[v] || model->pieceKey[v] != piece) continue;
        NetVertexRecord r = GetNetVertexRecord(model, v);
        if (!any) {
            *xMin = *xMax = r.x;
            *yMin = *yMax = r.y;
            any = true;
            continue;
        }
        if (r.x < *xMin) *xMin = r.x;
        if (r.x > *xMax) *xMax = r.x;
        if (r.y < *yMin) *yMin = r.y;
        if (r.y > *yMax) *yMax = r.y;
    }
}

/* Applies (x, y) -> f(x, y) to every used net vertex whose piece key passes. */
template <typename Select, typename Move>
static void MoveVertices(NetModel *m, Select select, Move move)
{
    for (int32_t v = 0; v < kNetVertexLimit; v++) {
        if (!m->used[v] || !select(m->pieceKey[v])) continue;
        // The whole record is read and written back so that only the position changes.
        NetVertexRecord r = GetNetVertexRecord(m, v);
        move(&r.x, &r.y);
        SetNetVertexRecord(m, v, &r);
    }
}

void ShiftPieces(NetModel *model, double dx, double dy, int32_t j, int32_t mode)
{
    if (!model) return;
    for (int32_t v = 0; v < kNetVertexLimit; v++) {
        if (!model->used[v]) continue;
        int32_t k = model->pieceKey[v];
        // Mode 0 moves the later pieces in x and piece j itself in y, which is one step of laying
        // out a row. Mode 1 moves the later pieces in both directions.
        bool moveX = k > j, moveY = mode == 0 ? k == j : (mode == 1 && k > j);
        if (!moveX && !moveY) continue;
        NetVertexRecord r = GetNetVertexRecord(model, v);
        if (moveX) r.x += dx;
        if (moveY) r.y += dy;
        SetNetVertexRecord(model, v, &r);
    }
}

// Carries p to a and q to b by turning, scaling and shifting the piece, never mirroring it. With a
// = 0, b = 2, p = 1 and q = 1 + i the factor is -2i: the piece doubles in size, and q lands on 2.
void JoinPieceAt(NetModel *model, Complex a, Complex b, Complex p, Complex q, int32_t piece)
{
    if (!model) return;
    // The similarity z -> a + r (z - p), with r = (b - a) / (q - p): a
    // degenerate edge on either side leaves the scale and turn at 1.
    Complex r = ComplexMake(1.0, 0.0);
    Complex ab = ComplexSub(b, a), pq = ComplexSub(q, p);
    if (ComplexAbs(ab) > 0.0 && ComplexAbs(pq) > 0.0) r = ComplexDiv(ab, pq);
    MoveVertices(
        model, [&](int32_t k) { return k == piece; },
        [&](double *x, double *y) {
            Complex z = ComplexAdd(a, ComplexMul(r, ComplexSub(ComplexMake(*x, *y), p)));
            *x = z.re;
            *y = z.im;
        });
}

void RotatePieces(NetModel *model)
{
    if (!model) return;
    for (int32_t v = 0; v < kNetVertexLimit; v++) {
        if (!model->used[v]) continue;
        int32_t k = model->pieceKey[v];
        if (k < 0 || k > kNetPieceLimit || model->pieceAngle[k] == 0.0) continue;
        NetVertexRecord r = GetNetVertexRecord(model, v);
        // The turn is about the origin, not the piece's own centre, so the piece also changes
        // place. The angles are not cleared, and a second call would turn the pieces again.
        Complex z = ComplexMul(ComplexMake(r.x, r.y), ComplexCis(model->pieceAngle[k]));
        r.x = z.re;
        r.y = z.im;
        SetNetVertexRecord(model, v, &r);
    }
}

void ComputePieceRotations(NetModel *model, int32_t first, int32_t last)
{
    if (!model) return;
    int32_t mode = model->pieceRotationMode;
    // In these cases neither the angles nor the vertices are touched.
    if (mode == 1 || mode == 2 || last == 19) return;
    for (int32_t p = first; p <= last; p++) {
        if (p < 0 || p > kNetPieceLimit) continue;
        double angle = 0.0;
        CaliperResult calipers;
        switch (mode) {
        case 0:
            PieceMinWidthAngle(model, p, &calipers);
            // The best angle is the direction of the edge the narrowest width stands on. Mode 0
            // brings that edge upright, mode 5 lays it flat and mode 6 sets it at 45 degrees: for
            // a best angle of 0 the turns are pi/2, 0 and pi/4.
            angle = kPi / 2.0 - calipers.bestAngle;
            break;
        case 3:
        // Modes 3 and 4 share this call because PieceOrientationAngle reads the mode itself to
        // choose its hull point.
        case 4: angle = PieceOrientationAngle(model, p); break;
        case 5:
            PieceMinWidthAngle(model, p, &calipers);
            angle = -calipers.bestAngle;
            break;
        case 6:
            PieceMinWidthAngle(model, p, &calipers);
            angle = kPi / 4.0 - calipers.bestAngle;
            break;
        case 7: angle = kPi / 4.0; break;
        default: break;
        }
        model->pieceAngle[p] = angle;
    }
    // Turning waits until the angles are known. It covers every piece with a stored angle, not
    // just first to last.
    RotatePieces(model);
}

/* The layout in a row. */

static double Width(const NetModel *m, int32_t piece)
{
    double x0, x1, y0, y1;
    PieceBounds(m, piece, &x0, &x1, &y0, &y1);
    return x1 - x0;
}

/* The union of the bounds of pieces first..last (those with vertices). */
static void BlockBounds(const NetModel *m, int32_t first, int32_t last, double *x0, double *x1,
                        double *y0, double *y1)
{
    bool any = false;
    *x0 = *x1 = *y0 = *y1 = -2.22;
    for (int32_t p = first; p <= last; p++) {
        double a, b, c, d;
        PieceBounds(m, p, &a, &b, &c, &d);
        // An empty piece reports -2.22 for its bounds, which would stretch the union if it were
        // not passed over.
        if (m->pieceFaceCount[p] <= 0 && a == -2.22 && b == -2.22) continue;
        if (!any) {
            *x0 = a;
            *x1 = b;
            *y0 = c;
            *y1 = d;
            any = true;
            continue;
        }
        *x0 = std::fmin(*x0, a);
        *x1 = std::fmax(*x1, b);
        *y0 = std::fmin(*y0, c);
        *y1 = std::fmax(*y1, d);
    }
}

/* The pieces from `lower` on go under the block of pieces upperFirst ..
   upperLast: lined up with its left edge, 3 % of its height below it. */
static void WrapRowUnder(NetModel *m, int32_t upperFirst, int32_t upperLast, int32_t lower)
{
    double ux0, ux1, uy0, uy1, lx0, lx1, ly0, ly1;
    BlockBounds(m, upperFirst, upperLast, &ux0, &ux1, &uy0, &uy1);
    PieceBounds(m, lower, &lx0, &lx1, &ly0, &ly1);
    // For a block from y = 0 to 10 and a lower piece starting at y = 2 the shift is 10 + 0.3 - 2 =
    // 8.3. Only the box of piece `lower` sets the shift; the later pieces move by the same amount
    // and keep their places beside it.
    double dx = ux0 - lx0, dy = uy1 + 0.03 * (uy1 - uy0) - ly0;
    MoveVertices(
        m, [&](int32_t k) { return k >= lower; },
        [&](double *x, double *y) {
            *x += dx;
            *y += dy;
        });
}

/* The net vertex of piece `piece` at the solid vertex of join-list entry i. */
static Complex JoinPoint(const NetModel *m, int32_t i, int32_t piece)
{
    // The index is checked before the list is read. Entries 2q and 2q + 1 are the two ends of pair
    // q.
    int32_t v = i >= 0 && i < kJoinEdgeListLength
                    ? FindPieceVertexOfSolidVertex(m, m->joinEdges[i], piece)
                    : -1;
    NetVertexRecord r = GetNetVertexRecord(m, v);
    return ComplexMake(r.x, r.y);
}

static Complex Mid(Complex a, Complex b)
{
    return ComplexScale(0.5, ComplexAdd(a, b));
}

/* Piece pb's edge of pair qb starts at the midpoint of piece pa's edge of
   pair qa (a new net vertex there), its own midpoint on that edge's end. */
static void JoinPiecesMid(NetModel *m, int32_t qa, int32_t qb, int32_t pa, int32_t pb)
{
    Complex e0 = JoinPoint(m, 2 * qa, pa), e1 = JoinPoint(m, 2 * qa + 1, pa);
    Complex f0 = JoinPoint(m, 2 * qb, pb), f1 = JoinPoint(m, 2 * qb + 1, pb);
    Complex mid = Mid(e0, e1);
    NetVertexRecord r = {mid.re, mid.im, -1, pa, -1, 1};
    AddNetVertex(m, &r);
    // Half of one edge is laid on half of the other, so the edges end up equally long. With pa's
    // edge from 0 to 4 and pb's edge of length 2, pb doubles in size and its edge runs from 2 to
    // 6.
    JoinPieceAt(m, mid, e1, f0, Mid(f0, f1), pb);
}

/* Piece pb's edge of pair qb onto the second half of piece pa's edge of
   pair qa. */
static void JoinPiecesEnd(NetModel *m, int32_t qa, int32_t qb, int32_t pa, int32_t pb)
{
    Complex e0 = JoinPoint(m, 2 * qa, pa), e1 = JoinPoint(m, 2 * qa + 1, pa);
    Complex f0 = JoinPoint(m, 2 * qb, pb), f1 = JoinPoint(m, 2 * qb + 1, pb);
    // Here the whole edge of pb fills half of pa's, so pb shrinks to half its size when both edges
    // were equally long.
    JoinPieceAt(m, Mid(e0, e1), e1, f0, f1, pb);
}

static void JoinZigzagPieces(NetModel *m)
{
    int32_t id = m->solidId;
    Complex a = JoinPoint(m, 0, 1), b = JoinPoint(m, 1, 1);
    Complex p = JoinPoint(m, 2, 2), q = JoinPoint(m, 3, 2);
    // Half of piece 2's edge covers the whole edge of piece 1: with both 4 long, piece 2 doubles,
    // and its edge reaches 4 beyond b.
    JoinPieceAt(m, a, b, p, Mid(p, q), 2);
    // Each join reads its predecessor's edge where the last join has put it, so the chain must be
    // built in rising piece order.
    JoinPiecesMid(m, 1, 2, 2, 3);
    if (id == 73) {
        JoinPiecesEnd(m, 2, 3, 3, 4);
    } else {
        JoinPiecesMid(m, 2, 3, 3, 4);
        JoinPiecesMid(m, 3, 4, 4, 5);
        JoinPiecesEnd(m, 4, 5, 5, 6);
    }
}

void LayoutNetRows(NetModel *model)
{
    if (!model) return;
    int32_t id = model->solidId;
    int32_t last = model->pieceCount < kNetPieceLimit ? model->pieceCount : kNetPieceLimit;
    int32_t first = 1;
    while (first < last && model->pieceFaceCount[first] <= 0) first++;
    // Nothing to lay out when the net has no pieces.
    if (last < first) return;
    if (IsSphericonSolid(id) || id == 77 || id == 78 || id == 157 || id == 158 ||
        IsCurvedDisplaySolid(id) || IsCurveVariantSolid(id))
        ComputePieceRotations(model, first, last);
    for (int32_t p = first; p <= last; p++) {
        double x0, x1, y0, y1;
        PieceBounds(model, p, &x0, &x1, &y0, &y1);
        // Brings the lower left corner of each box to the origin, undoing the displacement left by
        // turning about the origin. The row below counts on this common start.
        MoveVertices(
            model, [&](int32_t k) { return k == p; },
            [&](double *x, double *y) {
                *x -= x0;
                *y -= y0;
            });
    }
    double H = 0.0;
    for (int32_t p = first; p <= last; p++) {
        double x0, x1, y0, y1;
        PieceBounds(model, p, &x0, &x1, &y0, &y1);
        if (y1 - y0 > H) H = y1 - y0;
    }
    for (int32_t j = first; j <= last; j++) {
        double x0, x1, y0, y1;
        PieceBounds(model, j, &x0, &x1, &y0, &y1);
        double w = x1 - x0;
        // The gap follows the wider of the two neighbours. Widths of 10, 20 and 5 put the pieces
        // at x = 0, 10.6 and 31.2.
        double gap = j < last ? 0.03 * std::fmax(w, Width(model, j + 1)) : 0.03 * w;
        // In y the piece is centred on the tallest one: a height of 4 under H = 8 moves it up by
        // 2.
        ShiftPieces(model, w + gap, H / 2.0 - (y1 - y0) / 2.0, j, 0);
    }
    switch (id) {
    case 179: WrapRowUnder(model, 1, 1, 7); break;
    case 181:
        WrapRowUnder(model, 8, 8, 15);
        // The second call takes the pieces from 15 on along, as they are also at or above 8, and
        // so keeps the third row under the second.
        WrapRowUnder(model, 1, 1, 8);
        break;
    case 173: WrapRowUnder(model, 1, 1, 5); break;
    case 175:
    case 177: WrapRowUnder(model, 1, 1, 4); break;
    case 77: WrapRowUnder(model, 1, 5, 6); break;
    case 78: WrapRowUnder(model, 1, 6, 7); break;
    default: break;
    }
    // Comes last because joining replaces the row positions of the pieces after the first.
    if (id == 73 || id == 74 || id == 154) JoinZigzagPieces(model);
    if (id == 184 || id == 186 || id == 188 || id == 190)
        for (int32_t i = 0; i < 6; i++)
            model->seamVertex[i] =
                FindPieceVertexOfSolidVertex(model, model->joinEdges[i], i < 3 ? 1 : 2);
}
