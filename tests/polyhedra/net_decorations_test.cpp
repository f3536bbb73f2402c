// Net decorations on the stored solids: the face matching against what each
// table was built to show, the glue tabs on one edge of every glued pair and
// their shape, and the ear clipping of every stored face, concave ones and
// degenerate outlines included.
#include <gtest/gtest.h>

#include <cmath>

#include "polyhedra/net_decorations.h"
#include "polyhedra/net_steps.h"
#include "polyhedra/net_topology.h"
#include "stored_nets.h"

namespace {

// The corner angle at corner k of a closed outline (radians).
double CornerAngle(const std::vector<Vec3> &p, size_t k)
{
    size_t n = p.size();
    Vec3 a = Vec3Sub(p[(k + n - 1) % n], p[k]), b = Vec3Sub(p[(k + 1) % n], p[k]);
    double c = Vec3Dot(a, b) / (Vec3Length(a) * Vec3Length(b));
    return std::acos(c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c));
}

TEST(FaceMatching, EveryStoredNetFaceShowsTheFaceItWasBuiltToShow)
{
    Model m;
    for (int32_t i = 0; i < StaticSolidTableCount(); i++) {
        int32_t id = StaticSolidTableAt(i)->solidId;
        const ExpectedSolidTable *e = ExpectedTable(id);
        ASSERT_NE(e, nullptr) << id;
        BuildStored(m.get(), id, kLayoutFull);
        EXPECT_EQ(m->tileMismatch, e->mismatch) << id;
        int32_t mapped = 0;
        for (int32_t f = 0; f < m->netFaceCount; f++) {
            const NetFace &face = m->faces[f];
            ASSERT_EQ(face.source, e->sources[2 * f]) << id << " face " << f;
            if (face.source < 0) continue;
            mapped++;
            EXPECT_EQ(face.cornerOffset, e->sources[2 * f + 1]) << id << " face " << f;
            // Congruent within 0.0025: corner by corner, net against solid.
            const NetFace &solid = m->faces[face.source];
            int32_t n = face.netCornerCount;
            ASSERT_EQ(n, solid.solidCornerCount) << id;
            std::vector<Vec3> net, sol;
            for (int32_t k = 0; k < n; k++) {
                double x, y;
                GetNetVertex2D(m.get(), face.netCorner[k], &x, &y);
                net.push_back(Vec3{x, y, 0.0});
                sol.push_back(GetSolidVertex(m.get(), solid.solidCorner[k]));
            }
            for (int32_t k = 0; k < n; k++)
                EXPECT_NEAR(CornerAngle(net, k), CornerAngle(sol, (k + face.cornerOffset) % n),
                            0.0025)
                    << id << " face " << f << " corner " << k;
        }
        if (mapped > 0) {
            // The geometry export's vertex range: the net corners that show
            // the solid.
            int32_t largest = -1;
            for (int32_t f = 0; f < m->netFaceCount; f++)
                for (int32_t k = 0; k < m->faces[f].netCornerCount; k++)
                    largest = std::max(largest, m->faces[f].netCorner[k]);
            EXPECT_EQ(MaxMappedVertexId(m.get()), largest) << id;
        }
    }
}

// The net edge glued to (f, k) across the solid: -1 when there is none.
bool Glued(const NetModel *m, int32_t f, int32_t k, int32_t *g, int32_t *e)
{
    int32_t s, c, nb, pe;
    return NetToSolidCorner(m, f, k, &s, &c) && SolidEdgePartner(m, s, c, &nb, &pe) &&
           SolidToNetCorner(m, nb, pe, g, e);
}

int32_t TabTriangles(const NetModel *m)
{
    int32_t n = 0;
    for (int32_t t = 0; t < m->triangleCount; t++)
        if (m->triangles[t].kind == kTriangleFree && m->triangles[t].face >= 0) n++;
    return n;
}

TEST(GlueTabs, OneEdgeOfEveryGluedPairCarriesATab)
{
    Model m;
    for (int32_t id : StoredPolyhedra()) {
        for (int32_t kind : {kLayoutFull, kLayoutFaceExport}) {
            BuildStored(m.get(), id, kind, 0.05f);
            if (m->secondaryMode != -1) continue; // its tabs come from the secondary solid
            int32_t pairs = 0, flags = 0;
            for (int32_t f = 0; f < m->netFaceCount; f++) {
                const NetFace &face = m->faces[f];
                for (int32_t k = 0; k < face.netCornerCount; k++) {
                    bool boundary = face.netNeighbour[k] < 0;
                    if (kind == kLayoutFull && !boundary) {
                        EXPECT_EQ(face.tabMarker[k], 0) << id << " inner edge " << f << "/" << k;
                        continue;
                    }
                    int32_t g, e;
                    if (!Glued(m.get(), f, k, &g, &e)) continue;
                    pairs++;
                    EXPECT_EQ(face.tabMarker[k] + m->faces[g].tabMarker[e], 1)
                        << id << " kind " << kind << " edge " << f << "/" << k;
                }
            }
            EXPECT_GT(pairs, 0) << id;
            for (int32_t t = 0; t < m->triangleCount; t++)
                if (m->triangles[t].kind == kTriangleFace)
                    for (int32_t k = 0; k < 3; k++) flags += m->triangles[t].tabEdge[k];
            // Every edge of a glued pair is counted from both sides; one of
            // the two carries a tab of two triangles.
            EXPECT_EQ(flags, pairs / 2) << id << " kind " << kind;
            EXPECT_EQ(TabTriangles(m.get()), 2 * flags) << id << " kind " << kind;
        }
        BuildStored(m.get(), id, kLayoutFaceExport, 0.0f);
        EXPECT_EQ(TabTriangles(m.get()), 0) << id;
        for (int32_t f = 0; f < m->netFaceCount; f++)
            for (int32_t k = 0; k < m->faces[f].netCornerCount; k++)
                EXPECT_EQ(m->faces[f].tabMarker[k], 0) << id;
    }
}

TEST(GlueTabs, HeightAndInsetsFollowTheEdgeAndTheTabStandsOutside)
{
    struct Case {
        int32_t id;
        double inset;
    } cases[] = {{18, 0.57735026}, {2, 0.57735026}, {13, 1.0355303}};
    Model m;
    const double h = 0.08;
    for (const Case &c : cases) {
        BuildStored(m.get(), c.id, kLayoutFull, (float)h);
        int32_t checked = 0;
        for (int32_t t = 0; t + 1 < m->triangleCount; t++) {
            const NetTriangle &first = m->triangles[t], &second = m->triangles[t + 1];
            if (first.kind != kTriangleFree || first.face < 0) continue;
            // (A, P, B) and (P, Q, B)
            const NetVertex &A = m->vertices[first.vertex[0]], &P = m->vertices[first.vertex[1]];
            const NetVertex &B = m->vertices[first.vertex[2]], &Q = m->vertices[second.vertex[1]];
            double dx = B.x - A.x, dy = B.y - A.y, L = std::hypot(dx, dy);
            double ux = dx / L, uy = dy / L;
            double heightP = std::fabs((P.x - A.x) * uy - (P.y - A.y) * ux);
            double heightQ = std::fabs((Q.x - A.x) * uy - (Q.y - A.y) * ux);
            EXPECT_NEAR(heightP, h * L, 1e-5) << c.id;
            EXPECT_NEAR(heightQ, h * L, 1e-5) << c.id;
            EXPECT_NEAR((P.x - A.x) * ux + (P.y - A.y) * uy, c.inset * h * L, 1e-5) << c.id;
            EXPECT_NEAR((Q.x - B.x) * ux + (Q.y - B.y) * uy, -c.inset * h * L, 1e-5) << c.id;
            // The tab lies on the other side of its edge than its face.
            std::vector<Pt> face = FaceOutline(m.get(), first.face);
            Pt mid{(A.x + B.x + P.x + Q.x) / 4.0, (A.y + B.y + P.y + Q.y) / 4.0};
            EXPECT_FALSE(StrictlyInside(face, mid, 1e-9)) << c.id << " face " << first.face;
            checked++;
            t++;
        }
        EXPECT_GT(checked, 0) << c.id;
    }
}

TEST(Triangulation, TheTrianglesOfEveryStoredFaceCoverItWithItsSign)
{
    Model m;
    for (int32_t i = 0; i < StaticSolidTableCount(); i++) {
        int32_t id = StaticSolidTableAt(i)->solidId;
        BuildStored(m.get(), id, kLayoutFull);
        std::vector<double> area(m->netFaceCount, 0.0);
        std::vector<int32_t> count(m->netFaceCount, 0);
        for (int32_t t = 0; t < m->triangleCount; t++) {
            const NetTriangle &tri = m->triangles[t];
            if (tri.kind != kTriangleFace) continue;
            ASSERT_GE(tri.face, 0);
            double a = SignedArea(TriangleOutline(m.get(), t));
            double faceArea = SignedArea(FaceOutline(m.get(), tri.face));
            EXPECT_GT(a * faceArea, 0.0) << id << " face " << tri.face;
            area[tri.face] += a;
            count[tri.face]++;
        }
        for (int32_t f = 0; f < m->netFaceCount; f++) {
            double faceArea = SignedArea(FaceOutline(m.get(), f));
            EXPECT_NEAR(area[f], faceArea, 1e-6 * std::fabs(faceArea)) << id << " face " << f;
            EXPECT_EQ(count[f], m->faces[f].netCornerCount - 2) << id << " face " << f;
        }
    }
}

// One net face of the given render corners, triangulated on its own.
void Triangulate(NetModel *m, const std::vector<Pt> &corners)
{
    ResetNetModelFrame(m, 1.0f, 0.0f);
    ResetNetModel(m);
    m->netFaceCount = 1;
    NetFace &f = m->faces[0];
    f.netCornerCount = (int32_t)corners.size();
    for (size_t k = 0; k < corners.size(); k++) {
        f.netCorner[k] = (int32_t)k;
        m->vertices[k].x = (float)corners[k].x;
        m->vertices[k].y = (float)corners[k].y;
        m->used[k] = 1;
    }
    m->triangleCount = 0;
    TriangulateFace(m, 0);
}

TEST(Triangulation, ReflexCornersAreNeverClippedAndDegenerateOutlinesEnd)
{
    Model m;
    // Corner 2 is a dent whose triangle (1, 2, 3) holds no other corner: it
    // is the first candidate, and clipping it would lie outside the face.
    const std::vector<std::vector<Pt>> concave = {
        {{4, 0}, {4, 4}, {2, 1}, {0, 4}, {0, 0}},
        {{0, 0}, {0, 4}, {2, 1}, {4, 4}, {4, 0}},                               // the other winding
        {{0, 0}, {6, 0}, {6, 1}, {1, 1}, {1, 5}, {6, 5}, {6, 6}, {0, 6}},       // a C
        {{0, 3}, {1, 1}, {3, 0}, {1, -1}, {0, -3}, {-1, -1}, {-3, 0}, {-1, 1}}, // a star
    };
    for (const std::vector<Pt> &poly : concave) {
        Triangulate(m.get(), poly);
        ASSERT_EQ(m->triangleCount, (int32_t)poly.size() - 2);
        double sum = 0.0, whole = SignedArea(poly);
        for (int32_t t = 0; t < m->triangleCount; t++) {
            double a = SignedArea(TriangleOutline(m.get(), t));
            EXPECT_GT(a * whole, 0.0) << poly.size();
            sum += a;
        }
        EXPECT_NEAR(sum, whole, 1e-9) << poly.size();
    }
    // No ear anywhere: collinear corners, a bow tie.
    const std::vector<std::vector<Pt>> degenerate = {
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}},
        {{0, 0}, {1, 1}, {1, 0}, {0, 1}},
    };
    for (const std::vector<Pt> &poly : degenerate) {
        Triangulate(m.get(), poly);
        EXPECT_EQ(m->triangleCount, (int32_t)poly.size() - 2);
    }
}

} // namespace
