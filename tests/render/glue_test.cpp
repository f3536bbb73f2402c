// Tests of the glue compositor: the blend formulas, agreement with
// ImageMagick's compose operators for the modes that have a standard
// counterpart, HSL against Python's colorsys, and the colour cubes' anchors.
#include "render/glue.h"
#include "tests/platform/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Rgba {
    float c[4];
};

Rgba Glue(int mode, Rgba s, Rgba b)
{
    Rgba r;
    ApplyGlue(s.c, b.c, r.c, mode);
    return r;
}

Rgba Grey(float v, float a = 1)
{
    return Rgba{{v, v, v, a}};
}

bool WritePpm(const std::string &path, int w, int h, const std::vector<unsigned char> &rgb)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fprintf(f, "P6\n%d %d\n255\n", w, h);
    fwrite(rgb.data(), 1, rgb.size(), f);
    return fclose(f) == 0;
}

bool ReadPpm(const std::string &path, int w, int h, std::vector<unsigned char> *rgb)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return false;
    int fw = 0, fh = 0, mx = 0;
    bool ok = fscanf(f, "P6 %d %d %d", &fw, &fh, &mx) == 3 && fw == w && fh == h && mx == 255;
    fgetc(f);
    rgb->assign((size_t)w * h * 3, 0);
    ok = ok && fread(rgb->data(), 1, rgb->size(), f) == rgb->size();
    fclose(f);
    return ok;
}

bool HaveTool(const char *path)
{
    return access(path, X_OK) == 0;
}

} // namespace

TEST(GlueModes, SpecificValues)
{
    struct Case {
        int mode;
        float s, b, want;
    };
    const Case cases[] = {
        {4, 0.5f, 0.5f, 0.5f},  // difference: s + b - 2sb
        {14, 0.5f, 0.5f, 0.5f}, // exclusion is the same formula
        {4, 0.25f, 1.0f, 0.75f},
        {11, 0.25f, 0.5f, 0.25f}, // hard light: doubled product
        {11, 0.75f, 0.5f, 0.75f}, // hard light: screen of the excess
        {30, 1.0f, 0.0f, 1.0f},   // dodge with s = 1 is white whatever b is
        {30, 1.0f, 0.3f, 1.0f},
        {30, 0.5f, 0.25f, 0.5f},
        {31, 0.0f, 1.0f, 1.0f}, // burn with s = 0, b = 1
        {36, 1.0f, 0.5f, 0.0f}, // 32768 AND 16384
        {37, 0.5f, 0.25f, 0.75f},
        {38, 0.75f, 0.25f, 0.5f},
        {52, 0.5f, 0.5f, 0.0f}, // hard mix: s + b exactly 1 gives 0
        {52, 0.5f, 0.5001f, 1.0f},
        {7, 0.75f, 0.75f, 1.0f},   // add saturates
        {8, 0.25f, 0.75f, 0.0f},   // subtract floors at 0
        {24, 0.25f, 0.25f, 0.5f},  // similarity
        {26, 0.25f, 0.75f, 0.5f},  // hard diff
        {17, 0.75f, 0.25f, 0.75f}, // linear light
        {21, 0.75f, 0.25f, 1.0f},  // vivid b clamps
        {3, 0.5f, 0.5f, 0.75f},    // procedural -
        {39, 1.0f, 0.5f, 0.75f},   // multibright: x (2 - x)
        {62, 0.5f, 0.5f, 0.5625f}, // screendim: x^2 of the screen
        {32, 0.5f, 0.5f, 0.5f},
        // vivid a by its 8-bit formula: s8 = 64, b8 = 128:
        // (32768 - 65280) / 129 + 255 = 3 -> (3 << 7) | 1 = 385
        {20, 0.5f / 1.0f * 0.5f, 0.5f, 385.0f / 32768},
        // s8 = 192, b8 = 64: 16384 / 127 = 129 -> (129 << 7) | 64
        {20, 0.75f, 0.25f, ((129 << 7) | 64) / 32768.0f},
        {20, 1.0f, 0.5f, 1.0f}, // s8 = 255: 32768 / 1 > 254
        {20, 0.0f, 0.5f, 0.0f}, // s8 = 0: negative
    };
    for (const Case &c : cases) {
        Rgba r = Glue(c.mode, Grey(c.s, 0.6f), Grey(c.b, 0.2f));
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(r.c[i], c.want, 1.0 / 32768)
                << "mode " << c.mode << " s " << c.s << " b " << c.b;
        EXPECT_EQ(r.c[3], 0.6f) << "mode " << c.mode;
    }
}

TEST(GlueModes, FixedPointFormulasExactly)
{
    // Results in 15-bit units, worked out apart from this code from the formulas (each
    // pair reaches both branches of the modes that have two).
    struct Case {
        int mode;
        float s, b;
        int32_t want;
    };
    const Case cases[] = {
        {2, 0.25f, 0.5f, 12288},  {2, 0.75f, 0.25f, 12288},  {2, 0.1f, 0.8f, 21626},
        {13, 0.25f, 0.5f, 13200}, {13, 0.75f, 0.25f, 21489}, {13, 0.1f, 0.8f, 9736},
        {19, 0.25f, 0.5f, 8192},  {19, 0.75f, 0.25f, 16384}, {19, 0.1f, 0.8f, 19660},
        {25, 0.25f, 0.5f, 24576}, {25, 0.75f, 0.25f, 32768}, {25, 0.1f, 0.8f, 23589},
        {27, 0.25f, 0.5f, 12288}, {27, 0.75f, 0.25f, 11264}, {27, 0.1f, 0.8f, 22018},
        {33, 0.25f, 0.5f, 12288}, {33, 0.75f, 0.25f, 12288}, {33, 0.1f, 0.8f, 7863},
        {34, 0.25f, 0.5f, 10240}, {34, 0.75f, 0.25f, 12288}, {34, 0.1f, 0.8f, 5569},
        {35, 0.25f, 0.5f, 12288}, {35, 0.75f, 0.25f, 20480}, {35, 0.1f, 0.8f, 21626},
        {40, 0.25f, 0.5f, 16384}, {40, 0.75f, 0.25f, 8192},  {40, 0.1f, 0.8f, 29492},
        {41, 0.25f, 0.5f, 16384}, {41, 0.75f, 0.25f, 24576}, {41, 0.1f, 0.8f, 6552},
        {42, 0.25f, 0.5f, 16384}, {42, 0.75f, 0.25f, 4096},  {42, 0.1f, 0.8f, 31458},
        {43, 0.25f, 0.5f, 16384}, {43, 0.75f, 0.25f, 8192},  {43, 0.1f, 0.8f, 30148},
        {44, 0.25f, 0.5f, 8192},  {44, 0.75f, 0.25f, 12288}, {44, 0.1f, 0.8f, 10482},
        {45, 0.25f, 0.5f, 8192},  {45, 0.75f, 0.25f, 20480}, {45, 0.1f, 0.8f, 9174},
        {58, 0.25f, 0.5f, 24576}, {58, 0.75f, 0.25f, 5461},  {58, 0.1f, 0.8f, 30720},
    };
    for (const Case &c : cases) {
        Rgba r = Glue(c.mode, Grey(c.s), Grey(c.b));
        EXPECT_EQ(r.c[0] * 32768, (float)c.want)
            << "mode " << c.mode << " s " << c.s << " b " << c.b;
    }
}

TEST(GlueModes, NormalAndUnknownIdsTruncateTheSourceTo15Bits)
{
    Rgba s{{0.3f, 0.70001f, 1.25f, 0.5f}};
    for (int mode : {-3, 0, 1, 64, 1000}) {
        Rgba r = Glue(mode, s, Grey(0.9f));
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(r.c[i], (float)((int)(s.c[i] * 32768.0f) / 32768.0)) << mode;
        EXPECT_EQ(r.c[3], 0.5f);
    }
}

TEST(GlueModes, StarbrightTurnsBrightnessIntoAlpha)
{
    Rgba r = Glue(63, Rgba{{0.5f, 0.25f, 0, 1}}, Grey(0.3f));
    EXPECT_FLOAT_EQ(r.c[0], 1);
    EXPECT_FLOAT_EQ(r.c[1], 0.5f);
    EXPECT_FLOAT_EQ(r.c[2], 0);
    EXPECT_FLOAT_EQ(r.c[3], 0.5f);
    r = Glue(63, Rgba{{0, 0, 0, 1}}, Grey(0.3f));
    for (float v : r.c) EXPECT_EQ(v, 0);
    // Overshoot: m is held at 1, so the colour passes with alpha 1.
    r = Glue(63, Rgba{{2, 0.5f, 0, 0.3f}}, Grey(0.3f));
    EXPECT_FLOAT_EQ(r.c[0], 2);
    EXPECT_FLOAT_EQ(r.c[3], 1);
}

TEST(GlueModes, MixWeightsAreReadBeforeAnyChannelIsWritten)
{
    // north: R = mix(sR, bR, sG), G = mix(sG, bG, sB), B = mix(sB, bB, sR)
    Rgba s{{1.0f, 0.5f, 0.25f, 1}}, b{{0, 0, 0, 1}};
    Rgba r = Glue(48, s, b);
    EXPECT_FLOAT_EQ(r.c[0], 0.5f);             // 1 * (1 - 0.5)
    EXPECT_FLOAT_EQ(r.c[1], 0.375f);           // 0.5 * (1 - 0.25)
    EXPECT_FLOAT_EQ(r.c[2], 0.0f);             // 0.25 * (1 - 1)
    r = Glue(50, s, Rgba{{0.5f, 1.0f, 0, 1}}); // east weights from b
    EXPECT_FLOAT_EQ(r.c[0], 0.5f);             // mix(1, 0.5, bG = 1) = bR
    EXPECT_FLOAT_EQ(r.c[1], 0.5f);             // mix(0.5, 1, bB = 0) = sG
    r = Glue(49, s, b);                        // south: weights sB, sR, sG
    EXPECT_FLOAT_EQ(r.c[0], 0.75f);
    EXPECT_FLOAT_EQ(r.c[1], 0.0f);
    EXPECT_FLOAT_EQ(r.c[2], 0.125f);
    r = Glue(51, s, Rgba{{0.5f, 1.0f, 0, 1}}); // west: weights bB, bR, bG
    EXPECT_FLOAT_EQ(r.c[0], 1.0f);
    EXPECT_FLOAT_EQ(r.c[1], 0.75f);
    EXPECT_FLOAT_EQ(r.c[2], 0.0f);
}

TEST(GlueModes, ColorOfAGreySourceTakesTheUnderlyingLuma)
{
    Rgba b{{0.8f, 0.2f, 0.4f, 1}};
    Rgba r = Glue(15, Grey(0.3f), b);
    int32_t bf[3] = {(int32_t)(0.8f * 32768), (int32_t)(0.2f * 32768), (int32_t)(0.4f * 32768)};
    double luma = ((150 * bf[1] + 77 * bf[0] + 28 * bf[2]) >> 8) / 32768.0;
    for (int i = 0; i < 3; i++) EXPECT_NEAR(r.c[i], luma, 1.0 / 32768);
    // luminance: the underlying colour's hue, the source's luma as lightness;
    // the perceptual lightness of the result equals that luma.
    Rgba lum = Glue(16, Grey(0.6f), b);
    double h, s, lp, hb, sb, lb;
    RgbToPerceptualHsl(lum.c[0], lum.c[1], lum.c[2], &h, &s, &lp);
    RgbToPerceptualHsl(b.c[0], b.c[1], b.c[2], &hb, &sb, &lb);
    EXPECT_NEAR(lp, ((255 * (int32_t)(0.6f * 32768)) >> 8) / 32768.0, 0.0005);
    EXPECT_NEAR(h, hb, 0.002);
}

TEST(GlueModes, DodgeKeepsOvershootingHighlightsWhite)
{
    // A source above 1 made the divisor negative and the result black.
    for (float s : {1.0f, 1.01f, 1.5f, 4.0f}) {
        Rgba r = Glue(30, Grey(s), Grey(0.4f));
        EXPECT_EQ(r.c[0], 1.0f) << s;
    }
    // Other modes keep the overshoot: add of 1.5 and 0 saturates at 1, but
    // normal and lighten pass 1.5 through.
    EXPECT_EQ(Glue(5, Grey(1.5f), Grey(0.2f)).c[0], 1.5f);
}

TEST(GlueModes, EveryModeStaysFiniteForHostileInputs)
{
    // Overshoot, negatives, NaN and infinities must neither overflow nor
    // index outside the cubes (run under the sanitizers).
    const float odd[] = {0, 1, 1.0001f, 3.7f, 1e9f, -0.5f, -1e9f, NAN, INFINITY, -INFINITY};
    for (int mode = -1; mode <= 65; mode++)
        for (float s : odd)
            for (float b : odd) {
                Rgba r = Glue(mode, Rgba{{s, 0.5f, b, 1}}, Rgba{{b, s, 0.25f, 1}});
                if (std::isfinite(s) && std::isfinite(b) && mode != 63) {
                    for (int i = 0; i < 3; i++) EXPECT_TRUE(std::isfinite(r.c[i])) << mode;
                }
            }
}

TEST(GlueModes, InRangeResultsStayInRange)
{
    // "or" and "xor" of 1.0 (bit 15) and soft light's 8-bit steps may pass 1;
    // pixel finishing clamps them.  Every other mode stays in 0..1.
    for (int mode = 2; mode <= 62; mode++) {
        if (mode == 27 || mode == 37 || mode == 38) continue;
        for (int i = 0; i <= 16; i++)
            for (int j = 0; j <= 16; j++) {
                Rgba s{{i / 16.0f, j / 16.0f, (i * j % 17) / 16.0f, 1}};
                Rgba b{{j / 16.0f, (16 - i) / 16.0f, i / 16.0f, 1}};
                Rgba r = Glue(mode, s, b);
                for (int c = 0; c < 3; c++) {
                    EXPECT_GE(r.c[c], 0.0f) << mode;
                    EXPECT_LE(r.c[c], 1.0f) << mode;
                }
            }
    }
}

// Modes with a standard counterpart agree with ImageMagick's compose
// operators within one 8-bit step.
TEST(GlueModes, AgreeWithImageMagickCompose)
{
    if (!HaveTool("/usr/bin/composite")) GTEST_SKIP() << "ImageMagick composite is absent";
    std::string dir = FreshTempFolder();
    std::vector<int> levels;
    for (int v = 0; v <= 255; v += 15) levels.push_back(v);
    for (int v : {1, 7, 64, 127, 128, 129, 191, 250, 254}) levels.push_back(v);
    const int n = (int)levels.size();
    std::vector<unsigned char> src, dst;
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            unsigned char a = (unsigned char)levels[x], b = (unsigned char)levels[y];
            unsigned char c = (unsigned char)levels[(x * 7 + y * 3) % n];
            src.insert(src.end(), {a, b, c});
            dst.insert(dst.end(), {b, a, (unsigned char)levels[(x + y * 5) % n]});
        }
    ASSERT_TRUE(WritePpm(dir + "/src.ppm", n, n, src));
    ASSERT_TRUE(WritePpm(dir + "/dst.ppm", n, n, dst));
    struct Op {
        int mode;
        const char *name;
    };
    const Op ops[] = {
        {1, "Over"},        {4, "Exclusion"},    {5, "Lighten"},    {6, "Darken"},
        {9, "Multiply"},    {10, "Screen"},      {11, "HardLight"}, {12, "Overlay"},
        {14, "Exclusion"},  {17, "LinearLight"}, {18, "PinLight"},  {26, "Difference"},
        {30, "ColorDodge"}, {31, "ColorBurn"},
    };
    for (const Op &op : ops) {
        std::string out = dir + "/" + op.name + ".ppm";
        std::string cmd = std::string("/usr/bin/composite -compose ") + op.name + " " + dir +
                          "/src.ppm " + dir + "/dst.ppm " + out;
        ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
        std::vector<unsigned char> im;
        ASSERT_TRUE(ReadPpm(out, n, n, &im)) << op.name;
        int worst = 0;
        for (size_t p = 0; p < im.size() / 3; p++) {
            Rgba s, b, r;
            for (int c = 0; c < 3; c++) {
                s.c[c] = src[p * 3 + c] / 255.0f;
                b.c[c] = dst[p * 3 + c] / 255.0f;
            }
            s.c[3] = b.c[3] = 1;
            ApplyGlue(s.c, b.c, r.c, op.mode);
            for (int c = 0; c < 3; c++) {
                double ours = r.c[c] * 255.0;
                double diff = std::fabs(ours - im[p * 3 + c]);
                // Burn divides by s + 1/32768: for the darkest sources the
                // quotient departs from the standard one by more than a step.
                if (op.mode == 31 && src[p * 3 + c] < 8) continue;
                // Dodge divides by 1 - s, which 15 bits hold only coarsely
                // for the brightest sources.
                if (op.mode == 30 && src[p * 3 + c] > 250) continue;
                EXPECT_LE(diff, 1.0 + 1e-6) << op.name << " s " << (int)src[p * 3 + c] << " b "
                                            << (int)dst[p * 3 + c] << " ours " << ours;
                worst = std::max(worst, (int)diff);
            }
        }
    }
}

TEST(GlueHsl, AgreesWithPythonColorsys)
{
    FILE *p = popen("python3 -c \"import colorsys\n"
                    "for r in range(0, 256, 51):\n"
                    "  for g in range(0, 256, 51):\n"
                    "    for b in range(0, 256, 85):\n"
                    "      h, l, s = colorsys.rgb_to_hls(r / 255, g / 255, b / 255)\n"
                    "      print(r, g, b, repr(h), repr(s), repr(l))\" 2>/dev/null",
                    "r");
    if (!p) GTEST_SKIP() << "python3 is absent";
    int r, g, b, rows = 0;
    double h, s, l;
    while (fscanf(p, "%d %d %d %lf %lf %lf", &r, &g, &b, &h, &s, &l) == 6) {
        rows++;
        double oh, os, ol;
        RgbToHsl(r / 255.0, g / 255.0, b / 255.0, &oh, &os, &ol);
        EXPECT_NEAR(oh, h, 1e-9) << r << " " << g << " " << b;
        EXPECT_NEAR(os, s, 1e-9);
        EXPECT_NEAR(ol, l, 1e-9);
        EXPECT_LT(oh, 1.0);
        double rr, gg, bb;
        HslToRgb(oh, os, ol, &rr, &gg, &bb);
        EXPECT_NEAR(rr * 255, r, 1e-7);
        EXPECT_NEAR(gg * 255, g, 1e-7);
        EXPECT_NEAR(bb * 255, b, 1e-7);
    }
    pclose(p);
    if (rows == 0) GTEST_SKIP() << "python3 is absent";
    EXPECT_EQ(rows, 6 * 6 * 4);
}

TEST(GlueHsl, ColoursBrighterThanWhiteKeepSaturationAndLightnessInRange)
{
    // Spilled highlights reach the blend above 1; their saturation used to
    // come out infinite (2 - sum = 0) or negative, and the HSL modes then
    // wrote garbage or wildly over-saturated colours.
    struct Case {
        double r, g, b, sat;
    };
    const Case cases[] = {
        {1.5, 0.5, 0.5, 1},                        // 2 - sum = 0
        {1.3, 0.69, 0.69, 1},                      // 2 - sum tiny: the quotient was 61
        {1.5, 0.617, 0.617, 1},                    // 2 - sum negative: the quotient was negative
        {1.5, 1.0, 1.0, 0},                        // at or above white everywhere: grey
        {1.2, 1.1, 1.3, 0},     {0.5, -0.5, 0, 1}, // sum 0 in the lower half
    };
    for (const Case &c : cases) {
        double h, s, l;
        RgbToHsl(c.r, c.g, c.b, &h, &s, &l);
        EXPECT_EQ(s, c.sat) << c.r << " " << c.g << " " << c.b;
        EXPECT_GE(l, 0);
        EXPECT_LE(l, 1);
        EXPECT_GE(h, 0);
        EXPECT_LT(h, 1);
    }
    // Every HSL-based mode gives a colour in 0..1 (wax and wane lie between
    // the two colours), and "color" keeps the red of a spilled red.
    Rgba b{{0.4f, 0.4f, 0.4f, 1}};
    for (const Case &c : cases) {
        Rgba s{{(float)c.r, (float)c.g, (float)c.b, 1}};
        for (int mode : {15, 16, 22, 23, 46, 47, 53, 59, 60, 61}) {
            Rgba r = Glue(mode, s, b);
            for (int i = 0; i < 3; i++) {
                float lo = 0, hi = 1;
                if (mode == 46 || mode == 47) {
                    lo = std::min(s.c[i], b.c[i]) - 1.0f / 32768;
                    hi = std::max(s.c[i], b.c[i]);
                }
                EXPECT_GE(r.c[i], lo) << "mode " << mode << " source " << c.r << " " << c.g;
                EXPECT_LE(r.c[i], hi) << "mode " << mode << " source " << c.r << " " << c.g;
            }
        }
    }
    Rgba red = Glue(15, Rgba{{1.3f, 0.69f, 0.69f, 1}}, b);
    EXPECT_GT(red.c[0], red.c[1] + 0.5f);
    EXPECT_NEAR(red.c[1], red.c[2], 1.0 / 32768);
}

TEST(GlueHsl, PerceptualHelpers)
{
    EXPECT_DOUBLE_EQ(MidtoneWeight(0.5), 1);
    EXPECT_DOUBLE_EQ(MidtoneWeight(0), 0);
    EXPECT_DOUBLE_EQ(MidtoneWeight(0.75), 1 - 0.0625);
    EXPECT_DOUBLE_EQ(DextrousMix(0.5, 1.0), 0.25);
    EXPECT_DOUBLE_EQ(DextrousMix(0.5, 0.25), 0.75);
    EXPECT_DOUBLE_EQ(DextrousMix(0, 0), 1);
    EXPECT_DOUBLE_EQ(DextrousMix(-1, 0), 1);
    EXPECT_DOUBLE_EQ(MidLightness(0, 1), 0.28); // pure red at l = 0.5
    // Perceptual lightness round-trips through LightnessToHsl for any hue.
    for (double h : {0.0, 0.2, 0.5, 0.8})
        for (double l : {0.1, 0.4, 0.5, 0.7, 0.95}) {
            double r, g, b, h2, s2, lp;
            HslToRgb(h, 0.8, l, &r, &g, &b);
            RgbToPerceptualHsl(r, g, b, &h2, &s2, &lp);
            EXPECT_NEAR(LightnessToHsl(MidLightness(h2, s2), lp), l, 1e-12);
        }
}

TEST(GlueCubes, AnchorNodes)
{
    auto node = [](const unsigned char *cube, int i, int j, int k) {
        const unsigned char *p = cube + 3 * i + 48 * j + 768 * k;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const int greyL[] = {0, 72, 130, 177, 218, 255};
    for (int n = 0; n < 6; n++)
        EXPECT_EQ(node(ColorCubeA, 3 * n, 3 * n, 3 * n), (std::vector<int>{greyL[n], 128, 128}));
    EXPECT_EQ(node(ColorCubeA, 15, 0, 0), (std::vector<int>{144, 208, 208}));
    EXPECT_EQ(node(ColorCubeA, 0, 0, 15), (std::vector<int>{104, 158, 33}));
    EXPECT_EQ(node(ColorCubeB, 0, 0, 0), (std::vector<int>{0, 0, 181}));
    EXPECT_EQ(node(ColorCubeB, 15, 15, 15), (std::vector<int>{255, 7, 7}));
    // Every grey maps to (L, 128, 128) with L rising, and cube B brings
    // those triples back to grey.
    int last = -1;
    for (int i = 0; i < 16; i++) {
        std::vector<int> lab = node(ColorCubeA, i, i, i);
        EXPECT_EQ(lab[1], 128);
        EXPECT_EQ(lab[2], 128);
        EXPECT_GT(lab[0], last);
        last = lab[0];
        int32_t in[3] = {lab[0] * 32768 / 255, 128 * 32768 / 255, 128 * 32768 / 255}, rgb[3];
        ColorCubeBack(in, rgb);
        // (128 lies between two nodes of the coarse grid, so the way back is
        // only close to grey, within about 6%.)
        EXPECT_NEAR(rgb[0], i * 32768 / 15, 2200) << i;
        EXPECT_NEAR(rgb[1], rgb[0], 1600) << i;
        EXPECT_NEAR(rgb[2], rgb[0], 1600) << i;
    }
}

TEST(GlueCubes, ModesBlendThroughBothCubes)
{
    // Pin light of a colour with itself leaves lightness and both opponent
    // axes alone, so occipital and limbic return about the colour (the
    // coarse grid costs a few per cent); parietal multiplies the lightness
    // and temporal screens it.
    const Rgba colours[] = {Grey(0.2f),
                            Grey(0.5f),
                            Grey(0.8f),
                            Rgba{{0.9f, 0.1f, 0.1f, 1}},
                            Rgba{{0.1f, 0.2f, 0.9f, 1}},
                            Rgba{{0.3f, 0.7f, 0.2f, 1}}};
    for (const Rgba &c : colours)
        for (int mode : {56, 57}) {
            Rgba r = Glue(mode, c, c);
            for (int i = 0; i < 3; i++)
                EXPECT_NEAR(r.c[i], c.c[i], 0.07) << "mode " << mode << " " << i;
        }
    Rgba dark = Glue(54, Grey(0.5f), Grey(0.5f)), light = Glue(55, Grey(0.5f), Grey(0.5f));
    EXPECT_NEAR(dark.c[1], 0.26, 0.03);
    EXPECT_NEAR(light.c[1], 0.78, 0.03);
}

TEST(GlueCubes, TetrahedralLookupHitsNodesAndInterpolates)
{
    // At a node (8-bit scale 17) the lookup returns the node's value.
    int32_t rgb[3] = {15 * 17, 0, 0}, out[3];
    LookupColorCube(rgb, out, ColorCubeA, 17);
    EXPECT_EQ(out[0], 144);
    EXPECT_EQ(out[1], 208);
    // On the grey diagonal between nodes 3 and 4 the weights are 9 and 8.
    int32_t mid[3] = {17 * 3 + 8, 17 * 3 + 8, 17 * 3 + 8};
    LookupColorCube(mid, out, ColorCubeA, 17);
    EXPECT_EQ(out[0], (9 * 72 + 8 * ColorCubeA[3 * 4 + 48 * 4 + 768 * 4]) / 17);
    // Off the diagonal the path runs along the largest fraction first:
    // fractions 9, 5, 2 from node (14, 0, 0) via (15, 0, 0), (15, 1, 0), (15, 1, 1).
    int32_t edge[3] = {14 * 17 + 9, 5, 2};
    LookupColorCube(edge, out, ColorCubeA, 17);
    auto at = [](int i, int j, int k, int c) {
        return (int)ColorCubeA[3 * i + 48 * j + 768 * k + c];
    };
    for (int c = 0; c < 3; c++)
        EXPECT_EQ(out[c], (8 * at(14, 0, 0, c) + 4 * at(15, 0, 0, c) + 3 * at(15, 1, 0, c) +
                           2 * at(15, 1, 1, c)) /
                              17);
    // The 15-bit scale gives about node x 128.5.
    int32_t white[3] = {32768, 32768, 32768};
    ColorCubeForward(white, out);
    EXPECT_EQ(out[0], 255 * 2184 / 17);
    EXPECT_EQ(out[1], 128 * 2184 / 17);
}
