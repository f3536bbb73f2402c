/* Edge curves, easing curves and the fold-angle fit: the curves against the
   template corners and the template's symmetry, the fit against a fold whose
   angle is known. */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "polyhedra/curved_polyhedra.h"
#include "polyhedra/easing.h"
#include "polyhedra/edge_curves.h"
#include "polyhedra/simplex.h"
#include "projections/matrix.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void ExpectPoint(Complex got, Complex want, double tol)
{
    EXPECT_NEAR(got.re, want.re, tol);
    EXPECT_NEAR(got.im, want.im, tol);
}

Complex Curve(char which, double t, int32_t mode)
{
    switch (which) {
    case 'O': return EdgeCurveOuter(t, mode);
    case 'A': return EdgeCurveA(t, mode);
    case 'C': return EdgeCurveC(t, mode);
    case 'D': return EdgeCurveD(t, mode);
    case 'E': return EdgeCurveE(t, mode);
    default: return EdgeCurveF(t);
    }
}

TEST(EdgeCurvesTest, CurvesRunBetweenTheTemplateCorners)
{
    const CurveConstants &k = InitCurveConstants();
    struct Case {
        int32_t mode;
        char curve;
        Complex from, to;
    } cases[] = {
        {1, 'O', k.k2, k.k3}, {1, 'A', k.k2, k.k3}, {1, 'C', k.k1, k.k3}, {1, 'E', k.k2, k.k1},
        {0, 'O', k.k2, k.k3}, {0, 'C', k.k1, k.k3}, {6, 'O', k.k2, k.k3}, {6, 'A', k.k2, k.k3},
        {6, 'C', k.k1, k.k3}, {6, 'E', k.k2, k.k1}, {2, 'O', k.s4, k.s1}, {2, 'A', k.s4, k.s1},
        {2, 'C', k.s2, k.s1}, {2, 'D', k.s2, k.s3}, {2, 'E', k.s4, k.s3}, {3, 'O', k.s4, k.s1},
        {3, 'A', k.s4, k.s1}, {3, 'C', k.s2, k.s1}, {3, 'D', k.s2, k.s3}, {3, 'E', k.s4, k.s3},
        {4, 'O', k.q5, k.q1}, {4, 'A', k.q5, k.q1}, {4, 'C', k.q2, k.q1}, {4, 'D', k.q2, k.q3},
        {4, 'E', k.q4, k.q3}, {4, 'F', k.q4, k.q5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " curve " << c.curve);
        ExpectPoint(Curve(c.curve, 0.0, c.mode), c.from, 1e-12);
        ExpectPoint(Curve(c.curve, 1.0, c.mode), c.to, 1e-12);
    }
}

TEST(EdgeCurvesTest, CurvesFollowTheTemplateSymmetry)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const CurveConstants &k = InitCurveConstants();
    for (int i = 0; i < 50; i++) {
        double t = u(rng);
        /* The outer arcs are circles about their stated centres. */
        EXPECT_NEAR(ComplexAbs(ComplexSub(ReuleauxArc(t), k.k1)), std::sqrt(3.0), 1e-12);
        EXPECT_NEAR(ComplexAbs(QuarterCircleArc(t)), 1.0, 1e-12);
        /* Outer curve and inner A are mirror images across their chord: equal
           distances from both chord ends, on opposite sides. */
        for (int32_t mode : {1, 2, 3, 4, 6}) {
            Complex a = mode == 4 ? k.q5 : mode == 1 || mode == 6 ? k.k2 : k.s4;
            Complex b = mode == 4 ? k.q1 : mode == 1 || mode == 6 ? k.k3 : k.s1;
            Complex o = EdgeCurveOuter(t, mode), in = EdgeCurveA(t, mode);
            EXPECT_NEAR(Distance2(o, a), Distance2(in, a), 1e-12) << mode;
            EXPECT_NEAR(Distance2(o, b), Distance2(in, b), 1e-12) << mode;
            /* Inward curves stay nearer the centre than the outer one, and
               every inner curve keeps inner A's distance from the centre. */
            EXPECT_LE(ComplexAbs(in), ComplexAbs(o) + 1e-12) << mode;
            for (char c : {'C', 'E'})
                EXPECT_NEAR(ComplexAbs(Curve(c, t, mode)), ComplexAbs(in), 1e-12) << mode << c;
        }
        for (int32_t mode : {2, 3, 4})
            EXPECT_NEAR(ComplexAbs(EdgeCurveD(t, mode)), ComplexAbs(EdgeCurveA(t, mode)), 1e-12);
        EXPECT_NEAR(ComplexAbs(EdgeCurveF(t)), ComplexAbs(EdgeCurveA(t, 4)), 1e-12);
    }
}

TEST(EdgeCurvesTest, LensWidths)
{
    EXPECT_NEAR(LensWidth(0.5, 1), 2.0 * std::sqrt(3.0) - 3.0, 1e-12);
    EXPECT_NEAR(LensWidth(0.5, 0), LensWidth(0.5, 1), 0.0);
    /* The quarter circle's sagitta is 1 - cos 45 degrees, twice over. */
    EXPECT_NEAR(LensWidth(0.5, 2), 2.0 * (1.0 - std::sqrt(0.5)), 1e-12);
    EXPECT_NEAR(LensWidth(0.5, 3), 2.0 * std::sqrt(2.0) / kPi, 1e-12); /* twice the bump */
    for (int32_t mode : {1, 2, 3, 4, 6}) {
        /* At the template corner the lens closes and inner A meets inner C. */
        EXPECT_NEAR(LensWidth(1.0, mode), 0.0, 1e-12) << mode;
        EXPECT_NEAR(Distance2(EdgeCurveA(1.0, mode), EdgeCurveC(1.0, mode)), 0.0, 1e-12) << mode;
    }
}

TEST(EasingTest, BiasAndGainEnds)
{
    for (float g : {0.1f, 0.5f, 0.8f, 0.95f}) {
        EXPECT_EQ(GainCurve(0.5f, g), 0.5f) << g;
        EXPECT_EQ(GainCurve(0.0005f, g), 0.0f) << g;
        EXPECT_EQ(GainCurve(0.9995f, g), 1.0f) << g;
        EXPECT_NEAR(GainCurve(0.3f, g) + GainCurve(0.7f, g), 1.0f, 1e-6f) << g;
    }
    EXPECT_LT(GainCurve(0.1f, 0.8f), 0.1f); /* flat near the ends */
    for (float b : {0.2f, 0.5f, 0.9f}) EXPECT_EQ(BiasCurve(0.0f, b), 0.0f);
    EXPECT_NEAR(BiasCurve(0.3f, 0.5f), 0.3f, 1e-6f);
    EXPECT_NEAR(BiasCurve(0.5f, 0.25f), 0.25f, 1e-6f);
}

/* A fold whose misfit falls steadily over [0, pi/2]: P = (0, 1, 0) turns
   about x, Q1 = P' + (0, 0, 0.5), measured from refC = (0, 0, 2). */
CurveFitRecord KnownFold(double angle)
{
    CurveFitRecord r{};
    r.pivot = Vec3{0, 0, 0};
    r.axis = Vec3{1, 0, 0};
    r.refC = Vec3{0, 0, 2};
    r.refD = Vec3{0, 1, 0};
    r.l1 = 0.5;
    r.l2 = 0.25;
    r.point = Vec3{0, 1, 0};
    r.angle = angle;
    CurveFitGeometry(&r);
    r.target = Vec3Distance(r.refC, r.q1);
    r.cacheSlot = -1;
    return r;
}

TEST(FoldFitTest, SimplexFindsAKnownFoldAndCachesIt)
{
    GeneratorContext context{};
    CurveFitRecord r = KnownFold(0.3);
    r.cache = &context;
    r.cacheSlot = 4;
    double angle = SolveCurveParameter(&r);
    EXPECT_NEAR(angle, 0.3, 1e-9);
    EXPECT_LT(r.bestValue, 1e-12);
    EXPECT_TRUE(context.foldAngleValid[4]);
    EXPECT_EQ(context.foldAngle[4], angle);

    /* A cached slot is not solved again; a slot outside the cache always is. */
    context.foldAngle[4] = 0.7;
    EXPECT_EQ(SolveCurveParameter(&r), 0.7);
    r.cacheSlot = 25;
    EXPECT_NEAR(SolveCurveParameter(&r), 0.3, 1e-9);
}

TEST(FoldFitTest, ObjectiveRangeAndEarlyStop)
{
    CurveFitRecord r = KnownFold(0.3);
    r.folded = Vec3{9, 9, 9};
    r.angle = -0.1;
    EXPECT_DOUBLE_EQ(CurvedEdgeObjective(&r), 99999999.1);
    EXPECT_EQ(r.folded.x, 9.0); /* no geometry computed */
    r.angle = 1.6;
    EXPECT_DOUBLE_EQ(CurvedEdgeObjective(&r), 99999999.0 + 1.6);

    /* The best first vertex fits exactly: the run ends before any step. */
    double first = 0.05 - 0.02617993877991494;
    CurveFitRecord exact = KnownFold(first);
    Simplex s;
    Complex best = SimplexRun(ComplexMake(5, 5), &s, kSimplexCurvedEdgeFit, 1e-21, &exact);
    EXPECT_EQ(best.re, first);
    EXPECT_EQ(best.im, -0.02617993877991494);
    EXPECT_EQ(exact.bestValue, 0.0);
}

} // namespace
