// Tests of the colour operations and the flat and special-mode shading.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "render/colour_ops.h"
#include "render/mode_shading.h"
#include "render/render_layer.h"

namespace {

TEST(DiffuseRamps, GivenPointsHold)
{
    static const float kRed[] = {0.9821f, 0.97f,   0.934f,  0.875f, 0.7945f, 0.6944f, 0.5772f,
                                 0.446f,  0.3069f, 0.1756f, 0.076f, 0.0219f, 0.0034f, 0.0002f};
    for (int k = 0; k < 14; k++) EXPECT_FLOAT_EQ(kDiffuseRamps[0][10 * k], kRed[k]) << 10 * k;
    struct {
        int ramp, index;
        float value;
    } kGiven[] = {{1, 0, 0.9908f}, {1, 100, 0.0545f}, {1, 130, 0.0f},
                  {2, 0, 0.9980f}, {2, 100, 0.0252f}, {2, 110, 0.0f}};
    for (const auto &g : kGiven) EXPECT_FLOAT_EQ(kDiffuseRamps[g.ramp][g.index], g.value);
    // Zero from where the anchors say on, and falling everywhere before.
    const int kZeroFrom[3] = {140, 130, 110};
    for (int r = 0; r < 3; r++) {
        for (int i = kZeroFrom[r]; i <= 200; i++) EXPECT_EQ(kDiffuseRamps[r][i], 0.0f);
        for (int i = 1; i < kZeroFrom[r]; i++)
            EXPECT_LT(kDiffuseRamps[r][i], kDiffuseRamps[r][i - 1]);
    }
}

TEST(DiffuseRamps, CommittedTableIsTheGeneratorsOutput)
{
    std::string tool = std::string(PANOREL_BINARY_DIR) + "/tools/gen_diffuse_ramps";
    std::string out = std::string(PANOREL_BINARY_DIR) + "/diffuse_ramps_check.inc";
    if (std::system((tool + " " + out).c_str()) != 0) GTEST_SKIP() << "generator not built";
    auto slurp = [](const std::string &p) {
        std::ifstream f(p);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    };
    EXPECT_EQ(slurp(out), slurp(std::string(PANOREL_SOURCE_DIR) + "/render/diffuse_ramps.inc"));
    std::remove(out.c_str());
}

TEST(ModeShading, RampLookupsInterpolate)
{
    static const float ramp[201] = {1.0f, 0.5f};
    EXPECT_FLOAT_EQ(DiffuseRampValue(1.0f, ramp), 1.0f);
    EXPECT_FLOAT_EQ(DiffuseRampValue(0.995f, ramp), 0.75f);
    EXPECT_FLOAT_EQ(DiffuseRampValue(-3.0f, ramp), 0.0f); // clamped to -1: the last entry
    float sky[3];
    SkyRampColor(1.0f, sky);
    EXPECT_FLOAT_EQ(sky[0], 49 / 255.0f);
    EXPECT_FLOAT_EQ(sky[2], 156 / 255.0f);
    SkyRampColor(0.95f, sky); // halfway between entries 0 and 1
    EXPECT_FLOAT_EQ(sky[1], 110 / 255.0f);
    SkyRampColor(-1.0f, sky);
    EXPECT_FLOAT_EQ(sky[0], 13 / 255.0f);
}

TEST(ModeShading, AtmosphereAtNormalIncidenceIsTheFresnelReflectance)
{
    // Head on, the Fresnel formula reduces to ((n - 1) / (n + 1))^2 with n = 1.58.
    Vec3f n = {0.0f, 0.0f, 1.0f};
    double r = (1.58 - 1.0) / (1.58 + 1.0);
    EXPECT_NEAR(AtmosphereWeight(&n), r * r, 1e-6);
    Vec3f back = {0.0f, 0.0f, -1.0f};
    EXPECT_FLOAT_EQ(AtmosphereWeight(&back), 0.3364f);
}

TEST(ModeShading, FlatColoursBySampleCode)
{
    RenderLayer layer = {};
    const float tab[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    for (int c = 0; c < 4; c++) layer.tabColour[c] = layer.outsideColour[c] = tab[c];
    struct {
        int32_t code;
        unsigned char gaps, faces;
        float expect[4];
        int flat;
    } kCases[] = {
        {kSampleTab, 0, 0, {0.2f, 0.4f, 0.6f, 1}, 1},
        {kSampleOffSource, 0, 0, {0.2f, 0.4f, 0.6f, 1}, 1},
        {kSampleOffSource - 7, 1, 0, {0, 0, 0, 0}, 1},
        {kSampleOutside, 0, 0, {0, 0, 0, 0}, 1},
        {4, 0, 1, {120 / 255.0f, 222 / 255.0f, 38 / 255.0f, 1}, 1}, // FaceIndexColor(5): 294 wraps
        {4, 0, 0, {0, 0, 0, 0}, 0},
        {kSampleInside, 0, 1, {0, 0, 0, 0}, 0},
    };
    for (const auto &k : kCases) {
        layer.transparentGaps = k.gaps;
        layer.colouredFaces = k.faces;
        PixelSample s = {};
        s.code = k.code;
        EXPECT_EQ(IsFlatSample(&s, &layer), k.flat) << k.code;
        if (!k.flat) continue;
        float out[4];
        SampleCodeColor(k.code, &layer, out);
        for (int c = 0; c < 4; c++) EXPECT_FLOAT_EQ(out[c], k.expect[c]) << k.code << " " << c;
    }
}

TEST(ModeShading, SpecialShapes)
{
    RenderLayer layer = {};
    PixelSample s = {};
    // Folding sphere: the second region moves 60 percent toward white.
    layer.shading = FindOutputMode(288)->shading;
    s.code = kSampleSecondRegion;
    float c[4] = {0.5f, 0.0f, 1.0f, 0.7f};
    ApplyModeShading(&s, c, &layer);
    EXPECT_FLOAT_EQ(c[0], 0.8f);
    EXPECT_FLOAT_EQ(c[1], 0.6f);
    EXPECT_FLOAT_EQ(c[2], 1.0f);
    EXPECT_FLOAT_EQ(c[3], 0.7f);
    // The zenith-and-nadir input scales alpha by the sample's factor.
    layer.shading = FindOutputMode(1)->shading;
    layer.inputProjection = 26;
    s.code = kSampleInside;
    s.sourceAlpha = 0.25f;
    float d[4] = {1, 1, 1, 0.8f};
    ApplyModeShading(&s, d, &layer);
    EXPECT_FLOAT_EQ(d[3], 0.2f);
    // Disc sphere: a shade of 0 turns the colour white, 1 black (square-root blend).
    layer.inputProjection = 1;
    layer.shading = FindOutputMode(300)->shading;
    s.code = kSampleSecondRegion;
    s.stripKind = 0;
    s.secondShade = 0.0f;
    float e[4] = {0.25f, 0.25f, 0.25f, 1};
    ApplyModeShading(&s, e, &layer);
    EXPECT_FLOAT_EQ(e[0], 1.0f);
    s.secondShade = 1.0f;
    float f[4] = {0.25f, 0.25f, 0.25f, 1};
    ApplyModeShading(&s, f, &layer);
    EXPECT_FLOAT_EQ(f[0], 0.0f);
    EXPECT_FLOAT_EQ(f[3], 1.0f);
}

TEST(ModeShading, LitGlobeHighlightAndPlaneShapes)
{
    RenderLayer layer = {};
    PixelSample s = {};
    // A black globe facing the first light straight on shows only its full
    // highlight (0.7 in every channel), then the atmosphere mixes in the sky.
    layer.shading = FindOutputMode(139)->shading;
    s.code = kSampleInside;
    s.globeNormal = {0.54f, 0.42f, 0.7293833f};
    float g[4] = {0, 0, 0, 1};
    ApplyModeShading(&s, g, &layer);
    float w = AtmosphereWeight(&s.globeNormal), sky[3];
    SkyRampColor(0.42f, sky);
    for (int c = 0; c < 3; c++) EXPECT_NEAR(g[c], 0.7f + w * (0.5f * sky[c] - 0.7f), 1e-4) << c;
    EXPECT_FLOAT_EQ(g[3], 1.0f);
    // Strip sphere: disc cores take the tab colour.
    for (int c = 0; c < 4; c++) layer.tabColour[c] = 0.1f * (float)(c + 1);
    layer.shading = FindOutputMode(301)->shading;
    s.stripKind = 1;
    s.code = kSampleDiscCore - 3;
    float t[4] = {0.9f, 0.9f, 0.9f, 0.2f};
    ApplyModeShading(&s, t, &layer);
    EXPECT_FLOAT_EQ(t[0], 0.1f);
    EXPECT_FLOAT_EQ(t[2], 0.3f);
    EXPECT_FLOAT_EQ(t[3], 1.0f);
    // Cylinder band: full brightness at the middle row, dark a quarter turn away.
    layer.shading = FindOutputMode(299)->shading;
    layer.out.view.span = 0.5f;
    layer.out.aspect = 1.0f;
    s.code = kSampleInside;
    struct {
        float unitY, scale;
    } kRows[] = {{0.5f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    for (const auto &r : kRows) {
        s.unitY = r.unitY;
        float c[4] = {0.8f, 0.4f, 0.2f, 1};
        ApplyModeShading(&s, c, &layer);
        EXPECT_NEAR(c[0], 0.8f * r.scale, 1e-6) << r.unitY;
        EXPECT_NEAR(c[2], 0.2f * r.scale, 1e-6) << r.unitY;
    }
}

TEST(ColourOps, CompositingAndBlending)
{
    float bottom[4] = {0.0f, 0.0f, 1.0f, 0.5f};
    const float top[4] = {1.0f, 0.0f, 0.0f, 0.5f};
    CompositeOver(top, bottom);
    // k = 0.5 / 0.75: two thirds of the way to the top colour; alpha 0.75.
    EXPECT_FLOAT_EQ(bottom[0], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(bottom[2], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(bottom[3], 0.75f);
    float keep[4] = {0.0f, 0.0f, 0.0f, 0.3f};
    CompositeOverOpaque(top, keep);
    EXPECT_FLOAT_EQ(keep[0], 0.5f);
    EXPECT_FLOAT_EQ(keep[3], 0.3f);
    const float clear[4] = {0.9f, 0.9f, 0.9f, 0.0f};
    float same[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    CompositeOver(clear, same);
    EXPECT_FLOAT_EQ(same[0], 0.1f);
    EXPECT_FLOAT_EQ(same[3], 0.4f);

    // A transparent end does not tint the blend; alpha still interpolates.
    const float red[4] = {1, 0, 0, 1}, none[4] = {0, 1, 0, 0};
    float out[4];
    LerpRgbaWeighted(out, red, none, 0.5f);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 0.0f);
    EXPECT_FLOAT_EQ(out[3], 0.5f);
    LerpRgbaWeighted(out, none, none, 0.5f);
    EXPECT_FLOAT_EQ(out[0] + out[1] + out[2] + out[3], 0.0f);
    const float black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    float g[4] = {0, 0, 0, 0.6f};
    GlueLerpGamma2(g, black, white, 0.5f);
    EXPECT_FLOAT_EQ(g[0], 0.25f);
    EXPECT_FLOAT_EQ(g[3], 0.6f);
    // a filtered source rings slightly below black: such a channel blends as
    // black instead of turning into a NaN
    const float ringing[4] = {-0.02f, 0.5f, -1e-6f, 1};
    GlueLerpGamma2(g, ringing, white, 0.5f);
    EXPECT_FLOAT_EQ(g[0], 0.25f);
    EXPECT_FLOAT_EQ(g[2], 0.25f);
    EXPECT_TRUE(std::isfinite(g[1]));
}

} // namespace
