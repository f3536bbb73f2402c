// Tests of the layer set-up of a tile job.
#include <gtest/gtest.h>

#include <cmath>

#include "projections/angles.h"
#include "render_fixture.h"

namespace {

// Sets up a layer through the render fixture with a small white source and checks the fields
// derived from the settings and the host's state. Each test changes the fixture's settings before
// MakeProbe, then reads the result from the probe's layer. No pixel values are checked here.
TEST(JobSetup, ViewFactorsStayFiniteAtWideFields)
{
    // The view factor is 2 tan(fov / 2) and the half factor 2 tan(fov / 4), with the angle held to
    // 0.999 of 90 degrees, where the tangent would run off to infinity. At 180 degrees the first
    // reaches about 1273 while the second is 2 tan(45) = 2; at 360 both sit at the limit.
    struct {
        float fov, view, half;
    } kCases[] = {
        {90, 2.0f, 2.0f * std::tan(22.5f * 0.017453292f)},
        {180, 2.0f * std::tan(0.999f * 90 * 0.017453292f), 2.0f},
        {360, 2.0f * std::tan(0.999f * 90 * 0.017453292f),
         2.0f * std::tan(0.999f * 90 * 0.017453292f)},
    };
    for (const auto &k : kCases) {
        RenderFixture f;
        f.MakeSource(64, 32, 1, [](float, float, float c[4]) { c[0] = c[1] = c[2] = c[3] = 1; });
        f.settings.fov = k.fov;
        auto p = f.MakeProbe();
        // The tolerance scales with the expected value, because a fixed 1e-3 would be too tight
        // near 1273.
        EXPECT_NEAR(p->layer->out.viewFactor, k.view, 1e-3f * k.view) << k.fov;
        EXPECT_NEAR(p->layer->out.halfViewFactor, k.half, 1e-3f * k.half) << k.fov;
        EXPECT_TRUE(std::isfinite(p->layer->out.viewFactor));
    }
}

TEST(JobSetup, ShiftLensTurnsLatitudeIntoShift)
{
    RenderFixture f;
    f.MakeSource(64, 32, 1, [](float, float, float c[4]) { c[0] = c[1] = c[2] = c[3] = 1; });
    f.settings.outputMode = 60;
    f.settings.latitude = 89.0f;
    auto p = f.MakeProbe();
    // The expected angle is 88.2 degrees, not the 89 that was set, which keeps the shift near 31.8
    // instead of 57.3. The layer's latitude is then zero, as the shift has taken its place.
    EXPECT_NEAR(p->layer->out.lensShift, std::tan(1.5393804f), 1e-3f);
    EXPECT_EQ(p->layer->latitude, 0.0f);
    EXPECT_EQ(p->layer->samplingLevel, 0.0f);
    EXPECT_EQ(p->layer->seamFlag, 0);
}

TEST(JobSetup, IndicatrixDots)
{
    RenderFixture f;
    f.MakeSource(64, 32, 1, [](float, float, float c[4]) { c[0] = c[1] = c[2] = c[3] = 1; });
    f.settings.indicatrix = 1;
    auto p = f.MakeProbe();
    // A wrong count ends the test here, before the dots are indexed.
    ASSERT_EQ(p->layer->indicatrixCount, 128);
    for (int j = 0; j < 9; j++) { // row 1 skips the odd columns
        // Taking every second of 18 columns puts these nine dots 40 degrees of longitude apart.
        Vec3f d = EquirectToDirF(2.0f * j / 18.0f, 1.0f / 9.0f);
        EXPECT_FLOAT_EQ(p->layer->indicatrixDots[j].x, d.x) << j;
        EXPECT_FLOAT_EQ(p->layer->indicatrixDots[j].y, d.y) << j;
    }
    // The last dot is a pole, where longitude has no effect, so y alone settles the direction.
    EXPECT_FLOAT_EQ(p->layer->indicatrixDots[127].y, EquirectToDirF(0.0f, 1.0f).y);
}

TEST(JobSetup, TransparencyNeedsEditableHostTransparencyOrAnExport)
{
    struct {
        int16_t filterCase;
        int32_t target;
        unsigned char expect;
    } kCases[] = {
        {kFilterCaseFlatImageNoSelection, 0, 0},
        {kFilterCaseFlatImageNoSelection, 1, 0},
        {kFilterCaseFlatImageNoSelection, 2, 1},
        {kFilterCaseEditableTransparencyWithSelection, 0, 1},
    };
    for (const auto &k : kCases) {
        RenderFixture f;
        f.MakeSource(64, 32, 1, [](float, float, float c[4]) { c[0] = c[1] = c[2] = c[3] = 1; });
        f.host.filterCase = k.filterCase;
        f.settings.renderTarget = k.target;
        // The request is on in every row, so only the filter case and the render target decide
        // whether it is granted.
        f.settings.transparentGaps = 1;
        auto p = f.MakeProbe();
        EXPECT_EQ(p->layer->transparentGaps, k.expect) << k.filterCase << " " << k.target;
        EXPECT_EQ(p->layer->transparentResult, k.expect) << k.filterCase << " " << k.target;
    }
}

TEST(JobSetup, ColoursAndPreviewView)
{
    RenderFixture f;
    f.MakeSource(64, 32, 1, [](float, float, float c[4]) { c[0] = c[1] = c[2] = c[3] = 1; });
    f.settings.tabColor[0] = 65535;
    f.settings.tabColor[1] = 0;
    f.settings.tabColor[2] = 32768;
    f.settings.renderTarget = 1;
    f.settings.previewSampling = 4;
    f.settings.previewPanX = 12;
    f.settings.previewQuality = 2;
    auto p = f.MakeProbe();
    EXPECT_FLOAT_EQ(p->layer->tabColour[0], 1.0f);
    // The outside colour carries the tab colour's channels, scaled from 16 bits by 65535, with an
    // opaque fourth channel.
    EXPECT_FLOAT_EQ(p->layer->outsideColour[2], 32768 / 65535.0f);
    EXPECT_FLOAT_EQ(p->layer->outsideColour[3], 1.0f);
    EXPECT_EQ(p->layer->samplingFactor, 4);
    EXPECT_EQ(p->layer->panX, 12);
    EXPECT_EQ(p->layer->quality, 2);
    f.settings.renderTarget = 0; // outside the preview: factor 1, no pan, best quality
    // The preview settings still hold 4, 12 and 2, so the new values come from the changed target
    // alone.
    auto q = f.MakeProbe();
    EXPECT_EQ(q->layer->samplingFactor, 1);
    EXPECT_EQ(q->layer->panX, 0);
    EXPECT_EQ(q->layer->quality, 3);
}

} // namespace
