/* The closed-form world and lens maps at the points where their formulas
   have edges: rims, centres, poles, seams and the panels of the triptych. */
#include <gtest/gtest.h>

#include <cmath>

#include "projections/angles.h"
#include "projections/world_maps.h"
#include "tests/projections/output_test_util.h"

struct EdgeCase {
    const char *what;
    int32_t mode;
    float aspect, fov;
    double X, Y; /* plane point, or unit position when unit is set */
    bool unit;
    bool outside;
    double x, y, z; /* expected direction when inside */
};

static void CheckCase(const EdgeCase &c)
{
    auto t = MakeTestOutput(c.mode, c.aspect, c.fov);
    double u = c.X, v = c.Y;
    if (!c.unit) PlaneToUnit(t->out, c.X, c.Y, &u, &v);
    MappedPoint s = MapAt(t.get(), u, v);
    if (c.outside) {
        EXPECT_EQ(s.code, kSampleOutside) << c.what;
        return;
    }
    ASSERT_NE(s.code, kSampleOutside) << c.what;
    EXPECT_NEAR(s.direction.x, c.x, 2e-4) << c.what;
    EXPECT_NEAR(s.direction.y, c.y, 2e-4) << c.what;
    EXPECT_NEAR(s.direction.z, c.z, 2e-4) << c.what;
}

TEST(ClosedFormMaps, EdgeCases)
{
    const EdgeCase cases[] = {
        {"mirror ball centre", 2, 1, 90, 0, 0, false, false, 0, 0, 1},
        {"mirror ball rim is straight back", 2, 1, 90, 0.5, 0, false, false, 0, 0, -1},
        {"mirror ball beyond the rim", 2, 1, 90, 0.3, 0.41, false, true, 0, 0, 0},
        {"polar centre is the view centre", 3, 1, 90, 0, 0, false, false, 0, 0, 1},
        {"polar rim is straight back", 3, 1, 90, 0, 0.5, false, false, 0, 0, -1},
        {"polar beyond the rim", 3, 1, 90, 0.4, 0.4, false, true, 0, 0, 0},
        {"magnipolar centre", 50, 1, 90, 0, 0, false, false, 0, 0, 1},
        {"magnipolar rim stays the rim", 50, 1, 90, 0.5, 0, false, false, 0, 0, -1},
        {"annulus fov 0 is all outside", 59, 1, 0, 0.45, 0, false, true, 0, 0, 0},
        {"annulus fov 90 inner half outside", 59, 1, 90, 0.3, 0, false, true, 0, 0, 0},
        {"annulus fov 90 outer rim is the south pole", 59, 1, 90, 0.5, 0, false, false, 0, -1, 0},
        {"Hammer beyond the outline", 11, 0.5, 90, 0.4, 0.2, false, true, 0, 0, 0},
        {"Mollweide beyond the outline", 46, 0.5, 90, 0.4, 0.2, false, true, 0, 0, 0},
        {"sinusoidal at phi = pi / 2 is outside", 13, 0.5, 90, 0, 0.25, false, true, 0, 0, 0},
        {"sinusoidal equator, 72 degrees west", 13, 0.5, 90, -0.2, 0, false, false, 0.95105652, 0,
         0.30901699},
        {"lozenge keeps the full width on the equator", 20, 0.5, 90, -0.45, 0, false, false,
         0.30901699, 0, -0.95105652},
        {"lozenge narrows towards the poles", 20, 0.5, 90, 0.3, 0.2, false, true, 0, 0, 0},
        {"semicircle Re c = 0 is outside", 120, 0.5, 90, 0.3, 0.5, false, true, 0, 0, 0},
        {"stereographic centre", 16, 1, 90, 0, 0, false, false, 0, 0, 1},
        {"stereographic F = 2: X = 0.5 is 90 degrees off", 16, 1, 90, 0.5, 0, false, false, -1, 0,
         0},
        {"rectilinear centre", 14, 0.5, 90, 0.5, 0.5, true, false, 0, 0, 1},
        {"rectilinear top edge is half the field of view", 14, 0.5, 90, 0.5, 0.0, true, false, 0,
         0.70710678, 0.70710678},
        {"Panini centre", 255, 1, 90, 0.5, 0.5, true, false, 0, 0, 1},
        {"equi tall centre", 81, 1, 90, 0.5, 0.5, true, false, 0, 0, 1},
        {"Mercator centre", 62, 0.5, 90, 0.5, 0.5, true, false, 0, 0, 1},
        {"equal-area cylinder top is the north pole", 138, 0.5, 90, 0.3, 0.0, true, false, 0, 1, 0},
        {"zenith & nadir left square looks up", 171, 0.5, 90, -0.25, 0, false, false, 0, 1, 0},
        {"zenith & nadir right square looks down", 171, 0.5, 90, 0.25, 0, false, false, 0, -1, 0},
        {"zenith & nadir outside the squares", 171, 0.5, 90, 0.1, 0.3, false, true, 0, 0, 0},
        /* Werner: on the centre line the latitude is (0.5 - r) pi, so r = 0.5 is
         the view centre; r = 1 (q = 0) is outside; V = 0.6 Y2 + 0.41666... */
        {"Werner r = 0.1 is latitude 72", 12, 1, 90, 0, (0.1 - 0.4166666666666667) / 1.2, false,
         false, 0, 0.95105652, 0.30901699},
        {"Werner r = 0.5 is the view centre", 12, 1, 90, 0, (0.5 - 0.4166666666666667) / 1.2, false,
         false, 0, 0, 1},
        {"Werner beyond r = 1", 12, 1, 90, 0, 0.49, false, true, 0, 0, 0},
        {"Werner beyond the longitude range", 12, 1, 90, 0.45, -0.3, false, true, 0, 0, 0},
        {"half-polar centre of the top edge is the north pole", 4, 0.5, 90, 0, -0.25, false, false,
         0, 1, 0},
    };
    for (const EdgeCase &c : cases) CheckCase(c);
}

TEST(ClosedFormMaps, HammerAndMollweideShareTheOutline)
{
    /* (U, V) = (0, sqrt 2) is the bottom of the outline, latitude -90; exactly
     there c rounds a hair above 2, so take the point just inside. */
    const double Y = 0.25 * (1.0 - 1e-12);
    double s, t;
    ASSERT_EQ(HammerInverse(0.0, Y, &s, &t), 0);
    EXPECT_NEAR(t, 1.0, 1e-5);
    ASSERT_EQ(MollweideInverse(0.0, Y, &s, &t), 0);
    EXPECT_NEAR(t, 1.0, 1e-5);
    /* the outline's right end (U = 2 sqrt 2) is the antimeridian on both */
    const double X = 0.5 * (1.0 - 1e-12);
    ASSERT_EQ(HammerInverse(X, 0.0, &s, &t), 0);
    EXPECT_NEAR(std::fabs(s - 0.5), 0.5, 1e-5);
    ASSERT_EQ(MollweideInverse(X, 0.0, &s, &t), 0);
    EXPECT_NEAR(std::fabs(s - 0.5), 0.5, 1e-5);
    /* just inside the bottom, V / sqrt 2 rounds past 1: the clamped asin gives
     the pole, not a NaN that would sample the source's corner */
    ASSERT_EQ(MollweideInverse(0.0, 0.2499999999999998, &s, &t), 0);
    EXPECT_FALSE(std::isnan(t));
    EXPECT_NEAR(t, 1.0, 1e-6);
    EXPECT_EQ(HammerInverse(0.0, 0.2501, &s, &t), 1);
    EXPECT_EQ(MollweideInverse(0.0, 0.2501, &s, &t), 1);
}

TEST(ClosedFormMaps, StereoTwiceIsNeverOutside)
{
    for (int32_t mode : {135, 136}) {
        auto t = MakeTestOutput(mode, 1.0f, 170.0f);
        for (double u = 0.0; u <= 1.0; u += 0.125)
            for (double v = 0.0; v <= 1.0; v += 0.125)
                EXPECT_NE(MapAt(t.get(), u, v).code, kSampleOutside)
                    << mode << " " << u << " " << v;
    }
}

TEST(ClosedFormMaps, TriptychPanelsShiftTheLongitude)
{
    auto t = MakeTestOutput(57, 0.5f, 90.0f); /* F = 2: xs = 2a + 0.5 */
    /* xs = 0.5: the middle panel, centred */
    Vec3f mid = MapAt(t.get(), 0.5, 0.5).direction;
    EXPECT_NEAR(mid.z, 1.0, 1e-6);
    /* xs = 0.2 is the left panel: its own rectilinear view, shifted by +1/3 */
    double a = (0.2 - 0.5) / 2.0;
    Vec3f left = MapAt(t.get(), a + 0.5, 0.5).direction;
    float e, n;
    DirToEquirectF(left, &e, &n);
    Vec3f local = Vec3fMake((float)(-(0.2 - (-0.33333334 + 0.5)) * 10.392304), 0.0f, 1.0f);
    Vec3fNormalizeSafe(&local);
    float e0, n0;
    DirToEquirectF(local, &e0, &n0);
    EXPECT_NEAR(e, e0 + 0.33333334f, 1e-5);
}

TEST(ClosedFormMaps, TurnAAndLoopSeam)
{
    /* the loop's column q = 0 divides by zero in its slope: the limit is the
     meridian s = 0.5 */
    auto t = MakeTestOutput(39, 1.0f);
    MappedPoint s = MapAt(t.get(), 0.5, 0.6);
    ASSERT_NE(s.code, kSampleOutside);
    EXPECT_FALSE(std::isnan(s.direction.x));
    EXPECT_NEAR(s.direction.x, 0.0, 1e-6);
}

/* The complex-plane and stereographic maps are conformal: along X and along
   Y the direction moves equally fast and at right angles, and the picture is
   the sphere seen from its centre (not mirrored). The derivatives are taken
   by central differences through the float path; the Mercator cross and
   star stretch too fast for that and are left out. */
TEST(ClosedFormMaps, ConformalMapsKeepAnglesAndHandedness)
{
    const int32_t modes[] = {16, 62, 65, 66, 69, 84, 89, 100335, 120, 135, 136, 297, 298};
    const double h = 1e-3;
    for (int32_t mode : modes) {
        auto t = MakeTestOutput(mode, 0.5f, 90.0f);
        const double S = t->out.view.span, A = t->out.aspect;
        int checked = 0;
        for (int j = 1; j < 20; j++)
            for (int i = 1; i < 40; i++) {
                double u = i / 40.0 + 0.0123, v = j / 20.0 + 0.0071;
                MappedPoint c = MapAt(t.get(), u, v), r = MapAt(t.get(), u + h, v),
                            l = MapAt(t.get(), u - h, v), d = MapAt(t.get(), u, v + h),
                            up = MapAt(t.get(), u, v - h);
                bool in = true;
                for (const MappedPoint *s : {&c, &r, &l, &d, &up})
                    in = in && s->code != kSampleOutside;
                if (!in) continue;
                Vec3 dx = Vec3Scale(1.0 / (2 * h * S), Vec3Sub(Vec3FromFloat(r.direction),
                                                               Vec3FromFloat(l.direction)));
                Vec3 dy = Vec3Scale(1.0 / (2 * h * S * A), Vec3Sub(Vec3FromFloat(d.direction),
                                                                   Vec3FromFloat(up.direction)));
                double lx = Vec3Length(dx), ly = Vec3Length(dy);
                if (lx > 50.0 || ly > 50.0 || lx < 1e-3) continue; /* near a pole of the map */
                checked++;
                EXPECT_NEAR(lx / ly, 1.0, 1e-2) << mode << " at " << u << " " << v;
                EXPECT_NEAR(Vec3Dot(dx, dy) / (lx * ly), 0.0, 1e-2)
                    << mode << " at " << u << " " << v;
                EXPECT_GT(Vec3Dot(Vec3Cross(dx, dy), Vec3FromFloat(c.direction)), 0.0) << mode;
            }
        EXPECT_GT(checked, 200) << mode;
    }
}

TEST(ClosedFormMaps, DiscToHemisphere)
{
    Vec3f d = Vec3fMake(0, 0, 0);
    uint8_t outside = 0;
    DiscToHemisphere(0.0, 0.0, nullptr, &d, &outside);
    EXPECT_EQ(outside, 0);
    EXPECT_NEAR(d.x, 0.0, 2e-6); /* the centre is the pole */
    EXPECT_NEAR(d.y, 1.0, 2e-6);
    EXPECT_NEAR(d.z, 0.0, 2e-6);
    DiscToHemisphere(0.3, 0.45, nullptr, &d, &outside);
    EXPECT_EQ(outside, 1);
}
