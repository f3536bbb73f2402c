// The table-driven world maps: Peirce quincunx, Adams I and II, Guyou and
// the Winkel Tripel against PROJ's forward maps (recorded fixtures), the
// round trip through the Winkel Tripel input, and the maps' own edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "images/tiled_image.h"
#include "projections/input_projection.h"
#include "projections/output_modes.h"
#include "projections/output_params.h"
#include "projections/output_point.h"
#include "projections/table_maps.h"
#include "tests/projections/conformal_slot.h"
#include "tests/projections/proj_fixtures.h"

namespace {

using Slot = ConformalSlot;

const double K = 1.8540746773013719; /* K(1/2) */
const double kDeg = M_PI / 180.0;

Vec3 FromLonLat(double lonDeg, double latDeg, int axes)
{
    double l = lonDeg * kDeg, p = latDeg * kDeg;
    if (axes == 0)
        return Vec3Make(std::cos(p) * std::cos(l), std::cos(p) * std::sin(l), std::sin(p));
    return Vec3Make(std::cos(p) * std::sin(l), std::sin(p), std::cos(p) * std::cos(l));
}

/* One PROJ map: the plane point (a, b) of ours for PROJ's (x, y), the
   direction PROJ's (lon, lat) stands for, and our map. */
struct FixtureCase {
    const char *name;
    const char *file;
    std::function<Complex(double x, double y)> plane;
    std::function<Vec3(double lon, double lat)> direction;
    std::function<bool(double a, double b, TiledImage *slot, Vec3 *d)> map; /* false: outside */
    double tolerance;                                                       /* radians */
};

bool Peirce(double a, double b, TiledImage *slot, Vec3 *d)
{
    Vec3f f;
    uint8_t outside = 0;
    PeirceQuincunx(a, b, &outside, &f, slot, 1.0, 0.0);
    *d = Vec3FromFloat(f);
    return !outside;
}

bool Adams(int variant, double a, double b, TiledImage *slot, Vec3 *d)
{
    uint8_t outside = 0;
    AdamsSquareMap(a, b, &outside, d, slot, variant, nullptr);
    return !outside;
}

bool Guyou(double a, double b, TiledImage *slot, Vec3 *d)
{
    Vec3f f;
    uint8_t outside = 0;
    GuyouMap(a, b, &outside, &f, slot, nullptr);
    *d = Vec3FromFloat(f);
    return !outside;
}

bool Winkel(double a, double b, TiledImage *slot, Vec3 *d)
{
    Vec3f f;
    uint8_t outside = 0;
    WinkelTripelInverse(a, b, slot, &f, &outside);
    *d = Vec3FromFloat(f);
    return !outside;
}

} // namespace

// PROJ's plane point, turned into ours by the relations of each pair of maps
// (PROJ's "adams_ws2" is our Adams I, "adams_ws1" our Adams II; our Guyou has
// the poles at the side midpoints), must give back PROJ's longitude and
// latitude. The tables' 50 grid and their float storage bound the error:
// 2e-4 for the conformal maps; for the Winkel Tripel 2.5e-4 up to latitude
// 80 and up to 2e-3 beyond 85, next to the corners where the pole line meets
// the outline (lat 88, lon 170) and the inverse turns fastest.
TEST(TableMapsAgainstProj, FixturesOfTheConformalAndWinkelMaps)
{
    const Complex e135 = ComplexCis(135 * kDeg);
    const FixtureCase cases[] = {
        {"Peirce quincunx", "peirce_q.txt",
         [](double x, double y) {
             return ComplexScale(-1 / (std::sqrt(2.0) * K), ComplexMake(x, y));
         },
         [](double lon, double lat) { return FromLonLat(lon - 45, lat, 0); }, Peirce, 6e-4},
        {"Adams I", "adams_ws2.txt",
         [&](double x, double y) {
             return ComplexScale(1 / (2 * K), ComplexMul(ComplexMake(x, y), e135));
         },
         [](double lon, double lat) { return FromLonLat(lon - 180, lat, 1); },
         [](double a, double b, TiledImage *s, Vec3 *d) { return Adams(1, a, b, s, d); }, 6e-4},
        {"Adams II", "adams_ws1.txt",
         [](double x, double y) { return ComplexScale(-1 / (2 * K), ComplexMake(x, y)); },
         [](double lon, double lat) { return FromLonLat(lon - 180, lat, 1); },
         [](double a, double b, TiledImage *s, Vec3 *d) { return Adams(2, a, b, s, d); }, 6e-4},
        {"Guyou, left square", "guyou.txt",
         [](double x, double y) { return ComplexMake(x / (2 * K) - 0.5, -y / (2 * K)); },
         [](double lon, double lat) { return FromLonLat(90 - lon, lat, 1); }, Guyou, 6e-4},
        {"Guyou, right square", "guyou.txt",
         [](double x, double y) { return ComplexMake(x / (2 * K) + 0.5, -y / (2 * K)); },
         [](double lon, double lat) { return FromLonLat(-90 - lon, lat, 1); }, Guyou, 6e-4},
        {"Winkel Tripel", "wintri.txt", [](double x, double y) { return ComplexMake(-x, -y); },
         [](double lon, double lat) { return FromLonLat(lon, lat, 1); }, Winkel, 2.5e-3},
    };
    Slot slot;
    for (const FixtureCase &c : cases) {
        auto rows = ReadProjFixture(c.file);
        ASSERT_GE(rows.size(), 300u) << c.file;
        double worst = 0;
        int compared = 0;
        for (const auto &r : rows) {
            Complex p = c.plane(r[2], r[3]);
            Vec3 d;
            bool inside = c.map(p.re, p.im, &slot.image, &d);
            /* points on the outline itself may fall either way */
            if (!inside && (std::fabs(std::fabs(r[1]) - 90) < 1e-3)) continue;
            EXPECT_TRUE(inside) << c.name << " at lon " << r[0] << " lat " << r[1];
            if (!inside) continue;
            double err = AngleBetweenDirections(Vec3Normalize(d), c.direction(r[0], r[1]));
            worst = std::max(worst, err);
            compared++;
        }
        EXPECT_GT(compared, 300) << c.name;
        EXPECT_LT(worst, c.tolerance) << c.name;
        std::printf("%s: %d points, largest error %.2e rad\n", c.name, compared, worst);
    }
}

// The Winkel Tripel output read by the Winkel Tripel input gives back the
// plane point: the input's forward map of our inverse is the identity.
TEST(TableMaps, WinkelTripelRoundTripsThroughTheWinkelInput)
{
    Slot slot;
    double worst = 0;
    int inside = 0;
    for (int j = -20; j <= 20; j++)
        for (int i = -40; i <= 40; i++) {
            double X = i * 2.5707963 / 40.5, Y = j * 1.5707963 / 20.5;
            Vec3 d;
            if (!Winkel(X, Y, &slot.image, &d)) continue;
            double lam = std::atan2(d.x, d.z),
                   phi = std::asin(std::fmax(-1.0, std::fmin(1.0, d.y)));
            Complex f = WinkelTripelForward(lam, phi); /* PROJ's (x, y) = -(X, Y) */
            worst = std::max({worst, std::fabs(f.re + X), std::fabs(f.im + Y)});
            inside++;
        }
    EXPECT_GT(inside, 2000);
    EXPECT_LT(worst, 1e-3);
    std::printf("Winkel Tripel round trip: largest plane error %.2e\n", worst);
}

TEST(TableMaps, EdgeCases)
{
    Slot slot;
    TiledImage *s = &slot.image;
    Vec3f d;
    uint8_t out = 0;
    auto expectDir = [](Vec3f d, double x, double y, double z, const char *what) {
        EXPECT_NEAR(d.x, x, 2e-4) << what;
        EXPECT_NEAR(d.y, y, 2e-4) << what;
        EXPECT_NEAR(d.z, z, 2e-4) << what;
    };
    PeirceQuincunx(0, 0, &out, &d, s, 1, 0);
    expectDir(d, 0, 0, 1, "quincunx centre");
    PeirceQuincunx(1, 0, &out, &d, s, 1, 0);
    expectDir(d, -1, 0, 0, "quincunx (1, 0)");
    PeirceQuincunx(0, 1, &out, &d, s, 1, 0);
    expectDir(d, 0, -1, 0, "quincunx (0, 1)");
    EXPECT_EQ(out, 0);
    PeirceQuincunx(0.9, 0.9, &out, &d, s, 1, 0);
    EXPECT_EQ(out, 0);
    EXPECT_LT(d.z, 0.0f); /* a reflected triangle: the back hemisphere */
    PeirceQuincunx(1.1, 0, &out, &d, s, 1, 0);
    EXPECT_EQ(out, 1);

    Complex q = QuincuncialCore(ComplexMake(0.5, 0.5), s);
    EXPECT_NEAR(ComplexAbs(q), 0, 1e-7);
    q = QuincuncialCore(ComplexMake(1, 0.5), s);
    EXPECT_NEAR(ComplexAbs(q), 1, 2e-5);
    EXPECT_NEAR(ComplexArg(q), M_PI / 4, 2e-5);

    Vec3 e = Vec3Make(7, 7, 7);
    Complex plane = ComplexMake(3, 3);
    out = 0;
    AdamsSquareMap(0.6, 0, &out, &e, s, 1, &plane);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(plane.re, 0.0);
    EXPECT_EQ(plane.im, 0.0);
    EXPECT_EQ(e.x, 7.0); /* the direction stays untouched */

    out = 1;
    GuyouMap(-0.5, 0, &out, &d, s, nullptr);
    EXPECT_EQ(out, 0);
    expectDir(d, 1, 0, 0, "Guyou left centre");
    GuyouMap(0.5, 0, &out, &d, s, nullptr);
    expectDir(d, -1, 0, 0, "Guyou right centre");

    EqualSquareaMap(1, 1, &out, &d, s);
    expectDir(d, 0, 0, -1, "equal squarea corner");
    EqualSquareaMap(1, 0, &out, &d, s);
    expectDir(d, -1, 0, 0, "equal squarea side");
    EqualSquareaMap(0, 0, &out, &d, s);
    expectDir(d, 0, 0, 1, "equal squarea centre");
    EqualSquareaMap(-0.3, 0.6, &out, &d, s);
    EXPECT_GT(d.x, 0.0f); /* the left half shows +x */
    EXPECT_LT(d.y, 0.0f); /* the lower half shows -y */

    WinkelTripelInverse(0, 0, s, &d, &out);
    EXPECT_EQ(out, 0);
    expectDir(d, 0, 0, 1, "Winkel centre");
    WinkelTripelInverse(2.4, 0, s, &d, &out);
    EXPECT_EQ(out, 0);
    EXPECT_NEAR(d.y, 0, 1e-6);
    EXPECT_LT(d.z, -0.9f); /* near the antimeridian */
    WinkelTripelInverse(2.5, 1.5, s, &d, &out);
    EXPECT_EQ(out, 1);

    // the chevron's notch: turned angles in (-pi/2, 0) are outside
    int notch = 0, kept = 0;
    for (int i = 0; i < 200; i++) {
        double a = std::cos(i * 0.0314) * 0.4, b = std::sin(i * 0.0314) * 0.4;
        Complex z = ComplexMul(ComplexMake(a, b - 0.35355339059327373), ComplexCis(0.78539816325));
        double theta = std::atan2(z.re, z.im);
        out = 0;
        ChevronMap(a, b, &out, &d, s, 0, -0.35355339059327373);
        if (theta > -1.5707963265 && theta < 0) {
            EXPECT_EQ(out, 1);
            notch++;
        } else if (!out) {
            kept++;
        }
    }
    EXPECT_GT(notch, 5);
    EXPECT_GT(kept, 10);
}

// The n-cunx maps and the ellipse reach the whole sphere: a grid of their
// window's points lands in every octant. The n-cunx lobes have no seam
// either: a grid point (the axes among them, where the septecunx's centre
// column lies on the quincunx power's cut) agrees with its neighbours 1e-6
// away on either side.
TEST(TableMaps, LobedMapsCoverTheSphere)
{
    Slot slot;
    struct Row {
        const char *name;
        double exponent;
        int32_t kind;
        double turn, scale, ox, oy, w, h;
    } rows[] = {
        {"trecunx", 0.5, 2, 1.5707963267948966, 0.5, 0, 0, 1, 0.5},
        {"quadracunx", 0.75, 3, 0.5235987755, 0.727802037845706, 0, -0.21398305084745764, 1, 0.944},
        {"sexacunx", 1.25, 5, -0.3141592653, 0.7955812101910829, 0, -0.101, 1, 0.95},
        {"septecunx", 1.5, 6, 0.5235987755, 0.7911392405063291, 0, 0, 1, 0.867},
    };
    for (const Row &r : rows) {
        int octants[8] = {0}, seams = 0;
        auto apart = [](Vec3f d, Vec3f e) {
            return AngleBetweenDirections(Vec3FromFloat(d), Vec3FromFloat(e)) > 0.05;
        };
        auto at = [&](double a, double b, Vec3f *d) {
            uint8_t out = 0;
            NCunxMap(a, b, &out, d, &slot.image, r.exponent, r.kind, r.turn, r.scale, r.ox, r.oy);
            return out == 0;
        };
        for (int j = 0; j <= 60; j++)
            for (int i = 0; i <= 60; i++) {
                double a = r.w * (i / 30.0 - 1), b = r.h * (j / 30.0 - 1);
                Vec3f d, e;
                if (!at(a, b, &d)) continue;
                EXPECT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z, 1.0, 1e-4) << r.name;
                octants[(d.x > 0) + 2 * (d.y > 0) + 4 * (d.z > 0)]++;
                for (double s : {-1e-6, 1e-6}) {
                    if (at(a + s, b, &e) && apart(d, e)) seams++;
                    if (at(a, b + s, &e) && apart(d, e)) seams++;
                }
            }
        for (int o = 0; o < 8; o++) EXPECT_GT(octants[o], 0) << r.name << " octant " << o;
        EXPECT_EQ(seams, 0) << r.name;
    }
    int octants[8] = {0};
    for (int j = 0; j <= 60; j++)
        for (int i = 0; i <= 60; i++) {
            Vec3 d;
            uint8_t out = 0;
            EllipseMap(0.662304544626003 * (i / 30.0 - 1), 0.4343354807430048 * (j / 30.0 - 1),
                       &out, &d, &slot.image);
            if (!out) octants[(d.x > 0) + 2 * (d.y > 0) + 4 * (d.z > 0)]++;
        }
    for (int o = 0; o < 8; o++) EXPECT_GT(octants[o], 0) << "ellipse octant " << o;
}

// The maps that take the Adams square or Guyou through one more power (wide
// rect 119, ellipse 121, double Guyou 118) show the whole sphere once and
// without a seam: a grid point of the window (X = 0 among them) is inside
// exactly when it lies inside the outline, neighbours 1e-7 apart stay
// together, the grid's cells cover the sphere's area, all with Guyou's
// turning sense (not mirrored), and north is up. The double Guyou shows
// each pole at four points of its top or bottom edge, where the root makes
// the map singular: its grid misses more area along those edges.
TEST(TableMaps, PoweredMapsShowTheSphereOnceWithoutSeams)
{
    struct Row {
        int32_t mode;
        double w, h; /* the window's half sizes */
        bool ellipse;
        double areaTolerance; /* relative */
    } rows[] = {{119, 0.5, 0.25, false, 0.01},
                {121, 0.662304544626003, 0.4343354807430048, true, 0.01},
                {118, 2.0, 0.5, false, 0.06}};
    Slot slot;
    OutputParams o;
    std::memset(&o, 0, sizeof o);
    o.conformalSlot = &slot.image;
    auto at = [&](int32_t mode, double X, double Y, Vec3 *d) {
        OutputPoint p;
        std::memset(&p, 0, sizeof p);
        p.X = X;
        p.Y = Y;
        MapResult r = StartMapResult(Vec3fMake(0, 0, 1), nullptr);
        OutputModeMap(mode)(&p, &o, &r);
        *d = Vec3Normalize(Vec3FromFloat(r.direction));
        return r.outside == 0;
    };
    auto turning = [&](int32_t mode, double X, double Y) {
        Vec3 d, dx, dy;
        const double e = 1e-4;
        at(mode, X, Y, &d);
        at(mode, X + e, Y, &dx);
        at(mode, X, Y + e, &dy);
        return Vec3Dot(Vec3Cross(Vec3Sub(dx, d), Vec3Sub(dy, d)), d);
    };
    const double guyouSense = turning(99, -0.5, 0.1);
    ASSERT_NE(guyouSense, 0.0);
    for (const Row &row : rows) {
        const int n = 400, m = 200;
        std::vector<Vec3> grid((n + 1) * (m + 1));
        std::vector<char> in((n + 1) * (m + 1));
        int wrongInside = 0, seams = 0, mirrored = 0;
        for (int j = 1; j < m; j++)
            for (int i = 1; i < n; i++) {
                double X = row.w * (2.0 * i / n - 1), Y = row.h * (2.0 * j / m - 1);
                Vec3 d, e;
                bool inside = at(row.mode, X, Y, &d);
                grid[j * (n + 1) + i] = d;
                in[j * (n + 1) + i] = inside;
                double r = std::hypot(X / row.w, Y / row.h);
                if (!row.ellipse || std::fabs(r - 1) > 0.01)
                    wrongInside += inside != (!row.ellipse || r < 1);
                if (!inside) continue;
                for (int k = 0; k < 4; k++) {
                    double sx = k == 0   ? 1e-7
                                : k == 1 ? -1e-7
                                         : 0,
                           sy = k == 2   ? 1e-7
                                : k == 3 ? -1e-7
                                         : 0;
                    if (at(row.mode, X + sx, Y + sy, &e) && Vec3Length(Vec3Sub(d, e)) > 1e-3)
                        seams++;
                }
                if (r < 0.9 && turning(row.mode, X, Y) * guyouSense < 0) mirrored++;
            }
        double area = 0;
        for (int j = 1; j + 1 < m; j++)
            for (int i = 1; i + 1 < n; i++) {
                int c = j * (n + 1) + i;
                if (!in[c] || !in[c + 1] || !in[c + n + 1] || !in[c + n + 2]) continue;
                /* the cell as two triangles on its diagonal */
                Vec3 a = grid[c], b = grid[c + 1], q = grid[c + n + 2], s = grid[c + n + 1];
                area += 0.5 * Vec3Length(Vec3Cross(Vec3Sub(b, a), Vec3Sub(q, a))) +
                        0.5 * Vec3Length(Vec3Cross(Vec3Sub(q, a), Vec3Sub(s, a)));
            }
        EXPECT_EQ(wrongInside, 0) << row.mode;
        EXPECT_EQ(seams, 0) << row.mode;
        EXPECT_EQ(mirrored, 0) << row.mode;
        EXPECT_NEAR(area, 4 * M_PI, row.areaTolerance * 4 * M_PI) << row.mode;
        Vec3 top;
        EXPECT_TRUE(at(row.mode, 0.01, -0.9 * row.h, &top)) << row.mode;
        EXPECT_GT(top.y, 0.3) << row.mode;
        std::printf("mode %d: sphere area covered %.4f of 4 pi\n", row.mode, area / (4 * M_PI));
    }
}
