/* Input projections: hand-checked values, the lazy tables, and a
   comparison with PROJ for every input that PROJ can compute. */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "projections/angles.h"
#include "projections/input_projection.h"
#include "tests/platform/test_support.h"
#include "tools/input_vs_proj.h"

namespace {

// Checks the mapping from a view direction to a position in a source image, and the lookup tables
// behind the Mollweide and Robinson projections. The mapping tests go through Map, which fills a
// result with impossible values, resets one shared theta table and calls MapDirectionToSource.
// Expected positions come from hand calculation, from formulas evaluated in double, or from the
// external proj program. The lazy tables are built by the first lookup that finds the marker in
// entry 0, so a table must be marked before its first use. The threaded test has its own table and
// builds it before any worker starts.
constexpr double kPi = 3.14159265358979323846;

struct Mapped {
    float u, v;
    uint8_t outside;
    int32_t image, region;
    float alpha;
};

// Hands out one static table, so the pointer stays valid after the return, and marks it unbuilt so
// that no test depends on what an earlier one left in it. Being shared and rewritten on each call,
// it must not be used from several threads.
MollweideThetaTable *FreshMollweide()
{
    static MollweideThetaTable table;
    table.values[0] = kLazyTableNotBuilt;
    return &table;
}

// Runs one direction through the mapper with null for the last two arguments, so the soccer input
// has no net to read here.
Mapped Map(int32_t projection, Vec3f d, int32_t flip = 0, float aspect = 1.0f)
{
    // Start values that a real answer would not have: 7 for the coordinates, flag, image and
    // region, -5 for the weight. An output the mapper leaves unwritten then shows up in the
    // comparisons, and a test can also assert that alpha was left alone.
    Mapped m{7, 7, 7, 7, 7, -5};
    MapDirectionToSource(projection, flip, aspect, d, &m.u, &m.v, &m.outside, FreshMollweide(),
                         &m.image, &m.region, &m.alpha, nullptr, nullptr);
    return m;
}

/* East longitude and latitude in degrees to a direction. */
Vec3f Dir(double lon, double lat)
{
    return input_vs_proj::DirectionOf({lon, lat});
}

TEST(InputProjectionTest, HandCheckedValues)
{
    const float kAcos = 3e-5f; // the fast arc cosine's error in v units
    // Outside rows usually expect (-1, -1), but Mercator keeps its computed position: at latitude
    // 86, ln tan 88 degrees = 3.3547, and 0.5 - 3.3547 / (2 pi) = -0.0339. The Robinson pole is a
    // line, not a point: longitude 90 is a quarter of the width, shortened by the pole's length
    // 0.5322. A tolerance of 0 asks for the exact float.
    struct Case {
        const char *what;
        int32_t projection, flip;
        float aspect;
        Vec3f d;
        float u, v;
        uint8_t outside;
        int32_t region;
        float tol;
    } cases[] = {
        {"equi centre", kInputEquirectangular, 0, 1, {0, 0, 1}, 0.5f, 0.5f, 0, 2, kAcos},
        {"equi +x", kInputEquirectangular, 0, 1, {1, 0, 0}, 0.25f, 0.5f, 0, 2, kAcos},
        {"equi up", kInputEquirectangular, 0, 1, {0, 1, 0}, 0.5f, 0.0f, 0, 2, kAcos},
        {"equi +x flipped", kInputEquirectangular, 1, 1, {1, 0, 0}, 0.75f, 0.5f, 0, 2, kAcos},
        {"mirror ball back", kInputMirrorBall, 0, 1, {0, 0, -1}, 0.5f, 0.5f, 0, 2, 0},
        {"polar centre", kInputPolar, 0, 1, {0, 0, 1}, 0.5f, 0.5f, 0, 2, 0},
        {"polar back", kInputPolar, 0, 1, {0, 0, -1}, 1.0f, 0.5f, 0, 2, 1e-6f},
        {"ortho back", kInputOrthographic, 0, 1, {0.6f, 0, -0.8f}, -1, -1, 1, 2, 0},
        {"stereo back", kInputStereographic, 0, 1, {0.6f, 0, -0.8f}, -1, -1, 1, 2, 0},
        {"circular back", kInputCircular180, 0, 1, {0.6f, 0, -0.8f}, -1, -1, 1, 2, 0},
        {"cylinder 45", kInputCylindrical, 0, 0.5f, Dir(0, 45), 0.5f, 0.25f, 0, 2, 2e-4f},
        {"cylinder 70", kInputCylindrical, 0, 0.5f, Dir(0, 70), -1, -1, 1, 2, 0},
        {"cube face z 0.29", kInputOneCubeFace, 0, 1, {0.957f, 0, 0.29f}, 0, 0, 1, 2, 0},
        {"cube face centre", kInputOneCubeFace, 0, 1, {0, 0, 1}, 0.5f, 0.5f, 0, 2, 0},
        {"cube face beyond", kInputOneCubeFace, 0, 1, Dir(50, 0), -1, -1, 1, -1, 0},
        // Either side of the central meridian: gores 5 and 6 (positions are
        // checked against PROJ's polyconic below).
        {"gores west of 0", kInputGores12, 0, 1, Dir(-1, 30), 0.5f, 0.33f, 0, 5, 0.01f},
        {"gores east of 0", kInputGores12, 0, 1, Dir(1, 30), 0.5f, 0.33f, 0, 6, 0.01f},
        {"gores seam", kInputGores12, 0, 1, {-0.0f, 0, -1}, 1.0f, 0.5f, 0, 11, kAcos},
        {"radial south", kInputGores12Radial, 0, 1, Dir(10, -20), -1, -1, 1, -1, 0},
        {"radial north pole", kInputGores12Radial, 0, 1, Dir(10, 90), 0.5f, 0.5f, 0, 6, 1e-3f},
        {"zenith&nadir side", kInputZenithNadir, 0, 1, {0, 0, 1}, -1, -1, 1, -1, 0},
        {"zenith", kInputZenithNadir, 0, 1, {0, 1, 0}, 0.25f, 0.5f, 0, 3, 0},
        {"nadir", kInputZenithNadir, 0, 1, {0, -1, 0}, 0.75f, 0.5f, 0, 2, 0},
        {"Mercator beyond", kInputMercator, 0, 1, Dir(36, 86), 0.6f, -0.03392f, 1, 2, 2e-4f},
        {"Robinson pole", kInputRobinson, 0, 1, Dir(90, 90), 0.5f + 0.25f * 0.5322f, 0.0f, 0, 3,
         1e-4f},
        {"Robinson equator", kInputRobinson, 0, 1, Dir(-179, 0), 0.5f - 0.5f * 179 / 180.0f, 0.5f,
         0, 2, 1e-4f},
        {"Nicolosi rim +x", kInputNicolosi, 0, 1, {1, 0, 0}, 0.0f, 0.5f, 0, 2, 1e-4f},
        {"Nicolosi rim -x", kInputNicolosi, 0, 1, {-1, 0, 0}, 1.0f, 0.5f, 0, 2, 1e-4f},
        {"Nicolosi behind", kInputNicolosi, 0, 1, Dir(120, 0), -1, -1, 1, 2, 0},
        {"Ortelius centre", kInputOrteliusOval, 0, 1, {0, 0, 1}, 0.5f, 0.5f, 0, 2, kAcos},
        {"unknown id 0", 0, 0, 1, {0, 0, 1}, 0, 0, 0, 2, 0},
        {"unknown id 33", 33, 0, 1, {0, 0, 1}, 0, 0, 0, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Mapped m = Map(c.projection, c.d, c.flip, c.aspect);
        EXPECT_NEAR(m.u, c.u, c.tol);
        EXPECT_NEAR(m.v, c.v, c.tol);
        EXPECT_EQ(m.outside, c.outside);
        EXPECT_EQ(m.region, c.region);
        // No input in this table selects one of several images, so the mapper must report -1; the
        // cross inputs below report a face instead.
        EXPECT_EQ(m.image, -1);
    }
}

TEST(InputProjectionTest, RadialPetalsAndNicolosiNearCentre)
{
    // The equator of each radial gore lies on the circle of radius 0.5.
    for (double lon = -170; lon < 180; lon += 25) {
        // The shift of 0.3 degrees keeps longitudes such as -120 and 30 off the gore borders,
        // which lie at multiples of 30. Latitude 0.5 stays just north of the equator because this
        // input maps the south to outside.
        Mapped m = Map(kInputGores12Radial, Dir(lon + 0.3, 0.5));
        ASSERT_EQ(m.outside, 0);
        EXPECT_NEAR(std::hypot(m.u - 0.5, m.v - 0.5), 0.5, 0.01);
    }
    // Below a longitude of 0.01 rad the result is scaled from 0.01.
    float lam = 0.005f, lat = 20;
    Mapped half = Map(kInputNicolosi, Dir(-lam * 180 / kPi, lat));
    Mapped full = Map(kInputNicolosi, Dir(-0.01 * 180 / kPi, lat));
    // 0.005 rad is half of the 0.01 threshold, so the horizontal offset from the centre must be
    // half as large, while the height stays that of 0.01 rad.
    EXPECT_NEAR(half.u - 0.5f, (full.u - 0.5f) / 2, 2e-4);
    EXPECT_NEAR(half.v, full.v, 1e-4);
}

TEST(InputProjectionTest, GoresHoldTheirDigitsNearTheEquator)
{
    // Close to the equator 1 / tan(phi) is large and multiplies 1 - cos E;
    // the gore positions must still agree with the polyconic formula
    // evaluated in double from the same equirectangular position.
    for (int32_t projection : {kInputGores12, kInputGores6})
        for (double lat : {0.02, -0.05, 0.3, -1.0})
            for (double lon = -175; lon < 180; lon += 23) {
                Vec3f d = Dir(lon, lat);
                float U, V;
                DirToEquirectF(d, &U, &V);
                const int32_t g = projection == kInputGores6 ? 6 : 12;
                // The reference starts from the rounded float U and V, not from lon and lat, so
                // the rounding in DirToEquirectF is not counted as an error of the gore formula.
                double ue = 1.0f - U, phi = (V - 0.5f) * 3.1415927f;
                int32_t k = (int32_t)std::floor(g * ue);
                double lam = (float)((1.0f - U - 0.5f) * 2.0f * 3.1415927f);
                // Central meridian of gore k, counted from the west edge. With 12 gores and ue =
                // 0.0139, k is 0 and the centre is 30 * (0 - 5.5) = -165 degrees.
                double lam_c = (2 * kPi / g) * (k - (g - 1) / 2.0);
                double e = (lam - lam_c) * std::sin(phi), ct = 1 / std::tan(phi);
                Mapped m = Map(projection, d);
                SCOPED_TRACE(::testing::Message() << g << " gores, lon " << lon << " lat " << lat);
                ASSERT_EQ(m.outside, 0);
                EXPECT_NEAR(m.u, (lam_c + std::sin(e) * ct) / (2 * kPi) + 0.5, 1e-6);
                // Here a float 1 - cos(e) would fail. At latitude 0.02 and 25 degrees from the
                // meridian, e is 1.5e-4 and 1 - cos(e) is 1.2e-8, which float rounds to 0.
                // Multiplied by ct = 2865 and divided by pi it is worth 1e-5, ten times the
                // tolerance.
                EXPECT_NEAR(m.v, (phi + (1 - std::cos(e)) * ct) / kPi + 0.5, 1e-6);
            }
}

TEST(InputProjectionTest, ZenithNadirEdgeWeight)
{
    Mapped m = Map(kInputZenithNadir, {0, 1, 0});
    EXPECT_FLOAT_EQ(m.alpha, 1.0f);
    // Near the border of the zenith square the weight falls toward 0.
    Mapped edge = Map(kInputZenithNadir, Vec3f{0.7f, 0.71414284f, 0});
    // x / y is 0.7 / 0.71414 = 0.980, so the point is still inside the square but close to its
    // side.
    EXPECT_EQ(edge.outside, 0);
    EXPECT_GE(edge.alpha, 0.0f);
    EXPECT_LT(edge.alpha, 0.5f);
    // Outside results still come with a weight written.
    EXPECT_NE(Map(kInputZenithNadir, {0, 0, 1}).alpha, -5.0f);
    // An input without edge blending leaves the caller's weight untouched, so the start value
    // survives.
    EXPECT_EQ(Map(kInputEquirectangular, {0, 0, 1}).alpha, -5.0f);
}

TEST(InputProjectionTest, CubeFacesAndCrosses)
{
    // Each direction has one component of size 1, which picks the face, so s and t are simply the
    // other two components with the signs of that face.
    struct Case {
        Vec3f d;
        int32_t face;
        float s, t;
    } cases[] = {
        {{0.2f, 0.4f, -1}, 0, 0.2f, -0.4f},  {{-1, 0.4f, 0.2f}, 1, -0.2f, -0.4f},
        {{0.2f, -1, 0.4f}, 2, -0.2f, -0.4f}, {{0.2f, 0.4f, 1}, 3, -0.2f, -0.4f},
        {{1, 0.4f, 0.2f}, 4, 0.2f, -0.4f},   {{0.2f, 1, 0.4f}, 5, -0.2f, 0.4f},
    };
    for (const Case &c : cases) {
        float s, t;
        EXPECT_EQ(CubeFaceOfDirection(c.d, &s, &t), c.face);
        EXPECT_FLOAT_EQ(s, c.s);
        EXPECT_FLOAT_EQ(t, c.t);
        Mapped h = Map(kInputHorizontalCross, c.d);
        EXPECT_EQ(h.image, c.face);
        EXPECT_EQ(h.region, c.face + 1);
        EXPECT_FLOAT_EQ(h.u, 0.5f + c.s / 2);
        Mapped v = Map(kInputVerticalCross, c.d);
        // The vertical cross shows face 0 turned by half a turn, which negates both coordinates.
        // For the first row, s = 0.2 and t = -0.4 give u = 0.4 and v = 0.7, where the horizontal
        // cross has u = 0.6.
        EXPECT_FLOAT_EQ(v.u, 0.5f + (c.face == 0 ? -c.s : c.s) / 2);
        EXPECT_FLOAT_EQ(v.v, 0.5f + (c.face == 0 ? -c.t : c.t) / 2);
        Mapped tile = Map(kInputTilingCubeFace, c.d);
        EXPECT_EQ(tile.region, c.face + 1);
        EXPECT_FLOAT_EQ(tile.v, 0.5f + c.t / 2);
    }
}

TEST(InputProjectionTest, NoNanAtAwkwardDirections)
{
    // Poles, seams, the back point and directions a rounding step off unit
    // length: no projection may answer NaN, which would sample a corner.
    const Vec3f dirs[] = {{0, 1, 0},          {0, -1, 0},          {0, 0, -1},       {-0.0f, 0, -1},
                          {0, 1.0000001f, 0}, {0, -1.0000001f, 0}, {1, 0, 0},        {-1, 0, 0},
                          {0, 0, 1.0000001f}, {0, 0, -1.0000001f}, {1e-8f, 1, 1e-8f}};
    for (int32_t p = 1; p <= 32; p++)
        for (const Vec3f &d : dirs) {
            Mapped m = Map(p, d, 0, 0.5f);
            EXPECT_FALSE(std::isnan(m.u) || std::isnan(m.v))
                << "projection " << p << " at (" << d.x << ", " << d.y << ", " << d.z << ")";
        }
}

TEST(InputProjectionTest, SoccerWithoutNetIsOutside)
{
    EXPECT_TRUE(IsSoccerInput(kInputSoccer));
    EXPECT_FALSE(IsSoccerInput(kInputEquirectangular));
    // Without a net the answer is flagged outside but u and v are still written, as 0 and not the
    // -1 of other inputs.
    Mapped m = Map(kInputSoccer, {0, 0, 1});
    EXPECT_EQ(m.outside, 1);
    EXPECT_EQ(m.u, 0.0f);
    EXPECT_EQ(m.v, 0.0f);
}

TEST(LazyTablesTest, MollweideTheta)
{
    MollweideThetaTable t;
    t.values[0] = kLazyTableNotBuilt;
    // This first lookup finds the marker and fills the table; the loop below reads the entries
    // directly and relies on that.
    EXPECT_EQ(MollweideTheta(0.0f, &t), 0.0f);
    // Every entry solves 2 theta + sin 2 theta = pi sin a.
    for (int i = 0; i < kLazyTableEntries; i += 7) {
        // Entry i stands for the angle i pi / 399, so the table runs from 0 to pi and no entry
        // falls exactly on the pole.
        double a = i * kPi / 399, th = t.values[i];
        EXPECT_NEAR(2 * th + std::sin(2 * th), kPi * std::sin(a), 1e-6) << i;
    }
    // pi / 2 is position 199.5, midway between two entries that are equal by symmetry and slightly
    // below pi / 2. The interpolated pole therefore stays under pi / 2.
    float pole = MollweideTheta(1.5707964f, &t);
    EXPECT_LT(pole, kPi / 2);
    EXPECT_NEAR(pole, t.values[199], 1e-4);
    EXPECT_NEAR(t.values[199], t.values[200], 1e-4);
    EXPECT_FLOAT_EQ(MollweideTheta(-0.7f, &t), -MollweideTheta(0.7f, &t));
    // Built once: a later lookup does not rebuild; the marker does.
    t.values[10] = 42.0f;
    // Entry 10 now holds a value no build would produce: it survives a plain lookup and is
    // overwritten once the marker is back.
    MollweideTheta(0.3f, &t);
    EXPECT_EQ(t.values[10], 42.0f);
    t.values[0] = kLazyTableNotBuilt;
    MollweideTheta(0.3f, &t);
    EXPECT_NE(t.values[10], 42.0f);
}

TEST(LazyTablesTest, RobinsonTableAndInverse)
{
    struct Row {
        float a, distance, length;
    } rows[] = {{0.0f, 0.0f, 1.0f},
                {0.5f, 0.5571f, 0.8962f},
                {1.0f, 1.0f, 0.5322f},
                {-0.5f, -0.5571f, 0.8962f}};
    for (const Row &r : rows) {
        float len = -1;
        EXPECT_FLOAT_EQ(RobinsonLookup(r.a, &len), r.distance);
        EXPECT_FLOAT_EQ(len, r.length);
    }
    // The shared storage holds the 401 entries of the meridian arc table.
    EXPECT_GE(sizeof(RobinsonInverseTable) / sizeof(float), 401u);
    RobinsonInverseTable t;
    t.values[0] = kLazyTableNotBuilt;
    EXPECT_NEAR(RobinsonInverseY(0.0f, &t), 0.0f, 1e-6); // 20 halvings of 0.2
    EXPECT_FLOAT_EQ(RobinsonInverseY(1.0f, &t), 1.0f);
    for (float a : {-0.9f, -0.31f, 0.07f, 0.5f, 0.77f}) {
        float len;
        float y = RobinsonLookup(a, &len);
        // The bisection is held to 1e-5, the interpolated table only to 2e-4, which also sets the
        // latitude tolerance of the round trip.
        EXPECT_NEAR(RobinsonInverseYBisect(y), a, 1e-5);
        EXPECT_NEAR(RobinsonInverseY(y, &t), a, 2e-4);
        // Forward then the output map's inverse gives back the longitude
        // fraction (sign turned) and the latitude.
        float px = 0.6f, py = a;
        uint8_t flag = 0;
        RobinsonForward(&px, &py, &flag);
        EXPECT_EQ(flag, 0);
        // The inverse takes the height at half the scale the forward function returns.
        py /= 2;
        RobinsonInverse(&px, &py, &flag, &t);
        EXPECT_EQ(flag, 0);
        EXPECT_NEAR(px, -0.6f, 1e-3);
        EXPECT_NEAR(py, a, 2e-4);
    }
    float px = 0.3f, py = 1.2f;
    uint8_t flag = 0;
    // A latitude fraction of 1.2 lies past the pole at 1: the point is flagged and py is left as
    // it was.
    RobinsonForward(&px, &py, &flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(py, 1.2f);
    px = 0.9f, py = 0.45f, flag = 0; // beyond the parallel's length
    RobinsonInverse(&px, &py, &flag, &t);
    EXPECT_EQ(flag, 1);
}

TEST(LazyTablesTest, RobinsonTableMatchesItsGenerator)
{
    if (!input_vs_proj::ProjAvailable()) GTEST_SKIP() << "proj (proj-bin) is not installed";
    std::string dir = FreshTestTempFolder("robin");
    ASSERT_FALSE(dir.empty());
    std::string out = dir + "/table.inc";
    std::string src = PANOREL_SOURCE_DIR;
    ASSERT_EQ(std::system(("sh '" + src + "/tools/gen_robinson_table.sh' '" + out + "'").c_str()),
              0);
    // An expectation rather than an assertion, so that a mismatch still reaches the clean-up
    // below. The file has to go first, as rmdir removes only an empty folder.
    EXPECT_EQ(
        std::system(("cmp -s '" + out + "' '" + src + "/projections/robinson_table.inc'").c_str()),
        0)
        << "projections/robinson_table.inc is not what tools/gen_robinson_table.sh writes";
    std::remove(out.c_str());
    rmdir(dir.c_str());
}

TEST(InputProjectionTest, WinkelTripelExtent)
{
    Complex e = WinkelTripelForward(kPi, 0);
    // Winkel tripel averages two projections. At longitude pi on the equator the equirectangular
    // one gives pi * 2 / pi = 2 and Aitoff gives pi, so the mean is 1 + pi / 2 = 2.5708.
    EXPECT_NEAR(e.re, 2.5707963, 1e-7);
    Complex p = WinkelTripelForward(0, kPi / 2);
    EXPECT_NEAR(p.im, kPi / 2, 1e-12);
    // At the centre Aitoff's angle over sine is 0 / 0; a NaN would fail this comparison, so the
    // case must be handled apart.
    EXPECT_NEAR(WinkelTripelForward(0, 0).re, 0.0, 0);
}

TEST(InputProjectionThreadedTest, WorkersShareBuiltTables)
{
    // The table is built on this thread first, as the warm-up does; the
    // workers then only read it and must agree with a serial run.
    MollweideThetaTable table;
    table.values[0] = kLazyTableNotBuilt;
    // The looked-up angle does not matter; the call is made for the build, which writes the table
    // and so must finish before the threads start.
    MollweideTheta(0.0f, &table);
    auto run = [&table](int seed, std::vector<float> *out) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> r(-1, 1);
        for (int i = 0; i < 2000; i++) {
            Vec3f d{r(rng), r(rng), r(rng)};
            Vec3fNormalizeSafe(&d);
            float u, v, alpha = 1;
            uint8_t outside;
            int32_t image, region;
            // Cycles through projections 1 to 28, with the flip on for the even ones.
            MapDirectionToSource(1 + i % 28, i & 1, 0.5f, d, &u, &v, &outside, &table, &image,
                                 &region, &alpha, nullptr, nullptr);
            out->push_back(u);
            out->push_back(v);
        }
    };
    std::vector<float> serial[4], threaded[4];
    for (int t = 0; t < 4; t++) run(t, &serial[t]);
    std::vector<std::thread> workers;
    // Each worker gets the seed of its serial run and a vector of its own, so the table is the
    // only data passed to them in common.
    for (int t = 0; t < 4; t++) workers.emplace_back(run, t, &threaded[t]);
    for (std::thread &w : workers) w.join();
    // Compares exact floats, since the same code on the same input must give the same bits; a NaN
    // in either run would also fail, as it is unequal to itself.
    for (int t = 0; t < 4; t++) EXPECT_EQ(serial[t], threaded[t]);
}

TEST(InputProjectionTest, AgreesWithProj)
{
    if (!input_vs_proj::ProjAvailable()) GTEST_SKIP() << "proj (proj-bin) is not installed";
    for (const input_vs_proj::Case &c : input_vs_proj::Cases()) {
        input_vs_proj::Result r = input_vs_proj::Measure(c);
        // Stops at a case that could not be measured, since its max_error would mean nothing; a
        // case that is merely too far off lets the remaining ones run.
        ASSERT_TRUE(r.ran) << c.name;
        EXPECT_LE(r.max_error, c.tolerance)
            << c.name << " worst at lon " << r.worst.lon << " lat " << r.worst.lat;
    }
}

} // namespace
