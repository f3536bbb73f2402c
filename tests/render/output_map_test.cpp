/* The output mapping driver: sample set-up, the SampleCode rules, outside
   handling, ids without a map, anamorphosis, flip, the indicatrix search and
   the NaN guard. */
#include <gtest/gtest.h>

#include <cmath>

#include "render/output_map.h"
#include "tests/render/output_map_util.h"

static void ExpectDir(Vec3f d, double x, double y, double z, double tol = 2e-6)
{
    EXPECT_NEAR(d.x, x, tol);
    EXPECT_NEAR(d.y, y, tol);
    EXPECT_NEAR(d.z, z, tol);
}

TEST(OutputMapDriver, EquirectangularLandmarks)
{
    auto t = MakeTestLayer(1);
    PixelSample s = MapAt(t.get(), 0.5, 0.5);
    ExpectDir(s.direction, 0, 0, 1);
    EXPECT_EQ(s.code, kSampleInside);
    EXPECT_NEAR(s.sourceU, 0.5, 1e-6);
    EXPECT_NEAR(s.sourceV, 0.5, 1e-4);
    ExpectDir(MapAt(t.get(), 0.0, 0.5).direction, 0, 0, -1);
    ExpectDir(MapAt(t.get(), 0.25, 0.5).direction, 1, 0, 0);
    ExpectDir(MapAt(t.get(), 0.5, 0.0).direction, 0, 1, 0);
}

TEST(OutputMapDriver, OutsideGivesTransparentAndNoSource)
{
    auto t = MakeTestLayer(2, 1.0f); /* mirror ball: the corners lie beyond the rim */
    PixelSample s = MapAt(t.get(), 0.02, 0.02);
    EXPECT_EQ(s.code, kSampleOutside);
    EXPECT_EQ(s.sourceU, -1.0f);
    EXPECT_EQ(s.sourceV, -1.0f);
    EXPECT_EQ(s.lonFraction, -1.0f);
}

TEST(OutputMapDriver, IdsWithoutAMapRenderOutside)
{
    for (int32_t mode : {1038, 1039, 1040, 1041, 0, 7777, -3}) {
        auto t = MakeTestLayer(mode, 1.0f);
        PixelSample s = MapAt(t.get(), 0.5, 0.5);
        EXPECT_EQ(s.code, kSampleOutside) << mode;
        EXPECT_EQ(s.sourceU, -1.0f) << mode;
    }
}

TEST(OutputMapDriver, AnamorphosisSqueezesBeforeTheRotation)
{
    Vec3f c = Vec3fMake(0, 0, 1), x = Vec3fMake(1, 0, 0);
    HalfSpaceDirection(&c);
    HalfSpaceDirection(&x);
    ExpectDir(c, 0, 0, 1);
    ExpectDir(x, 0.70710678, 0, 0.70710678);
    auto t = MakeTestLayer(1);
    t->layer.out.anamorphosis = kAnamorphosisBefore;
    ExpectDir(MapAt(t.get(), 0.5, 0.5).direction, 0, 0, 1);
    ExpectDir(MapAt(t.get(), 0.25, 0.5).direction, 0.70710678, 0, 0.70710678);
}

TEST(OutputMapDriver, LongitudeLatitudeAndFlip)
{
    auto t = MakeTestLayer(1);
    t->layer.lonLatWanted = 1;
    PixelSample s = MapAt(t.get(), 0.3, 0.25);
    EXPECT_NEAR(s.lonFraction, 0.3, 1e-5);
    EXPECT_NEAR(s.latFraction, 0.25, 1e-4);
    t->layer.flip = 1;
    s = MapAt(t.get(), 0.3, 0.25);
    EXPECT_NEAR(s.lonFraction, 0.7, 1e-5);
    EXPECT_NEAR(s.sourceU, 0.7, 1e-5); /* the flipped source too */
}

TEST(OutputMapDriver, ViewRotationTurnsTheCentre)
{
    auto t = MakeTestLayer(1);
    RotationFromDegrees(0.0f, 90.0f, 0.0f, &t->layer.out.rotation); /* latitude 90: look up */
    ExpectDir(MapAt(t.get(), 0.5, 0.5).direction, 0, 1, 0, 1e-5);
}

TEST(OutputMapDriver, IndicatrixFirstDotWithinReachInCyclicOrder)
{
    auto t = MakeTestLayer(1);
    RenderLayer &l = t->layer;
    l.indicatrix = 1;
    l.indicatrixCount = 3;
    l.indicatrixDots[0] = Vec3fMake(0.0f, 0.0f, 1.0f);   /* exactly at the centre */
    l.indicatrixDots[1] = Vec3fMake(0.0f, 0.1f, 0.995f); /* within reach too */
    l.indicatrixDots[2] = Vec3fMake(1.0f, 0.0f, 0.0f);
    t->job.indicatrixDot = 1; /* the search starts at dot 1, which wins */
    PixelSample s = MapAt(t.get(), 0.5, 0.5);
    EXPECT_EQ(t->job.indicatrixDot, 1);
    EXPECT_NEAR(s.indicatrixDistance, 0.01 + 0.005 * 0.005, 1e-5);
    /* no dot within 0.15: 0.0225 stays and the remembered index is kept */
    s = MapAt(t.get(), 0.5, 0.0);
    EXPECT_FLOAT_EQ(s.indicatrixDistance, 0.0225f);
    EXPECT_EQ(t->job.indicatrixDot, 1);
    t->job.indicatrixDot = 99; /* out of range starts at 0 */
    MapAt(t.get(), 0.5, 0.5);
    EXPECT_EQ(t->job.indicatrixDot, 0);
}

TEST(OutputMapDriver, CodeOverrideAndSecondRegion)
{
    auto zn = MakeTestLayer(171);
    PixelSample up = MapAt(zn.get(), 0.25, 0.5), down = MapAt(zn.get(), 0.75, 0.5);
    EXPECT_EQ(up.code, 1);
    EXPECT_EQ(down.code, 2);
    ExpectDir(up.direction, 0, 1, 0);
    ExpectDir(down.direction, 0, -1, 0);
    auto ud = MakeTestLayer(298, 1.0f);
    EXPECT_EQ(MapAt(ud.get(), 0.5, 0.25).code, kSampleInside);
    EXPECT_EQ(MapAt(ud.get(), 0.5, 0.75).code, kSampleSecondRegion);
}

TEST(OutputMapDriver, ResetSampleCodeInsideKeepsSpecialRegions)
{
    struct Case {
        int32_t in, out;
    } cases[] = {{5, -7}, {0, -7}, {-3, -7}, {-8, -7}, {-9, -9}, {-301, -301}, {-10001, -10001}};
    for (const Case &c : cases) {
        PixelSample s = {};
        s.code = c.in;
        ResetSampleCodeInside(&s);
        EXPECT_EQ(s.code, c.out) << c.in;
    }
}

TEST(OutputMapDriver, NoNanReachesTheSample)
{
    /* Mollweide's bottom pole: V / sqrt 2 rounds a hair past 1. */
    auto t = MakeTestLayer(46);
    PixelSample s = MapAt(t.get(), 0.5, 1.0);
    EXPECT_FALSE(std::isnan(s.direction.y));
    EXPECT_FALSE(std::isnan(s.sourceU));
    EXPECT_FALSE(std::isnan(s.sourceV));
    if (s.code != kSampleOutside) ExpectDir(s.direction, 0, -1, 0, 1e-3);
    /* The logarithmic map at a wide field of view: e^(X F^2 / 2) overflows,
     and the right edge is the back pole. */
    auto lg = MakeTestLayer(100335, 0.5f, 175.0f);
    s = MapAt(lg.get(), 1.0, 0.5);
    ASSERT_NE(s.code, kSampleOutside);
    ExpectDir(s.direction, 0, 0, -1, 1e-6);
    EXPECT_FALSE(std::isnan(s.sourceU));
}

TEST(OutputMapDriver, BrickPreviewQuarters)
{
    auto t = MakeTestLayer(45, 1.0f);
    struct Case {
        double u, v;
        int32_t view;
        double x, y;
    } cases[] = {
        {0.25, 0.25, 0, 0.0, 0.0}, {0.75, 0.25, 1, 0.0, 0.0}, {0.25, 0.75, 2, 0.0, 0.0},
        {0.75, 0.75, 3, 0.0, 0.0}, {0.0, 0.0, 0, -1.0, -1.0}, {1.0, 1.0, 3, 1.0, 1.0},
    };
    for (const Case &c : cases) {
        BrickRay r = BrickPreviewRay((float)c.u, (float)c.v, &t->layer);
        EXPECT_EQ(r.view, c.view) << c.u << " " << c.v;
        EXPECT_NEAR(r.x, c.x, 1e-6);
        EXPECT_NEAR(r.y, c.y, 1e-6);
    }
    t->layer.specialKind = kSpecialBrickPreview; /* the preview fills the sample itself */
    EXPECT_EQ(MapAt(t.get(), 0.25, 0.25).code, kSampleOutside);
}

TEST(OutputMapDriver, ShiftLensMovesTheHorizon)
{
    auto t = MakeTestLayer(60, 0.5f, 90.0f);
    t->layer.out.lensShift = std::tan(30.0f * 3.14159265f / 180.0f);
    /* F = 2: the centre looks up by atan(F L) */
    PixelSample s = MapAt(t.get(), 0.5, 0.5);
    EXPECT_NEAR(s.direction.y / s.direction.z, 2.0 * t->layer.out.lensShift, 1e-5);
    /* the row b = L is level */
    s = MapAt(t.get(), 0.5, 0.5 + t->layer.out.lensShift);
    EXPECT_NEAR(s.direction.y, 0.0, 1e-6);
}

TEST(OutputMapDriver, DirectionsTheSourceCannotPlace)
{
    /* A circular 180 source holds the front hemisphere only: the view centre
     samples it, the back of an equirectangular output is off the source,
     whatever code the map gave (the second region of above and below, the
     code override of zenith & nadir). */
    struct Case {
        int32_t mode;
        float aspect;
        double u, v;
        int32_t code;
    } cases[] = {
        {1, 0.5f, 0.5, 0.5, kSampleInside},          {1, 0.5f, 0.02, 0.5, kSampleOffSource},
        {297, 1.0f, 0.5, 0.25, kSampleSecondRegion}, /* looks 45 degrees down */
        {297, 1.0f, 0.5, 0.52, kSampleOffSource},    /* a little past the zenith */
        {171, 0.5f, 0.25, 0.3, kSampleOffSource},    /* up and back: code 1 no more */
    };
    for (const Case &c : cases) {
        auto t = MakeTestLayer(c.mode, c.aspect, 90.0f);
        t->layer.inputProjection = 8;
        t->layer.sourceAspect = 1.0f;
        EXPECT_EQ(MapAt(t.get(), c.u, c.v).code, c.code) << c.mode << " " << c.u << " " << c.v;
    }
}

TEST(OutputMapDriver, LayerWithoutLazyTablesIsOutsideNotACrash)
{
    /* Robinson's inverse table and the Mollweide input's theta table are the
     layer's to give; a layer without them maps nothing there. */
    auto robinson = MakeTestLayer(kModeRobinson);
    ASSERT_EQ(robinson->layer.out.lazyTableA, nullptr);
    EXPECT_EQ(MapAt(robinson.get(), 0.5, 0.5).code, kSampleOutside);
    auto mollweide = MakeTestLayer(kModeEquirectangular);
    mollweide->layer.inputProjection = kInputMollweide;
    ASSERT_EQ(mollweide->layer.lazyTableB, nullptr);
    PixelSample s = MapAt(mollweide.get(), 0.5, 0.5);
    EXPECT_EQ(s.code, kSampleOffSource);
    EXPECT_EQ(s.sourceU, -1.0f);
}
