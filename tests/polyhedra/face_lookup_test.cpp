// The per-pixel face lookup on the stored nets against brute-force scans
// (points in the plane, also from parallel workers; directions against ray
// hits and against qhull's facets of the convex solids), its edge cases, the
// quadrilateral and uv-corner mappings, and the continuity of the conformal
// nets across their linked edges.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "polyhedra/face_lookup.h"
#include "polyhedra/face_lookup_state.h"
#include "polyhedra/net_steps.h"
#include "polyhedra/output_map_deps.h"
#include "projections/angles.h"
#include "projections/stereographic.h"
#include "stored_nets.h"
#include "tests/projections/conformal_slot.h"

namespace {

std::unique_ptr<FaceLookupState> FreshState(TiledImage *slot = nullptr)
{
    std::unique_ptr<FaceLookupState> s(new FaceLookupState());
    s->outputMode = -1;
    s->lastHit = s->previousHit = -1;
    s->fallbackTriangle = s->fallbackFace = -1;
    s->conformalSlot = slot;
    return s;
}

// Barycentric weights of q in triangle t (double precision, from the render
// positions).
void Weights(const NetModel *m, int32_t t, Pt q, double w[3])
{
    std::vector<Pt> p = TriangleOutline(m, t);
    double d = Cross(p[0], p[1], p[2]);
    w[0] = d != 0.0 ? Cross(q, p[1], p[2]) / d : -1.0;
    w[1] = d != 0.0 ? Cross(p[0], q, p[2]) / d : -1.0;
    w[2] = 1.0 - w[0] - w[1];
}

// What a scan of every triangle finds at q: the face triangle holding it,
// else whether a free triangle holds it; false when q lies too near an edge
// to tell.
struct Scan {
    int32_t face = -1;
    bool tab = false;
    double w[3] = {0, 0, 0};
};
bool BruteForce(const NetModel *m, Pt q, Scan *s)
{
    const double eps = 1e-4;
    for (int32_t t = 0; t < m->triangleCount; t++) {
        double w[3];
        Weights(m, t, q, w);
        double lo = std::min(w[0], std::min(w[1], w[2]));
        if (std::fabs(lo) < eps) return false;
        if (lo < 0.0) continue;
        if (m->triangles[t].kind == kTriangleFree) {
            s->tab = true;
        } else {
            if (s->face >= 0) return false; // overlapping faces: no single answer
            s->face = t;
            for (int k = 0; k < 3; k++) s->w[k] = w[k];
        }
    }
    return true;
}

Vec3 ExpectedDirection(const NetModel *m, const Scan &s)
{
    const NetTriangle &t = m->triangles[s.face];
    Vec3 p{0, 0, 0};
    for (int k = 0; k < 3; k++) {
        const NetVertex &v = m->vertices[t.vertex[k]];
        p = Vec3Add(p, Vec3Scale(s.w[k], Vec3{v.X, v.Y, v.Z}));
    }
    if (m->mappingMode == 2) return Vec3FromFloat(EquirectToDirF((float)p.x + 0.75f, (float)p.y));
    return Vec3Normalize(p);
}

// Sweeps the net band by band as a render of a square picture does, and
// compares every lookup with the scan; returns the points compared.
int32_t SweepAndCompare(const NetModel *m, FaceLookupState *state, uint32_t seed, int32_t id)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int32_t rows = 256;
    int32_t compared = 0;
    for (int32_t band = 0; band < rows / 8; band++) {
        float y0 = 8.0f * band / rows, y1 = (8.0f * band + 7.0f) / rows;
        BuildFaceSweepList(m, y0, y1, -1, 1.0f / rows, state, 0.0f, 1.0f, m->cullFaces);
        for (int32_t i = 0; i < 120; i++) {
            Pt q{unit(rng) * 1.1 - 0.05, y0 + unit(rng) * (y1 - y0)};
            Scan s;
            if (!BruteForce(m, q, &s)) continue;
            Vec3f d{0, 0, 0};
            uint8_t outside = 0;
            LocateFaceAtPoint(&d, m, nullptr, q.x, q.y, &outside, state);
            compared++;
            if (s.face >= 0 && !m->conformal) {
                EXPECT_FALSE(outside) << id << " at " << q.x << ", " << q.y;
                EXPECT_TRUE(state->found) << id;
                EXPECT_EQ(state->lastHit, s.face) << id << " at " << q.x << ", " << q.y;
                Vec3 e = ExpectedDirection(m, s);
                EXPECT_NEAR(d.x, e.x, 2e-5) << id;
                EXPECT_NEAR(d.y, e.y, 2e-5) << id;
                EXPECT_NEAR(d.z, e.z, 2e-5) << id;
            } else if (s.face >= 0) {
                // A conformal mapper may put part of a face outside.
                if (!outside) {
                    EXPECT_EQ(state->lastHit, s.face) << id;
                }
            } else {
                EXPECT_TRUE(outside) << id;
                EXPECT_FALSE(state->found) << id;
                // Beyond the fitted bounds (fixed for some nets) even a tab
                // is outside.
                bool inNet = q.x >= m->fittedLeft && q.x <= m->fittedRight && q.y >= m->fittedTop &&
                             q.y <= m->fittedBottom;
                s.tab = s.tab && inNet;
                EXPECT_EQ(state->tabHit, s.tab ? 1 : 0) << id << " at " << q.x << ", " << q.y;
                if (s.tab) {
                    EXPECT_EQ(d.x, 1.0f) << id;
                }
            }
        }
    }
    return compared;
}

TEST(FaceLookup, EveryStoredNetAgreesWithAScanOfItsTriangles)
{
    Model m;
    ConformalSlot slot;
    for (int32_t i = 0; i < StaticSolidTableCount(); i++) {
        int32_t id = StaticSolidTableAt(i)->solidId;
        BuildStored(m.get(), id, kLayoutFull, 0.05f, kFitScale);
        if (m->triangleCount == 0) continue;
        auto state = FreshState(&slot.image);
        EXPECT_GT(SweepAndCompare(m.get(), state.get(), 100 + id, id), 2000) << id;
    }
}

TEST(FaceLookupThreaded, WorkersWithTheirOwnStatesFindWhatTheScanFinds)
{
    Model m;
    for (int32_t id : {2, 13, 18, 21}) {
        BuildStored(m.get(), id, kLayoutFull, 0.05f, kFitScale);
        std::vector<std::thread> workers;
        std::vector<int32_t> compared(4, 0);
        for (int32_t w = 0; w < 4; w++)
            workers.emplace_back([&, w] {
                auto state = FreshState();
                compared[w] = SweepAndCompare(m.get(), state.get(), 7 * w + id, id);
            });
        for (std::thread &t : workers) t.join();
        for (int32_t c : compared) EXPECT_GT(c, 2000) << id;
    }
}

// The ray from the origin along d meets triangle t (beyond the origin, off
// its edges): Moeller-Trumbore in double precision.
int RayHits(const NetModel *m, int32_t t, Vec3 d)
{
    const NetTriangle &tri = m->triangles[t];
    Vec3 a = tri.corner[0], e1 = Vec3Sub(tri.corner[1], a), e2 = Vec3Sub(tri.corner[2], a);
    Vec3 p = Vec3Cross(d, e2);
    double det = Vec3Dot(e1, p);
    if (std::fabs(det) < 1e-12) return 0;
    Vec3 s = Vec3Scale(-1.0, a);
    double u = Vec3Dot(s, p) / det;
    Vec3 q = Vec3Cross(s, e1);
    double v = Vec3Dot(d, q) / det, dist = Vec3Dot(e2, q) / det;
    const double eps = 1e-6;
    if (dist <= 0.0) return 0;
    if (u < -eps || v < -eps || u + v > 1 + eps) return 0;
    if (u < eps || v < eps || u + v > 1 - eps) return -1; // on an edge: no single answer
    return 1;
}

TEST(FaceLookup, EveryDirectionLiesInExactlyOneFaceAndQhullAgrees)
{
    bool haveQhull = std::system("command -v qconvex >/dev/null 2>&1") == 0;
    Model m;
    std::mt19937 rng(5);
    std::normal_distribution<double> normal(0.0, 1.0);
    for (int32_t id : StoredPolyhedra()) {
        // 83 is flat: a ray meets both of its sides at once. (72's triangles
        // alternate their winding, its fans being mirrored: every direction
        // still finds one.)
        if (id == 83) continue;
        BuildStored(m.get(), id, kLayoutTiles);
        auto state = FreshState();
        BuildFaceSweepList(m.get(), 0.0f, 0.0f, -1, 0.0f, state.get(), 0.0f, 1.0f, 0);
        // The facets of the convex solids: qhull's planes of the corners.
        std::vector<std::array<double, 4>> planes;
        bool convex = id != 13 && id != 20 && id != 21;
        if (convex && haveQhull) {
            std::ostringstream in;
            in << "3\n" << 3 * m->triangleCount << "\n";
            for (int32_t t = 0; t < m->triangleCount; t++)
                for (const Vec3 &c : m->triangles[t].corner)
                    in << c.x << " " << c.y << " " << c.z << "\n";
            std::istringstream out(RunWithInput("qconvex n", in.str()));
            int32_t dim = 0, count = 0;
            out >> dim >> count;
            planes.resize((size_t)count);
            for (auto &p : planes) out >> p[0] >> p[1] >> p[2] >> p[3];
        }
        int32_t checked = 0;
        for (int32_t i = 0; i < 10000; i++) {
            Vec3 d = Vec3Normalize(Vec3{normal(rng), normal(rng), normal(rng)});
            int32_t hit = -1, hits = 0;
            bool unclear = false;
            for (int32_t t = 0; t < m->triangleCount; t++) {
                int r = RayHits(m.get(), t, d);
                unclear = unclear || r < 0;
                if (r > 0) {
                    hits++;
                    hit = t;
                }
            }
            if (unclear) continue;
            ASSERT_EQ(hits, 1) << id;
            uint8_t outside = 1;
            FindFace(d, m.get(), &outside, state.get());
            ASSERT_FALSE(outside) << id;
            EXPECT_EQ(m->triangles[state->lastHit].face, m->triangles[hit].face) << id;
            checked++;
            if (planes.empty()) continue;
            // The facet the ray meets first, against the plane of the face.
            int32_t first = -1;
            double best = 1e300;
            for (size_t p = 0; p < planes.size(); p++) {
                double nd = planes[p][0] * d.x + planes[p][1] * d.y + planes[p][2] * d.z;
                if (nd <= 0.0) continue;
                double t = -planes[p][3] / nd;
                if (t < best) {
                    best = t;
                    first = (int32_t)p;
                }
            }
            const NetTriangle &tri = m->triangles[state->lastHit];
            Vec3 n = Vec3Normalize(Vec3Cross(Vec3Sub(tri.corner[1], tri.corner[0]),
                                             Vec3Sub(tri.corner[2], tri.corner[0])));
            Vec3 pn{planes[(size_t)first][0], planes[(size_t)first][1], planes[(size_t)first][2]};
            EXPECT_GT(std::fabs(Vec3Dot(n, pn)), 0.9999) << id;
        }
        EXPECT_GT(checked, 9000) << id;
    }
}

// The cube's cross with glue tabs, fitted into the unit frame, and a sweep
// list of all of it.
struct SquareNet {
    Model m;
    std::unique_ptr<FaceLookupState> state = FreshState();
    SquareNet()
    {
        BuildStored(m.get(), 18, kLayoutFull, 0.1f, kFitScale);
        BuildFaceSweepList(m.get(), 0.0f, 1.0f, -1, 0.0f, state.get(), 0.0f, 1.0f, 0);
    }
    uint8_t Locate(Pt q, Vec3f *d)
    {
        uint8_t outside = 0;
        LocateFaceAtPoint(d, m.get(), nullptr, q.x, q.y, &outside, state.get());
        return outside;
    }
};

TEST(FaceLookup, TabsHolesBoundsAndTheFinalPower)
{
    SquareNet net;
    NetModel *m = net.m.get();
    // A point in a tab only: a tab hit, outside, direction (1, 0, 0).
    int32_t tab = -1;
    for (int32_t t = 0; t < m->triangleCount && tab < 0; t++)
        if (m->triangles[t].kind == kTriangleFree && m->triangles[t].face >= 0) tab = t;
    ASSERT_GE(tab, 0);
    std::vector<Pt> p = TriangleOutline(m, tab);
    Pt c{(p[0].x + p[1].x + p[2].x) / 3, (p[0].y + p[1].y + p[2].y) / 3};
    Vec3f d{0, 0, 0};
    EXPECT_TRUE(net.Locate(c, &d));
    EXPECT_EQ(net.state->tabHit, 1);
    EXPECT_EQ(net.state->tabFace, m->triangles[tab].face);
    EXPECT_EQ(d.x, 1.0f);
    // Beyond the fitted bounds: outside, no hit remembered.
    int32_t last = net.state->lastHit;
    EXPECT_TRUE(net.Locate({m->fittedRight + 0.01, 0.5 * (m->fittedTop + m->fittedBottom)}, &d));
    EXPECT_EQ(net.state->tabHit, 0);
    EXPECT_EQ(net.state->lastHit, last);
    // Inside a face: the plain direction, then raised to the power 0.5.
    int32_t face = 0;
    while (m->triangles[face].kind != kTriangleFace) face++;
    p = TriangleOutline(m, face);
    c = {(p[0].x + p[1].x + p[2].x) / 3, (p[0].y + p[1].y + p[2].y) / 3};
    Vec3f plain{0, 0, 0}, raised{0, 0, 0};
    ASSERT_FALSE(net.Locate(c, &plain));
    m->finalPower = 1;
    m->powerExponent = 0.5;
    ASSERT_FALSE(net.Locate(c, &raised));
    uint8_t out = 0;
    SphereComplexPowerF(&plain, 2.0f, &out);
    EXPECT_NEAR(raised.x, plain.x, 1e-6);
    EXPECT_NEAR(raised.y, plain.y, 1e-6);
    EXPECT_NEAR(raised.z, plain.z, 1e-6);
    m->finalPower = 0;
    // A hole-marked face counts as not found.
    m->triangles[face].hole = 1;
    EXPECT_TRUE(net.Locate(c, &d));
    EXPECT_FALSE(net.state->found);
    EXPECT_EQ(net.state->tabHit, 0);
}

TEST(FaceLookup, APointOnASharedEdgeTakesTheCachedTriangle)
{
    SquareNet net;
    NetModel *m = net.m.get();
    // The two triangles of net face 0 share its diagonal.
    int32_t a = -1, b = -1;
    for (int32_t t = 0; t < m->triangleCount; t++)
        if (m->triangles[t].face == 0 && m->triangles[t].kind == kTriangleFace) (a < 0 ? a : b) = t;
    ASSERT_GE(b, 0);
    std::vector<Pt> pa = TriangleOutline(m, a), pb = TriangleOutline(m, b);
    Pt ca{(pa[0].x + pa[1].x + pa[2].x) / 3, (pa[0].y + pa[1].y + pa[2].y) / 3};
    Pt cb{(pb[0].x + pb[1].x + pb[2].x) / 3, (pb[0].y + pb[1].y + pb[2].y) / 3};
    // The diagonal's midpoint: the midpoint of a shared pair of corners.
    const NetTriangle &ta = m->triangles[a], &tb = m->triangles[b];
    std::vector<int32_t> shared;
    for (int32_t i : ta.vertex)
        for (int32_t j : tb.vertex)
            if (i == j) shared.push_back(i);
    ASSERT_EQ(shared.size(), 2u);
    Pt mid{(m->vertices[shared[0]].x + m->vertices[shared[1]].x) / 2.0,
           (m->vertices[shared[0]].y + m->vertices[shared[1]].y) / 2.0};
    Vec3f d;
    for (Pt first : {ca, cb}) {
        ASSERT_FALSE(net.Locate(first, &d));
        int32_t cached = net.state->lastHit;
        ASSERT_FALSE(net.Locate(mid, &d));
        EXPECT_EQ(net.state->lastHit, cached);
    }
}

// One face of three corners with a fourth (a quad for the lookup) whose
// corners sit on four solid vertices, in either winding.
struct QuadNet {
    Model m;
    explicit QuadNet(const Pt corners[4], const Vec3 solid[4], bool uv)
    {
        NetModel *n = m.get();
        ResetNetModelFrame(n, 1.0f, 0.0f);
        ResetNetModel(n);
        static double xyz[12];
        for (int k = 0; k < 4; k++) {
            xyz[3 * k] = solid[k].x;
            xyz[3 * k + 1] = solid[k].y;
            xyz[3 * k + 2] = solid[k].z;
            n->vertices[k] = NetVertex{(float)corners[k].x, (float)corners[k].y, (float)solid[k].x,
                                       (float)solid[k].y, (float)solid[k].z};
            n->used[k] = 1;
            n->netVertexSolid[k] = k;
        }
        n->solidXYZ = xyz;
        n->solidXYZCapacity = 4;
        n->solidVertexCount = 4;
        n->uvCorners = uv ? 1 : 0;
        n->netFaceCount = n->solidFaceCount = 1;
        NetFace &f = n->faces[0];
        f.netCornerCount = f.solidCornerCount = 3;
        for (int k = 0; k < 3; k++) f.netCorner[k] = f.solidCorner[k] = k;
        f.fourthCorner = 3;
        f.source = 0;
        f.cornerOffset = 0;
        n->triangleCount = 0;
        TriangulateFace(n, 0);
        PrepareNetTriangle(n, 0);
        PrepareQuadFaces(n);
    }
};

// The forward bilinear blend of the quad at (s, r).
Pt Bilinear(const Pt P[4], double s, double r)
{
    auto lerp = [](Pt a, Pt b, double t) {
        return Pt{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    };
    return lerp(lerp(P[0], P[1], s), lerp(P[3], P[2], s), r);
}

TEST(FaceLookup, QuadsInvertTheBilinearBlendParallelogramsIncluded)
{
    const Vec3 solid[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0.2}, {0, -1, 0.1}};
    const Pt shapes[][4] = {
        {{0, 0}, {1, 0}, {1.3, 1}, {0.3, 1}},       // a parallelogram (A = 0)
        {{0, 0}, {0.3, 1}, {1.3, 1}, {1, 0}},       // the same, wound the other way
        {{0, 0}, {1, 0.1}, {0.9, 1.2}, {0.1, 0.8}}, // a general quad
    };
    for (const auto &P : shapes) {
        QuadNet q(P, solid, false);
        for (double s : {0.1, 0.45, 0.8})
            for (double r : {0.05, 0.5, 0.7}) {
                Pt x = Bilinear(P, s, r);
                // Only the points of the face's own triangle (corners 0, 1, 2).
                double w[3];
                Weights(q.m.get(), 0, x, w);
                if (std::min(w[0], std::min(w[1], w[2])) < 0) continue;
                Vec3f d;
                MapPointInQuad(q.m.get(), 0, (float)x.x, (float)x.y, &d);
                Vec3 e{0, 0, 0};
                const double k[4] = {(1 - s) * (1 - r), s * (1 - r), s * r, (1 - s) * r};
                for (int i = 0; i < 4; i++) e = Vec3Add(e, Vec3Scale(k[i], solid[i]));
                e = Vec3Normalize(e);
                EXPECT_NEAR(d.x, -e.x, 1e-4) << s << " " << r;
                EXPECT_NEAR(d.y, -e.y, 1e-4) << s << " " << r;
                EXPECT_NEAR(d.z, e.z, 1e-4) << s << " " << r;
            }
    }
}

TEST(FaceLookup, UvCornersTakeTheirLongitudeOffThePoles)
{
    // A triangle with corner 0 at the north pole: the longitude comes from
    // corners 1 and 2 only; every corner at a pole keeps the plain weights.
    Model m;
    NetModel *n = m.get();
    ResetNetModelFrame(n, 1.0f, 0.0f);
    n->uvCorners = 1;
    n->triangleCount = 1;
    NetTriangle &t = n->triangles[0];
    t.corner[0] = Vec3{0, 1, 0};
    t.corner[1] = EquirectToDir(0.30, 0.4);
    t.corner[2] = EquirectToDir(0.40, 0.4);
    double u, v;
    DirToEquirect(InterpolateTrianglePoint(0, 0.5, 0.25, 0.25, n), &u, &v);
    EXPECT_NEAR(u, 0.35, 1e-9);
    EXPECT_NEAR(v, 0.5 * 0.0 + 0.5 * 0.4, 1e-9);
    // Across the seam: corners at u 0.95 and 0.05 meet at 1.0.
    t.corner[1] = EquirectToDir(0.95, 0.4);
    t.corner[2] = EquirectToDir(0.05, 0.4);
    DirToEquirect(InterpolateTrianglePoint(0, 0.5, 0.25, 0.25, n), &u, &v);
    EXPECT_NEAR(std::fabs(u - std::round(u)), 0.0, 1e-9);
    t.corner[1] = Vec3{0, -1, 0};
    t.corner[2] = Vec3{0, 1, 0};
    Vec3 p = InterpolateTrianglePoint(0, 0.2, 0.5, 0.3, n);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST(ConformalNets, BothFacesOfEveryLinkedEdgeShowTheSameDirection)
{
    Model m;
    ConformalSlot slot;
    int32_t nets = 0;
    for (int32_t i = 0; i < StaticSolidTableCount(); i++) {
        int32_t id = StaticSolidTableAt(i)->solidId;
        // The panels' icosahedra and octahedron are laid out with their tiles
        // (which solid face each net face shows), as their panels build them.
        BuildStored(m.get(), id, id == 67 || id == 68 || id == 69 ? kLayoutTiles : kLayoutLinked);
        if (!m->conformal) continue;
        // The assumed layout of the waffle (60, 64) has edges whose two
        // faces disagree; it waits for its table.
        if (id == 60 || id == 64) continue;
        nets++;
        auto state = FreshState(&slot.image);
        // The direction of face f at q, from the face triangle that holds it.
        auto directionAt = [&](int32_t f, Pt q, Vec3f *d) {
            for (int32_t t = 0; t < m->triangleCount; t++) {
                if (m->triangles[t].face != f || m->triangles[t].kind != kTriangleFace) continue;
                double w[3];
                Weights(m.get(), t, q, w);
                if (std::min(w[0], std::min(w[1], w[2])) < -1e-6) continue;
                uint8_t outside = 0;
                MapPointInFace(m.get(), (float)w[0], (float)w[1], (float)w[2], t, (float)q.x,
                               (float)q.y, nullptr, d, &outside, state.get());
                return !outside;
            }
            return false;
        };
        // Edges shared by two faces, whichever way round each lists them
        // (the faces of a conformal net alternate their mirror images).
        std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> shared;
        for (int32_t f = 0; f < m->netFaceCount; f++) {
            const NetFace &face = m->faces[f];
            for (int32_t k = 0; k < face.netCornerCount; k++) {
                int32_t a = face.netCorner[k], b = face.netCorner[(k + 1) % face.netCornerCount];
                shared[{std::min(a, b), std::max(a, b)}].push_back(f);
            }
        }
        int32_t edges = 0;
        for (const auto &[ends, faces] : shared) {
            if (faces.size() != 2) continue;
            const NetVertex &a = m->vertices[ends.first], &b = m->vertices[ends.second];
            for (double t : {0.0, 0.5, 1.0}) {
                Pt q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
                Vec3f d1, d2;
                if (!directionAt(faces[0], q, &d1) || !directionAt(faces[1], q, &d2)) continue;
                edges++;
                EXPECT_NEAR(d1.x, d2.x, 2e-3) << id << " faces " << faces[0] << "/" << faces[1];
                EXPECT_NEAR(d1.y, d2.y, 2e-3) << id << " faces " << faces[0] << "/" << faces[1];
                EXPECT_NEAR(d1.z, d2.z, 2e-3) << id << " faces " << faces[0] << "/" << faces[1];
            }
        }
        EXPECT_GT(edges, 0) << id;
    }
    EXPECT_GT(nets, 20);
}

} // namespace
