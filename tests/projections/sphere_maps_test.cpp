/* View rotation, stereographic maps and the output-plane window. */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "base/int_rect.h"
#include "images/tiled_image.h"
#include "projections/plane_view.h"
#include "projections/stereographic.h"
#include "projections/view_rotation.h"

namespace {

// Checks the sphere and plane helpers against references worked out in double, or against points
// whose images can be found by hand. Random directions come from generators with fixed seeds, so a
// failure repeats on the next run. Each test builds its own rotation or view and shares no state
// with the others. Where an out-parameter might be left unwritten, it starts from a value the call
// must change.
constexpr double kPi = 3.14159265358979323846;

// Three independent normal deviates have no preferred direction, so normalizing them spreads the
// points evenly over the sphere.
Vec3 RandomUnit(std::mt19937 &rng)
{
    std::normal_distribution<double> n(0.0, 1.0);
    return Vec3Normalize(Vec3{n(rng), n(rng), n(rng)});
}

// Right-handed turn by t radians that carries +y towards +z.
Vec3 Rx(double t, Vec3 p)
{
    return Vec3{p.x, p.y * std::cos(t) - p.z * std::sin(t), p.y * std::sin(t) + p.z * std::cos(t)};
}
// Carries +z towards +x: a quarter turn takes (0, 0, 1) to (1, 0, 0).
Vec3 Ry(double t, Vec3 p)
{
    return Vec3{p.x * std::cos(t) + p.z * std::sin(t), p.y, -p.x * std::sin(t) + p.z * std::cos(t)};
}
Vec3 Rz(double t, Vec3 p)
{
    return Vec3{p.x * std::cos(t) - p.y * std::sin(t), p.x * std::sin(t) + p.y * std::cos(t), p.z};
}

TEST(ViewRotationTest, ComposesLatitudeLongitudeSpin)
{
    // world = Ry(-lon) Rx(-lat) Rz(-spin) view, checked against plain
    // textbook rotations in double.
    struct Angles {
        // Degrees, covering no turn, each angle alone, then mixed turns, one of them a degree
        // short of the pole.
        float lon, lat, spin;
    } cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 40, 0}, {0, 0, 25}, {-120, 65, -170}, {179, -89, 90}};
    std::mt19937 rng(1);
    for (const Angles &a : cases) {
        ViewRotation r;
        RotationFromDegrees(a.lon, a.lat, a.spin, &r);
        for (int i = 0; i < 50; i++) {
            Vec3 v = RandomUnit(rng);
            Vec3f d{(float)v.x, (float)v.y, (float)v.z};
            ApplyOrientation(&r, -1, &d);
            // The innermost turn acts first: spin, then latitude, then longitude. Swapping any two
            // fails the mixed cases.
            Vec3 want = Ry(-a.lon * kPi / 180, Rx(-a.lat * kPi / 180, Rz(-a.spin * kPi / 180, v)));
            EXPECT_NEAR(d.x, want.x, 2e-6);
            EXPECT_NEAR(d.y, want.y, 2e-6);
            EXPECT_NEAR(d.z, want.z, 2e-6);
        }
    }
    // With latitude 90 the view centre must land on +y: Rx(-pi/2) gives y = -1 * sin(-pi/2) = 1
    // and z = 0.
    ViewRotation up;
    RotationFromDegrees(0, 90, 0, &up);
    Vec3f c{0, 0, 1};
    ApplyOrientation(&up, -1, &c);
    EXPECT_NEAR(c.x, 0, 1e-6);
    EXPECT_NEAR(c.y, 1, 1e-6);
    EXPECT_NEAR(c.z, 0, 1e-6);
    EXPECT_NEAR(up.latitude, kPi / 2, 1e-6);
}

/* An unturned view skips the matrices, yet gives their bits: the signs of
   zeros, infinities and NaN as the three products leave them. */
TEST(ViewRotationTest, IdentityGivesTheMatricesBits)
{
    ViewRotation r;
    RotationFromDegrees(0.0f, 0.0f, 0.0f, &r);
    ASSERT_TRUE(r.identity);
    const float inf = INFINITY, nan = NAN;
    // Infinity times a zero matrix entry is NaN, so an infinite coordinate spoils its neighbours
    // too. Merely copying the vector when the view is unturned would miss that.
    const float values[] = {0.6f, -0.8f, 0.0f, -0.0f, inf, -inf, nan, 1e-30f};
    for (float x : values)
        for (float y : values)
            for (float z : values) {
                Vec3f d{x, y, z}, e = d;
                ApplyOrientation(&r, -1, &d);
                e = Mat3MulVecF(&r.latitude_matrix, e);
                e = Mat3MulVecF(&r.longitude_matrix, e);
                e = Mat3MulVecF(&r.spin_matrix, e);
                const float got[3] = {d.x, d.y, d.z}, want[3] = {e.x, e.y, e.z};
                for (int k = 0; k < 3; k++) {
                    float a = got[k], b = want[k];
                    SCOPED_TRACE(testing::Message()
                                 << x << ", " << y << ", " << z << " [" << k << "]");
                    // NaN never equals itself, so it is matched by kind before the values are
                    // compared.
                    EXPECT_EQ(std::isnan(a), std::isnan(b));
                    if (!std::isnan(b)) {
                        EXPECT_EQ(a, b);
                        // -0 and +0 compare equal, so the sign needs its own check.
                        EXPECT_EQ(std::signbit(a), std::signbit(b));
                    }
                }
            }
    // The same r is reused, so even a tilt of a thousandth of a degree has to clear the flag set
    // by the earlier call.
    RotationFromDegrees(0.0f, 1e-3f, 0.0f, &r);
    EXPECT_FALSE(r.identity);
}

TEST(ViewRotationTest, SquaringModesPowerFirst)
{
    ViewRotation r;
    RotationFromDegrees(0, 0, 0, &r);
    // 0.09 + 0.16 = 0.25, so this z makes the length 1.
    Vec3f d{0.3f, 0.4f, std::sqrt(1 - 0.25f)}, e = d;
    // The angles are zero, so only the power of mode 134 is left, and it must match the direct
    // call with divisor 0.5.
    ApplyOrientation(&r, 134, &d);
    uint8_t flag = 0;
    SphereComplexPowerF(&e, 0.5f, &flag);
    EXPECT_FLOAT_EQ(d.x, e.x);
    EXPECT_FLOAT_EQ(d.y, e.y);
    EXPECT_FLOAT_EQ(d.z, e.z);
}

TEST(StereographicTest, ProjectionAndInverse)
{
    Complex w{5, 5};
    // At z = -1 the divisor 1 + z vanishes. The return value 1 reports this, since the stored 0 is
    // also the proper image of z = 1.
    EXPECT_EQ(Stereographic(Vec3{0, 0, -1}, &w), 1);
    EXPECT_EQ(w.re, 0.0);
    EXPECT_EQ(Stereographic(Vec3{0, 0, 1}, &w), 0);
    EXPECT_EQ(w.re, 0.0);
    std::mt19937 rng(2);
    for (int i = 0; i < 100; i++) {
        Vec3 p = RandomUnit(rng);
        Stereographic(p, &w);
        // -(x + iy) / (1 + z), by definition.
        EXPECT_NEAR(w.re, -p.x / (1 + p.z), 1e-9 * (1 + std::fabs(w.re)));
        Vec3 q = InverseStereographic(w);
        EXPECT_NEAR(Vec3Distance(p, q), 0, 1e-12);
        // The viewpoint form halves the plane.
        Vec3 s;
        InverseStereographicD(2 * w.re, 2 * w.im, &s);
        EXPECT_NEAR(Vec3Distance(p, s), 0, 1e-9);
    }
    Vec3f f;
    // The plane is halved here as well: (2, 0) stands for w = 1, whose point is (-1, 0, 0).
    InverseStereographicF(2, 0, &f);
    EXPECT_NEAR(f.x, -1, 1e-6);
    EXPECT_NEAR(f.y, 0, 1e-6);
    EXPECT_NEAR(f.z, 0, 1e-6);
    Vec3 t{0, 0, -1};
    // The projection's own pole has no finite image to shift, so it stays put and the call returns
    // 1.
    EXPECT_EQ(SphereTranslate(&t, Complex{1, 0}), 1);
    EXPECT_EQ(t.z, -1.0);
}

TEST(StereographicTest, MoebiusKeepsHemispheres)
{
    Vec3 p{0.48, 0.6, 0.64};
    Vec3 q = p;
    SphereMoebius(&q, 0.0);
    EXPECT_EQ(q.x, p.x);
    EXPECT_EQ(q.z, p.z);
    Vec3 c{0, 0, 1};
    // The centre moves to (0, 2a, 1 - a*a) / (1 + a*a), which for a = 0.5 is (0, 0.8, 0.6).
    SphereMoebius(&c, 0.5);
    EXPECT_NEAR(c.x, 0, 1e-15);
    EXPECT_NEAR(c.y, 2 * 0.5 / 1.25, 1e-15);
    EXPECT_NEAR(c.z, 0.75 / 1.25, 1e-15);
    for (double a : {-0.9, -0.3, 0.4, 0.99}) {
        for (double ang = 0; ang < 6.28; ang += 0.5) {
            // Points on the rim z = 0 may slide along it but not leave it, whichever sign a has.
            Vec3 e{std::cos(ang), std::sin(ang), 0};
            SphereMoebius(&e, a);
            EXPECT_NEAR(e.z, 0, 1e-12);
            EXPECT_NEAR(Vec3Length(e), 1, 1e-12);
        }
        Vec3 back{0.1, 0.2, -std::sqrt(0.95)};
        SphereMoebius(&back, a);
        EXPECT_LT(back.z, 0);
    }
}

TEST(StereographicTest, ComplexPowerFrameAndWedge)
{
    std::mt19937 rng(4);
    for (int i = 0; i < 100; i++) {
        Vec3 p = RandomUnit(rng), q = p;
        uint8_t flag = 0;
        // Divisor 1 makes the power the identity, which leaves only the change of frame (x, y, z)
        // to (z, y, -x) and flags nothing.
        SphereComplexPower(&q, 1.0, &flag, 0.0);
        EXPECT_NEAR(q.x, p.z, 1e-12);
        EXPECT_NEAR(q.y, p.y, 1e-12);
        EXPECT_NEAR(q.z, -p.x, 1e-12);
        EXPECT_EQ(flag, 0);
    }
    // Squaring flags the points whose coordinate in the turned frame
    // (x, z, -y), folded to the front, lies more than pi/2 from -i.
    int flagged = 0;
    for (int i = 0; i < 400; i++) {
        Vec3 p = RandomUnit(rng), q = p;
        uint8_t flag = 0;
        SphereComplexPower(&q, 0.5, &flag, 0.0);
        Vec3 t{p.x, p.z, -p.y};
        if (t.z < 0) t.z = -t.z;
        Complex w;
        Stereographic(t, &w);
        // Angle measured from -i: the wedge reaches |angle| <= pi/2.
        double ang = std::atan2(w.re, -w.im);
        // Rounding may put a point this close to the wedge's edge on either side.
        if (std::fabs(std::fabs(ang) - kPi / 2) < 1e-5) continue;
        EXPECT_EQ(flag, std::fabs(ang) > kPi / 2 ? 1 : 0);
        flagged += flag;
        EXPECT_NEAR(Vec3Length(q), 1, 1e-12);
    }
    // w.im has the opposite sign to p.z, so about half of the 400 points are flagged. The floor
    // catches a flag that is never set.
    EXPECT_GT(flagged, 100);
    // YZ form with divisor 1: frame swap, the identity power, swap back.
    Vec3 p{0.36, 0.48, 0.8}, q = p;
    uint8_t flag = 0;
    SphereComplexPowerYZ(&q, 1.0, &flag);
    // In numbers, t is (0.36, -0.8, 0.48), the power's frame gives (0.48, -0.8, -0.36), and
    // swapping back yields (0.48, -0.36, 0.8).
    Vec3 t{p.x, -p.z, p.y};
    Vec3 want{t.z, t.y, -t.x};
    EXPECT_NEAR(q.x, want.x, 1e-12);
    EXPECT_NEAR(q.y, want.z, 1e-12);
    EXPECT_NEAR(q.z, -want.y, 1e-12);
    // The plane form clears the flag unless asked to keep it.
    Complex w{0.9, 0.9}; // beyond the squaring's wedge
    Vec3 back;
    flag = 0;
    PlaneComplexPowerToSphere(w, 2.0, &flag, &back, 1);
    EXPECT_EQ(flag, 1);
    // The flag is still 1 from the call above, so reading 0 afterwards shows that it was cleared.
    PlaneComplexPowerToSphere(w, 2.0, &flag, &back, 0);
    EXPECT_EQ(flag, 0);
}

TEST(StereographicTest, PlaneRotations)
{
    Vec3 p{1, 0, 2};
    RotateAboutZ(&p, kPi / 2);
    EXPECT_NEAR(p.x, 0, 1e-15);
    EXPECT_NEAR(p.y, 1, 1e-15);
    EXPECT_EQ(p.z, 2);
    Vec3 q{5, 0, 1};
    // This turn carries +z to +y, the opposite sense to Rx above.
    RotateAboutX(&q, kPi / 2);
    EXPECT_NEAR(q.z, 0, 1e-15);
    EXPECT_NEAR(q.y, 1, 1e-15);
    EXPECT_EQ(q.x, 5);
}

TEST(PlaneViewTest, WindowAndPixels)
{
    PlaneView v;
    SetupPlaneView(&v, 0.5, -0.5, -0.25, 0.5, 0.25);
    EXPECT_DOUBLE_EQ(v.scale, 1.0);
    EXPECT_DOUBLE_EQ(v.span, 1.0);
    Complex p;
    PixelToPlane(1, 1, &v, &p);
    EXPECT_DOUBLE_EQ(p.re, 0.5);
    EXPECT_DOUBLE_EQ(p.im, 0.25);
    SetupPlaneView(&v, 1.0, 2, 0, 6, 2); // wide window letterboxed: scale 1/4
    EXPECT_DOUBLE_EQ(v.scale, 0.25);
    // The window is 4 wide and 2 high, so the width sets the scale. Halfway down is still its
    // middle, y = 1.
    PixelToPlane(0, 0.5f, &v, &p);
    EXPECT_DOUBLE_EQ(p.re, 2.0);
    EXPECT_DOUBLE_EQ(p.im, 1.0);
    float u, w;
    // Centres sit half a pixel in: 0.5 / 4 = 0.125 and 3.5 / 4 = 0.875.
    PixelCentreToUnit(0, 3, &u, &w, 4, 4);
    EXPECT_FLOAT_EQ(u, 0.125f);
    EXPECT_FLOAT_EQ(w, 0.875f);
}

TEST(PlaneViewTest, OutputPixelsAndImageAspect)
{
    TiledImage image{};
    image.baseWidth = 100;
    image.baseHeight = 50;
    float u, v;
    // Grid cell (0, 0) is the lower-right corner of pixel (0, 0).
    OutputPixelToUnit(0, 0, 1, 0, 0, &image, &u, &v);
    EXPECT_FLOAT_EQ(u, 0.01f); // one pixel in
    EXPECT_FLOAT_EQ(v, 0.02f);
    // A preview at factor 4 from origin (20, 10): pixel centre (2, 1).
    OutputPixelCentreToUnit(2, 1, 4, 20, 10, &image, &u, &v);
    // This comes to 62 * 0.005 = 0.31, and the line below to 34 * 0.01 = 0.34.
    EXPECT_FLOAT_EQ(u, (2 * (2.5f * 4 + 20.5f) + 1) * 0.005f);
    EXPECT_FLOAT_EQ(v, (2 * (1.5f * 4 + 10.5f) + 1) * 0.01f);
    // The first and third fields are vertical: 310 - 10 gives the height 300, and 420 - 20 the
    // width 400. The aspect is height over width.
    IntRect filterRect = {10, 20, 310, 420};
    float w, h, a;
    ImageAspect(&filterRect, &w, &h, &a);
    EXPECT_EQ(w, 400.0f);
    EXPECT_EQ(h, 300.0f);
    EXPECT_FLOAT_EQ(a, 0.75f);
}

// Wrapping takes a single step of 1, so 1.7 becomes 0.7 and is not brought within half a unit of
// zero. Exactly 0.5 stays.
TEST(PlaneViewTest, CoordinateWrap)
{
    struct Case {
        float in;
        int32_t enabled;
        float out;
    } cases[] = {
        {0.75f, 1, -0.25f}, {-0.6f, 1, 0.4f}, {0.75f, 0, 0.75f}, {0.5f, 1, 0.5f}, {1.7f, 1, 0.7f}};
    for (const Case &c : cases) {
        EXPECT_FLOAT_EQ(WrapCoordinateIf(c.in, c.enabled), c.out);
        EXPECT_FLOAT_EQ(WrapCoordinateIfOne(c.in, c.enabled), c.out);
    }
    // This form wraps for the value 1 alone; another nonzero setting leaves the coordinate as it
    // is.
    EXPECT_FLOAT_EQ(WrapCoordinateIfOne(0.75f, 2), 0.75f);
}

} // namespace
