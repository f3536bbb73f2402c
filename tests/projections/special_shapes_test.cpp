// The special shapes: the orthographic globe and the gores against PROJ
// (recorded fixtures), the thorn's cells against the cube they fold into,
// the views grid's cells, and the shapes' own edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "images/tiled_image.h"
#include "projections/angles.h"
#include "projections/lazy_tables.h"
#include "projections/output_point.h"
#include "projections/special_shapes.h"
#include "tests/projections/conformal_slot.h"
#include "tests/projections/proj_fixtures.h"

namespace {

using Slot = ConformalSlot;

RobinsonInverseTable FreshTable()
{
    RobinsonInverseTable t;
    t.values[0] = kLazyTableNotBuilt;
    return t;
}

} // namespace

// PROJ's orthographic (x, y) is (2 Px, -2 Py); east longitude is
// -atan2(d.x, d.z).
TEST(SpecialShapesAgainstProj, OrthographicGlobe)
{
    auto rows = ReadProjFixture("ortho.txt");
    ASSERT_GE(rows.size(), 200u);
    double worst = 0;
    for (const auto &r : rows) {
        Vec3f d, n;
        uint8_t out = 0;
        OrthoHemisphereDirection(r[2] / 2, -r[3] / 2, &out, &d, &n);
        ASSERT_EQ(out, 0);
        worst = std::max(worst,
                         AngleBetweenDirections(Vec3FromFloat(d), EastLonLatDirection(r[0], r[1])));
        EXPECT_EQ(d.x, n.x);
    }
    EXPECT_LT(worst, 5e-6);
    std::printf("orthographic: largest error %.2e rad\n", worst);
}

// Gore i of n is PROJ's polyconic map about the meridian (360 / n)(i - (n - 1)
// / 2): P = ((i + 0.5 + x n / 6.2846084) / n - 0.5, -y / 6.2846084).
TEST(SpecialShapesAgainstProj, GoresArePolyconicStrips)
{
    struct Case {
        int32_t mode;
        int n;
        const char *file;
    } cases[] = {{36, 12, "gores_12.txt"}, {37, 24, "gores_24.txt"}, {38, 18, "gores_18.txt"}};
    for (const Case &c : cases) {
        auto rows = ReadProjFixture(c.file);
        ASSERT_GE(rows.size(), 100u) << c.file;
        RobinsonInverseTable table = FreshTable();
        double worst = 0;
        for (const auto &r : rows) {
            double Px = (r[2] + 0.5 + r[3] * c.n / 6.2846084) / c.n - 0.5, Py = -r[4] / 6.2846084;
            Vec3f d;
            uint8_t out = 0, tab = 1;
            GoreDirection(c.mode, (float)c.n, 90.0f, 1.0f, &table, Px, Py, &out, &tab, &d);
            EXPECT_EQ(tab, 0);
            ASSERT_EQ(out, 0) << c.mode << " lon " << r[0] << " lat " << r[1];
            worst = std::max(
                worst, AngleBetweenDirections(Vec3FromFloat(d), EastLonLatDirection(r[0], r[1])));
        }
        EXPECT_LT(worst, 3e-5) << c.mode;
        std::printf("gores %d (%d): largest error %.2e rad\n", c.mode, c.n, worst);
    }
}

TEST(SpecialShapes, GoreEdgeCases)
{
    RobinsonInverseTable table = FreshTable();
    Vec3f d;
    uint8_t out = 0, tab = 0;
    // the equator point at the centre of gore i
    for (int i = 0; i < 12; i++) {
        GoreDirection(36, 12, 90, 1, &table, (i + 0.5) / 12 - 0.5, 0, &out, &tab, &d);
        ASSERT_EQ(out, 0);
        Vec3f want = EquirectToDirF(1.0f - (i + 0.5f) / 12, 0.5f);
        EXPECT_NEAR(Vec3fDot(d, want), 1.0, 2e-7) << i;
    }
    // the gores narrow toward the poles: off the gore's centre meridian by
    // more than 1/24 of a turn is outside
    int inside = 0, outside = 0;
    for (int j = -99; j <= 99; j++)
        for (int i = 0; i <= 40; i++) {
            double Px = -0.5 + 1.0 / 12 * (i / 40.0), Py = j / 200.0;
            GoreDirection(36, 12, 90, 1, &table, Px, Py, &out, &tab, &d);
            if (out) {
                outside++;
                continue;
            }
            inside++;
            float lon = std::atan2(-d.x, d.z) * 57.29578f; /* east longitude */
            EXPECT_LT(std::fabs(lon + 165.0f), 15.0f + 1e-3f) << Px << " " << Py;
            /* off the gore's centre line the longitude is off its meridian */
            if (i < 18 || i > 22) {
                EXPECT_GT(std::fabs(lon + 165.0f), 1.0f) << Px << " " << Py;
            }
        }
    EXPECT_GT(inside, 2000);
    EXPECT_GT(outside, 1000);
    // gores 6 of 12 and 3 of 12 show only their own gores
    GoreDirection(53, 12, 90, 1, &table, -0.55, 0, &out, &tab, &d); /* gore 2 */
    EXPECT_EQ(out, 1);
    GoreDirection(53, 12, 90, 1, &table, -0.45, 0, &out, &tab, &d); /* gore 3 */
    EXPECT_EQ(out, 0);
    GoreDirection(61, 12, 90, 1, &table, 0.0, 0, &out, &tab, &d); /* gore 6 of 5..7 */
    EXPECT_EQ(out, 0);
    GoreDirection(61, 12, 90, 1, &table, 0.9, 0, &out, &tab, &d); /* gore 8 */
    EXPECT_EQ(out, 1);
    // the umbrella: every one of its eight sectors shows its own gore
    int sectors[8] = {0};
    for (int a = 0; a < 720; a++) {
        double theta = a * M_PI / 360, r = 0.35;
        double Px = r * std::cos(theta), Py = r * std::sin(theta);
        GoreDirection(63, 8, 140, 1, &table, Px, Py, &out, &tab, &d);
        if (!out) sectors[(a * 8) / 720]++;
    }
    for (int s = 0; s < 8; s++) EXPECT_GT(sectors[s], 0) << "umbrella sector " << s;
}

TEST(SpecialShapes, TunableMeridianArcTable)
{
    RobinsonInverseTable table = FreshTable();
    // the egg's parameter at half its length, against the arc summed finely
    float half = MeridianArcInverse(0.5f, &table, 1.3f, 1);
    EXPECT_NE(table.values[0], kLazyTableNotBuilt);
    double total = 0, upto = 0;
    for (int i = 1; i <= 20000; i++) {
        Vec3 a = MeridianPoint((i - 1) / 20000.0f, 1.3f, 1),
             b = MeridianPoint(i / 20000.0f, 1.3f, 1);
        double l = Vec3Distance(a, b);
        total += l;
        if (i / 20000.0 <= half) upto += l;
    }
    EXPECT_NEAR(upto / total, 0.5, 2e-4);
    EXPECT_NEAR(table.values[kLazyTableEntries] / total, 1.0, 1e-4);
    // built once: another shape reads the same table until it is marked
    float again = MeridianArcInverse(0.5f, &table, 0.7f, 1);
    EXPECT_EQ(again, half);
    // the ellipsoid of shape 1 is the circle: arc length is the parameter
    RobinsonInverseTable circle = FreshTable();
    EXPECT_NEAR(MeridianArcInverse(0.3f, &circle, 1.0f, 0), 0.3f, 1e-5);
    EXPECT_NEAR(circle.values[kLazyTableEntries], M_PI, 1e-4);
}

TEST(SpecialShapes, StarsGlobesAndCylinders)
{
    Vec3f d, n;
    uint8_t out = 0;
    OrthoHemisphereDirection(0, 0, &out, &d, &n);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(d.z, 1.0f);
    EXPECT_EQ(n.z, 1.0f);
    OrthoHemisphereDirection(0.36, 0.36, &out, &d, &n); /* Px^2 + Py^2 > 0.25 */
    EXPECT_EQ(out, 1);

    // star 3: the centre disc, and a lobe's axis running down to the pole
    const double e = 0.616;
    out = 1;
    StarDirection(48, 0.05, -(e - 1) / 4, &out, &d); /* r = 0.1 */
    EXPECT_EQ(out, 0);
    double r = 0.999, p = -std::sqrt(0.75) * r, q = 0.5 * r;
    StarDirection(48, p / 2, (q - (e - 1) / 2) / 2, &out, &d);
    EXPECT_EQ(out, 0);
    EXPECT_LT(d.z, -0.999f); /* latitude -90 before turn A, the view's back after it */
    StarDirection(48, 0.6, 0.6, &out, &d);
    EXPECT_EQ(out, 1);

    // the cylinders' unrolled surfaces stay on the unit sphere and reach both
    // hemispheres
    int front = 0, back = 0;
    for (int j = -40; j <= 40; j++)
        for (int i = -40; i <= 40; i++) {
            for (int which = 0; which < 2; which++) {
                out = 0;
                if (which == 0)
                    TwoCylinderDirection(i * 2.2214 / 40, j * 2.2214 / 40, &out, &d);
                else
                    ThreeCylinderDirection(i * 3.9 / 40 - 0.2, j * 1.57 / 40, &out, &d);
                if (out) continue;
                ASSERT_NEAR(Vec3fDot(d, d), 1.0, 1e-5);
                (d.z > 0 ? front : back)++;
            }
        }
    EXPECT_GT(front, 1000);
    EXPECT_GT(back, 1000);
}

TEST(SpecialShapes, ViewsGridCellsAreRectilinearViewsOfTheFaces)
{
    // 60 views: 10 columns of 6 rows; the top-left cell is face 0, the cell
    // below it face 1
    Vec3f centroids[60];
    for (int i = 0; i < 60; i++) {
        double a = i * 0.7, b = std::sin(i * 1.3);
        centroids[i] = Vec3fMake((float)(std::cos(a) * std::cos(b)), (float)std::sin(b),
                                 (float)(std::sin(a) * std::cos(b)));
    }
    const float F = 2.0f; /* field of view 90 */
    Vec3f d;
    uint8_t out = 0;
    int32_t code = 0, face = -1;
    ViewsGridDirection(-4.5, -2.5, 10, 6, F, 60, centroids, &out, &d, &code, &face);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(face, 0);
    EXPECT_NEAR(Vec3fDot(d, centroids[0]), 1.0, 1e-6);
    ViewsGridDirection(-4.5, -1.5, 10, 6, F, 60, centroids, &out, &d, &code, &face);
    EXPECT_EQ(face, 1);
    // gnomonic about the face: a point r off the cell's centre lies atan(F r)
    // off the face's direction
    for (double r : {0.1, 0.25, 0.4}) {
        ViewsGridDirection(-4.5 + r, -1.5, 10, 6, F, 60, centroids, &out, &d, &code, &face);
        EXPECT_NEAR(std::acos(std::fmin(1.0, Vec3fDot(d, centroids[1]))), std::atan(F * r), 1e-5);
    }
    // beyond the solid's faces and the grid: outside, no code
    ViewsGridDirection(4.5, 2.5, 10, 6, F, 58, centroids, &out, &d, &code, &face);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(code, -1);
    ViewsGridDirection(5.5, 0, 10, 6, F, 60, centroids, &out, &d, &code, &face);
    EXPECT_EQ(out, 1);
}

TEST(SpecialShapes, FoldingAndDiscSpheres)
{
    // folding sphere with 3 strips: the gap just left of the first strip is
    // tab coloured
    double s = FoldingStripSize(3, 1), ratio = FoldingStripRatio(3, 1);
    EXPECT_NEAR(s, 0.5 / 3 + 0.037, 1e-12);
    Vec3f d;
    uint8_t out = 0, tab = 0;
    int32_t code = 0, strip = 0;
    double h = ratio / 2; /* the half gap */
    FoldingSphereMap(-0.5 + h - h, 0, 3, 1, &d, &out, &tab, &code, &strip);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(code, -3);
    EXPECT_EQ(tab, 1);
    tab = 0;
    FoldingSphereMap(-0.5 + h + 0.1, 0, 3, 1, &d, &out, &tab, &code, &strip);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(tab, 0);
    EXPECT_NEAR(Vec3fDot(d, d), 1.0, 1e-5);
    FoldingSphereMap(0, s, 3, 1, &d, &out, &tab, &code, &strip); /* above the strips */
    EXPECT_EQ(out, 1);
    EXPECT_EQ(code, -5);

    // disc sphere 2: the sectors carry -301 - m, the parts beyond a lune's
    // edges -500 - k
    bool sectorCodes[6] = {false}, coreCodes = false;
    for (int a = 0; a < 360; a++)
        for (double r : {0.2, 0.5, 0.8, 0.95}) {
            float secondShade = -1;
            out = 0;
            DiscSphereMap(r * std::cos(a * M_PI / 180), r * std::sin(a * M_PI / 180), 6, 1.0, 1, &d,
                          &out, &code, &strip, &secondShade);
            ASSERT_EQ(out, 0);
            EXPECT_EQ(strip, 1);
            if (code <= -301 && code >= -306) sectorCodes[-301 - code] = true;
            if (code <= -500 && code >= -505) coreCodes = true;
            EXPECT_TRUE((code <= -301 && code >= -306) || (code <= -500 && code >= -505)) << code;
        }
    for (int m = 0; m < 6; m++) EXPECT_TRUE(sectorCodes[m]) << m;
    EXPECT_TRUE(coreCodes);
    DiscSphereMap(0.8, 0.8, 6, 1.0, 0, &d, &out, &code, &strip, nullptr);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(code, -5);
}

// The thorns' cells each show one face of the cube, and neighbouring cells of
// the net meet along their shared edge.
TEST(SpecialShapes, ThornCellsFoldIntoTheCube)
{
    Slot slot;
    Vec3f d;
    uint8_t out = 1;
    ThornFaceMap(0.5, 0.5, 4, 4, &d, &out, &slot.image, 0); /* the centre of cell 10 */
    EXPECT_EQ(out, 0);
    EXPECT_NEAR(d.x, 1, 1e-6);
    EXPECT_NEAR(d.y, 0, 1e-6);
    EXPECT_NEAR(d.z, 0, 1e-6);
    for (int levo = 0; levo < 2; levo++) {
        auto shown = [&](int t) {
            int k = kThornCells[t].kind;
            return k == 1 || k == (levo ? 2 : 3);
        };
        int cells = 0;
        for (int t = 0; t < 16; t++) {
            if (!shown(t)) continue;
            cells++;
            const Vec3f axis = kThornCells[t].axis;
            for (double u : {0.05, 0.5, 0.95})
                for (double v : {0.05, 0.5, 0.95}) {
                    ThornFaceMap(t % 4 + u - 2, t / 4 + v - 2, 4, 4, &d, &out, &slot.image, levo);
                    ASSERT_EQ(out, 0);
                    /* within the cube face of the cell's axis */
                    float along = Vec3fDot(d, axis);
                    EXPECT_GT(along, 0.57f);
                    EXPECT_GE(along + 1e-4f,
                              std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)}))
                        << "cell " << t << " levo " << levo;
                }
            // the shared edges with the right and lower neighbours
            for (int step : {1, 4}) {
                int nb = t + step;
                if (nb >= 16 || (step == 1 && t % 4 == 3) || !shown(nb)) continue;
                for (double f : {0.1, 0.5, 0.9}) {
                    Vec3f a, b;
                    double ex = step == 1 ? 1 - 1e-6 : f, ey = step == 1 ? f : 1 - 1e-6;
                    ThornFaceMap(t % 4 + ex - 2, t / 4 + ey - 2, 4, 4, &a, &out, &slot.image, levo);
                    double nx = step == 1 ? 1e-6 : f, ny = step == 1 ? f : 1e-6;
                    ThornFaceMap(nb % 4 + nx - 2, nb / 4 + ny - 2, 4, 4, &b, &out, &slot.image,
                                 levo);
                    EXPECT_GT(Vec3fDot(a, b), 1 - 1e-6)
                        << "cells " << t << " and " << nb << " levo " << levo;
                }
            }
        }
        EXPECT_EQ(cells, 6);
    }
    // ThornMap's power of 3/4 bends the net; the offset moves it
    ThornMap(10, 10, 4, 4, &d, &out, &slot.image, 0, 1);
    EXPECT_EQ(out, 1);
}
