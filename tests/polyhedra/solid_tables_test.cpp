// The stored solids' tables, checked here without the generator: the listed
// counts, the topology and winding of every solid, the congruence of every
// net face with the solid face it was built to show, the indices that the
// face matching hard-codes, the crosses' directions, qhull's hull of every
// convex solid, and a fresh run of the generator against the committed files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "polyhedra/solid_tables.h"
#include "stored_nets.h"

namespace {

using Faces = std::vector<std::vector<int32_t>>;

struct P3 {
    double x, y, z;
};
P3 operator-(P3 a, P3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
P3 Cross(P3 a, P3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(P3 a, P3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double Len(P3 a)
{
    return std::sqrt(Dot(a, a));
}

// The lists hold indices counted from 1. A 0 ends a face and a second 0 ends the list, so 1 2 3 0
// 1 3 4 0 0 becomes {0, 1, 2} and {0, 2, 3}. A null list gives no faces.
Faces ReadFaces(const int16_t *list)
{
    Faces out;
    if (!list) return out;
    for (int32_t at = 0; list[at] != 0;) {
        std::vector<int32_t> f;
        while (list[at] != 0) f.push_back(list[at++] - 1);
        at++;
        out.push_back(f);
    }
    return out;
}

struct Table {
    const StaticSolidTables *t;
    Faces net, solid;
    explicit Table(int32_t id) : t(FindStaticSolidTables(id))
    {
        // For an id without tables both face lists stay empty, and N and S must not be called
        // because they read through t.
        if (!t) return;
        net = ReadFaces(t->netFaces);
        solid = ReadFaces(t->solidFaces);
    }
    // Net points get z = 0 so that the same vector and angle helpers serve both the net and the
    // solid.
    P3 N(int32_t i) const { return {t->netXY[2 * i], t->netXY[2 * i + 1], 0.0}; }
    P3 S(int32_t i) const
    {
        return {t->solidXYZ[3 * i], t->solidXYZ[3 * i + 1], t->solidXYZ[3 * i + 2]};
    }
};

/* Corner angles of a polygon, each in [0, pi] (a reflex corner reads as its
   explement, as the store computes them). */
std::vector<double> Angles(const std::vector<P3> &p)
{
    std::vector<double> out;
    size_t n = p.size();
    for (size_t k = 0; k < n; k++) {
        P3 a = p[(k + n - 1) % n] - p[k], b = p[(k + 1) % n] - p[k];
        // Rounding can push the cosine of a straight or very sharp corner just past 1 or -1, where
        // acos would return NaN, so it is clamped first.
        out.push_back(std::acos(std::fmax(-1.0, std::fmin(1.0, Dot(a, b) / (Len(a) * Len(b))))));
    }
    return out;
}

// The sign gives the winding: the square (0,0), (1,0), (1,1), (0,1) gives +1, and the same corners
// in reverse order give -1.
double Shoelace(const std::vector<P3> &p)
{
    double a = 0;
    for (size_t k = 0; k < p.size(); k++) {
        const P3 &u = p[k], &v = p[(k + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

// Every stored SolidId: faces, net vertices, solid vertices (0 = no solid
// face list), corner counts, as the solid list gives them.
struct Listed {
    int32_t id, faces, net, solid;
    // These are the corner counts that occur among the net faces, without how often: {3, 4} means
    // that both triangles and quadrilaterals are present.
    std::set<int32_t> corners;
};
const Listed kListed[] = {
    {0, 24, 50, 26, {4}},        {1, 26, 46, 24, {3, 4}},     {2, 32, 118, 60, {5, 6}},
    {3, 32, 58, 30, {3, 5}},     {4, 38, 46, 24, {3, 4}},     {5, 60, 122, 62, {4}},
    {6, 62, 118, 60, {3, 4, 5}}, {7, 14, 22, 12, {3, 4}},     {8, 30, 62, 32, {4}},
    {9, 12, 38, 20, {5}},        {10, 33, 72, 0, {3, 4}},     {11, 13, 44, 0, {3, 4}},
    {12, 24, 74, 38, {5}},       {13, 60, 200, 193, {5}},     {15, 4, 12, 0, {3}},
    {16, 4, 6, 5, {3}},          {17, 20, 22, 12, {3}},       {18, 6, 14, 8, {4}},
    {19, 8, 10, 6, {3}},         {20, 72, 240, 306, {4, 10}}, {21, 132, 408, 170, {4, 5}},
    {23, 20, 22, 12, {3}},       {24, 8, 9, 0, {3}},          {28, 8, 9, 0, {3}},
    {29, 3, 8, 0, {4}},          {30, 20, 16, 0, {3}},        {31, 10, 15, 0, {3}},
    {32, 12, 10, 0, {3}},        {33, 6, 7, 0, {3}},          {34, 4, 11, 0, {3}},
    {35, 12, 11, 0, {3}},        {36, 24, 19, 0, {3}},        {65, 24, 19, 0, {3}},
    {37, 12, 13, 0, {3}},        {38, 24, 19, 0, {3}},        {39, 24, 23, 0, {3}},
    {40, 20, 19, 0, {3}},        {41, 24, 23, 0, {3}},        {42, 36, 31, 0, {3}},
    {70, 36, 31, 0, {3}},        {43, 48, 37, 0, {3}},        {61, 48, 37, 0, {3}},
    {46, 48, 55, 0, {3}},        {66, 48, 55, 0, {3}},        {47, 24, 53, 0, {3}},
    {51, 24, 53, 0, {3}},        {52, 6, 7, 0, {3}},          {53, 12, 19, 0, {3}},
    {54, 24, 19, 0, {3}},        {55, 48, 56, 0, {3}},        {56, 48, 56, 0, {3}},
    {57, 24, 30, 0, {3}},        {58, 16, 18, 0, {3}},        {59, 8, 15, 0, {3}},
    {60, 96, 144, 0, {3}},       {64, 96, 144, 0, {3}},       {62, 22, 32, 0, {3}},
    {63, 22, 32, 0, {3}},        {67, 20, 22, 12, {3}},       {68, 20, 22, 12, {3}},
    {69, 8, 10, 6, {3}},         {71, 36, 41, 0, {3}},        {72, 120, 99, 62, {3}},
    {75, 6, 16, 8, {4}},         {83, 6, 6, 5, {3}},
};

TEST(StoredSolidTables, CountsAreTheListedOnes)
{
    // The row count must equal the number of stored tables and each listed id must be found, so a
    // solid added to the tables also needs a row here.
    EXPECT_EQ(StaticSolidTableCount(), (int32_t)(sizeof kListed / sizeof kListed[0]));
    for (const Listed &l : kListed) {
        Table t(l.id);
        ASSERT_NE(t.t, nullptr) << l.id;
        EXPECT_EQ(t.t->faceCount, l.faces) << l.id;
        EXPECT_EQ((int32_t)t.net.size(), l.faces) << l.id;
        int32_t maxNet = 0;
        std::set<int32_t> corners;
        for (const auto &f : t.net) {
            corners.insert((int32_t)f.size());
            // Indices count from 0 after ReadFaces, so the highest index plus 1 is the number of
            // vertices the faces reach. For solid 9 the highest net index is 37, giving 38.
            for (int32_t i : f) maxNet = std::max(maxNet, i + 1);
        }
        EXPECT_EQ(maxNet, l.net) << l.id;
        EXPECT_EQ(t.t->netVertexCount, l.net) << l.id;
        EXPECT_EQ(corners, l.corners) << l.id;
        EXPECT_EQ(t.t->solidVertexCount, l.solid) << l.id;
        if (l.solid) {
            int32_t maxSolid = 0;
            for (const auto &f : t.solid)
                for (int32_t i : f) maxSolid = std::max(maxSolid, i + 1);
            EXPECT_EQ(maxSolid, l.solid) << l.id;
            EXPECT_EQ((int32_t)t.solid.size(), l.faces) << l.id;
        }
        // This map is optional. Where it exists, each net vertex must name a point of the solid's
        // own point array, hence the bound solidPointCount.
        if (t.t->netToSolid)
            for (int32_t v = 0; v < t.t->netVertexCount; v++) {
                EXPECT_GE(t.t->netToSolid[v], 0) << l.id;
                EXPECT_LT(t.t->netToSolid[v], t.t->solidPointCount) << l.id;
            }
        EXPECT_NE(ExpectedTable(l.id), nullptr) << l.id;
    }
    EXPECT_EQ(FindStaticSolidTables(22), nullptr);
    EXPECT_EQ(FindStaticSolidTables(14), nullptr);
}

TEST(StoredSolidTables, SolidsAreClosedAndWoundClockwiseFromOutside)
{
    for (const Listed &l : kListed) {
        if (!l.solid) continue;
        Table t(l.id);
        std::set<int32_t> used;
        std::set<std::pair<int32_t, int32_t>> directed;
        bool unique = true;
        for (const auto &f : t.solid)
            for (size_t k = 0; k < f.size(); k++) {
                used.insert(f[k]);
                // A directed edge that comes up twice means that two faces run along it the same
                // way, so their windings disagree.
                unique &= directed.insert({f[k], f[(k + 1) % f.size()]}).second;
            }
        int32_t edges = 0;
        // Each undirected edge is counted once: a pair of opposite edges through the one that goes
        // from the lower to the higher index, and an edge without a partner on its own.
        for (const auto &e : directed)
            if (e.first < e.second || !directed.count({e.second, e.first})) edges++;
        // This is Euler's formula for a closed surface without holes, V - E + F = 2. A cube gives
        // 8 - 12 + 6. Only points used by faces count, because the table may hold others.
        EXPECT_EQ((int32_t)used.size() - edges + (int32_t)t.solid.size(), 2) << l.id;
        if (l.id == 72) continue; // its triangles carry their corners' roles, not one winding
        EXPECT_TRUE(unique) << l.id;
        for (const auto &e : directed) EXPECT_TRUE(directed.count({e.second, e.first})) << l.id;
        double volume = 0, size = 0;
        for (const auto &f : t.solid) {
            P3 a = t.S(f[0]);
            // The first three corners define the plane the other corners are measured against.
            // They must not be collinear, or the normal would have length 0 and the distance would
            // be NaN, which fails the check.
            P3 n = Cross(t.S(f[1]) - a, t.S(f[2]) - a);
            for (size_t k = 0; k < f.size(); k++) {
                EXPECT_NEAR(Dot(t.S(f[k]) - a, n) / Len(n), 0.0, 1e-9) << l.id; // planar
                size = std::max(size, Len(t.S(f[k])));
            }
            // The face is split into a fan of triangles, and each adds the signed volume of its
            // tetrahedron with the origin. Faces wound clockwise seen from outside give a negative
            // total.
            for (size_t k = 1; k + 1 < f.size(); k++)
                volume += Dot(a, Cross(t.S(f[k]), t.S(f[k + 1]))) / 6;
        }
        if (l.id != 83) { // a flat dihedron has no volume
            // The limit scales with the cube of the largest corner distance, so it means the same
            // for a small solid as for a large one.
            EXPECT_LT(volume, -1e-3 * size * size * size) << l.id;
        }
        for (const auto &f : t.net) {
            std::vector<P3> p;
            for (int32_t i : f) p.push_back(t.N(i));
            // The net faces must be wound clockwise too, with x to the right and y up. The test of
            // the conformal dodecahedron's net relies on this to tell inside from outside.
            EXPECT_LT(Shoelace(p), 0.0) << l.id;
        }
    }
}

TEST(StoredSolidTables, NetFacesAreCongruentToTheSolidFacesTheyShow)
{
    for (const Listed &l : kListed) {
        if (!l.solid || l.id == 72) continue;
        Table t(l.id);
        const ExpectedSolidTable *e = ExpectedTable(l.id);
        for (size_t f = 0; f < t.net.size(); f++) {
            // The sources come in pairs: the solid face that net face f shows, and the corner at
            // which it starts. Net corner k shows solid corner (k + off) % n, so with n = 5 and an
            // offset of 3, net corner 2 shows solid corner 0.
            int32_t s = e->sources[2 * f], off = e->sources[2 * f + 1];
            ASSERT_GE(s, 0) << l.id << " net face " << f;
            const auto &nf = t.net[f];
            const auto &sf = t.solid[s];
            ASSERT_EQ(nf.size(), sf.size()) << l.id;
            size_t n = nf.size();
            std::vector<P3> np, sp;
            for (size_t k = 0; k < n; k++) {
                np.push_back(t.N(nf[k]));
                sp.push_back(t.S(sf[(k + off) % n]));
            }
            std::vector<double> na = Angles(np), sa = Angles(sp);
            for (size_t k = 0; k < n; k++) {
                // Side lengths alone would let a rhombus pass for a square, so the angles are
                // compared as well, with a much wider tolerance than the lengths.
                EXPECT_NEAR(na[k], sa[k], 0.0025) << l.id << " face " << f;
                EXPECT_NEAR(Len(np[(k + 1) % n] - np[k]), Len(sp[(k + 1) % n] - sp[k]), 1e-9)
                    << l.id << " face " << f;
            }
        }
    }
}

/* The solid neighbour across edge k of face f: the face holding the edge
   reversed. */
int32_t Across(const Faces &faces, int32_t f, int32_t k)
{
    // Neighbours with the same winding run along their shared edge in opposite directions, so the
    // search looks for b followed by a. It returns -1 for an edge that no other face shares, such
    // as one on the border of a net.
    int32_t a = faces[f][k], b = faces[f][(k + 1) % faces[f].size()];
    for (size_t g = 0; g < faces.size(); g++)
        for (size_t l = 0; l < faces[g].size(); l++)
            if (faces[g][l] == b && faces[g][(l + 1) % faces[g].size()] == a) return (int32_t)g;
    return -1;
}

TEST(StoredSolidTables, PinnedOrdersOfTheFaceMatching)
{
    {
        // 12: net face 0 shows solid face 5 from its corner 3, and its edge 0 is
        // glued to the net face that shows the face across solid face 5's edge 3.
        Table t(12);
        const ExpectedSolidTable *e = ExpectedTable(12);
        EXPECT_EQ(e->sources[0], 5);
        EXPECT_EQ(e->sources[1], 3);
        int32_t g = Across(t.net, 0, 0);
        ASSERT_GE(g, 0);
        // Net edge 0 starts at net corner 0, which shows corner 3 of solid face 5, so it
        // corresponds to that face's edge 3. The neighbours across the two edges must therefore
        // match.
        EXPECT_EQ(e->sources[2 * g], Across(t.solid, 5, 3));
    }
    {
        // 13: faces listed with the spike's tip last; ten seed faces b and the
        // faces across their edges 0, 3 and 4 on net faces 6a .. 6a + 5.
        Table t(13);
        const ExpectedSolidTable *e = ExpectedTable(13);
        const int32_t seeds[10] = {0, 6, 37, 11, 14, 2, 5, 51, 39, 56};
        for (const auto &f : t.solid) {
            // The tip is recognised as the corner farthest from the origin, so each of the other
            // four has to lie strictly closer.
            double tip = Len(t.S(f[4]));
            for (int32_t k = 0; k < 4; k++) EXPECT_LT(Len(t.S(f[k])), tip);
        }
        for (int32_t a = 0; a < 10; a++) {
            // Each group of six is built from two base faces, the seed b and its neighbour c
            // across edge 0. Since c's edge 0 leads back to b, either of them could be found from
            // the other.
            int32_t b = seeds[a], c = Across(t.solid, b, 0);
            EXPECT_EQ(Across(t.solid, c, 0), b); // edge 0 meets edge 0
            // The order here is the order of the net faces: c follows its own neighbours across
            // edges 4 and 3, and b follows its own. For a = 0, net face 2 shows c and net face 5
            // shows solid face 0.
            int32_t shows[6] = {Across(t.solid, c, 4), Across(t.solid, c, 3), c,
                                Across(t.solid, b, 4), Across(t.solid, b, 3), b};
            for (int32_t j = 0; j < 6; j++) {
                EXPECT_EQ(e->sources[2 * (6 * a + j)], shows[j]) << a << " " << j;
                // An offset of 0 means that net and solid corners agree index by index, so the
                // spike's tip is the last corner in the net as well.
                EXPECT_EQ(e->sources[2 * (6 * a + j) + 1], 0);
            }
        }
        EXPECT_EQ(e->pieces, 10);
    }
    {
        // 20: solid face 6k is star k, starting on a tip, with five of its
        // rhombi after it; net face 6k shows solid face 6k.
        Table t(20);
        const ExpectedSolidTable *e = ExpectedTable(20);
        // Twelve groups of one star and five rhombi make up the 72 faces.
        for (int32_t k = 0; k < 12; k++) {
            const auto &star = t.solid[6 * k];
            ASSERT_EQ(star.size(), 10u);
            std::vector<P3> p;
            for (int32_t i : star) p.push_back(t.S(i));
            std::vector<double> a = Angles(p);
            // A tip is sharper than the notch next to it, even though Angles reads the reflex
            // notch as its explement. This fixes corner 0 as a tip.
            EXPECT_LT(a[0], a[1]);
            for (int32_t j = 1; j <= 5; j++) {
                ASSERT_EQ(t.solid[6 * k + j].size(), 4u);
                bool borders = false;
                // It doesn't matter which of the rhombus's four edges meets the star, so all of
                // them are tried.
                for (int32_t q = 0; q < 4; q++) borders |= Across(t.solid, 6 * k + j, q) == 6 * k;
                EXPECT_TRUE(borders) << k << " " << j;
            }
            EXPECT_EQ(e->sources[2 * 6 * k], 6 * k);
            EXPECT_EQ(e->sources[2 * 6 * k + 1], 0);
        }
    }
    {
        // 21: net face 11k + 5 shows the k-th regular pentagon in solid order.
        Table t(21);
        const ExpectedSolidTable *e = ExpectedTable(21);
        // The solid has pentagons of more than one shape. The regular ones are picked out by their
        // five equal angles, and keeping them in solid order is what gives k its meaning below.
        std::vector<int32_t> regular;
        for (size_t f = 0; f < t.solid.size(); f++) {
            if (t.solid[f].size() != 5) continue;
            std::vector<P3> p;
            for (int32_t i : t.solid[f]) p.push_back(t.S(i));
            std::vector<double> a = Angles(p);
            bool eq = true;
            for (double x : a) eq &= std::fabs(x - a[0]) < 0.0025;
            if (eq) regular.push_back((int32_t)f);
        }
        ASSERT_EQ(regular.size(), 12u);
        // Twelve groups of 11 make up the 132 net faces, and the regular pentagon is the sixth of
        // each group: for k = 1 it is net face 16.
        for (int32_t k = 0; k < 12; k++) {
            EXPECT_EQ(e->sources[2 * (11 * k + 5)], regular[k]);
            EXPECT_EQ(e->sources[2 * (11 * k + 5) + 1], 0);
        }
        EXPECT_EQ(e->pieces, 12);
        EXPECT_EQ(e->mismatch, 1); // the comparison with solid face 0 sets it by design
    }
    for (int32_t id : {23, 68, 17, 67, 69, 75}) {
        const ExpectedSolidTable *e = ExpectedTable(id);
        for (int32_t f = 0; f < FindStaticSolidTables(id)->faceCount; f++)
            EXPECT_GE(e->sources[2 * f], 0) << id;
        EXPECT_EQ(e->mismatch, 0) << id;
    }
    for (int32_t id : {60, 64}) {
        // The half fix's split line runs through net vertices 22 and 50.
        Table t(id);
        // The indices count from 0, as ReadFaces returns them. Both vertices must be used by some
        // net face, or the split line would have nothing to run through.
        std::set<int32_t> used;
        for (const auto &f : t.net) used.insert(f.begin(), f.end());
        EXPECT_TRUE(used.count(22) && used.count(50)) << id;
    }
}

TEST(StoredSolidTables, TheConformalDodecahedronLiesOnTheDodecahedronsNet)
{
    Table c(72), d(9);
    ASSERT_NE(c.t->faceLayer, nullptr);
    for (size_t f = 0; f < c.net.size(); f++) {
        // Ten successive triangles belong to each pentagon, so the 120 faces cover the 12
        // pentagons in order: face 37 lies on pentagon 3.
        int32_t p = (int32_t)f / 10;
        EXPECT_EQ(c.t->faceLayer[f], p);
        // Every corner inside or on pentagon p of the dodecahedron's net.
        const auto &pent = d.net[p];
        for (int32_t i : c.net[f]) {
            P3 q = c.N(i);
            for (size_t k = 0; k < pent.size(); k++) {
                P3 a = d.N(pent[k]), b = d.N(pent[(k + 1) % pent.size()]);
                double cross = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
                EXPECT_LE(cross, 1e-9) << f; // negative area: inside is to the right
            }
        }
        // Corner roles: 0 the centre, 1 an edge midpoint, 2 a vertex.
        const auto &sf = c.solid[f];
        // The roles are told apart by distance from the solid's centre: the middle of a face is
        // nearest, an edge midpoint is farther out and a vertex is farthest. Swapped corners would
        // break this order.
        P3 centre = c.S(sf[0]), mid = c.S(sf[1]), vertex = c.S(sf[2]);
        EXPECT_LT(Len(centre), Len(mid));
        EXPECT_LT(Len(mid), Len(vertex));
    }
}

/* The crosses: cell (column, row) of the net shows, at s = 2u - 1 and
   t = 2v - 1 of the cell (v down), the direction of the cube face there; the
   table holds (-d.x, -d.y, d.z), since these solids negate x and y. */
P3 CrossDirection(bool vertical, int32_t col, int32_t row, double s, double t)
{
    // The directions end on the surface of a cube of half side 1 and are not normalised, so one
    // component is always 1 or -1.
    if (col == 1 && row == 1) return {-s, -t, 1};  // face 3, the centre
    if (col == 0 && row == 1) return {1, -t, s};   // face 4
    if (col == 2 && row == 1) return {-1, -t, -s}; // face 1
    if (col == 1 && row == 0) return {-s, 1, t};   // face 5
    if (col == 1 && row == 2) return {-s, -1, -t}; // face 2
    if (!vertical && col == 3 && row == 1) return {s, -t, -1};
    // The fourth cell hangs below the centre column here, while in the horizontal cross it stands
    // at the right end. Both s and t change sign between the two, so the same cube face appears
    // turned by half a turn.
    if (vertical && col == 1 && row == 3) return {-s, t, -1};
    ADD_FAILURE() << "no cell at " << col << ", " << row;
    return {0, 0, 0};
}

TEST(StoredSolidTables, CrossesShowTheCubeFacesOfTheCrossInputs)
{
    for (int32_t id : {18, 75}) {
        Table t(id);
        const ExpectedSolidTable *e = ExpectedTable(id);
        // A cube with its corners on the unit sphere has coordinates of 1/sqrt(3) in size, and
        // therefore sides of 2/sqrt(3), about 1.1547. Dividing by the side turns net coordinates
        // into cell units.
        double cell = 2.0 / std::sqrt(3.0);
        for (size_t f = 0; f < t.net.size(); f++) {
            const auto &nf = t.net[f];
            double cx = 0, cy = 0;
            for (int32_t i : nf) {
                cx += t.N(i).x / nf.size();
                cy += t.N(i).y / nf.size();
            }
            // The cell is taken from the face's centre because the corners lie on the lines
            // between cells, where rounding could send floor either way. A centre at 1.5 cells
            // gives 1 without doubt.
            int32_t col = (int32_t)std::floor(cx / cell), row = (int32_t)std::floor(cy / cell);
            int32_t s = e->sources[2 * f], off = e->sources[2 * f + 1];
            for (size_t k = 0; k < nf.size(); k++) {
                P3 q = t.N(nf[k]);
                // Within the cell u and v run from 0 to 1, so a corner at u = 0 has s = -1 and one
                // at u = 1 has s = 1.
                double u = q.x / cell - col, v = q.y / cell - row;
                P3 d = CrossDirection(id == 75, col, row, 2 * u - 1, 2 * v - 1);
                P3 p = t.S(t.solid[s][(k + off) % nf.size()]);
                double r = std::sqrt(3.0);
                // Multiplying by sqrt(3) brings the corners from about 0.577 to 1 in size, to
                // match CrossDirection. The minus signs here and for y undo the negation in the
                // table, while z is stored as it is.
                EXPECT_NEAR(-p.x * r, d.x, 1e-12) << id << " face " << f;
                EXPECT_NEAR(-p.y * r, d.y, 1e-12) << id << " face " << f;
                EXPECT_NEAR(p.z * r, d.z, 1e-12) << id << " face " << f;
            }
        }
        EXPECT_EQ(e->pieces, 1) << id;
    }
}

TEST(StoredSolidTables, QhullAgreesWithEveryConvexSolid)
{
    // The test is skipped, not failed, on a machine without the tool.
    if (std::system("command -v qconvex >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "qconvex (qhull-bin) is not installed";
    for (int32_t id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 16, 17, 18, 19, 23, 75}) {
        Table t(id);
        std::vector<int32_t> used;
        // qconvex numbers points by their place in its input, so the points that faces use are
        // renumbered from 0 in order of first use. Points that no face uses are left out, since
        // they could change the hull.
        std::map<int32_t, int32_t> index;
        for (const auto &f : t.solid)
            for (int32_t i : f)
                if (!index.count(i)) {
                    index[i] = (int32_t)used.size();
                    used.push_back(i);
                }
        std::ostringstream in;
        // Seventeen significant digits are enough for a double to survive the trip through text
        // unchanged.
        in.precision(17);
        in << "3\n" << used.size() << "\n";
        for (int32_t i : used) in << t.S(i).x << " " << t.S(i).y << " " << t.S(i).z << "\n";
        std::istringstream out(RunWithInput("qconvex i FS", in.str()));
        int32_t facets = 0;
        out >> facets;
        std::string line;
        // The extraction above stops before the line break, so this reads the rest of that line.
        // Without it the first facet would come out empty.
        std::getline(out, line);
        // Faces are compared as sets of corners, because qhull may list facets, and the corners
        // within them, in an order of its own.
        std::set<std::set<int32_t>> hull, mine;
        for (int32_t k = 0; k < facets; k++) {
            std::getline(out, line);
            std::istringstream ls(line);
            std::set<int32_t> s;
            int32_t v;
            while (ls >> v) s.insert(v);
            hull.insert(s);
        }
        for (const auto &f : t.solid) {
            std::set<int32_t> s;
            for (int32_t i : f) s.insert(index[i]);
            mine.insert(s);
        }
        EXPECT_EQ(hull, mine) << id;
        int32_t zero, two;
        double area = 0, volume = 0;
        // The area and volume output of qconvex begins with a line holding 0 and a count of 2, and
        // those two numbers are read only to get past them.
        out >> zero >> two >> area >> volume;
        double myArea = 0, myVolume = 0;
        for (const auto &f : t.solid) {
            P3 a = t.S(f[0]);
            for (size_t k = 1; k + 1 < f.size(); k++) {
                P3 b = t.S(f[k]), c = t.S(f[k + 1]);
                myArea += Len(Cross(b - a, c - a)) / 2;
                // The faces are clockwise seen from outside, so each term is subtracted to make
                // the volume positive like qhull's.
                myVolume -= Dot(a, Cross(b, c)) / 6;
            }
        }
        EXPECT_NEAR(area, myArea, 1e-9 * myArea) << id;
        EXPECT_NEAR(volume, myVolume, 1e-9 * myVolume) << id;
    }
}

std::string Slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    // The bytes are read in binary mode, so a difference in line endings counts as a difference. A
    // file that can't be opened gives an empty string.
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(StoredSolidTables, GeneratorRewritesTheCommittedFiles)
{
    const char *py = "/usr/bin/python3";
    if (std::system("/usr/bin/python3 -c 'import numpy, scipy, shapely' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 with numpy, scipy and shapely is not installed";
    std::string src = PANOREL_SOURCE_DIR;
    // The generator writes below the build directory, so the committed files stay as they are and
    // can be compared afterwards.
    std::string out = std::string(PANOREL_BINARY_DIR) + "/test-temp/solid-tables";
    std::string cmd =
        std::string(py) + " '" + src + "/tools/solids/gen_solid_tables.py' --out '" + out + "'";
    // An ASSERT is needed here: after a failed run, the comparison below could read files left in
    // the directory by an earlier one.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // The comparison sits inside EXPECT_TRUE so that a mismatch prints only the file's name, where
    // EXPECT_EQ would print the contents of both files.
    for (const char *file :
         {"polyhedra/solid_tables.cpp", "tests/polyhedra/solid_tables_expected.inc"})
        EXPECT_TRUE(Slurp(out + "/" + file) == Slurp(src + "/" + file))
            << file << " is not what tools/solids/gen_solid_tables.py writes";
}

} // namespace
