/* Checks of the maths kit against closed-form identities and hand values. */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

#include "projections/maths.h"

namespace {

// Runs the maths kit on hand-worked inputs and on random ones, comparing with the standard
// library, textbook formulas or round trips. Random tests seed their own generator with a
// constant, so no test depends on another or on run order. A tolerance of 0 marks results that
// must come out exactly, while small tolerances allow for rounding. Besides values, the tests pin
// conventions that callers depend on: rotation sense, branch choice, fallbacks for zero vectors
// and what stays untouched on failure.
constexpr double kPi = 3.14159265358979323846;

// Compares component by component, so tol bounds each coordinate's error and not the distance.
// With tol 0 the values must be equal, and a NaN fails at any tolerance.
void ExpectVec(Vec3 got, Vec3 want, double tol)
{
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// Three independent normal draws have a rotationally symmetric distribution, so normalising them
// favours no direction. Uniform draws from a cube would crowd towards its corners.
Vec3 RandomUnit(std::mt19937 &rng)
{
    std::normal_distribution<double> n(0.0, 1.0);
    return Vec3Normalize(Vec3{n(rng), n(rng), n(rng)});
}

TEST(ComplexTest, ArithmeticMatchesStdComplex)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> r(-3.0, 3.0);
    for (int i = 0; i < 200; i++) {
        Complex a{r(rng), r(rng)}, b{r(rng), r(rng)};
        std::complex<double> ca(a.re, a.im), cb(b.re, b.im);
        // The tolerance is absolute for small results and relative for large ones, since dividing
        // by a b near zero can give a huge quotient whose rounding error grows with it.
        auto near = [](Complex got, std::complex<double> want) {
            EXPECT_NEAR(got.re, want.real(), 1e-9 * (1 + std::abs(want)));
            EXPECT_NEAR(got.im, want.imag(), 1e-9 * (1 + std::abs(want)));
        };
        near(ComplexMul(a, b), ca * cb);
        near(ComplexSquare(a), ca * ca);
        near(ComplexDiv(a, b), ca / cb);
        near(ComplexSqrt(a), std::sqrt(ca));
        near(ComplexPowReal(a, 0.37), std::pow(ca, 0.37));
        // Components of a reach 3, so the scaled argument can have a modulus of up to about 1.27
        // and the samples fall on both sides of the unit circle.
        near(ComplexArcsin(ComplexScale(0.3, a)), std::asin(0.3 * ca));
        near(DiscAutomorphism(a, b), (ca - cb) / (1.0 - ca * std::conj(cb)));
    }
}

TEST(ComplexTest, SqrtAndPowerBranches)
{
    // Pins the principal branch: on the negative real axis the root is +2i, and a hair below the
    // axis it flips to near -2i. The cut therefore belongs to the upper side.
    Complex s = ComplexSqrt(Complex{-4.0, 0.0});
    EXPECT_DOUBLE_EQ(s.re, 0.0);
    EXPECT_DOUBLE_EQ(s.im, 2.0);
    EXPECT_LT(ComplexSqrt(Complex{-4.0, -0.0001}).im, 0.0);
    // Zero to any of these powers is expected to be zero, even for -2 and 0, where the usual power
    // rules would give infinity or 1.
    for (double p : {-2.0, 0.0, 0.5, 3.0}) {
        Complex z = ComplexPowReal(Complex{0.0, 0.0}, p);
        EXPECT_EQ(z.re, 0.0);
        EXPECT_EQ(z.im, 0.0);
    }
    float x = 0.0f, y = 0.0f;
    Normalize2F(&x, &y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST(Vec3Test, ZeroVectorNormalisers)
{
    ExpectVec(Vec3Normalize(Vec3{0, 0, 0}), Vec3{0, 0, 0}, 0);
    // The normalisers differ on a zero vector: Vec3NormalizeZ and Vec3fNormalizeSafe fall back to
    // +z, while Vec3Normalize and Vec3fNormalizeFast leave it zero. Swapping one for another
    // changes what degenerate input yields.
    Vec3 z{0, 0, 0};
    Vec3NormalizeZ(&z);
    ExpectVec(z, Vec3{0, 0, 1}, 0);
    Vec3f f{0, 0, 0}, g{0, 0, 0};
    Vec3fNormalizeSafe(&f);
    Vec3fNormalizeFast(&g);
    EXPECT_EQ(f.z, 1.0f);
    EXPECT_EQ(g.z, 0.0f);
    Vec3f h{3, 0, 4};
    Vec3fNormalizeSafe(&h);
    EXPECT_NEAR(h.x, 0.6f, 1e-7);
    EXPECT_NEAR(h.z, 0.8f, 1e-7);
}

TEST(Vec3Test, OctantFoldRoundTrips)
{
    // Dropping the sign of -1 gives (1, 3), and swapping puts the larger part first, giving (3,
    // 1). The two bits in flags record these steps so that unfolding can undo them.
    Complex p{-1.0, 3.0};
    int flags = -1;
    FoldToOctant(&p, &flags);
    EXPECT_EQ(p.re, 3.0);
    EXPECT_EQ(p.im, 1.0);
    EXPECT_EQ(flags, 1 | 4);
    UnfoldFromOctant(&p, flags);
    EXPECT_EQ(p.re, -1.0);
    EXPECT_EQ(p.im, 3.0);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> r(-2.0, 2.0);
    for (int i = 0; i < 100; i++) {
        // Folding only changes signs and order, so the round trip has no rounding and is compared
        // with exact equality.
        Complex q{r(rng), r(rng)}, q0 = q;
        FoldToOctant(&q, &flags);
        EXPECT_TRUE(0.0 <= q.im && q.im <= q.re);
        UnfoldFromOctant(&q, flags);
        EXPECT_EQ(q.re, q0.re);
        EXPECT_EQ(q.im, q0.im);
    }
}

TEST(MatrixTest, AxisAngleConventions)
{
    Mat4 r;
    // The same matrix turns +x to -y through Mat3MulVec but to +y through Mat4TransformPoint: the
    // two apply the 3x3 part as transposes of each other. Choosing the wrong one reverses the
    // rotation.
    MatRotationAxisAngle(Vec3{0, 0, 1}, kPi / 2, &r);
    ExpectVec(Mat3MulVec(&r, Vec3{1, 0, 0}), Vec3{0, -1, 0}, 1e-15);
    Mat4 t;
    MatrixTranslate(0, 0, 0, &t);
    ExpectVec(Mat4TransformPoint(&r, Vec3{1, 0, 0}), Vec3{0, 1, 0}, 1e-15);
    // Rows 3 and columns 3 hold the identity.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(r.m[4 * i + 3], 0.0);
        EXPECT_EQ(r.m[12 + i], 0.0);
    }
    EXPECT_EQ(r.m[15], 1.0);
    // Rodrigues' formula in column form.
    std::mt19937 rng(11);
    for (int i = 0; i < 50; i++) {
        Vec3 k = RandomUnit(rng), p = RandomUnit(rng);
        // The angles run from -2.0 to 2.9 radians, so both turning senses are covered, as well as
        // angles beyond a quarter turn.
        double a = 0.1 * i - 2.0;
        MatRotationAxisAngle(k, a, &r);
        Vec3 want = Vec3Add3(Vec3Scale(std::cos(a), p), Vec3Scale(std::sin(a), Vec3Cross(k, p)),
                             Vec3Scale(Vec3Dot(k, p) * (1 - std::cos(a)), k));
        ExpectVec(Mat4TransformPoint(&r, p), want, 1e-12);
    }
}

TEST(MatrixTest, ProductsAndFromValues)
{
    Mat4 a, b, ab;
    MatRotationAxisAngle(Vec3{1, 0, 0}, 0.3, &a);
    MatrixTranslate(1, 2, 3, &b);
    MatrixMultiply(&a, &b, &ab);
    // (A B) p = A (B p).
    Vec3 p{0.2, -0.5, 0.7};
    // B acts first: p moves to (1.2, 1.5, 3.7) and is then turned about x. Multiplying in the
    // other order would turn p before moving it and give a different point.
    ExpectVec(Mat4TransformPoint(&ab, p), Mat4TransformPoint(&a, Mat4TransformPoint(&b, p)), 1e-14);
    Mat4 m;
    MatrixFromValues(Vec3{1, 2, 3}, Vec3{0, 1, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, 1}, &m);
    // The first vector is the origin and the next is the image of x, so (1, 0, 0) lands on (1, 2,
    // 3) + (0, 1, 0) = (1, 3, 3). Element 3 holds the origin's x.
    ExpectVec(Mat4TransformPoint(&m, Vec3{1, 0, 0}), Vec3{1, 3, 3}, 0);
    EXPECT_EQ(m.m[3], 1.0);
    EXPECT_EQ(m.m[15], 1.0);
}

TEST(MatrixTest, RotationBetweenTakesAToB)
{
    std::mt19937 rng(5);
    // These pairs are equal, opposite or very nearly so. The cross product of such a pair vanishes
    // or almost does, leaving no well-defined rotation axis, so the safe variant is used with a
    // looser tolerance than the random pairs below.
    struct Pair {
        Vec3 a, b;
    } cases[] = {
        {Vec3{0, 0, 1}, Vec3{0, 0, 1}},
        {Vec3{0, 0, 1}, Vec3{0, 0, -1}},
        {Vec3{1, 0, 0}, Vec3{-1, 0, 0}},
        {Vec3{0, 0.6, 0.8}, Vec3Normalize(Vec3{1e-5, -0.6, -0.8})},
        {Vec3Normalize(Vec3{1, 1, 1}), Vec3Normalize(Vec3{1, 1, 1.0000001})},
    };
    for (const Pair &c : cases) {
        Mat4 m;
        Mat4Identity(&m);
        MatRotationBetweenSafe(c.a, c.b, &m);
        // The a-to-b promise holds under Mat3MulVec. Mat4TransformPoint would apply the inverse
        // turn.
        ExpectVec(Mat3MulVec(&m, c.a), c.b, 1e-6);
        // Still a rotation: lengths are kept.
        Vec3 q = Mat3MulVec(&m, Vec3{0.3, -0.4, 0.5});
        EXPECT_NEAR(Vec3Length(q), Vec3Length(Vec3{0.3, -0.4, 0.5}), 1e-6);
    }
    for (int i = 0; i < 50; i++) {
        Vec3 a = RandomUnit(rng), b = RandomUnit(rng);
        Mat4 m;
        Mat4Identity(&m);
        MatRotationBetween(a, b, &m);
        ExpectVec(Mat3MulVec(&m, a), b, 1e-12);
        // mf is passed in uninitialised, so the float version must itself write every element that
        // Mat3MulVecF reads.
        Mat4f mf;
        MatRotationBetweenSafeF(Vec3f{(float)a.x, (float)a.y, (float)a.z},
                                Vec3f{(float)b.x, (float)b.y, (float)b.z}, &mf);
        Vec3f g = Mat3MulVecF(&mf, Vec3f{(float)a.x, (float)a.y, (float)a.z});
        ExpectVec(Vec3FromFloat(g), b, 1e-5);
    }
}

TEST(MatrixTest, SlerpAndSmallRotations)
{
    Vec3 a{0, 0, 1}, b{1, 0, 0};
    ExpectVec(SlerpDirection(a, b, 0.0), a, 0);
    ExpectVec(SlerpDirection(a, b, 1.0), b, 1e-15);
    // Halfway between two perpendicular unit vectors lies their normalised sum, about (0.707, 0,
    // 0.707).
    ExpectVec(SlerpDirection(a, b, 0.5), Vec3Normalize(Vec3{1, 0, 1}), 1e-15);
    Vec3 p{0, 5, 1};
    // The turn is done in place: a positive quarter turn takes +z to +x and leaves the height 5
    // alone.
    RotateAboutY(&p, kPi / 2);
    ExpectVec(p, Vec3{1, 5, 0}, 1e-15);
    // The axis passes through (1, 1, 0), so the offset (1, 0, 0) becomes (0, -1, 0). That is the
    // sense of Mat3MulVec, not of Mat4TransformPoint.
    ExpectVec(RotatePointAboutAxis(Vec3{1, 1, 0}, Vec3{0, 0, 1}, kPi / 2, Vec3{2, 1, 0}),
              Vec3{1, 0, 0}, 1e-15);
    Mat4 m;
    // The inputs have lengths 2 and 3, so this also checks that only their directions set the
    // angle.
    MatRotationByAngle(Vec3{0, 0, 2}, Vec3{0, 3, 0}, &m);
    ExpectVec(Mat4TransformPoint(&m, Vec3{0, 0, 1}), Vec3{0, 1, 0}, 1e-15);
}

TEST(GeometryTest, PlanesAndLines)
{
    Plane p, q, r;
    // The normal follows the order of the points: (1, 0, 0) x (0, 1, 0) = +z. k is the normal's
    // dot product with a point on the plane and e is its negative, so a reversed order would swap
    // the sides reported by PlaneSide.
    PlaneFromPoints(Vec3{0, 0, 1}, Vec3{1, 0, 1}, Vec3{0, 1, 1}, &p);
    ExpectVec(p.n, Vec3{0, 0, 1}, 0);
    EXPECT_DOUBLE_EQ(p.k, 1.0);
    EXPECT_DOUBLE_EQ(p.e, -1.0);
    EXPECT_EQ(PlaneSide(&p, Vec3{0, 0, 2}, 1e-9), 1);
    EXPECT_EQ(PlaneSide(&p, Vec3{5, 5, 1}, 1e-9), 0);
    EXPECT_EQ(PlaneSideOfCoords(&p, 0, 0, 0, 1e-9), -1);
    PlaneFromPointNormal(Vec3{2, 0, 0}, Vec3{3, 0, 0}, &q);
    PlaneFromPointNormal(Vec3{0, -1, 0}, Vec3{0, 1, 0}, &r);
    Vec3 x{9, 9, 9};
    ASSERT_TRUE(IntersectThreePlanes(&p, &q, &r, &x));
    ExpectVec(x, Vec3{2, -1, 1}, 1e-15);
    Plane parallel;
    PlaneFromPointNormal(Vec3{0, 0, 5}, Vec3{0, 0, 1}, &parallel);
    // The sentinel shows that a failed intersection leaves the output alone. Two of the planes
    // share a normal, so the three have no single common point.
    x = Vec3{9, 9, 9};
    EXPECT_FALSE(IntersectThreePlanes(&p, &parallel, &q, &x));
    ExpectVec(x, Vec3{9, 9, 9}, 0);

    Vec3 foot;
    // The last argument picks the target. With 1 the nearest point is clamped to the segment's end
    // (1, 0, 0), giving sqrt(2² + 1²); with 0 the line is endless and the foot is (3, 0, 0).
    EXPECT_DOUBLE_EQ(PointSegmentDistance(Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{3, 1, 0}, &foot, 1),
                     std::sqrt(5.0));
    EXPECT_DOUBLE_EQ(PointSegmentDistance(Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{3, 1, 0}, &foot, 0),
                     1.0);
    ExpectVec(foot, Vec3{3, 0, 0}, 0);
    double len;
    EXPECT_DOUBLE_EQ(
        PointSegmentDistanceSq2D(Complex{0, 0}, Complex{2, 0}, Complex{-1, 1}, &len, 1), 2.0);
    // len receives the squared length of the segment, 2² = 4, in line with the squared distance
    // that is returned.
    EXPECT_EQ(len, 4.0);
    ExpectVec(ReflectPointAcrossLine(Vec3{0, 0, 0}, Vec3{1, 1, 0}, Vec3{1, 0, 0}), Vec3{0, 1, 0},
              1e-15);
    EXPECT_NEAR(CosAngleAtVertex(Vec3{1, 0, 0}, Vec3{0, 0, 0}, Vec3{0, 1, 0}), 0.0, 1e-15);
}

TEST(GeometryTest, SegmentStatuses)
{
    struct Case {
        Complex a1, a2, b1, b2;
        int status;
        double fraction;
    } cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, kSegmentsCross, 0},
        {{0, 0}, {2, 2}, {2, 0}, {0, 2}, kSegmentsCross, 0}, // either order of the second
        {{0, 0}, {2, 2}, {3, 3.5}, {3.5, 3}, kSegmentsCrossOutside, 0},
        {{0, 0}, {2, 0}, {2, -1}, {2, 1}, kSegmentsCrossOutside, 0}, // touching an end
        {{0, 0}, {1, 1}, {3, 0}, {4, -1}, kSegmentsCrossOutside, 0},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, kSegmentsParallel, 0},
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, kSegmentsOverlap, 0.5},
        {{0, 0}, {2, 0}, {5, 0}, {6, 0}, kSegmentsCollinear, 0},
        {{0, 0}, {0, 2}, {0, 1}, {0, 3}, kSegmentsCollinear, 0},
    };
    for (const Case &c : cases) {
        Complex pt{0, 0};
        // Starting at -1 proves that the fraction is written for every status. It is nonzero only
        // for kSegmentsOverlap: [0, 2] and [1, 3] share a length of 1 out of 2, hence 0.5.
        double f = -1;
        EXPECT_EQ(IntersectSegments2D(c.a1, c.a2, c.b1, c.b2, &pt, &f), c.status);
        EXPECT_DOUBLE_EQ(f, c.fraction);
        // SegmentsCross2D gives a coarser answer: touching, parallel and even overlapping segments
        // all count as kSegmentsApart.
        EXPECT_EQ(SegmentsCross2D(c.a1, c.a2, c.b1, c.b2),
                  c.status == kSegmentsCross ? kSegmentsCross : kSegmentsApart);
    }
    // Only x and y of the crossing are written, so the 7 already in z must survive.
    Vec3 p{0, 0, 7};
    double f;
    EXPECT_EQ(
        SegmentIntersection2D(Vec3{0, 0, 0}, Vec3{2, 2, 0}, Vec3{0, 2, 0}, Vec3{2, 0, 0}, &p, &f),
        kSegmentsCross);
    ExpectVec(p, Vec3{1, 1, 7}, 1e-15);
}

TEST(GeometryTest, RaysTrianglesAndQuadrics)
{
    double t, u, v;
    Vec3 A{0, 0, 0}, B{1, 0, 0}, C{0, 1, 0};
    // Both windings must hit, so there is no back-face culling. u weighs the second vertex and v
    // the third, which is why the 0.25 belonging to B moves from u to v. The point (0.8, 0.8)
    // misses because its weights sum to 1.6.
    for (int wind = 0; wind < 2; wind++) {
        Vec3 b = wind ? C : B, c = wind ? B : C;
        ASSERT_EQ(RayTriangleIntersect(Vec3{0.25, 0.5, 2}, Vec3{0, 0, -1}, A, b, c, &t, &u, &v), 1);
        EXPECT_DOUBLE_EQ(t, 2.0);
        EXPECT_DOUBLE_EQ(wind ? v : u, 0.25);
        EXPECT_EQ(RayTriangleIntersect(Vec3{0.8, 0.8, 2}, Vec3{0, 0, -1}, A, b, c, &t, &u, &v), 0);
    }
    Vec3 p1, p2;
    double s;
    // Each line is given by two points and is endless: p2 has z = 0, outside the stretch from 1 to
    // 2 that defines it. Parallel lines have no unique closest pair and return false.
    ASSERT_TRUE(ClosestPointsOfLines(Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 1}, Vec3{0, 1, 2},
                                     &p1, &p2, &s, &t));
    ExpectVec(p1, Vec3{0, 0, 0}, 1e-15);
    ExpectVec(p2, Vec3{0, 1, 0}, 1e-15);
    EXPECT_FALSE(ClosestPointsOfLines(Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{2, 1, 0},
                                      &p1, &p2, &s, &t));
    // Clockwise from outside: a, b, c around +z.
    Vec3f a{0, 1, 1}, b{1, -1, 1}, c{-1, -1, 1};
    EXPECT_TRUE(DirectionInTriangle(a, b, c, Vec3f{0, 0, 1}));
    EXPECT_TRUE(DirectionInTriangle(a, b, c, Vec3f{0, 1, 1})); // a vertex counts as inside
    EXPECT_FALSE(DirectionInTriangle(a, c, b, Vec3f{0, 0, 1}));
    EXPECT_FALSE(DirectionInTriangle(a, b, c, Vec3f{0, 0, -1}));

    QuadricHit n, f;
    ASSERT_TRUE(
        IntersectRayQuadric(Vec3{0, 0, -5}, Vec3{0, 0, 2}, Vec3{0, 0, 0}, &n, &f, kQuadricSphere));
    ExpectVec(n.point, Vec3{0, 0, -1}, 1e-15);
    ExpectVec(f.normal, Vec3{0, 0, 1}, 1e-15);
    // The far hit may be null. Here x = -3 + t reaches -1 at t = 2, so z = 7 + 2 = 9, and the
    // cylinder's normal has no z part.
    ASSERT_TRUE(IntersectRayQuadric(Vec3{-3, 0, 7}, Vec3{1, 0, 1}, Vec3{0, 0, 0}, &n, nullptr,
                                    kQuadricCylinderZ));
    ExpectVec(n.point, Vec3{-1, 0, 9}, 1e-15);
    ExpectVec(n.normal, Vec3{-1, 0, 0}, 1e-15);
    EXPECT_FALSE(
        IntersectRayQuadric(Vec3{0, 2, 0}, Vec3{1, 0, 0}, Vec3{0, 0, 0}, &n, &f, kQuadricSphere));
}

TEST(AnglesTest, FastAcosErrorBound)
{
    float worst = 0;
    for (int i = -10000; i <= 10000; i++) {
        float x = i / 10000.0f;
        worst = std::fmax(worst, std::fabs(FastAcos(x) - (float)std::acos((double)x)));
    }
    EXPECT_LT(worst, 8e-5f);
    // Arguments a hair past 1 come from rounding, not from bad input.
    EXPECT_EQ(FastAcos(1.0000001f), FastAcos(1.0f));
    EXPECT_FALSE(std::isnan(FastAcos(-1.0000001f)));
}

TEST(AnglesTest, AngleAndEquirectValues)
{
    // The origin has a value of its own, pi / 2; the atan2 formula checked below would give pi
    // there.
    EXPECT_FLOAT_EQ(AngleOf(0, 0), 1.5707964f);
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> r(-1, 1);
    for (int i = 0; i < 200; i++) {
        float x = r(rng), y = r(rng);
        EXPECT_NEAR(AngleOf(x, y), std::atan2(x, y) + kPi, 2e-6);
        float a, rad;
        CartesianToPolar(x, y, &a, &rad);
        float px, py;
        PolarToCartesian(a, rad, &px, &py);
        EXPECT_NEAR(px, x, 2e-6);
        EXPECT_NEAR(py, y, 2e-6);
        EXPECT_TRUE(a >= 0 && a < 6.2831855f);
    }
    float a, rad;
    // The angle runs counterclockwise from +x and is wrapped into [0, 2 pi), so straight down
    // gives 3 pi / 2 and not -pi / 2.
    CartesianToPolar(0, -1, &a, &rad);
    EXPECT_FLOAT_EQ(a, 4.712389f);

    // +z sits at the picture's centre, u grows towards +x and v runs from 0 at +y to 1 at -y.
    // Longitude is undefined at the poles, and the table pins u to 0.5 there.
    struct Case {
        Vec3f d;
        float u, v;
    } cases[] = {{{0, 0, 1}, 0.5f, 0.5f},
                 {{1, 0, 0}, 0.75f, 0.5f},
                 {{0, 1, 0}, 0.5f, 0.0f},
                 {{0, -1, 0}, 0.5f, 1.0f},
                 {{-1, 0, 0}, 0.25f, 0.5f}};
    for (const Case &c : cases) {
        float u, v;
        DirToEquirectF(c.d, &u, &v);
        EXPECT_NEAR(u, c.u, 1e-6);
        // v is the angle divided by pi, so that error becomes about 2.1e-5, just within the
        // tolerance.
        EXPECT_NEAR(v, c.v, 3e-5); // the fast arc cosine is off by 6.7e-5 rad at 0
        double du, dv;
        DirToEquirect(Vec3FromFloat(c.d), &du, &dv);
        EXPECT_NEAR(du, c.u, 1e-12);
        EXPECT_NEAR(dv, c.v, 1e-12);
        ExpectVec(EquirectToDir(du, dv), Vec3FromFloat(c.d), 1e-12);
    }
    Vec3f c = EquirectToDirF(0.5f, 0.5f);
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(c.y, 0.0f);
    EXPECT_EQ(c.z, 1.0f);
    float u, v;
    // A y component rounded just past 1 must still give the exact top edge and not a NaN.
    DirToEquirectF(Vec3f{0, 1.0000001f, 0}, &u, &v);
    EXPECT_EQ(v, 0.0f);
}

} // namespace
