/* The path and subdivision solids: counts, closure, and the faces seen from
   the centre covering the sphere once with one winding. */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "polyhedra/solid_generators.h"
#include "solid_checks.h"

namespace {

using namespace solid_checks;

// Each test builds a solid into a fresh model and judges the finished faces, so no state passes
// from one build to the next. Rows of this type pair a build callback with the results expected of
// it, and ExpectCovering runs the callback before it applies the checks they share. Solids with
// more particular rules, such as spiral cut edges, spine ids or frequency-dependent counts, have
// tests of their own that read the model directly.
struct Covering {
    const char *name;
    std::function<void(NetModel *)> build;
    int32_t faces, vertices; /* -1: not fixed */
    bool closed;
    int32_t sign; /* +1 counter-clockwise from outside, -1 clockwise, 0 either */
};

// The checks are non-fatal, so one run reports every mismatch of a solid, and the trace names the
// row it came from.
void ExpectCovering(const Covering &c)
{
    SCOPED_TRACE(c.name);
    ModelPtr m = NewModel();
    c.build(m.get());
    EXPECT_EQ(m->error, 0);
    if (c.faces >= 0) {
        EXPECT_EQ(m->solidFaceCount, c.faces);
    }
    if (c.vertices >= 0) {
        EXPECT_EQ(m->solidVertexCount, c.vertices);
    }
    if (c.closed) {
        EXPECT_EQ(UnpairedEdges(m.get()), 0);
    }
    AngleSum s = SolidAngles(m.get(), 0, m->solidFaceCount);
    // Faces add to one of two sums according to their winding. Taking the larger lets a solid
    // wound either way reach 4 pi, here within 0.1 percent.
    double covered = s.positive > s.negative ? s.positive : s.negative;
    EXPECT_NEAR(covered, kFourPi, 1e-3 * kFourPi);
    EXPECT_TRUE(s.positiveFaces == 0 || s.negativeFaces == 0)
        << s.positiveFaces << " faces one way, " << s.negativeFaces << " the other";
    // The check above accepts either winding as long as it is uniform; a nonzero sign also fixes
    // which one.
    if (c.sign > 0) {
        EXPECT_EQ(s.negativeFaces, 0);
    }
    if (c.sign < 0) {
        EXPECT_EQ(s.positiveFaces, 0);
    }
}

TEST(SphereGeneratorsTest, PathSolidsCoverTheSphereOnce)
{
    std::vector<Covering> cases;
    for (int32_t turns : {2, 3, 4})
        for (int32_t detail : {0, 1})
            cases.push_back({"band sphere",
                             [=](NetModel *m) { BuildBandSphere(m, nullptr, turns, detail); }, -1,
                             -1, false, 1});
    cases.push_back({"globe", [](NetModel *m) { BuildGlobe12(m, nullptr); }, 72, 62, true, 1});
    for (int32_t turns : {3, 5})
        cases.push_back({"zig-zag", [=](NetModel *m) { BuildZigzagSphere(m, nullptr, turns, 1); },
                         -1, -1, false, 1});
    cases.push_back(
        {"sixty rhombi", [](NetModel *m) { BuildSixtyQuadSolid(m, nullptr, 8); }, 60, 62, true, 0});
    for (const Covering &c : cases) ExpectCovering(c);
}

TEST(SphereGeneratorsTest, BandSphereCutsEveryEdgeAlongTheSpiral)
{
    /* Where the gain curve is flat, t0 and t1 meet and their triangle is left
       out; every triangle that is left has area and its spiral edge cut. */
    ModelPtr m = NewModel();
    BuildBandSphere(m.get(), nullptr, 2, 0);
    int32_t n = m->solidFaceCount;
    EXPECT_LE(n, 49 + 200 + 49);
    EXPECT_GT(n, 49 + 150 + 49);
    for (int32_t f = 0; f < n; f++) {
        // The spiral edge's index depends on the face's place: 1 in the first 49 faces, 2 in the
        // last 49, 0 between. Counting the last group back from n keeps it right however many
        // middle triangles were left out.
        int32_t spiralEdge = f < 49 ? 1 : f >= n - 49 ? 2 : 0;
        EXPECT_TRUE(m->faces[f].edgeFlags[spiralEdge] & kEdgeCut) << f;
        EXPECT_GT(FaceSolidAngle(m.get(), f), 0.0) << f;
    }
}

TEST(SphereGeneratorsTest, ZigzagSpineIdsAndJoins)
{
    ModelPtr m = NewModel();
    BuildZigzagSphere(m.get(), nullptr, 3, 0);
    for (int32_t n = 0; n <= 240; n += 40) {
        Vec3 v = GetSolidVertex(m.get(), n);
        EXPECT_NEAR(v.y, std::cos(3.14159265358979323846 * n / 240.0), 1e-12) << n;
    }
    // Pairs of spine ids ended by -1: 0-80, 0-160, 80-240 and 160-240. With 3 turns over 240
    // steps, a turn is 80 ids.
    const int32_t want[] = {0, 80, 0, 160, 80, 240, 160, 240, -1};
    for (int32_t i = 0; i < 9; i++) EXPECT_EQ(m->joinEdges[i], want[i]) << i;
}

TEST(SphereGeneratorsTest, PolarCap)
{
    ModelPtr m = NewModel();
    BuildPolarCap(m.get(), nullptr, 1);
    EXPECT_EQ(m->error, 0);
    EXPECT_EQ(m->solidFaceCount, 20);
    EXPECT_EQ(m->solidVertexCount, 23); /* the unused south pole included */
    EXPECT_EQ(m->joinEdges[0], -1);
    EXPECT_NEAR(GetSolidVertex(m.get(), 1).y, -10.0, 1e-12);
    EXPECT_NEAR(GetSolidVertex(m.get(), 2).y, 10.0 * std::sin(3.14159265358979323846 / 6), 1e-9);
}

TEST(SphereGeneratorsTest, GeodesicCounts)
{
    struct Base {
        // The last field is the lowest frequency tried for that base.
        int32_t solid, faces, first;
    } bases[] = {{16, 4, 2}, {18, 24, 1}, {19, 8, 2}, {9, 60, 1}, {17, 20, 2}};
    for (const Base &b : bases)
        for (int32_t f = b.first; f <= 5; f++) {
            SCOPED_TRACE(testing::Message() << "base " << b.solid << " frequency " << f);
            ModelPtr m = NewModel();
            BuildGeodesic(m.get(), nullptr, f, b.solid);
            EXPECT_EQ(m->error, 0);
            EXPECT_EQ(m->solidFaceCount, b.faces * f * f);
            // Euler's formula for a closed triangle mesh: E = 3F/2, so V = F/2 + 2. The 20-face
            // base at frequency 2 gives 80 faces and 42 vertices.
            EXPECT_EQ(m->solidVertexCount, m->solidFaceCount / 2 + 2);
            EXPECT_EQ(UnpairedEdges(m.get()), 0);
            AngleSum s = SolidAngles(m.get(), 0, m->solidFaceCount);
            EXPECT_NEAR(std::fmax(s.positive, s.negative), kFourPi, 1e-9);
            EXPECT_TRUE(s.positiveFaces == 0 || s.negativeFaces == 0);
        }
}

TEST(SphereGeneratorsTest, Tetrahedra)
{
    ExpectCovering({"curved tetrahedron", [](NetModel *m) { BuildCurvedTetra(m, nullptr, 1); }, 120,
                    -1, true, 0});
    ExpectCovering({"cone-faced tetrahedron", [](NetModel *m) { BuildRoundedTetra(m, nullptr, 1); },
                    360, -1, true, 0});
}

} // namespace
