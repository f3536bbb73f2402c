// Piece geometry: hulls against gift wrapping, the calipers' narrowest width
// against a scan over the hull's edge directions, the orientation rules,
// the pieces' turns, and the per-face export layout.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "base/allocation.h"
#include "polyhedra/face_export_layout.h"
#include "polyhedra/net_steps.h"
#include "polyhedra/net_topology.h"
#include "polyhedra/piece_geometry.h"
#include "polyhedra/unfolding.h"
#include "projections/output_modes.h"
#include "stored_nets.h"

namespace {

HullList ListOf(const std::vector<Pt> &points)
{
    // The third field of a node is the point's index in the input, so a node can be matched to its
    // point after the list has been reordered or shortened.
    HullList l;
    for (size_t i = 0; i < points.size(); i++)
        l.push_back(HullNode{points[i].x, points[i].y, (int32_t)i, 0.0f});
    return l;
}

// Gift wrapping: the hull's corners (no point inside an edge).
std::set<std::pair<double, double>> GiftWrap(const std::vector<Pt> &p)
{
    std::set<std::pair<double, double>> hull;
    // The walk starts at the leftmost point, the lowest one on a tie, because that point is sure
    // to be a corner. The strict comparison keeps the first index of a repeated point. Equal
    // points further down don't replace next either, so the walk comes back to this same index and
    // stops.
    size_t start = 0;
    for (size_t i = 1; i < p.size(); i++)
        if (p[i].x < p[start].x || (p[i].x == p[start].x && p[i].y < p[start].y)) start = i;
    size_t at = start;
    do {
        hull.insert({p[at].x, p[at].y});
        // Some index other than at is needed to begin with, so p must hold two points or more. If
        // this first candidate lies on p[at] itself, both c and dn are 0 and the first point that
        // lies elsewhere replaces it.
        size_t next = at == 0 ? 1 : 0;
        for (size_t i = 0; i < p.size(); i++) {
            double c = Cross(p[at], p[next], p[i]);
            double dn = std::hypot(p[next].x - p[at].x, p[next].y - p[at].y);
            double di = std::hypot(p[i].x - p[at].x, p[i].y - p[at].y);
            // A negative c puts p[i] to the right of the line from p[at] to p[next]. Taking such
            // points until none is left makes the walk counter-clockwise. On a tie the farther
            // point wins, which skips points inside an edge.
            if (c < 0.0 || (c == 0.0 && di > dn)) next = i;
        }
        at = next;
    } while (at != start && hull.size() <= p.size());
    return hull;
}

// Random point sets on a coarse grid: repeated and collinear points come up.
std::vector<Pt> RandomPoints(std::mt19937 &rng, int n)
{
    std::uniform_int_distribution<int> grid(-6, 6);
    std::vector<Pt> p;
    // Steps of 0.5 and 0.25 are exact in binary, so the test c == 0.0 in GiftWrap finds collinear
    // points without rounding. The grid has 13 by 13 = 169 places, few enough for points to
    // coincide.
    for (int i = 0; i < n; i++) p.push_back({grid(rng) * 0.5, grid(rng) * 0.25});
    return p;
}

TEST(PieceGeometry, HullsAreThoseOfGiftWrappingCounterClockwise)
{
    std::mt19937 rng(3);
    for (int trial = 0; trial < 300; trial++) {
        // The sets hold 4 to 43 points, and the fixed seed gives the same sets on each run.
        std::vector<Pt> points = RandomPoints(rng, 4 + trial % 40);
        std::set<std::pair<double, double>> expected = GiftWrap(points);
        // Sets that fall on one line or one point have fewer than three corners and no turning
        // direction to check.
        if (expected.size() < 3) continue;
        HullList l = ListOf(points);
        // The pivot may sit inside the top edge; the calipers' straight-run
        // removal takes it out.
        ConvexHull(&l);
        RemoveCollinearHullPoints(&l);
        std::set<std::pair<double, double>> got;
        // The set drops repeats, so equal sets alone would let a corner be listed twice. The size
        // comparison below rules that out.
        for (const HullNode &n : l) got.insert({n.x, n.y});
        EXPECT_EQ(got, expected) << trial;
        EXPECT_EQ(got.size(), l.size()) << trial;
        for (size_t i = 0; i < l.size(); i++) {
            const HullNode &a = l[i], &b = l[(i + 1) % l.size()], &c = l[(i + 2) % l.size()];
            // Strictly positive means a left turn at each corner, so both a clockwise ring and a
            // straight run left in the list would fail.
            EXPECT_GT(Cross({a.x, a.y}, {b.x, b.y}, {c.x, c.y}), 0.0) << trial;
        }
    }
    // Three points stay in their order.
    HullList three = ListOf({{0, 0}, {0, 1}, {1, 0}});
    // These three points run clockwise, with a cross product of -1, so the check on three[1] shows
    // that ConvexHull does not turn a triangle round.
    ConvexHull(&three);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[1].y, 1.0);
}

// The narrowest width of a convex ring over its edge directions.
double ScanWidth(const HullList &l, double *angle)
{
    // A convex polygon is narrowest with one of its sides flush against a bounding line, so it is
    // enough to try each side and measure the farthest node from it.
    double best = 1e300;
    for (size_t i = 0; i < l.size(); i++) {
        const HullNode &a = l[i], &b = l[(i + 1) % l.size()];
        // Successive nodes must differ. A side of length 0 would make the distances NaN, std::max
        // would then keep far at 0, and the width would come out as 0.
        double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        double far = 0.0;
        for (const HullNode &p : l)
            far = std::max(far, std::fabs(((p.x - a.x) * dy - (p.y - a.y) * dx) / len));
        if (far < best) {
            best = far;
            *angle = std::atan2(dy, dx);
        }
    }
    return best;
}

TEST(PieceGeometry, CalipersFindTheNarrowestWidthAndItsTurn)
{
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int trial = 0; trial < 200; trial++) {
        std::vector<Pt> points;
        for (int i = 0; i < 5 + trial % 30; i++) points.push_back({u(rng) * 2.0, u(rng)});
        HullList l = ListOf(points);
        ConvexHull(&l);
        // The scan has to run before the calipers, which get the list by pointer and may take
        // nodes out of it.
        double scanAngle = 0.0, width = ScanWidth(l, &scanAngle);
        CaliperResult r;
        RotatingCalipers(&l, &r);
        EXPECT_NEAR(r.bestWidth, width, 1e-9) << trial;
        // Turned by minus the best angle the piece is that narrow in y.
        double lo = 1e300, hi = -1e300, c = std::cos(-r.bestAngle), s = std::sin(-r.bestAngle);
        // The turn is applied to the input points and not to the hull, so a corner lost by
        // ConvexHull would show up here as a larger extent.
        for (const Pt &p : points) {
            double y = p.x * s + p.y * c;
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
        EXPECT_NEAR(hi - lo, width, 1e-9) << trial;
    }
    // An axis-aligned square: its side, and no turn.
    HullList square = ListOf({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}});
    ConvexHull(&square);
    CaliperResult r;
    RotatingCalipers(&square, &r);
    EXPECT_NEAR(r.bestWidth, 2.0, 1e-12);
    // The square is 2 wide along both axes, so a whole number of quarter turns counts as no turn.
    EXPECT_NEAR(std::fmod(r.bestAngle, M_PI / 2.0), 0.0, 1e-12);
    // One point, or the same point twice: no width and no turn, and an end.
    for (const std::vector<Pt> &points :
         {std::vector<Pt>{{1, 1}}, std::vector<Pt>{{1, 1}, {1, 1}}}) {
        HullList one = ListOf(points);
        RotatingCalipers(&one, &r);
        EXPECT_EQ(r.bestAngle, 0.0);
    }
}

TEST(PieceGeometry, NearlyAsFarTheSmallerAngleWins)
{
    // At 1.004 and 1.00 from the centre: the nearer point has the smaller
    // angle and is taken.
    HullList l = ListOf({{-1.004, 0.0}, {0.0, 1.0}, {0.3, -0.2}});
    EXPECT_EQ(FarthestHullPoint(l, ComplexMake(0, 0)), 1);
    // Here the first point is 20 percent farther, which outweighs its larger angle. Together with
    // the case above, this places the tolerance between 0.4 and 20 percent.
    l = ListOf({{-1.2, 0.0}, {0.0, 1.0}});
    EXPECT_EQ(FarthestHullPoint(l, ComplexMake(0, 0)), 0);
}

// The cube's six faces as generated one-face pieces.
void SixPieces(NetModel *m)
{
    ResetNetModelFrame(m, 1.0f, 0.0f);
    ResetSolidFlags(m);
    ResetNetModel(m);
    BeginNetModel(m, nullptr, kNetVertexLimit, kNetFaceLimit);
    m->generated = 1;
    const StaticSolidTables *t = FindStaticSolidTables(18);
    // The points are added in table order because the face lists below name their corners by index
    // in that table.
    for (int32_t i = 0; i < t->solidPointCount; i++) {
        bool added;
        AddSolidVertex(m, Vec3{t->solidXYZ[3 * i], t->solidXYZ[3 * i + 1], t->solidXYZ[3 * i + 2]},
                       0.0, &added);
    }
    for (int32_t f = 0; f < t->faceCount; f++) {
        int32_t ids[kFaceCornerLimit];
        int32_t n = ReadFaceListIds(t->solidFaces, f, ids);
        AddGeneratedFace(m, ids, n, -1, 0, 0, -1, -1, -1);
    }
    ComputeFaceGeometry(m);
    LinkSolidFaces(m);
    // Cutting all 6 * 4 = 24 face edges leaves no edge to unfold across, so UnfoldSolid must leave
    // each face as a piece of its own.
    for (int32_t f = 0; f < 6; f++)
        for (int32_t k = 0; k < 4; k++) MarkCut(m, f, k);
    UnfoldSolid(m);
}

TEST(PieceGeometry, PiecesTurnByTheirRotationMode)
{
    Model m;
    SixPieces(m.get());
    ASSERT_EQ(m->pieceCount, 6);
    // ComputePieceRotations changes the vertices in place. Each case therefore starts by writing
    // this snapshot back, or the turns would add up from case to case.
    std::vector<NetVertexRecord> before;
    for (int32_t v = 0; v < kNetVertexLimit; v++)
        if (m->used[v]) before.push_back(GetNetVertexRecord(m.get(), v));
    struct Case {
        int32_t mode;
        double turn;
    } cases[] = {{1, 0.0}, {7, M_PI / 4.0}};
    for (const Case &c : cases) {
        for (const NetVertexRecord &r : before) SetNetVertexRecord(m.get(), r.id, &r);
        m->pieceRotationMode = c.mode;
        // Pieces are numbered from 1, and both ends of the range are included.
        ComputePieceRotations(m.get(), 1, 6);
        for (const NetVertexRecord &r : before) {
            NetVertexRecord now = GetNetVertexRecord(m.get(), r.id);
            // The expected position is the old one turned about the origin. With mode 7, a vertex
            // at (1, 0) would go to about (0.7071, 0.7071).
            Complex z = ComplexMul(ComplexMake(r.x, r.y), ComplexCis(c.turn));
            EXPECT_NEAR(now.x, z.re, 1e-12) << c.mode;
            EXPECT_NEAR(now.y, z.im, 1e-12) << c.mode;
        }
    }
    // Mode 0 stands the narrowest edge along y: a square piece ends up with
    // edges along the axes.
    for (const NetVertexRecord &r : before) SetNetVertexRecord(m.get(), r.id, &r);
    m->pieceRotationMode = 0;
    ComputePieceRotations(m.get(), 1, 6);
    for (int32_t f = 0; f < 6; f++) {
        std::vector<Pt> p;
        for (int32_t k = 0; k < 4; k++) {
            NetVertexRecord r = GetNetVertexRecord(m.get(), m->faces[f].netCorner[k]);
            p.push_back({r.x, r.y});
        }
        // One edge is enough, since the other edges of a square are parallel or perpendicular to
        // it.
        double dx = p[1].x - p[0].x, dy = p[1].y - p[0].y;
        EXPECT_NEAR(std::min(std::fabs(dx), std::fabs(dy)), 0.0, 1e-9) << f;
    }
}

TEST(FaceExportLayout, TheCubesFacesStandOnAnEdgeAndSquare)
{
    Model m;
    FaceExportLayout layout;
    float aspect = PrepareFaceExportLayout(kModeCube, 6, nullptr, m.get(), 0.0f, 1, &layout);
    EXPECT_NEAR(aspect, 1.0f, 1e-5f);
    for (int32_t i = 0; i < 6; i++) {
        m->exportFace = i;
        // The net is laid out again for each face with that face's own angle, because the stored
        // centres and the scale apply to the outline after this turn.
        UpdateNetIfChanged(kModeCube, m.get(), 1.0f, 0.0f, kFitNone, layout.angle[i],
                           kLayoutFaceExport, 0, nullptr, 1);
        std::vector<Pt> p = FaceOutline(m.get(), i);
        double cx = 0, cy = 0;
        for (Pt q : p) {
            cx += q.x / 4;
            cy += q.y / 4;
        }
        EXPECT_NEAR(layout.centreX[i], cx, 1e-5) << i;
        EXPECT_NEAR(layout.centreY[i], cy, 1e-5) << i;
        double dx = p[1].x - p[0].x;
        double dy = p[1].y - p[0].y;
        EXPECT_NEAR(std::min(std::fabs(dx), std::fabs(dy)), 0.0, 1e-5) << i;
        // The smaller component is about 0, so the larger one is the side length. The scale brings
        // that side to 1.
        EXPECT_NEAR(layout.scale * std::max(std::fabs(dx), std::fabs(dy)), 1.0, 1e-5) << i;
    }
    EXPECT_EQ(PrepareFaceExportLayout(kModeCube, 0, nullptr, m.get(), 0.0f, 1, &layout), 0.0f);
}

void *NoBlock(int64_t, int32_t *, BufferProcs *)
{
    return nullptr;
}

TEST(FaceExportLayout, ASecondaryModesSolidIsLaidOutAndAFailedScratchLaysOutNothing)
{
    Model own, direct;
    // This call sets secondaryMode in own, and the layout for mode 168 depends on it, so it has to
    // come before PrepareFaceExportLayoutTemp.
    UpdateNetIfChanged(168, own.get(), 1.0f, 0.0f, kFitScale, 0.0f, kLayoutFull, 0, nullptr, 1);
    ASSERT_EQ(own->secondaryMode, kModeDodecahedron);
    FaceExportLayout a, b;
    float fa = PrepareFaceExportLayoutTemp(168, 12, nullptr, own.get(), 0.0f, 1, &a);
    float fb = PrepareFaceExportLayout(kModeDodecahedron, 12, nullptr, direct.get(), 0.0f, 1, &b);
    // Without this check, two failed layouts would pass the comparison below as 0 == 0.
    EXPECT_GT(fa, 0.0f);
    EXPECT_EQ(fa, fb);
    for (int32_t i = 0; i < 12; i++) {
        EXPECT_EQ(a.angle[i], b.angle[i]) << i;
        EXPECT_EQ(a.centreX[i], b.centreX[i]) << i;
    }
    // Without a scratch model nothing is laid out: 0, which the export
    // refuses, not the valid aspect 1.
    gFaceLayoutScratchAlloc = NoBlock;
    EXPECT_EQ(PrepareFaceExportLayoutTemp(168, 12, nullptr, own.get(), 0.0f, 1, &a), 0.0f);
    // The hook is a global, so it must be put back for tests that run later in the same process.
    // The check above is an EXPECT so that a failure still reaches this line.
    gFaceLayoutScratchAlloc = AllocWorkBlock;
}

} // namespace
