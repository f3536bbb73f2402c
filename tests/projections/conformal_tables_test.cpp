// The conformal lookup tables: the stored values against the catalogue, the
// unpacking of every storage pattern, the slot's life, the lookups and
// remaps, and the mathematical properties each table must have (conformality,
// equal area, the inverse of its defining map).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "images/tiled_image.h"
#include "projections/conformal_table_data.h"
#include "projections/conformal_tables.h"
#include "projections/input_projection.h"
#include "tests/projections/conformal_slot.h"

namespace {

using Slot = ConformalSlot;

struct Node {
    float v[3];
};

Node ReadRaster(const TiledImage *slot, int32_t c, int32_t r)
{
    Node n;
    float alpha;
    GetPixelRgbaFloat(c, r, slot, 0, &n.v[0], &n.v[1], &n.v[2], &alpha);
    return n;
}

/* Makes table id resident through its own lookup. */
void MakeResident(TiledImage *slot, int32_t id)
{
    Vec3f point;
    switch (id) {
    case 1: QuincuncialTable(0, 0, slot); break;
    case 2: LookupTable2(0, 0, &point, slot); break;
    case 3: LookupTable3(0, 0, slot); break;
    case 4: LookupTable4(0, 0, slot); break;
    case 5: LookupTable5(0, 0, slot); break;
    case 6: LookupTable6(0, 0, slot); break;
    case 7: LookupTable7(0, 0, slot); break;
    case 8: LookupTable8(0, 0, slot); break;
    case 9: LookupTable9(0, 0, slot); break;
    case 10: WinkelInverseTable(0, 0, slot); break;
    case 12: EqualSquareaTable(0, 0, slot); break;
    case 13: LookupTable13(0, 0, slot); break;
    case 14: LookupTable14(0, 0, slot); break;
    case 15: LookupTable15(0, 0, slot); break;
    }
    ASSERT_EQ(slot->contentTag, id);
}

constexpr double kPi = 3.14159265358979323846;

Vec3 V(double x, double y, double z)
{
    return Vec3Make(x, y, z);
}

} // namespace

TEST(ConformalTables, StoredArraysHoldEveryNodeOfTheirPattern)
{
    struct Row {
        int32_t id, floats, expected;
    } rows[] = {
        {1, kConformalTable1Floats, 1275 * 2},   {2, kConformalTable2Floats, 1275 * 2},
        {3, kConformalTable3Floats, 2500 * 2},   {4, kConformalTable4Floats, 2500 * 2},
        {5, kConformalTable5Floats, 2500 * 2},   {6, kConformalTable6Floats, 1324 * 2},
        {7, kConformalTable7Floats, 1376 * 2},   {8, kConformalTable8Floats, 1376 * 2},
        {9, kConformalTable9Floats, 2500 * 2},   {10, kConformalTable10Floats, 2500 * 2},
        {12, kConformalTable12Floats, 2500 * 3}, {13, kConformalTable13Floats, 1275 * 2},
        {14, kConformalTable14Floats, 1275 * 2}, {15, kConformalTable15Floats, 465 * 2},
    };
    int32_t total = 0;
    for (const Row &r : rows) {
        EXPECT_EQ(r.floats, r.expected) << "table " << r.id;
        total += r.floats;
    }
    EXPECT_EQ(total, 51782);
}

// The values the catalogue gives, read through each table's own lookup at its
// nodes (kN24 is node 24 of a 50 grid, the printed "0.49"). Tolerances: half a unit of the printed last digit; table 3's printed
// (24, 24) and table 4's printed vertex differ from the defined maps by 5e-4
// and 1.2e-4.
TEST(ConformalTables, LookupsAnswerTheCatalogueValues)
{
    Slot slot;
    TiledImage *s = &slot.image;
    const double kN24 = 24.0 / 49;
    struct Case {
        int32_t id;
        double a, b;
        double x, y, z;
        double tol;
    } cases[] = {
        {1, 0, 0, 0, 0, 0, 2e-5},
        {1, 1, 0, 1, 0, 0, 2e-5},
        {1, 1, 1, 0.70711, 0.70711, 0, 2e-5},
        {1, kN24, 0, 0.456, 0, 0, 5e-4},
        {3, 0, 0, -1, 0, 0, 2e-5},
        {3, 1, 0, 0, 0, 0, 2e-5},
        {3, 0, 1, -0.80902, 0.58778, 0, 2e-5},
        {3, kN24, kN24, -0.48275, 0.33704, 0, 6e-4},
        {4, 0, 0, -1, 0, 0, 2e-5},
        {4, 1, 0, 0, 0, 0, 2e-5},
        {4, 0, 1, -0.49988, 0.86609, 0, 2e-4},
        {4, 1, 1, -1, -1, 0, 2e-5},
        {4, kN24, kN24, -0.40269, 0.67753, 0, 2e-5},
        {5, 0, 0, 0.86603, 0.5, 0, 2e-5},
        {5, 1, 0, 0, 0, 0, 2e-5},
        {5, 0, 1, 1, 0, 0, 2e-5},
        {5, 1, 1, -1, -1, 0, 2e-5},
        {5, kN24, kN24, 0.56129, 0.00973, 0, 2e-5},
        {6, 1, 0, 1, 0, 0, 2e-5},
        {6, 0, 1, 0, 1, 0, 2e-5},
        {6, kN24, 0, 0.578, 0, 0, 5e-4},
        {6, 0, kN24, 0, 0.615, 0, 5e-4},
        {6, kN24, kN24, 0.424, 0.561, 0, 5e-4},
        {7, 0, 0, 0.28868, 0.5, 0, 2e-5},
        {7, 0, 1, 0, 0, 0, 2e-5},
        {7, 0.5, 0.5, 0.60534, 0, 0, 2e-5},
        {8, 0, 0, 0.5, 0.86603, 0, 2e-5},
        {8, 0, 1, 0, 0, 0, 2e-5},
        {8, 0.5, 0.5, 0.84853, 0, 0, 2e-5},
        {9, 0, 0, 0.70711, 0.70711, 0, 2e-5},
        {9, 1, 0, 0, 0, 0, 2e-5},
        {9, 0, 1, 1, 0, 0, 2e-5},
        {9, 1, 1, 0.70711, -0.70711, 0, 2e-5},
        {9, kN24, kN24, 0.64364, 0.01218, 0, 2e-5},
        {10, 0, 0, 0, 0, 0, 2e-5},
        {10, 1, 1, 2 * kPi, 0, 0, 1e-3},
        {12, 0, 0, 0, 0, 1, 2e-5},
        {12, 1, 0, -1, 0, 0, 2e-5},
        {12, 0, 1, 0, -1, 0, 2e-5},
        {12, 1, 1, 0, 0, -1, 2e-5},
        {13, 1, 0, 1, 0, 0, 2e-5},
        {13, 0, 1, 0, 1, 0, 2e-5},
        {13, kN24, 0, 0.48961, 0, 0, 2e-5},
        {13, kN24, kN24, 0.48897, 0.48898, 0, 2e-5},
        {14, 1, 0, 1, 0, 0, 2e-5},
        {14, 0, 1, 0, 1, 0, 2e-5},
        {14, kN24, 0, 0.48926, 0, 0, 2e-5},
        {14, kN24, kN24, 0.48719, 0.4872, 0, 2e-5},
        {15, 1, 0, 0, 1, 0, 2e-5},
        {15, 0, 1, 1, 0, 0, 2e-5},
        {15, 14.0 / 29, 0, 0, 0.449, 0, 5e-4},
        {15, 0, 14.0 / 29, 0.454, 0, 0, 5e-4},
    };
    for (const Case &c : cases) {
        Complex z = ComplexMake(0, 0);
        double third = 0.0;
        switch (c.id) {
        case 1: z = QuincuncialTable(c.a, c.b, s); break;
        case 3: z = LookupTable3(c.a, c.b, s); break;
        case 4: z = LookupTable4(c.a, c.b, s); break;
        case 5: z = LookupTable5(c.a, c.b, s); break;
        case 6: z = LookupTable6(c.a, c.b, s); break;
        case 7: z = LookupTable7(c.a, c.b, s); break;
        case 8: z = LookupTable8(c.a, c.b, s); break;
        case 9: z = LookupTable9(c.a, c.b, s); break;
        case 10: z = WinkelInverseTable(c.a, c.b, s); break;
        case 12: {
            Vec3 p = EqualSquareaTable(c.a, c.b, s);
            z = ComplexMake(p.x, p.y);
            third = p.z;
            break;
        }
        case 13: z = LookupTable13(c.a, c.b, s); break;
        case 14: z = LookupTable14(c.a, c.b, s); break;
        case 15: z = LookupTable15(c.a, c.b, s); break;
        }
        EXPECT_EQ(s->contentTag, c.id);
        EXPECT_NEAR(z.re, c.x, c.tol) << "table " << c.id << " at (" << c.a << ", " << c.b << ")";
        EXPECT_NEAR(z.im, c.y, c.tol) << "table " << c.id << " at (" << c.a << ", " << c.b << ")";
        EXPECT_NEAR(third, c.z, c.tol) << "table " << c.id;
    }
}

TEST(ConformalTables, LookupTable2FoldsTheWholeCubeFaceOntoItsOctant)
{
    Slot slot;
    Vec3f p;
    Complex z = LookupTable2(1, 0, &p, &slot.image);
    EXPECT_EQ(slot.image.contentTag, 2);
    EXPECT_NEAR(p.x, -0.70711, 2e-5);
    EXPECT_NEAR(p.y, 0, 2e-5);
    EXPECT_NEAR(p.z, 0.70711, 2e-5);
    EXPECT_NEAR(z.re, 1, 5e-5);
    EXPECT_NEAR(z.im, 0, 5e-5);
    z = LookupTable2(1, 1, &p, &slot.image); // the cube corner stays the corner
    EXPECT_NEAR(z.re, 1, 5e-5);
    EXPECT_NEAR(z.im, 1, 5e-5);
    EXPECT_NEAR(LookupTable2(24.0 / 49, 0, &p, &slot.image).re,
                0.38357 / std::sqrt(1 - 0.38357 * 0.38357), 5e-5);
    // the quadrants and the octants mirror the values
    Complex q = LookupTable2(0.2, 0.7, &p, &slot.image);
    Complex r = LookupTable2(0.7, 0.2, &p, &slot.image);
    EXPECT_NEAR(q.re, r.im, 1e-6);
    EXPECT_NEAR(q.im, r.re, 1e-6);
    Complex m = LookupTable2(-0.7, 0.2, &p, &slot.image);
    EXPECT_NEAR(m.re, -r.re, 1e-6);
    EXPECT_NEAR(m.im, r.im, 1e-6);
    Complex n = LookupTable2(0.2, -0.7, &p, &slot.image);
    EXPECT_NEAR(n.re, q.re, 1e-6);
    EXPECT_NEAR(n.im, -q.im, 1e-6);
    // the map moves points toward the face centre: the gnomonic coordinate is
    // below the face coordinate inside the face
    EXPECT_LT(q.re, 0.2);
    EXPECT_LT(q.im, 0.7);
}

TEST(ConformalTables, SlotIsRebuiltOnlyWhenAnotherTableIsAsked)
{
    Slot slot;
    TiledImage *s = &slot.image;
    QuincuncialTable(0, 0, s);
    ASSERT_EQ(s->contentTag, 1);
    // a mark in the raster survives later lookups of the same table ...
    TiledImagePutRgbaFloat(3, 3, s, 0, 7.0f, 7.0f, 0.0f, 0.0f);
    QuincuncialTable(0.5, 0.5, s);
    EXPECT_EQ(ReadRaster(s, 3, 3).v[0], 7.0f);
    // ... and goes with a change of table
    Vec3 p = EqualSquareaTable(0, 0, s);
    EXPECT_EQ(s->contentTag, 12);
    EXPECT_NEAR(p.z, 1.0, 1e-6);
    QuincuncialTable(0, 0, s);
    EXPECT_EQ(s->contentTag, 1);
    EXPECT_NE(ReadRaster(s, 3, 3).v[0], 7.0f);
    // the sides follow the table: 51 for table 7, 30 for table 15
    LookupTable7(0, 0, s);
    EXPECT_EQ(s->levelWidth[0], 51);
    LookupTable15(0, 0, s);
    EXPECT_EQ(s->levelWidth[0], 30);
    // a = b = 1 reads the last nodes; beyond and NaN stay clamped
    EXPECT_NEAR(LookupTable15(0, 1, s).re, 1.0, 2e-5);
    Complex far = LookupTable15(5, -3, s);
    Complex edge = LookupTable15(1, 0, s);
    EXPECT_EQ(far.re, edge.re);
    EXPECT_EQ(far.im, edge.im);
    Complex nan = LookupTable15(std::nan(""), 0, s);
    EXPECT_EQ(nan.re, 0.0);
    EXPECT_EQ(nan.im, 0.0);
}

TEST(ConformalTables, NothingIsBuiltWithoutTiles)
{
    TiledImage slot;
    ResetTiledImage(&slot);
    Vec3f p = Vec3fMake(5, 5, 5);
    Complex z = LookupTable2(1, 0, &p, &slot);
    EXPECT_EQ(z.re, 0.0);
    EXPECT_EQ(z.im, 0.0);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 1.0f);
    Vec3 q = EqualSquareaTable(1, 1, &slot);
    EXPECT_EQ(q.x, 0.0);
    EXPECT_EQ(q.z, 0.0);
    std::function<Complex(double, double, TiledImage *)> lookups[] = {
        QuincuncialTable, WinkelInverseTable, LookupTable3,  LookupTable4,
        LookupTable5,     LookupTable6,       LookupTable7,  LookupTable8,
        LookupTable9,     LookupTable13,      LookupTable14, LookupTable15,
    };
    for (auto &f : lookups) {
        Complex w = f(0.3, 0.3, &slot);
        EXPECT_EQ(w.re, 0.0);
        EXPECT_EQ(w.im, 0.0);
    }
    FillLookupTable2(&slot);
    EXPECT_EQ(slot.tiles, nullptr);
    EXPECT_EQ(slot.contentTag, 0);
    float w0 = 0.2f, w1 = 0.3f, w2 = 0.5f;
    TableBarycentric6(&w0, &w1, &w2, &slot); // no table: the weights collapse, no crash
    EXPECT_EQ(slot.tiles, nullptr);
    EXPECT_EQ(LookupTable2(0, 0, &p, nullptr).re, 0.0);
}

// The storage patterns: the mirrored halves, the copies one node right of
// triangle B (none of them outside the raster or wrapped into the next row),
// and the nodes a pattern does not store.
TEST(ConformalTables, EveryPatternUnpacksInPlace)
{
    Slot slot;
    TiledImage *s = &slot.image;
    for (int32_t id : {1, 2}) {
        MakeResident(s, id);
        for (int32_t r = 0; r < 50; r++)
            for (int32_t c = 0; c < 50; c++) {
                Node n = ReadRaster(s, c, r), m = ReadRaster(s, r, c);
                ASSERT_EQ(n.v[0], m.v[1]) << id << " " << c << " " << r;
                ASSERT_EQ(n.v[1], m.v[0]) << id << " " << c << " " << r;
            }
    }
    MakeResident(s, 13);
    for (int32_t r = 1; r < 50; r++) {
        Node last = ReadRaster(s, 49 - r, r), copy = ReadRaster(s, 50 - r, r);
        EXPECT_EQ(last.v[0], copy.v[0]) << r;
        EXPECT_EQ(last.v[1], copy.v[1]) << r;
        for (int32_t c = 51 - r; c < 50; c++) EXPECT_EQ(ReadRaster(s, c, r).v[0], 0.0f);
    }
    // row 1 starts with its own first node, not with row 0's last copy (1, 0)
    Node row1 = ReadRaster(s, 0, 1);
    EXPECT_NEAR(row1.v[0], 0.0, 1e-7);
    EXPECT_GT(row1.v[1], 0.0f);
    EXPECT_LT(row1.v[1], 0.05f);
    for (int32_t id : {6, 7, 15}) {
        MakeResident(s, id);
        int32_t w = s->levelWidth[0];
        int32_t limit = id == 15 ? w - 1 : w;
        for (int32_t r = 0; r < w; r++)
            for (int32_t c = 0; c < w; c++) {
                Node n = ReadRaster(s, c, r);
                if (c + r > limit) {
                    ASSERT_EQ(n.v[0], 0.0f) << id << " " << c << " " << r;
                    ASSERT_EQ(n.v[1], 0.0f) << id << " " << c << " " << r;
                }
                ASSERT_EQ(n.v[2], 0.0f);
            }
    }
    // triangle C: rows stored from the last one up
    MakeResident(s, 15);
    EXPECT_NEAR(ReadRaster(s, 0, 29).v[0], 1.0, 1e-6);
    EXPECT_NEAR(ReadRaster(s, 29, 0).v[1], 1.0, 1e-6);
}

TEST(ConformalTables, BarycentricRemapsFixTheCornersAndKeepTheSum)
{
    Slot slot;
    using Remap = void (*)(float *, float *, float *, TiledImage *);
    Remap remaps[] = {TableBarycentric2, TableBarycentric6, TableBarycentric13, TableBarycentric14,
                      TableBarycentric15};
    const float corners[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 0; k < 5; k++) {
        for (const auto &c : corners) {
            float w[3] = {c[0], c[1], c[2]};
            remaps[k](&w[0], &w[1], &w[2], &slot.image);
            for (int i = 0; i < 3; i++) EXPECT_NEAR(w[i], c[i], 5e-5) << "remap " << k;
        }
        for (int i = 1; i < 10; i++) {
            float w[3] = {0.1f * (float)i * 0.5f, 0.3f, 0.0f};
            w[2] = 1.0f - w[0] - w[1];
            remaps[k](&w[0], &w[1], &w[2], &slot.image);
            EXPECT_NEAR(w[0] + w[1] + w[2], 1.0, 1e-6);
            for (float x : w) EXPECT_GT(x, -1e-6);
        }
    }
    Vec3f p = Vec3fMake(1, 2, 3);
    SwapAxesXY(&p);
    EXPECT_EQ(p.x, -2.0f);
    EXPECT_EQ(p.y, -1.0f);
    EXPECT_EQ(p.z, -3.0f);
}

namespace {

/* A table's nodes as points of the sphere or the plane, and the legs of its
   flat domain, for the conformality check. */
struct ConformalCase {
    int32_t id;
    const char *what;
    std::function<Vec3(const Node &)> point;
    Vec3 legA, legB;         /* the domain's d/da and d/db */
    bool triangle;           /* only the cells with a + b <= 1 */
    double cellVertex = 1.0; /* a of a singular point on the hypotenuse */
    double radius = 0.15;    /* cells this near a singular point are not checked */
};

Vec3 Plane(const Node &n)
{
    return V(n.v[0], n.v[1], 0.0);
}

Vec3 FromWeights(const Node &n, Vec3 p0, Vec3 p1, Vec3 p2, int order)
{
    /* order 0: the values are (w2, w0); 1: (w2, w1) */
    double w2 = n.v[0], w0 = order == 0 ? n.v[1] : 1.0 - n.v[0] - n.v[1];
    double w1 = 1.0 - w0 - w2;
    return Vec3Normalize(Vec3Add3(Vec3Scale(w0, p0), Vec3Scale(w1, p1), Vec3Scale(w2, p2)));
}

/* F_n(1) = Gamma(1 + 1/n) Gamma(1 - 2/n) / Gamma(1 - 1/n), and F_n at an
   edge midpoint direction by the integral of (1 + t^n)^(-2/n). */
double NgonVertex(int n)
{
    return std::tgamma(1.0 + 1.0 / n) * std::tgamma(1.0 - 2.0 / n) / std::tgamma(1.0 - 1.0 / n);
}

double NgonApothem(int n)
{
    double sum = 0.0;
    const int steps = 2000;
    for (int i = 0; i <= steps; i++) {
        double t = (double)i / steps, f = std::pow(1.0 + std::pow(t, n), -2.0 / n);
        sum += f * (i == 0 || i == steps ? 1 : (i % 2 ? 4 : 2));
    }
    return sum / (3.0 * steps);
}

/* F_n(z) by its series, for |z| <= 0.95. */
Complex NgonF(int n, Complex z)
{
    Complex zn = ComplexPowReal(z, (double)n), term = z, sum = ComplexMake(0, 0);
    double coef = 1.0;
    for (int k = 0; k < 4000; k++) {
        sum = ComplexAdd(sum, ComplexScale(coef / (n * k + 1), term));
        coef *= (2.0 / n + k) / (k + 1);
        term = ComplexMul(term, zn);
        if (ComplexAbs(term) < 1e-18) break;
    }
    return sum;
}

struct NgonCase {
    int32_t id;
    int n;
    double midDeg, vertexDeg;
};
const NgonCase kNgons[] = {{3, 5, 180, 144}, {4, 3, 180, 120}, {5, 6, 30, 0}, {9, 4, 45, 0}};

/* The maps are singular at the corners of their domains, where the finite
   differences of a 50 grid say little. */
bool NearCorner(double a, double b, double cellVertex, double radius)
{
    const double corners[5][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {cellVertex, 1 - cellVertex}};
    for (const auto &c : corners)
        if (std::hypot(a - c[0], b - c[1]) < radius) return true;
    return false;
}

Vec3 Leg(Complex a, Complex b)
{
    return V(b.re - a.re, b.im - a.im, 0.0);
}

} // namespace

// Conformality on the node grid: the metric that a cell's finite differences
// pull back from the image is a multiple of the flat domain's. A correct table
// stays near 2e-4 (and below 3e-3 away from its singular corners); a
// non-conformal one is near 1e-1.
TEST(ConformalTableProperties, FaceTablesAreConformal)
{
    const double phi = (1 + std::sqrt(5.0)) / 2;
    Vec3 t0 = Vec3Normalize(V(1, 1, 1)), t1 = Vec3Normalize(V(1, -1, -1)),
         t2 = Vec3Normalize(V(-1, 1, -1));
    Vec3 tc = Vec3Scale(1.0 / 3, Vec3Add3(t0, t1, t2)), tm = Vec3Midpoint(t0, t1);
    Vec3 i0 = Vec3Normalize(V(0, 1, phi)), i1 = Vec3Normalize(V(0, -1, phi)),
         i2 = Vec3Normalize(V(phi, 0, 1));
    Vec3 o0 = V(1, 0, 0), o1 = V(0, 1, 0), o2 = V(0, 0, 1);
    // a dodecahedron face: its vertices are centres of the icosahedron faces
    // about the vertex (0, 1, phi)
    Vec3 ia = V(0, 1, phi), ib = V(0, -1, phi), ic = V(phi, 0, 1), id = V(1, phi, 0);
    Vec3 d0 = Vec3Normalize(Vec3Add3(ia, ib, ic)), d1 = Vec3Normalize(Vec3Add3(ia, ic, id));
    Vec3 dn = Vec3Normalize(ia), dc = Vec3Scale(Vec3Dot(d0, dn), dn), dm = Vec3Midpoint(d0, d1);
    double rm = std::tan(std::acos(1 / std::sqrt(3.0)) / 2);
    Complex mn = ComplexScale(rm, ComplexCis(kPi / 3)), vn = ComplexMake(2 * rm, 0);
    double cellVertex = std::sqrt(0.5) / (2 * rm); /* the tetrahedral cell's corner */

    std::vector<ConformalCase> cases = {
        {1, "square onto disc", Plane, V(1, 0, 0), V(0, 1, 0), false},
        {2, "cube face",
         [](const Node &n) {
             double x = -n.v[0], y = -n.v[1];
             return V(x, y, std::sqrt(std::max(0.0, 1 - x * x - y * y)));
         },
         V(1, 0, 0), V(0, 1, 0), false},
        {6, "tetrahedral sixth", [&](const Node &n) { return FromWeights(n, tc, tm, t0, 0); },
         Vec3Sub(t0, tm), Vec3Sub(tc, tm), true},
        {7, "cell onto octahedral sixth",
         [](const Node &n) {
             double x = n.v[0], y = n.v[1];
             return V(x, y, std::sqrt(std::max(0.0, 1 - x * x - y * y)));
         },
         Leg(mn, vn), Leg(mn, ComplexMake(0, 0)), true, cellVertex},
        {8, "cell onto hemisphere sixth", Plane, Leg(mn, vn), Leg(mn, ComplexMake(0, 0)), true,
         cellVertex},
        {13, "icosahedral face", [&](const Node &n) { return FromWeights(n, i0, i1, i2, 0); },
         Vec3Sub(i2, i1), Vec3Sub(i0, i1), true},
        {14, "octahedral face", [&](const Node &n) { return FromWeights(n, o0, o1, o2, 0); },
         Vec3Sub(o2, o1), Vec3Sub(o0, o1), true},
        {15, "dodecahedral tenth", [&](const Node &n) { return FromWeights(n, dc, dm, d0, 1); },
         Vec3Sub(dm, dc), Vec3Sub(d0, dc), true},
    };
    for (const NgonCase &g : kNgons) {
        Complex p1 = ComplexScale(NgonApothem(g.n), ComplexCis(g.midDeg * kPi / 180));
        Complex p2 = ComplexScale(NgonVertex(g.n), ComplexCis(g.vertexDeg * kPi / 180));
        /* the triangle's corner opens from 30 to 90 degrees: the widest
           singular neighbourhood */
        cases.push_back({g.id, "polygon", Plane, Leg(p1, ComplexMake(0, 0)), Leg(p1, p2), true, 1.0,
                         g.n == 3 ? 0.25 : 0.15});
    }
    Slot slot;
    for (const ConformalCase &k : cases) {
        MakeResident(&slot.image, k.id);
        int32_t w = slot.image.levelWidth[0];
        double gaa = Vec3Dot(k.legA, k.legA), gab = Vec3Dot(k.legA, k.legB),
               gbb = Vec3Dot(k.legB, k.legB);
        std::vector<double> res;
        for (int32_t r = 0; r + 1 < w; r++)
            for (int32_t c = 0; c + 1 < w; c++) {
                if (k.triangle && c + r + 2 > w - 1) continue;
                if (NearCorner((c + 0.5) / (w - 1), (r + 0.5) / (w - 1), k.cellVertex, k.radius))
                    continue;
                Vec3 p00 = k.point(ReadRaster(&slot.image, c, r)),
                     p10 = k.point(ReadRaster(&slot.image, c + 1, r)),
                     p01 = k.point(ReadRaster(&slot.image, c, r + 1)),
                     p11 = k.point(ReadRaster(&slot.image, c + 1, r + 1));
                Vec3 ta = Vec3Scale(0.5, Vec3Add(Vec3Sub(p10, p00), Vec3Sub(p11, p01)));
                Vec3 tb = Vec3Scale(0.5, Vec3Add(Vec3Sub(p01, p00), Vec3Sub(p11, p10)));
                double haa = Vec3Dot(ta, ta), hab = Vec3Dot(ta, tb), hbb = Vec3Dot(tb, tb);
                double scale = (haa + hbb) / (gaa + gbb);
                double d = std::fabs(haa / scale - gaa) + 2 * std::fabs(hab / scale - gab) +
                           std::fabs(hbb / scale - gbb);
                res.push_back(d / (gaa + gbb));
            }
        std::sort(res.begin(), res.end());
        EXPECT_LT(res[res.size() / 2], 5e-4) << "table " << k.id << " (" << k.what << ")";
        EXPECT_LT(res.back(), 3e-3) << "table " << k.id << " (" << k.what << ")";
    }
}

// F_n(value) = X: the polygon tables invert the Schwarz-Christoffel map of
// the regular n-gon, checked by its series where |z| <= 0.95.
TEST(ConformalTableProperties, PolygonTablesInvertTheirPolygonMap)
{
    Slot slot;
    for (const NgonCase &g : kNgons) {
        MakeResident(&slot.image, g.id);
        Complex p1 = ComplexScale(NgonApothem(g.n), ComplexCis(g.midDeg * kPi / 180));
        Complex p2 = ComplexScale(NgonVertex(g.n), ComplexCis(g.vertexDeg * kPi / 180));
        double worst = 0.0;
        int tested = 0;
        for (int32_t r = 0; r < 50; r++)
            for (int32_t c = 0; c + r <= 49; c++) {
                Node n = ReadRaster(&slot.image, c, r);
                Complex z = ComplexMake(n.v[0], n.v[1]);
                if (ComplexAbs(z) > 0.95) continue;
                double a = c / 49.0, b = r / 49.0;
                Complex X = ComplexAdd(ComplexScale(1 - a - b, p1), ComplexScale(b, p2));
                worst = std::max(worst, ComplexAbs(ComplexSub(NgonF(g.n, z), X)));
                tested++;
            }
        EXPECT_GT(tested, 900);
        EXPECT_LT(worst, 2e-6) << "table " << g.id;
    }
}

// Table 12 is equal-area: every cell covers pi h^2 of the sphere but for the
// ones at the singular corners, and the quarter square covers pi.
TEST(ConformalTableProperties, EqualSquareaCellsHaveEqualArea)
{
    Slot slot;
    MakeResident(&slot.image, 12);
    auto at = [&](int32_t c, int32_t r) {
        Node n = ReadRaster(&slot.image, c, r);
        return Vec3Normalize(V(n.v[0], n.v[1], n.v[2]));
    };
    auto area = [](Vec3 a, Vec3 b, Vec3 c) {
        double num = std::fabs(Vec3Dot(a, Vec3Cross(b, c)));
        double den = 1 + Vec3Dot(a, b) + Vec3Dot(b, c) + Vec3Dot(c, a);
        return 2 * std::atan2(num, den);
    };
    const double h = 1.0 / 49;
    double total = 0.0;
    int good = 0, cells = 0;
    for (int32_t r = 0; r < 49; r++)
        for (int32_t c = 0; c < 49; c++) {
            double A = area(at(c, r), at(c + 1, r), at(c, r + 1)) +
                       area(at(c + 1, r + 1), at(c + 1, r), at(c, r + 1));
            double ratio = A / (kPi * h * h);
            total += A;
            cells++;
            if (ratio >= 0.99 && ratio <= 1.002) good++;
        }
    EXPECT_GE(good, cells * 98 / 100);
    EXPECT_NEAR(total, kPi, kPi * 5e-4);
}

// Table 10 inverts the Winkel Tripel inside the map's outline.
TEST(ConformalTableProperties, WinkelInverseRoundTripsInsideTheOutline)
{
    Slot slot;
    MakeResident(&slot.image, 10);
    double worst = 0.0;
    int inside = 0;
    for (int32_t r = 0; r < 50; r++)
        for (int32_t c = 0; c < 50; c++) {
            Node n = ReadRaster(&slot.image, c, r);
            if (n.v[0] > kPi || r == 49) continue;
            Complex f = WinkelTripelForward(n.v[0], n.v[1]);
            worst = std::max({worst, std::fabs(f.re - c / 49.0 * 2.570796326312263),
                              std::fabs(f.im - r / 49.0 * kPi / 2)});
            inside++;
        }
    EXPECT_GT(inside, 1500);
    EXPECT_LT(worst, 1e-6);
}

// The icosahedral and octahedral remaps commute with the permutations of the
// face's corners: exchanging w0 and w2 mirrors the table, exchanging w1 and
// w2 moves the node along its row.
TEST(ConformalTableProperties, FaceRemapsCommuteWithCornerPermutations)
{
    Slot slot;
    for (int32_t id : {13, 14}) {
        MakeResident(&slot.image, id);
        double worst = 0.0;
        for (int32_t r = 0; r < 50; r++)
            for (int32_t c = 0; c + r <= 49; c++) {
                Node n = ReadRaster(&slot.image, c, r);
                Node m = ReadRaster(&slot.image, r, c);
                Node k = ReadRaster(&slot.image, 49 - c - r, r);
                double d[] = {(double)n.v[0] - m.v[1], (double)n.v[1] - m.v[0],
                              1.0 - n.v[0] - n.v[1] - k.v[0], (double)n.v[1] - k.v[1]};
                for (double x : d) worst = std::max(worst, std::fabs(x));
            }
        EXPECT_LT(worst, 1e-6) << "table " << id;
    }
}
