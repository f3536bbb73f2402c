/* Net piece geometry: hulls of pieces (a Graham scan about the highest
   vertex), rotating calipers for the narrowest width, the orientation angle
   from a chosen hull point to the centre, and triangle bounds. */
#include "polyhedra/piece_geometry.h"

#include <algorithm>
#include <cmath>

#include "polyhedra/net_model.h"
#include "projections/geometry.h"

// Measures the shape of net pieces to find the angle by which each is turned. CollectPieceVertices
// fills a list that ConvexHull sorts and thins. From there PieceOrientationAngle picks one extreme
// node and looks from it to the centre, while PieceMinWidthAngle runs the calipers round the hull.
// All of them share the list's cyclic order and DirectionAngle, which is 0 along +y and grows
// counter-clockwise. FaceTrianglesBounds stands apart and reads the triangles' positions directly.
static const double kTwoPi = 6.283185307179586;
static const double kPi = 3.141592653589793;

double Cross2D(Complex a, Complex b, Complex c)
{
    return (b.re - a.re) * (c.im - a.im) - (b.im - a.im) * (c.re - a.re);
}

// Swapping the arguments of atan2 puts 0 on +y, and the minus sign makes the angle grow
// counter-clockwise: (-1, 0) gives pi/2, (0, -1) gives pi and (1, 0) gives 3 pi/2.
double DirectionAngle(Complex v)
{
    double a = -std::atan2(v.re, v.im);
    return a < 0.0 ? a + kTwoPi : a;
}

static Complex At(const HullList &l, size_t i)
{
    return ComplexMake(l[i].x, l[i].y);
}

static size_t NextOf(const HullList &l, size_t i)
{
    return (i + 1) % l.size();
}

static size_t PrevOf(const HullList &l, size_t i)
{
    return (i + l.size() - 1) % l.size();
}

void CollectPieceVertices(const NetModel *model, int32_t piece, HullList *list)
{
    list->clear();
    if (!model) return;
    // The descending order matters later: the stable sort keeps it among equal keys, and the
    // extreme searches favour the earlier node in a tie.
    for (int32_t v = kNetVertexLimit - 1; v >= 0; v--) {
        if (!model->used[v] || model->pieceKey[v] != piece) continue;
        NetVertexRecord r = GetNetVertexRecord(model, v);
        list->push_back(HullNode{r.x, r.y, v, 0.0f});
    }
}

/* Removes the nodes that turn the wrong way, stepping back after each. */
static void GrahamScan(HullList *l)
{
    // Node 0, the pivot, is a hull point and is never tested for removal; the last node is tested
    // against it through NextOf.
    size_t i = 1;
    while (l->size() >= 3 && i < l->size()) {
        // Zero is included, so nodes in the middle of a straight side go too.
        if (Cross2D(At(*l, i - 1), At(*l, i), At(*l, NextOf(*l, i))) <= 0.0) {
            l->erase(l->begin() + (long)i);
            // With its successor gone, the previous node may now turn the wrong way and has to be
            // tested again.
            i = i > 1 ? i - 1 : 1;
        } else {
            i++;
        }
    }
}

void ConvexHull(HullList *list)
{
    HullList &l = *list;
    // Such short lists also keep their collected order and a key of 0, so a triangle is not sorted
    // counter-clockwise here.
    if (l.size() < 4) return;
    size_t pivot = 0;
    // With the highest node as pivot, the angles to the others lie between pi/2 and 3 pi/2 and
    // cannot wrap past 0. Among exact copies of the top node the last becomes the pivot; the other
    // copies get angle 0 and sort directly behind it, where the next loop removes them.
    for (size_t i = 1; i < l.size(); i++)
        if (l[i].y > l[pivot].y || (l[i].y == l[pivot].y && l[i].x == l[pivot].x)) pivot = i;
    const double px = l[pivot].x, py = l[pivot].y;
    for (size_t i = 0; i < l.size(); i++)
        l[i].key =
            i == pivot ? -999.0f : (float)DirectionAngle(ComplexMake(l[i].x - px, l[i].y - py));
    std::stable_sort(l.begin(), l.end(),
                     [](const HullNode &a, const HullNode &b) { return a.key < b.key; });
    // Duplicates go; of the nodes at one angle only the farthest stays.
    auto distSq = [&](size_t i) {
        double dx = l[i].x - px, dy = l[i].y - py;
        return dx * dx + dy * dy;
    };
    size_t s = 0;
    while (l.size() > 1 && s < l.size()) {
        size_t t = NextOf(l, s);
        if (l[s].x == l[t].x && l[s].y == l[t].y) {
            l.erase(l.begin() + (long)s);
            if (t == 0) break; // the walk went on past the last node
        } else if (l[s].key != l[t].key) {
            // Only distinct keys let the walk advance; after a removal the same place is compared
            // again. Seen from a pivot at (0, 0), the nodes (0, -1) and (0, -3) share the key pi
            // and only (0, -3) stays.
            s++;
        } else if (distSq(t) > distSq(s)) {
            l.erase(l.begin() + (long)s);
        } else {
            l.erase(l.begin() + (long)t);
            if (t < s) s--;
        }
    }
    GrahamScan(list);
}

// The plain mean of the nodes, not the centroid of the area: closely spaced nodes pull it towards
// them.
Complex HullCentre(const HullList &list)
{
    Complex c = ComplexMake(0.0, 0.0);
    if (list.empty()) return c;
    for (const HullNode &n : list) c = ComplexAdd(c, ComplexMake(n.x, n.y));
    return ComplexScale(1.0 / (double)list.size(), c);
}

void HullYExtremes(const HullList &list, int32_t *lowest, int32_t *highest)
{
    *lowest = *highest = list.empty() ? -1 : 0;
    for (size_t i = 1; i < list.size(); i++) {
        // The strict comparisons keep the first of equal nodes, and the pair is -1 for an empty
        // list.
        if (list[i].y < list[(size_t)*lowest].y) *lowest = (int32_t)i;
        if (list[i].y > list[(size_t)*highest].y) *highest = (int32_t)i;
    }
}

/* The walk of the two extreme-point rules: a node replaces the best when it
   is clearly farther, or about as far with a smaller key. */
template <typename Measure>
static int32_t ExtremeNode(const HullList &list, double above, double below, Measure measure)
{
    int32_t best = 0;
    double bestDistance = 0.0, bestKey = 0.0;
    for (size_t i = 0; i < list.size(); i++) {
        double d, k;
        measure(i, &d, &k);
        // With the factors 1.005 and 0.995 and a best of 10, a distance of 10.06 wins outright,
        // 9.96 wins only with a smaller key and 9.94 loses. The best distance may thus shrink from
        // step to step, so the order of the list can affect the result.
        if (d > above * bestDistance || (d > below * bestDistance && k < bestKey)) {
            best = (int32_t)i;
            bestDistance = d;
            bestKey = k;
        }
    }
    return list.empty() ? -1 : best;
}

int32_t FarthestHullPoint(const HullList &list, Complex centre)
{
    return ExtremeNode(list, 1.005, 0.995, [&](size_t i, double *d, double *k) {
        // The distance is taken from the centre, but the deciding angle is that of the point about
        // the origin.
        Complex p = At(list, i);
        *d = ComplexAbs(ComplexSub(p, centre));
        *k = DirectionAngle(p);
    });
}

int32_t ExtremeSolidYHullPoint(const NetModel *model, const HullList &list)
{
    return ExtremeNode(list, 1.01, 0.99, [&](size_t i, double *d, double *k) {
        int32_t v = list[i].id;
        int32_t s = v >= 0 && v < kNetVertexLimit ? model->solidHint[v] : -1;
        Vec3 p = GetSolidVertex(model, s);
        *d = std::fabs(p.y);
        // The deciding key is the angle about the solid's y axis, brought into the same range as
        // DirectionAngle.
        double a = -std::atan2(p.x, p.z);
        *k = a < 0.0 ? a + kTwoPi : a;
    });
}

void RemoveCollinearHullPoints(HullList *list)
{
    HullList &l = *list;
    size_t i = 0;
    while (l.size() >= 3 && i < l.size()) {
        Complex p = At(l, i);
        double before = DirectionAngle(ComplexSub(At(l, PrevOf(l, i)), p));
        double after = DirectionAngle(ComplexSub(p, At(l, NextOf(l, i))));
        // Both angles look backwards along the two edges, so equal values mean that the outline
        // goes straight on, as at (1, 0) between (2, 0) and (0, 0). The index stays after a
        // removal because the next node moves into its place.
        if (before == after)
            l.erase(l.begin() + (long)i);
        else
            i++;
    }
}

static void CaliperStep(const HullList &l, size_t a, size_t b, CaliperResult *r, int32_t side,
                        double angle)
{
    Vec3 pa = Vec3FromXY(l[a].x, l[a].y), pb = Vec3FromXY(l[b].x, l[b].y);
    double D = Vec3Distance(pa, pb);
    if (D > r->diameter) {
        r->diameter = D;
        r->diameterPair[0] = (int32_t)a;
        r->diameterPair[1] = (int32_t)b;
        r->diameterDirection = Normalize2(ComplexSub(At(l, PrevOf(l, a)), At(l, a)));
        r->side = side;
    }
    // The support that has just advanced ends the edge the calipers lie on, so that edge runs from
    // its predecessor to it; the width is measured to the opposite support.
    size_t on = side == 0 ? a : b, measured = side == 0 ? b : a;
    Vec3 foot;
    Vec3 p0 = Vec3FromXY(l[PrevOf(l, on)].x, l[PrevOf(l, on)].y), p1 = Vec3FromXY(l[on].x, l[on].y);
    Vec3 pm = Vec3FromXY(l[measured].x, l[measured].y);
    double w = PointSegmentDistance(p0, p1, pm, &foot, 0);
    // This update comes after the diameter's and also writes side, so a step that improves both is
    // recorded once, by the same side.
    if (w < r->bestWidth || r->bestWidth < 0.0) {
        r->bestWidth = w;
        r->widthPair[0] = (int32_t)a;
        r->widthPair[1] = (int32_t)b;
        r->referenceMeasure = -1.0;
        r->widthDirection = Normalize2(ComplexMake(foot.x - pm.x, foot.y - pm.y));
        r->side = side;
        r->bestAngle = angle;
    }
}

void RotatingCalipers(HullList *list, CaliperResult *result)
{
    CaliperResult &r = *result;
    // The result is filled before the early returns, so an empty list or a single point still
    // leaves angle 0, though with the starting width and a diameter of -1.
    r.widthPair[0] = r.widthPair[1] = r.diameterPair[0] = r.diameterPair[1] = 0;
    r.bestWidth = 99999999999999.0;
    r.diameter = -1.0;
    r.referenceMeasure = -1.0;
    r.widthDirection = r.diameterDirection = ComplexMake(1.0, 0.0);
    r.side = 0;
    r.bestAngle = 0.0;
    if (list->empty()) return;
    RemoveCollinearHullPoints(list);
    const HullList &l = *list;
    bool distinct = false;
    for (size_t i = 1; i < l.size() && !distinct; i++)
        distinct = l[i].x != l[0].x || l[i].y != l[0].y;
    if (!distinct) return; // no width to measure: the angle stays 0
    int32_t lo, hi;
    HullYExtremes(l, &lo, &hi);
    size_t g = (size_t)lo, h = (size_t)hi;
    // The two caliper directions start opposite each other, +x at the lowest node and -x at the
    // highest, and turn together.
    Complex cg = ComplexMake(1.0, 0.0), ch = ComplexMake(-1.0, 0.0);
    double T = 0.0;
    // The calipers make half a turn; a ring of repeated points could stall
    // them, so a few laps of the ring end the loop in any case.
    size_t steps = 4 * l.size() + 16;
    do {
        double tg = DirectionAngle(ComplexSub(At(l, NextOf(l, g)), At(l, g))) - DirectionAngle(cg);
        double th = DirectionAngle(ComplexSub(At(l, NextOf(l, h)), At(l, h))) - DirectionAngle(ch);
        if (tg < 0.0) tg += kTwoPi;
        if (th < 0.0) th += kTwoPi;
        // The smaller turn lays one caliper on its next edge. For a rectangle 2 wide and 1 high
        // the lower one needs no turn, so the first step measures width 1 at angle 0.
        double m = tg < th ? tg : th;
        Complex turn = ComplexCis(m);
        cg = ComplexMul(cg, turn);
        ch = ComplexMul(ch, turn);
        int32_t side;
        if (th > tg) {
            g = NextOf(l, g);
            side = 0;
        } else {
            h = NextOf(l, h);
            side = 1;
        }
        CaliperStep(l, g, h, &r, side, T + m);
        T += m;
    } while (T < kPi && --steps > 0);
}

double PieceOrientationAngle(const NetModel *model, int32_t piece)
{
    HullList list;
    CollectPieceVertices(model, piece, &list);
    // This also covers a null model, for which the collected list is empty, before the model is
    // read below.
    if (list.empty()) return 0.0;
    ConvexHull(&list);
    Complex c = HullCentre(list);
    int32_t chosen = model->pieceRotationMode == 4 ? FarthestHullPoint(list, c)
                                                   : ExtremeSolidYHullPoint(model, list);
    Complex d = ComplexSub(c, At(list, (size_t)chosen));
    // The minus sign turns the direction back onto +y: if the centre lies towards -x, the angle is
    // pi/2 and the piece turns by -pi/2.
    return -DirectionAngle(d);
}

bool PieceMinWidthAngle(const NetModel *model, int32_t piece, CaliperResult *result)
{
    HullList list;
    CollectPieceVertices(model, piece, &list);
    ConvexHull(&list);
    RotatingCalipers(&list, result);
    // True even for an empty piece; the caller then finds angle 0 in the result.
    return true;
}

bool FaceTrianglesBounds(const NetModel *model, int32_t key, int32_t selector, float *xMin,
                         float *xMax, float *yMin, float *yMax)
{
    if (!model) return false;
    bool any = false;
    for (int32_t t = 0; t < model->triangleCount && t < kNetVertexLimit; t++) {
        const NetTriangle &tri = model->triangles[t];
        // A selector other than 0 and 1 filters nothing.
        if (selector == 0 && tri.face != key) continue;
        if (selector == 1 && tri.piece != key) continue;
        for (int32_t k = 0; k < 3; k++) {
            int32_t v = tri.vertex[k];
            if (v < 0 || v >= kNetVertexLimit) continue;
            float x = model->vertices[v].x, y = model->vertices[v].y;
            if (!any) {
                *xMin = *xMax = x;
                *yMin = *yMax = y;
                any = true;
                continue;
            }
            if (x < *xMin) *xMin = x;
            if (x > *xMax) *xMax = x;
            if (y < *yMin) *yMin = y;
            if (y > *yMax) *yMax = y;
        }
    }
    return any;
}
