// Net topology: links across shared edges, the edge flags on both sides of
// an edge, the face geometry, and the cut strategies, among them the two
// that pair and number the faces of the sixty-rhombus solid.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "polyhedra/net_model.h"
#include "polyhedra/net_topology.h"
#include "polyhedra/solid_generators.h"

namespace {

struct Model {
    std::unique_ptr<NetModel> m{new NetModel};
    Model()
    {
        InitNetModel(m.get());
        ResetNetModelFrame(m.get(), 1.0f, 0.0f);
        BeginNetModel(m.get(), nullptr, kNetVertexLimit, kNetFaceLimit);
    }
    ~Model() { FreeNetModelTables(m.get()); }
    NetModel *operator->() { return m.get(); }
    NetModel *get() { return m.get(); }
};

void Face(NetModel *m, std::initializer_list<int32_t> ids, int32_t rowKey = -1)
{
    std::vector<int32_t> v(ids);
    AddGeneratedFace(m, v.data(), (int32_t)v.size(), -1, 1, 0, -1, -1, rowKey);
}

TEST(NetTopology, FacesSharingAnEdgeInOppositeDirectionsAreLinked)
{
    Model m;
    for (int32_t i = 0; i < 5; i++) AddSolidVertexXYZ(m.get(), i, i % 2, 0, 1e-9);
    Face(m.get(), {0, 1, 2});
    Face(m.get(), {2, 1, 3}); // edge 1 -> 2 reversed: neighbours
    Face(m.get(), {1, 2, 4}); // edge 1 -> 2 in the same direction: not
    LinkSolidFaces(m.get());
    int32_t nb, pe;
    ASSERT_TRUE(SolidEdgePartner(m.get(), 0, 1, &nb, &pe));
    EXPECT_EQ(nb, 1);
    EXPECT_EQ(pe, 0);
    EXPECT_EQ(m->faces[0].solidMatch[1], 1); // face 1's corner holding vertex 1
    ASSERT_TRUE(SolidEdgePartner(m.get(), 1, 0, &nb, &pe));
    EXPECT_EQ(nb, 0);
    EXPECT_EQ(pe, 1);
    EXPECT_FALSE(SolidEdgePartner(m.get(), 2, 0, &nb, &pe));
    EXPECT_EQ(nb, -1);
    EXPECT_EQ(m->faceUse[1], 3);
    EXPECT_EQ(m->faceUse[3], 1);
    // The successor of a corner of a 10-corner face wraps to 0.
    Face(m.get(),
         {0, 1, 2, 3, 4, 0, 1, 2, 3, 4}); // refused: the ids repeat? no: consecutive differ
    EXPECT_EQ(NextSolidCorner(m.get(), 3, 9), 0);
    EXPECT_EQ(PrevSolidCorner(m.get(), 3, 0), 9);
}

/* Where more than two faces meet at one edge (the curved polyhedra hinge a
   centre piece and a strip of each of two faces on a base edge), each face
   links to the first free one that runs the edge the other way, and every
   link holds from both sides. */
TEST(NetTopology, AnEdgeOfFourFacesLinksThemInPairs)
{
    Model m;
    for (int32_t i = 0; i < 6; i++) AddSolidVertexXYZ(m.get(), i, i % 3, i / 3, 1e-9);
    Face(m.get(), {0, 1, 2}); // 0 -> 1
    Face(m.get(), {1, 0, 3}); // 1 -> 0
    Face(m.get(), {1, 0, 4}); // 1 -> 0
    Face(m.get(), {0, 1, 5}); // 0 -> 1
    LinkSolidFaces(m.get());
    const int32_t expected[4] = {1, 0, 3, 2};
    for (int32_t f = 0; f < 4; f++) {
        const int32_t edge = 0; /* the shared edge is edge 0 of every face */
        int32_t nb, pe, back, backEdge;
        ASSERT_TRUE(SolidEdgePartner(m.get(), f, edge, &nb, &pe)) << f;
        EXPECT_EQ(nb, expected[f]) << f;
        ASSERT_TRUE(SolidEdgePartner(m.get(), nb, pe, &back, &backEdge)) << f;
        EXPECT_EQ(back, f);
        EXPECT_EQ(backEdge, edge);
    }
}

TEST(NetTopology, FlagsActOnBothSidesOfAnEdge)
{
    Model m;
    for (int32_t i = 0; i < 4; i++) AddSolidVertexXYZ(m.get(), i, i % 2, 0, 1e-9);
    Face(m.get(), {0, 1, 2});
    Face(m.get(), {2, 1, 3});
    LinkSolidFaces(m.get());
    SetEdgeFlags(m.get(), 0, 1, kEdgeAttachFirst | kEdgeAttachLast);
    EXPECT_EQ(m->faces[1].edgeFlags[0], kEdgeAttachFirst | kEdgeAttachLast);
    EXPECT_FALSE(EdgeUnmarked(m.get(), 1, 0));
    MarkCut(m.get(), 1, 0);
    EXPECT_EQ(m->faces[0].edgeFlags[1], kEdgeCut);
    EXPECT_EQ(m->faces[1].edgeFlags[0], kEdgeCut);
    EXPECT_TRUE(EdgeUnmarked(m.get(), 0, 1));
    EXPECT_TRUE(ClearEdgeCut(m.get(), 0, 1));
    EXPECT_EQ(m->faces[1].edgeFlags[0], 0);
    EXPECT_FALSE(ClearEdgeCut(m.get(), -1, 0));
    SetEditMarks(m.get(), 0, 1, true, false, true);
    EXPECT_TRUE(m->edgeEditsPresent);
    EXPECT_TRUE(m->faces[0].picked);
    EXPECT_EQ(m->faces[1].edgeFlags[0], 0);                  // edit marks stay on their side
    EXPECT_TRUE(EdgeHasMark(m.get(), 1, 0, kEdgeStartMark)); // but read on either
    EXPECT_EQ(CountStartMarkedEdges(m.get(), 1), 1);
    EXPECT_FALSE(EdgeHasMark(m.get(), 0, 0, kEdgeStartMark)); // no neighbour there
}

TEST(NetTopology, EdgeEditsCutAndMarkTheEdgeOfTheirVertices)
{
    Model m;
    for (int32_t i = 0; i < 4; i++) AddSolidVertexXYZ(m.get(), i, i % 2, 0, 1e-9);
    Face(m.get(), {0, 1, 2});
    Face(m.get(), {2, 1, 3});
    LinkSolidFaces(m.get());
    EdgeEdit edits[2] = {{2, 1, 1, 0, 1, 0}, {3, 3, 0, 1, 0, 0}};
    ApplyEdgeEdits(m.get(), edits, 2);
    // Face 0's edge 1 runs 1 -> 2: cut on both sides, second mark here only.
    EXPECT_TRUE(m->faces[0].edgeFlags[1] & kEdgeCut);
    EXPECT_TRUE(m->faces[1].edgeFlags[0] & kEdgeCut);
    EXPECT_TRUE(m->faces[0].edgeFlags[1] & kEdgeSecondMark);
    // The edge before it (0 -> 1) is tried last by the unfolding.
    EXPECT_TRUE(m->faces[0].edgeFlags[0] & kEdgeAttachLast);
}

TEST(NetTopology, GeometryOfAFaceWoundClockwiseFromOutside)
{
    Model m;
    // The face z = 1 of a cube, clockwise seen from +z.
    const double c[4][3] = {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}};
    for (const auto &p : c) AddSolidVertexXYZ(m.get(), p[0], p[1], p[2], 1e-9);
    Face(m.get(), {0, 1, 2, 3});
    ComputeFaceGeometry(m.get());
    const NetFace &f = m->faces[0];
    for (int32_t k = 0; k < 4; k++) EXPECT_NEAR(f.solidAngle[k], 1.5707963267948966, 1e-6);
    EXPECT_EQ(f.orientation, 1.0f);
    // Flattened with the outward normal away from the viewer it winds
    // counter-clockwise (y up), which reads as negative: the normal is kept
    // pointing inward.
    EXPECT_NEAR(f.normal.z, -1.0, 1e-12);
    FacePolygon p;
    FlattenSolidFace(m.get(), 0, &p, 3);
    EXPECT_EQ(p.count, 4);
    EXPECT_EQ(p.corner[2].solidHint, 2);
    EXPECT_EQ(p.corner[2].pieceKey, 3);
    EXPECT_EQ(PolygonOrientation(&p), 1);
    EXPECT_NEAR(EdgeLength3D(m.get(), 0, 1), 2.0, 1e-12);
    EXPECT_NEAR(LongestEdge(m.get(), 0), 2.0, 1e-12);
    EXPECT_EQ(LongestEdge(m.get(), -1), 1.0);
    EXPECT_EQ(MaxSolidVertexId(m.get()), 3);
}

TEST(NetTopology, RowCutsFollowRowKeyJumps)
{
    // A strip of triangles whose row keys step by one, then jump by two.
    Model m;
    for (int32_t i = 0; i < 7; i++) AddSolidVertexXYZ(m.get(), i, i % 2, 0, 1e-9);
    const int32_t keys[5] = {0, 1, 2, 4, 5};
    for (int32_t f = 0; f < 5; f++) {
        if (f % 2 == 0)
            Face(m.get(), {f, f + 1, f + 2}, keys[f]);
        else
            Face(m.get(), {f + 1, f, f + 2}, keys[f]);
    }
    m->cutMode = kCutRows;
    LinkSolidFaces(m.get());
    int32_t cuts = 0, cutBetween = -1;
    for (int32_t f = 0; f < 5; f++)
        for (int32_t k = 0; k < 3; k++)
            if (m->faces[f].edgeFlags[k] & kEdgeCut) {
                cuts++;
                int32_t nb, pe;
                SolidEdgePartner(m.get(), f, k, &nb, &pe);
                cutBetween = std::min(f, nb);
            }
    EXPECT_EQ(cuts, 2); // one edge, both sides
    EXPECT_EQ(cutBetween, 2);
}

struct SixtyRhombus : ::testing::Test {
    std::unique_ptr<NetModel> m{new NetModel};
    void Build(int32_t cutMode)
    {
        InitNetModel(m.get());
        ResetNetModelFrame(m.get(), 1.0f, 0.0f);
        BuildSixtyQuadSolid(m.get(), nullptr, cutMode);
    }
    ~SixtyRhombus() override { FreeNetModelTables(m.get()); }
};

TEST_F(SixtyRhombus, TheSolidIsTheRhombicHexecontahedron)
{
    Build(0);
    EXPECT_EQ(m->solidFaceCount, 60);
    EXPECT_EQ(m->solidVertexCount, 62); // rows 22 = 62 and 23 = 64 merge
    EXPECT_EQ(m->error, kNetOk);
    int32_t uses[6] = {};
    for (int32_t v = 0; v < m->solidVertexCount; v++) uses[m->faceUse[v]]++;
    EXPECT_EQ(uses[3], 20);
    EXPECT_EQ(uses[4], 30);
    EXPECT_EQ(uses[5], 12);
    for (int32_t f = 0; f < 60; f++)
        for (int32_t k = 0; k < 4; k++) EXPECT_GE(m->faces[f].solidNeighbour[k], 0);
}

TEST_F(SixtyRhombus, PentagonGroupsNumberEveryFace)
{
    Build(kCutPentagonGroups);
    std::set<int32_t> groups;
    for (int32_t f = 0; f < 60; f++) {
        EXPECT_GE(m->faces[f].group, 1) << f;
        EXPECT_LE(m->faces[f].group, 12) << f;
        groups.insert(m->faces[f].group);
    }
    EXPECT_EQ(groups.size(), 12u);
}

TEST_F(SixtyRhombus, FaceGroupsPairIntoTenWithThreeCutsEach)
{
    Build(kCutPairFaceGroups);
    std::map<int32_t, int32_t> faces;
    for (int32_t f = 0; f < 60; f++) faces[m->faces[f].group]++;
    ASSERT_EQ(faces.size(), 10u);
    for (const auto &[g, n] : faces) {
        EXPECT_GE(g, 1);
        EXPECT_LE(g, 10);
        EXPECT_EQ(n, 6) << g; // two groups of three faces
    }
    std::map<int32_t, int32_t> cuts; // edges cut, by pair
    for (int32_t f = 0; f < 60; f++)
        for (int32_t k = 0; k < 4; k++)
            if (m->faces[f].edgeFlags[k] & kEdgeCut) {
                int32_t nb, pe;
                ASSERT_TRUE(SolidEdgePartner(m.get(), f, k, &nb, &pe));
                EXPECT_TRUE(m->faces[nb].edgeFlags[pe] & kEdgeCut);
                EXPECT_EQ(m->faces[nb].group, m->faces[f].group); // a seam inside its pair
                if (f < nb) cuts[m->faces[f].group]++;
            }
    ASSERT_EQ(cuts.size(), 10u);
    for (const auto &[g, n] : cuts) EXPECT_EQ(n, 3) << g;
}

} // namespace
