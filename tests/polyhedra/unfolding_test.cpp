// The unfolding on the stored polyhedra taken as generated solids (pieces
// that show every face once, congruent, glued where the solid is, and never
// overlapping by an independent area test), a saddle that cannot unfold in
// one piece, the depth-first growth, split quadrilaterals, the overlap test's
// nested and coincident faces, the anchor strategies and the piece joins.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "polyhedra/net_steps.h"
#include "polyhedra/net_topology.h"
#include "polyhedra/unfolding.h"
#include "stored_nets.h"

namespace {

// A generated solid of the given 3-D vertices and faces (0-based ids, one
// extra id after the corners when withExtra), linked but not unfolded.
void AddSolid(NetModel *m, int32_t id, const std::vector<Vec3> &points,
              const std::vector<std::vector<int32_t>> &faces, bool withExtra = false)
{
    ResetNetModelFrame(m, 1.0f, 0.0f);
    ResetSolidFlags(m);
    ResetNetModel(m);
    BeginNetModel(m, nullptr, kNetVertexLimit, kNetFaceLimit);
    m->solidId = id;
    m->generated = 1;
    m->negate = 1;
    for (const Vec3 &p : points) {
        bool added = false;
        AddSolidVertex(m, p, 0.0, &added);
    }
    for (const std::vector<int32_t> &f : faces)
        AddGeneratedFace(m, f.data(), (int32_t)f.size() - (withExtra ? 1 : 0), -1, 0,
                         withExtra ? 1 : 0, -1, -1, -1);
    ComputeFaceGeometry(m);
    LinkSolidFaces(m);
    m->solidReady = 1;
}

// Stored solid `id`'s 3-D tables as a generated solid.
void AddStoredSolid(NetModel *m, int32_t id)
{
    const StaticSolidTables *t = FindStaticSolidTables(id);
    std::vector<Vec3> points;
    for (int32_t i = 0; i < t->solidPointCount; i++)
        points.push_back(Vec3{t->solidXYZ[3 * i], t->solidXYZ[3 * i + 1], t->solidXYZ[3 * i + 2]});
    std::vector<std::vector<int32_t>> faces;
    for (int32_t f = 0; f < t->faceCount; f++) {
        int32_t ids[kFaceCornerLimit];
        int32_t n = ReadFaceListIds(t->solidFaces, f, ids);
        faces.push_back(std::vector<int32_t>(ids, ids + n));
    }
    AddSolid(m, id, points, faces);
}

std::vector<Pt> NetOutline(NetModel *m, int32_t f)
{
    std::vector<Pt> p;
    for (int32_t k = 0; k < m->faces[f].netCornerCount; k++) {
        double x, y;
        GetNetVertex2D(m, m->faces[f].netCorner[k], &x, &y);
        p.push_back({x, y});
    }
    return p;
}

bool Convex(const std::vector<Pt> &p)
{
    double sign = 0.0;
    for (size_t i = 0; i < p.size(); i++) {
        double c = Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]);
        if (c * sign < 0.0) return false;
        if (c != 0.0) sign = c;
    }
    return true;
}

// Two convex outlines overlap in area: no edge normal of either separates
// them by more than a hair.
bool ConvexOverlap(const std::vector<Pt> &a, const std::vector<Pt> &b, double eps)
{
    for (const std::vector<Pt> *p : {&a, &b})
        for (size_t i = 0; i < p->size(); i++) {
            Pt u = (*p)[i], v = (*p)[(i + 1) % p->size()];
            double nx = v.y - u.y, ny = u.x - v.x, len = std::hypot(nx, ny);
            if (len == 0.0) continue;
            double a0 = 1e300, a1 = -1e300, b0 = 1e300, b1 = -1e300;
            for (Pt q : a) {
                double d = (q.x * nx + q.y * ny) / len;
                a0 = std::min(a0, d);
                a1 = std::max(a1, d);
            }
            for (Pt q : b) {
                double d = (q.x * nx + q.y * ny) / len;
                b0 = std::min(b0, d);
                b1 = std::max(b1, d);
            }
            if (a1 <= b0 + eps || b1 <= a0 + eps) return false;
        }
    return true;
}

// Checks an unfolded net: every solid face shown once by a congruent net
// face, net links only between solid neighbours, and no two faces of a
// piece overlapping (exactly for convex faces, by sampling points for the
// others).
void CheckUnfolding(NetModel *m, int32_t id)
{
    ASSERT_TRUE(m->netReady) << id;
    EXPECT_NE(m->error, kNetErrTooManyPieces) << id;
    std::vector<int32_t> shown(m->solidFaceCount, 0);
    for (int32_t f = 0; f < m->netFaceCount; f++) {
        const NetFace &face = m->faces[f];
        ASSERT_GE(face.source, 0) << id;
        shown[face.source]++;
        const NetFace &solid = m->faces[face.source];
        ASSERT_EQ(face.netCornerCount, solid.solidCornerCount) << id;
        std::vector<Pt> p = NetOutline(m, f);
        EXPECT_LT(SignedArea(p), 0.0) << id << " face " << f; // the nets' winding
        for (int32_t k = 0; k < face.netCornerCount; k++) {
            int32_t n = face.netCornerCount;
            double net = std::hypot(p[(k + 1) % n].x - p[k].x, p[(k + 1) % n].y - p[k].y);
            double sol = Vec3Distance(GetSolidVertex(m, solid.solidCorner[k]),
                                      GetSolidVertex(m, solid.solidCorner[(k + 1) % n]));
            EXPECT_NEAR(net, sol, 1e-5 * (1.0 + sol)) << id << " face " << f;
            int32_t g = face.netNeighbour[k];
            if (g < 0) continue;
            int32_t nb, pe;
            ASSERT_TRUE(SolidEdgePartner(m, face.source, k, &nb, &pe)) << id;
            EXPECT_EQ(m->faces[g].source, nb) << id << " face " << f;
        }
    }
    for (int32_t s = 0; s < m->solidFaceCount; s++) EXPECT_EQ(shown[s], 1) << id << " " << s;
    for (int32_t piece = 1; piece <= m->pieceCount; piece++) {
        std::vector<std::vector<Pt>> faces;
        for (int32_t f = 0; f < m->netFaceCount; f++)
            if (m->faces[f].piece == piece) faces.push_back(NetOutline(m, f));
        double scale = 0.0;
        for (const auto &p : faces) scale = std::max(scale, std::sqrt(std::fabs(SignedArea(p))));
        bool allConvex = true;
        for (const auto &p : faces) allConvex = allConvex && Convex(p);
        if (allConvex) {
            for (size_t i = 0; i < faces.size(); i++)
                for (size_t j = i + 1; j < faces.size(); j++)
                    EXPECT_FALSE(ConvexOverlap(faces[i], faces[j], 1e-6 * scale))
                        << id << " piece " << piece;
            continue;
        }
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (const auto &p : faces)
            for (Pt q : p) {
                x0 = std::min(x0, q.x);
                x1 = std::max(x1, q.x);
                y0 = std::min(y0, q.y);
                y1 = std::max(y1, q.y);
            }
        std::mt19937 rng(id);
        std::uniform_real_distribution<double> ux(x0, x1), uy(y0, y1);
        for (int32_t i = 0; i < 20000; i++) {
            Pt q{ux(rng), uy(rng)};
            int32_t covers = 0;
            for (const auto &p : faces) covers += StrictlyInside(p, q, 1e-7 * scale);
            EXPECT_LE(covers, 1) << id << " piece " << piece;
            if (covers > 1) break;
        }
    }
}

TEST(Unfolding, EveryStoredPolyhedronUnfoldsIntoPiecesWithoutOverlaps)
{
    Model m;
    for (int32_t id : StoredPolyhedra()) {
        // 83 is flat: its two sides share every edge twice. 72's solid faces
        // alternate their winding (its fans are mirrored), so they do not
        // link into one surface.
        if (id == 83 || id == 72) continue;
        AddStoredSolid(m.get(), id);
        UnfoldSolid(m.get());
        CheckUnfolding(m.get(), id);
        if (id == 18) {
            // The cube unfolds into one piece; five attached faces do not make
            // a big piece.
            EXPECT_EQ(m->pieceCount, 1);
            EXPECT_EQ(m->pieceFaceCount[1], 6);
            EXPECT_EQ(m->bigPieceCount, 0);
        }
    }
}

TEST(Unfolding, ASaddleThatCannotLieFlatInOnePieceIsSplit)
{
    // Eight triangles round a vertex whose angles add up to far more than a
    // full turn: a flat piece cannot hold them all.
    std::vector<Vec3> points{{0, 0, 0}};
    for (int k = 0; k < 8; k++)
        points.push_back(Vec3{std::cos(k * M_PI / 4), std::sin(k * M_PI / 4), k % 2 ? 0.6 : -0.6});
    std::vector<std::vector<int32_t>> faces;
    for (int k = 0; k < 8; k++) faces.push_back({0, 1 + (k + 1) % 8, 1 + k});
    Model m;
    AddSolid(m.get(), 9000, points, faces);
    UnfoldSolid(m.get());
    CheckUnfolding(m.get(), 9000);
    EXPECT_GE(m->pieceCount, 2);
}

TEST(Unfolding, DepthFirstGrowsAnAttachedFaceBeforeItsSiblings)
{
    Model m;
    for (int depthFirst : {0, 1}) {
        AddStoredSolid(m.get(), 18);
        m->depthFirst = (uint8_t)depthFirst;
        UnfoldSolid(m.get());
        std::vector<int32_t> depths;
        for (int32_t f = 0; f < m->netFaceCount; f++) depths.push_back(m->faces[f].depth);
        if (depthFirst)
            EXPECT_EQ(depths[2], 2); // the first neighbour's neighbour comes next
        else
            EXPECT_EQ(depths, (std::vector<int32_t>{0, 1, 1, 1, 1, 2}));
        CheckUnfolding(m.get(), 18);
    }
}

TEST(Unfolding, ASplitQuadGetsItsFourthCornerOnlyWhenItsHalvesAreJoined)
{
    // A square of two triangles; the first carries the fourth vertex.
    std::vector<Vec3> points{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    Model m;
    for (bool cut : {false, true}) {
        AddSolid(m.get(), 9001, points, {{0, 1, 2, 3}, {0, 2, 3, 3}}, true);
        m->faces[1].extraVertex = -1;
        if (cut) MarkCut(m.get(), 0, 2);
        UnfoldSolid(m.get());
        CheckUnfolding(m.get(), 9001);
        int32_t f = m->faces[0].placedNetFace;
        ASSERT_GE(f, 0);
        if (cut) {
            EXPECT_EQ(m->pieceCount, 2);
            EXPECT_EQ(m->faces[f].fourthCorner, -1);
        } else {
            int32_t g = m->faces[1].placedNetFace;
            int32_t far = -1;
            for (int32_t k = 0; k < 3; k++)
                if (m->faces[g].netCorner[k] != m->faces[f].netCorner[0] &&
                    m->faces[g].netCorner[k] != m->faces[f].netCorner[2])
                    far = m->faces[g].netCorner[k];
            EXPECT_EQ(m->faces[f].fourthCorner, far);
        }
    }
}

TEST(Unfolding, NestedAndCoincidentFacesOverlap)
{
    // Net face 0 is the square (0, 0)-(2, 2); the polygon is tried against it.
    Model m;
    std::vector<Vec3> points{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    AddSolid(m.get(), 9002, points, {{0, 3, 2, 1}});
    UnfoldSolid(m.get());
    ASSERT_EQ(m->netFaceCount, 1);
    std::vector<Pt> net = NetOutline(m.get(), 0);
    double x0 = 1e9, y0 = 1e9;
    for (Pt p : net) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
    }
    struct Case {
        const char *what;
        std::vector<Pt> corners;
        bool overlap;
    } cases[] = {
        {"inside", {{0.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1.5, 0.5}}, true},
        {"the same", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, true},
        {"around it", {{-1, -1}, {-1, 3}, {3, 3}, {3, -1}}, true},
        {"crossing", {{1, 1}, {1, 3}, {3, 3}, {3, 1}}, true},
        {"beside it", {{2, 0}, {2, 2}, {4, 2}, {4, 0}}, false},
        {"at a corner", {{2, 2}, {2, 4}, {4, 4}, {4, 2}}, false},
        {"apart", {{5, 5}, {5, 6}, {6, 6}, {6, 5}}, false},
    };
    for (const Case &c : cases) {
        FacePolygon polygon{};
        polygon.count = (int32_t)c.corners.size();
        for (int32_t k = 0; k < polygon.count; k++) {
            polygon.corner[k].x = x0 + c.corners[k].x;
            polygon.corner[k].y = y0 + c.corners[k].y;
            polygon.corner[k].pieceKey = m->faces[0].piece;
        }
        EXPECT_EQ(OverlapsPiece(&polygon, m.get()), c.overlap) << c.what;
    }
}

// A cuboid 1 x 1 x 2 with every edge cut: six one-face pieces.
void CutCuboid(NetModel *m)
{
    std::vector<Vec3> points;
    for (int i = 0; i < 8; i++)
        points.push_back(Vec3{i & 1 ? 0.5 : -0.5, i & 2 ? 0.5 : -0.5, i & 4 ? 1.0 : -1.0});
    // Clockwise seen from outside.
    AddSolid(m, 9003, points,
             {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}});
    for (int32_t f = 0; f < 6; f++)
        for (int32_t k = 0; k < 4; k++) MarkCut(m, f, k);
    UnfoldSolid(m);
}

// The solid edge whose cut the anchor cleared (-1, -1 when none).
void ClearedEdge(const NetModel *m, int32_t *face, int32_t *edge)
{
    *face = *edge = -1;
    for (int32_t f = 0; f < m->solidFaceCount; f++)
        for (int32_t k = 0; k < m->faces[f].solidCornerCount; k++)
            if (!(m->faces[f].edgeFlags[k] & kEdgeCut) && *face < 0) {
                *face = f;
                *edge = k;
            }
}

TEST(Unfolding, AnchorStrategiesPickTheirEdges)
{
    Model m;
    // Piece 1 shows the end face 0; piece 3 the long side face 2.
    CutCuboid(m.get());
    ASSERT_EQ(m->pieceCount, 6);
    int32_t end = 0, side = 2;
    ASSERT_EQ(m->faces[m->faces[side].placedNetFace].piece, 3);
    // Strategy 2: the outer face with the smallest longest edge; from a long
    // side that is one of the two ends.
    ASSERT_TRUE(ChooseAnchorEdge(m.get(), 3));
    EXPECT_EQ(m->pieceAnchor[3], 2);
    int32_t f, k, nb, pe;
    ClearedEdge(m.get(), &f, &k);
    ASSERT_TRUE(SolidEdgePartner(m.get(), f, k, &nb, &pe));
    EXPECT_TRUE((f == side && (nb == 0 || nb == 1)) || (nb == side && (f == 0 || f == 1)));
    // Strategy 1: the outer face with two start-marked edges.
    CutCuboid(m.get());
    int32_t marked = 5; // a long side beside the end face
    SetEditMarks(m.get(), marked, 1, true, false, false);
    SetEditMarks(m.get(), marked, 3, true, false, false);
    m->edgeEditsPresent = 0;
    ASSERT_TRUE(ChooseAnchorEdge(m.get(), m->faces[m->faces[end].placedNetFace].piece));
    EXPECT_EQ(m->pieceAnchor[1], 1);
    ClearedEdge(m.get(), &f, &k);
    ASSERT_TRUE(SolidEdgePartner(m.get(), f, k, &nb, &pe));
    EXPECT_TRUE((f == end && nb == marked) || (f == marked && nb == end));
    // Strategy 5 first when anchors follow marked edges.
    CutCuboid(m.get());
    m->anchorByMarkedEdge = 1;
    SetEditMarks(m.get(), side, 2, false, false, true);
    ASSERT_TRUE(ChooseAnchorEdge(m.get(), 3));
    EXPECT_EQ(m->pieceAnchor[3], 5);
    ClearedEdge(m.get(), &f, &k);
    EXPECT_EQ(f * 10 + k, side * 10 + 2);
}

TEST(Unfolding, JoiningAPieceByAPointKeepsItsSize)
{
    Model m;
    CutCuboid(m.get());
    double x0, x1, y0, y1;
    PieceBounds(m.get(), 2, &x0, &x1, &y0, &y1);
    Complex p = ComplexMake(x0, y0);
    // p -> q has no length: the piece is only moved, p onto a.
    JoinPieceAt(m.get(), ComplexMake(10, 20), ComplexMake(11, 20), p, p, 2);
    double a0, a1, b0, b1;
    PieceBounds(m.get(), 2, &a0, &a1, &b0, &b1);
    EXPECT_NEAR(a0, 10.0, 1e-12);
    EXPECT_NEAR(b0, 20.0, 1e-12);
    EXPECT_NEAR(a1 - a0, x1 - x0, 1e-12);
    EXPECT_NEAR(b1 - b0, y1 - y0, 1e-12);
    // A similarity takes p to a and p -> q onto a -> b, scaled.
    PieceBounds(m.get(), 4, &x0, &x1, &y0, &y1);
    JoinPieceAt(m.get(), ComplexMake(0, 0), ComplexMake(0, 2), ComplexMake(x0, y0),
                ComplexMake(x1, y0), 4);
    PieceBounds(m.get(), 4, &a0, &a1, &b0, &b1);
    EXPECT_NEAR(b1 - b0, 2.0, 1e-9);
    EXPECT_NEAR(a1 - a0, 2.0 * (y1 - y0) / (x1 - x0), 1e-9);
}

} // namespace
