// The conformal face mappers on their cores: for every solid whose faces
// are all table-mapped, the face images cover the sphere exactly once, meet
// their neighbours and stay conformal; the angle tables cover the faces;
// and the region tests of the tetrahedral and octahedral nets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "images/tiled_image.h"
#include "projections/face_mappers.h"
#include "projections/stereographic.h"
#include "tests/projections/conformal_slot.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

using Slot = ConformalSlot;

/* The image of face f at the point (s, t) of the unit triangle: s the weight
   of the face-centre corner, t of the vertex. */
using FaceImage = std::function<Vec3(int32_t f, double s, double t)>;

double TriangleArea(Vec3 a, Vec3 b, Vec3 c)
{
    double num = std::fabs(Vec3Dot(a, Vec3Cross(b, c)));
    double den = 1 + Vec3Dot(a, b) + Vec3Dot(b, c) + Vec3Dot(c, a);
    return 2 * std::atan2(num, den);
}

double FaceArea(const FaceImage &image, int32_t f, int n)
{
    std::vector<Vec3> p((n + 1) * (n + 1));
    auto at = [&](int i, int j) -> Vec3 & { return p[i * (n + 1) + j]; };
    for (int i = 0; i <= n; i++)
        for (int j = 0; i + j <= n; j++)
            at(i, j) = Vec3Normalize(image(f, (double)i / n, (double)j / n));
    double area = 0;
    for (int i = 0; i < n; i++)
        for (int j = 0; i + j < n; j++) {
            area += TriangleArea(at(i, j), at(i + 1, j), at(i, j + 1));
            if (i + j + 1 < n) area += TriangleArea(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
        }
    return area;
}

/* The face's outline: M to C, C to V, V to M. */
std::vector<Vec3> Outline(const FaceImage &image, int32_t f, int n)
{
    std::vector<Vec3> out;
    for (int i = 0; i < n; i++) out.push_back(image(f, (double)i / n, 0));
    for (int i = 0; i < n; i++) out.push_back(image(f, 1 - (double)i / n, (double)i / n));
    for (int i = 0; i < n; i++) out.push_back(image(f, 0, 1 - (double)i / n));
    for (Vec3 &v : out) v = Vec3Normalize(v);
    return out;
}

/* Whether d lies inside the closed outline of a face with the interior point
   c: the winding number about d of the outline, in the stereographic plane
   centred on c (the antipode of c, outside the face, goes to infinity). */
bool Encloses(const std::vector<Vec3> &outline, Vec3 c, Vec3 d)
{
    Vec3 e1 =
        Vec3Normalize(Vec3Cross(c, std::fabs(c.x) < 0.9 ? Vec3Make(1, 0, 0) : Vec3Make(0, 1, 0)));
    Vec3 e2 = Vec3Cross(c, e1);
    auto plane = [&](Vec3 p) {
        double k = 1 + Vec3Dot(p, c);
        return ComplexMake(Vec3Dot(p, e1) / k, Vec3Dot(p, e2) / k);
    };
    Complex q = plane(d);
    double total = 0, prev = 0;
    for (size_t i = 0; i <= outline.size(); i++) {
        Complex p = ComplexSub(plane(outline[i % outline.size()]), q);
        double angle = std::atan2(p.im, p.re);
        if (i > 0) {
            double step = angle - prev;
            while (step > kPi) step -= 2 * kPi;
            while (step < -kPi) step += 2 * kPi;
            total += step;
        }
        prev = angle;
    }
    return std::fabs(total) > kPi;
}

double DistanceToPolyline(Vec3 p, const std::vector<Vec3> &line)
{
    double best = 1e9;
    for (size_t i = 0; i < line.size(); i++) {
        Vec3 a = line[i], b = line[(i + 1) % line.size()], ab = Vec3Sub(b, a);
        double t = Vec3Dot(Vec3Sub(p, a), ab) / std::max(Vec3Dot(ab, ab), 1e-30);
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        best = std::min(best, Vec3Distance(p, Vec3Add(a, Vec3Scale(t, ab))));
    }
    return best;
}

/* The faces 0 .. count - 1 tile the sphere: their areas sum to 4 pi, random
   directions lie in exactly one face, and every point of a face's outline
   lies on another face's outline. */
void ExpectFacesTileTheSphere(const FaceImage &image, int32_t count, const char *what)
{
    double area = 0;
    std::vector<std::vector<Vec3>> outlines;
    std::vector<Vec3> interiors;
    for (int32_t f = 0; f < count; f++) {
        area += FaceArea(image, f, 40);
        outlines.push_back(Outline(image, f, 64));
        interiors.push_back(Vec3Normalize(image(f, 1.0 / 3, 1.0 / 3)));
    }
    EXPECT_NEAR(area, 4 * kPi, 4 * kPi * 1e-3) << what;
    std::mt19937 rng(7);
    std::normal_distribution<double> g;
    int wrong = 0;
    for (int i = 0; i < 300; i++) {
        Vec3 d = Vec3Normalize(Vec3Make(g(rng), g(rng), g(rng)));
        int inside = 0;
        for (int32_t f = 0; f < count; f++) inside += Encloses(outlines[f], interiors[f], d);
        if (inside == 1) continue;
        /* the interpolated tables leave slivers of 1e-4 along the edges and
           of a few 1e-3 at the singular corners */
        double edge = 1e9, corner = 1e9;
        for (const auto &o : outlines) edge = std::min(edge, DistanceToPolyline(d, o));
        for (int32_t f = 0; f < count; f++)
            for (Vec3 c : {image(f, 1, 0), image(f, 0, 0), image(f, 0, 1)})
                corner = std::min(corner, Vec3Distance(d, Vec3Normalize(c)));
        wrong += edge > 1e-3 && corner > 0.03;
    }
    EXPECT_EQ(wrong, 0) << what;
    double worst = 0;
    for (int32_t f = 0; f < count; f++)
        for (size_t i = 0; i < outlines[f].size(); i += 8) {
            double best = 1e9;
            for (int32_t h = 0; h < count; h++)
                if (h != f) best = std::min(best, DistanceToPolyline(outlines[f][i], outlines[h]));
            worst = std::max(worst, best);
        }
    EXPECT_LT(worst, 2e-3) << what << ": a face edge meets no neighbour";
}

/* Conformal in the net triangle's own metric: legs d/dw0 = C - M and
   d/dw2 = V - M are perpendicular with the ratio |MC| / |MV|. The finite
   differences span whole cells of the table's 50 grid, away from the
   corners, as the interpolation is linear inside a cell. */
double ConformalResidual(const FaceImage &image, int32_t f, double ratio)
{
    double worst = 0;
    const double h = 1.0 / 49;
    for (int i = 8; i < 40; i += 4)
        for (int j = 8; i + j < 40; j += 4) {
            Vec3 p00 = Vec3Normalize(image(f, i * h, j * h));
            Vec3 p10 = Vec3Normalize(image(f, (i + 1) * h, j * h));
            Vec3 p01 = Vec3Normalize(image(f, i * h, (j + 1) * h));
            Vec3 p11 = Vec3Normalize(image(f, (i + 1) * h, (j + 1) * h));
            Vec3 ta = Vec3Add(Vec3Sub(p10, p00), Vec3Sub(p11, p01));
            Vec3 tb = Vec3Add(Vec3Sub(p01, p00), Vec3Sub(p11, p10));
            double la = Vec3Length(ta), lb = Vec3Length(tb);
            worst = std::max(
                {worst, std::fabs(Vec3Dot(ta, tb)) / (la * lb), std::fabs(la / lb / ratio - 1)});
        }
    return worst;
}

struct SolidCase {
    int32_t solid, mapper, variant, faces;
    double ratio; /* |MC| / |MV| of the table's triangle */
};

const double kTan54 = std::tan(54 * kPi / 180), kRoot3 = std::sqrt(3.0);
const SolidCase kSolids[] = {
    {30, 30, 0, 20, kTan54},    {31, 30, 1, 10, kTan54},     {32, 32, 0, 12, 1 / kRoot3},
    {33, 32, 1, 6, 1 / kRoot3}, {35, 32, 2, 12, 1 / kRoot3}, {34, 34, 2, 4, 1 / kRoot3},
    {36, 36, 0, 24, kRoot3},    {37, 36, 1, 12, kRoot3},     {40, 40, 0, 20, kTan54},
    {41, 41, 0, 24, kRoot3},    {42, 42, 0, 36, kRoot3},     {58, 58, 0, 16, 1.0},
    {59, 59, 0, 8, kRoot3},     {71, 71, 0, 36, kRoot3},
};

FaceImage TemplateImage(const SolidCase &c, TiledImage *slot)
{
    return [&c, slot](int32_t f, double s, double t) {
        Vec3f d;
        uint8_t outside = 0;
        ConformalFaceCore(c.mapper, f, (float)s, (float)t, c.variant, slot, &d, &outside);
        return Vec3FromFloat(d);
    };
}

} // namespace

// Solids 31 and 37 take the squared step: the plain step puts their 10 and
// 12 faces on one hemisphere, and squaring the coordinate about the y axis
// opens that hemisphere over the whole sphere, so that each face covers
// twice its table triangle's angle and the sphere is covered once.
TEST(FaceMappers, TableMappedSolidsTileTheSphereOnce)
{
    Slot slot;
    for (const SolidCase &c : kSolids) {
        std::string what = "solid " + std::to_string(c.solid);
        ExpectFacesTileTheSphere(TemplateImage(c, &slot.image), c.faces, what.c_str());
    }
}

TEST(FaceMappers, FaceImagesAreConformal)
{
    Slot slot;
    for (const SolidCase &c : kSolids) {
        FaceImage image = TemplateImage(c, &slot.image);
        for (int32_t f = 0; f < c.faces; f += 3)
            EXPECT_LT(ConformalResidual(image, f, c.ratio), 5e-3)
                << "solid " << c.solid << " face " << f;
    }
}

TEST(FaceMappers, AngleTablesCoverTheirSolidsAndNothingBeyond)
{
    Slot slot;
    for (const SolidCase &c : kSolids) {
        EXPECT_GE(ConformalFaceTableSize(c.mapper), c.faces) << "solid " << c.solid;
        // a face beyond the table reads nothing and is outside
        for (int32_t f : {-1, ConformalFaceTableSize(c.mapper)}) {
            Vec3f d = Vec3fMake(5, 5, 5);
            uint8_t outside = 0;
            EXPECT_TRUE(
                ConformalFaceCore(c.mapper, f, 0.3f, 0.3f, c.variant, &slot.image, &d, &outside));
            EXPECT_EQ(outside, 1) << "solid " << c.solid << " face " << f;
            EXPECT_EQ(d.z, 1.0f);
        }
    }
    EXPECT_FALSE(ConformalFaceCore(52, 0, 0.3f, 0.3f, 0, &slot.image, nullptr, nullptr));
    EXPECT_EQ(ConformalFaceTableSize(55), 6);
}

TEST(FaceMappers, TemplateEdgeCases)
{
    Slot slot;
    // mapper 30 at the face centre: the view centre on faces 0-9, behind on 10-19
    for (int32_t f = 0; f < 20; f++) {
        Vec3f d;
        uint8_t outside = 0;
        ConformalFaceCore(30, f, 1.0f, 0.0f, 0, &slot.image, &d, &outside);
        EXPECT_NEAR(d.x, 0, 1e-6);
        EXPECT_NEAR(d.y, 0, 1e-6);
        EXPECT_NEAR(d.z, f <= 9 ? 1.0 : -1.0, 1e-6) << f;
        EXPECT_EQ(outside, 0);
    }
    // mappers 32 and 34 clamp a point beyond the hypotenuse onto it
    for (int32_t mapper : {32, 34}) {
        Vec3f beyond, on;
        uint8_t outside = 0;
        ConformalFaceCore(mapper, 1, 0.6f, 0.5f, 0, &slot.image, &beyond, &outside);
        ConformalFaceCore(mapper, 1, 0.6f, 0.4f, 0, &slot.image, &on, &outside);
        EXPECT_NEAR(beyond.x, on.x, 1e-6);
        EXPECT_NEAR(beyond.y, on.y, 1e-6);
        EXPECT_NEAR(beyond.z, on.z, 1e-6);
    }
}

TEST(FaceMappers, RegionTests)
{
    EXPECT_EQ(NearestTetraVertex(Vec3fMake(0, 0, 1)), 3);
    EXPECT_EQ(NearestTetraVertex(Vec3fMake(0.94280905f, 0, -0.33333334f)), 0);
    EXPECT_EQ(NearestTetraVertex(Vec3fMake(-0.47140452f, -0.8164966f, -0.33333334f)), 2);
    // straight down, equally near 0, 1 and 2: the lower index
    EXPECT_EQ(NearestTetraVertex(Vec3fMake(0, 0, -1)), 0);
    // kind 1: the tetrahedral cell about (0, 0, 1), whose edge midpoints lie
    // at the stereographic radius tan(27.37 degrees) = 0.5176 and whose
    // corners at 1 / sqrt 2
    EXPECT_FALSE(RegionOutside(ComplexMake(0, 0), 1));
    EXPECT_FALSE(RegionOutside(ComplexMake(0.51, 0), 1));
    EXPECT_TRUE(RegionOutside(ComplexMake(0.53, 0), 1));
    EXPECT_FALSE(RegionOutside(ComplexScale(0.70, ComplexCis(kPi / 3)), 1));
    EXPECT_TRUE(RegionOutside(ComplexScale(0.72, ComplexCis(kPi / 3)), 1));
    Vec3f p = RegionPointOf(ComplexMake(0.3, 0.2));
    EXPECT_GT(p.x, 0); // q is the conjugate of (x + i y) / (1 + z)
    EXPECT_LT(p.y, 0);
    // kind 2: inside all three discs of radius sqrt 3: the octahedral face,
    // whose edge midpoints lie at tan(17.63 degrees) = 0.3178
    EXPECT_FALSE(RegionOutside(ComplexMake(0, 0), 2));
    EXPECT_FALSE(RegionOutside(ComplexMake(0.3, 0), 2));
    EXPECT_TRUE(RegionOutside(ComplexMake(0.33, 0), 2));
    EXPECT_FALSE(RegionOutside(ComplexMake(-0.51, 0), 2)); /* toward a corner: 0.5176 */
    EXPECT_TRUE(RegionOutside(ComplexMake(-0.53, 0), 2));
    EXPECT_TRUE(RegionOutside(ComplexMake(0, 0), 3) == false);
}

namespace {

/* The cell sixth of the tetrahedral nets in the tables' own plane: C the
   cell centre, M the edge midpoint at 60 degrees, V the cell corner on the
   real axis; (s, t) weights of C and V on the sphere. Returns the table
   weights (w0, w2). */
void CellSixthWeights(double s, double t, float *w0, float *w2)
{
    double rm = std::tan(std::acos(1 / std::sqrt(3.0)) / 2);
    auto inv = [](double re, double im) {
        double c = re * re + im * im;
        return Vec3Make(2 * re / (1 + c), 2 * im / (1 + c), (1 - c) / (1 + c));
    };
    Vec3 C = Vec3Make(0, 0, 1), M = inv(rm * 0.5, rm * std::sqrt(0.75)), V = inv(std::sqrt(0.5), 0);
    Vec3 P = Vec3Normalize(Vec3Add3(Vec3Scale(s, C), Vec3Scale(1 - s - t, M), Vec3Scale(t, V)));
    double wr = P.x / (1 + P.z), wi = P.y / (1 + P.z);
    // w = (1 - a - b) Mn + a Vn with Mn = rm cis 60, Vn = 2 rm: a from the
    // imaginary part's complement
    double mr = rm * 0.5, mi = rm * std::sqrt(0.75);
    double u = wi / mi; /* 1 - a - b */
    double a = (wr - u * mr) / (2 * rm);
    *w2 = (float)a;
    *w0 = (float)(1 - a - u);
}

} // namespace

// The mappers of the Reuleaux nets on their visible cell sixths: solid 52's
// six faces (one cell opened by the squared coordinate), solid 53's twelve
// and solid 55's forty-eight tile the sphere.
TEST(FaceMappers, CellMappersTileTheSphere)
{
    Slot slot;
    struct Case {
        int32_t solid, faces, variant;
    } cases[] = {{52, 6, 1}, {53, 12, 2}, {55, 48, 0}};
    for (const Case &c : cases) {
        FaceImage image = [&c, &slot](int32_t f, double s, double t) {
            float w0, w2;
            CellSixthWeights(s, t, &w0, &w2);
            Vec3f d;
            uint8_t outside = 0;
            if (c.solid == 55)
                OctaConformalCore55(f, w0, w2, &slot.image, &d);
            else
                ConformalFaceCore52(f, w0, w2, c.variant, &slot.image, &d, &outside);
            return Vec3FromFloat(d);
        };
        std::string what = "solid " + std::to_string(c.solid);
        ExpectFacesTileTheSphere(image, c.faces, what.c_str());
    }
}

// Solids 54 and 56 show each cell as it is: the face's turn places the cell
// about (0, 0, 1) at the cells of the tetrahedron and of the octahedron.
TEST(FaceMappers, CellTurnsPlaceTheCells)
{
    std::vector<Vec3f> centres;
    for (int32_t k = 0; k < 4; k++) {
        Vec3f d;
        TetraConformalCore54(Vec3fMake(0, 0, 1), k, &d);
        centres.push_back(d);
    }
    for (int i = 0; i < 4; i++)
        for (int j = i + 1; j < 4; j++)
            EXPECT_NEAR(Vec3fDot(centres[i], centres[j]), -1.0 / 3, 1e-5) << i << " " << j;
    centres.clear();
    for (int32_t k = 0; k < 8; k++) {
        Vec3f d;
        OctaConformalCore56(Vec3fMake(0, 0, 1), k, &d);
        centres.push_back(d);
    }
    for (int i = 0; i < 8; i++)
        for (int j = i + 1; j < 8; j++) {
            double dot = Vec3fDot(centres[i], centres[j]);
            EXPECT_TRUE(std::fabs(std::fabs(dot) - 1.0 / 3) < 1e-5 || std::fabs(dot + 1) < 1e-5)
                << i << " " << j << ": " << dot;
        }
}
