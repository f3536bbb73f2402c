// Mip sampler: the ellipse geometry and its taps, the level choice, seams and
// missing or non-finite neighbours, and the filtered result against a
// brute-force average of a zone plate over each pixel's footprint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "images/filtered_lookup.h"
#include "images/mip_pyramid.h"
#include "images/mip_sampler.h"
#include "images/tiled_image.h"
#include "tests/images/image_holder.h"

namespace {

// Checks the footprint sampler against slower calculations done here: a mean of single taps, the
// ellipse path written out in full, and a brute-force average of an analytic pattern. Tests fill
// level 0, build the coarser levels, set an edge mode where one matters, and then pass derivatives
// in normalised units, that is, pixels divided by the image size. The level slot carries state
// between calls: a sample with a footprint stores its level there, and a later one without a
// footprint reads it, so calls sharing a slot depend on their order.
void BuildAllLevels(TiledImage *im)
{
    // Level l is the source of level l + 1, so the loop must go upwards, and it stops before the
    // last level, which has nothing coarser to feed.
    for (int32_t l = 0; l < im->lastLevel; l++)
        BuildMipLevel(im, l, IntRect{0, 0, im->levelHeight[l + 1], im->levelWidth[l + 1]});
}

void FillRandomFloat(TiledImage *im, uint32_t seed)
{
    // Colours lie in 0 .. 1 with alpha fixed at 1. The coarser levels are built here too, so a
    // caller that later changes level 0 must rebuild them.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(0.0f, 1.0f);
    for (int y = 0; y < im->levelHeight[0]; y++)
        for (int x = 0; x < im->levelWidth[0]; x++)
            TiledImagePutRgbaFloat(x, y, im, 0, d(rng), d(rng), d(rng), 1);
    BuildAllLevels(im);
}

void ExpectSame(const float a[4], const float b[4], float tol, const char *what)
{
    // A tolerance of 0 demands equality, which several tests use to show that two routes end in
    // the same lookup.
    for (int k = 0; k < 4; k++) EXPECT_NEAR(a[k], b[k], tol) << what << " channel " << k;
}

// Mean of `count` SampleMipLevel taps centred on (u, v), `step` apart (level-0
// pixels) along the unit direction (cu, cv).
void MeanOfTaps(const TiledImage *im, int32_t count, float stepPixels, double cu, double cv,
                float u, float v, int32_t level, float fraction, float out[4])
{
    float sum[4] = {0, 0, 0, 0};
    for (int k = 0; k < count; k++) {
        // Offsets are symmetric about the centre: four taps lie at -1.5, -0.5, 0.5 and 1.5 steps.
        // Each axis is divided by its own size, so the direction stays true in pixels on images
        // that are not square.
        double offset = (k - (count - 1) / 2.0) * stepPixels;
        float tap[4];
        SampleMipLevel(im, level, fraction, u + (float)(offset * cu / im->baseWidth),
                       v + (float)(offset * cv / im->baseHeight), 0, tap);
        for (int c = 0; c < 4; c++) sum[c] += tap[c];
    }
    for (int c = 0; c < 4; c++) out[c] = sum[c] / (float)count;
}

TEST(MipSamplerMaths, FastLog2AndFloatExponent)
{
    EXPECT_EQ(FastLog2(4.0f), 2.0f); // exact at powers of two: isotropic level 2 for 4
    EXPECT_EQ(FastLog2(2.0f), 1.0f);
    EXPECT_EQ(FastLog2(1.0f), 0.0f);
    // Values below 1 give 0 rather than a negative logarithm, so a magnified footprint selects
    // level 0.
    EXPECT_EQ(FastLog2(0.25f), 0.0f);
    // A multiplying step visits many mantissas between each pair of powers of two, where the
    // approximation is not exact.
    for (float x = 1.0f; x < 5000.0f; x *= 1.013f)
        EXPECT_NEAR(FastLog2(x), std::log2(x), 0.02f) << x;
    EXPECT_EQ(FloatExponent(1.0f), 0);
    EXPECT_EQ(FloatExponent(5.0f), 2);
    // 0.3 is 1.2 * 2^-2, so the exponent is -2; the exponent rounds down for fractions as well.
    EXPECT_EQ(FloatExponent(0.3f), -2);
    EXPECT_EQ(FloorFloat(-1.5f), -2.0f);
}

TEST(MipSamplerMaths, WrapDerivativesByEdgeMode)
{
    struct Case {
        int32_t mode;
        float d[4];
        float want[4]; // in normalised units, before the scale to pixels
        int seam;
    };
    // A derivative beyond half the image is either folded the short way round or flagged as a
    // seam. In the first row 0.98 becomes -0.02 and -0.7 becomes 0.3. The second row's 0.7 lies
    // along v, which mode 4 does not fold, so it stays and sets the flag. Mode 5 folds both axes,
    // mode 3 folds neither but still flags, and mode 6 leaves values and flag alone.
    const Case cases[] = {
        {4, {0.98f, 0.1f, -0.7f, 0.2f}, {-0.02f, 0.1f, 0.3f, 0.2f}, 0},
        {4, {0.1f, 0.7f, 0.0f, 0.0f}, {0.1f, 0.7f, 0.0f, 0.0f}, 1},
        {7, {0.6f, 0.0f, 0.0f, -0.6f}, {-0.4f, 0.0f, 0.0f, -0.6f}, 1},
        {5, {0.6f, -0.6f, 0.7f, 0.9f}, {-0.4f, 0.4f, -0.3f, -0.1f}, 0},
        {3, {0.6f, 0.0f, 0.0f, 0.0f}, {0.6f, 0.0f, 0.0f, 0.0f}, 1},
        {6, {0.9f, 0.9f, 0.9f, 0.9f}, {0.9f, 0.9f, 0.9f, 0.9f}, 0},
    };
    for (const Case &c : cases) {
        DerivativeFrame f = {1.0f, 100.0f, 50.0f, c.mode, c.d[0], c.d[1], c.d[2], c.d[3], 0};
        WrapDerivatives(&f);
        // The frame returns pixels: a folded -0.02 on the 100-wide image is -2.
        EXPECT_NEAR(f.dux, c.want[0] * 100, 1e-4) << c.mode;
        EXPECT_NEAR(f.dvx, c.want[1] * 50, 1e-4) << c.mode;
        EXPECT_NEAR(f.duy, c.want[2] * 100, 1e-4) << c.mode;
        EXPECT_NEAR(f.dvy, c.want[3] * 50, 1e-4) << c.mode;
        EXPECT_EQ(f.seam, c.seam) << c.mode;
    }
}

TEST(MipSampler, RoundFootprintTakesOneLookupOfLevelZero)
{
    ImageHolder h;
    ASSERT_TRUE(CreateTiledImage(&h.image, 1000, 500, PixelType::RgbaFloat, PixelWrapClamp));
    FillRandomFloat(&h.image, 1);
    // The slot starts at 99 so that a call which stored nothing would be noticed. The footprint is
    // 1 pixel along u and 0.5 along v, which is raised to 1, so the ellipse is round, and 1 - 0.3
    // / 2 scales its semi-axes to 0.85.
    SampleLevelSlot slot = {99.0f, 0};
    float got[4], want[4];
    // Semi-axes 0.85 with the sharpening 0.3: level log2(0.85), read as 0.
    SampleAnisotropic(0.001f, 0, 0, 0.001f, 0.3f, 0.4f, 0, &h.image, got, 0.3f, &slot);
    EXPECT_EQ(slot.level, 0.0f);
    SampleMipLevel(&h.image, 0, 0.0f, 0.3f, 0.4f, 0, want);
    ExpectSame(got, want, 0.0f, "round footprint");
}

// The ellipse path written out step by step, without shortcuts: the result
// and the level it stores, for a footprint with both pairs given.
float FullEllipseSample(float dux, float dvx, float duy, float dvy, float u, float v,
                        const TiledImage *im, float sharpen, float out[4])
{
    DerivativeFrame f = {
        1.0f, (float)im->baseWidth, (float)im->baseHeight, im->uvEdgeMode, dux, dvx, duy, dvy, 0};
    WrapDerivatives(&f);
    // Negative sharpening leaves the ellipse at full size; only the exact value -1 has a further
    // effect, in the choice of point reads below.
    float s = sharpen < 0.0f ? 0.0f : sharpen;
    // Both squared extents are at least 1, so the footprint is never thinner than a source pixel
    // along u or v. The determinant is also kept above zero, because the next line divides by it.
    float a = std::fmax(f.dvx * f.dvx + f.dvy * f.dvy, 1.0f);
    float c = std::fmax(f.dux * f.dux + f.duy * f.duy, 1.0f);
    float b = f.duy * f.dvy - 2.0f * f.dux * f.dvx;
    float ff = std::fmax(a * c - b * b / 4.0f, 0.000001f);
    float ap = a / ff, bp = b / ff, cp = c / ff;
    float root = std::sqrt(bp * bp + (ap - cp) * (ap - cp));
    // For dux = 4, dvy = 1 and no sharpening: a = 1, c = 16, b = 0, ff = 16, so ap = 1/16 and cp =
    // 1. The root is 15/16, l1 = 1/8 and l2 = 2, which gives a major semi-axis of 4 and a minor
    // one of 1.
    float l1 = std::fmax(ap + cp - root, 0.000001f), l2 = std::fmax(ap + cp + root, 0.000001f);
    float k = 1.0f - s / 2.0f;
    // The floor of 0.5 on the minor semi-axis keeps the logarithm finite and the ratio's divisor
    // above zero, even when a sharpening of 2 shrinks k to 0.
    float major = k * std::sqrt(2.0f / l1), minor = std::fmax(k * std::sqrt(2.0f / l2), 0.5f);
    // The factor turns the natural logarithm into base 2. The stored level stays unclamped and can
    // reach -1; only the working copy is limited to 0 .. lastLevel.
    float stored = std::log(minor) * 1.442695040888963f, level = stored;
    level = std::fmin(level, (float)im->lastLevel);
    int32_t point = sharpen == -1.0f ? -1 : 0;
    level = std::fmax(level, 0.0f);
    int32_t n = (int32_t)level;
    float fraction = level - (float)n, ratio = major / minor;
    // Written as a negation so that a ratio that is not a number, as a NaN sharpening produces,
    // also ends in this single lookup.
    if (!(ratio >= 1.25f)) {
        SampleMipLevel(im, n, fraction, u, v, point, out);
    } else if (f.seam) {
        // Across a seam the extents may be wrong by a whole image, so tapping along the axis would
        // spread over unrelated pixels; one lookup is taken instead.
        SampleTiledImageNormalised(im, n, fraction, u, v, out);
    } else if (major <= 1.0f && minor <= 1.0f) {
        SampleMipLevel(im, 0, 0.0f, u, v, point, out);
    } else {
        // Between ratios 1.25 and 1.5 two taps move apart gradually: the spacing rises from 0,
        // where both coincide, to 1, where the rounded count takes over, also with two taps. This
        // avoids a jump at either end.
        int32_t count = 2;
        float spacing = 1.0f;
        if (ratio > 1.25f && ratio < 1.5f)
            spacing = (ratio - 1.25f) * 4.0f;
        else
            count = std::clamp((int32_t)std::floor(ratio + 0.5f), 1, 20);
        // Half the angle of (cp - ap, -bp) points along the major axis. With b = 0 and the larger
        // extent along u the angle is 0. atan2 also handles ap = cp, where a quotient would divide
        // by zero.
        float theta = 0.5f * std::atan2(-bp, cp - ap);
        float su = std::cos(theta) * spacing * major / (float)count / (float)im->baseWidth;
        float sv = std::sin(theta) * spacing * major / (float)count / (float)im->baseHeight;
        float sum[4] = {0, 0, 0, 0};
        for (int32_t t = 0; t < count; t++) {
            float tap[4];
            // The first tap starts (count - 1) / 2 steps before the centre, so the taps stay
            // balanced around (u, v).
            SampleMipLevel(im, n, fraction, u - (float)(count - 1) * su / 2.0f + (float)t * su,
                           v - (float)(count - 1) * sv / 2.0f + (float)t * sv, point, tap);
            for (int ch = 0; ch < 4; ch++) sum[ch] += tap[ch];
        }
        for (int ch = 0; ch < 4; ch++) out[ch] = sum[ch] * (1.0f / (float)count);
    }
    return stored;
}

// Footprints within a source pixel skip the ellipse's roots and logarithm:
// on every kind of footprint, edge mode, sharpening and image shape the
// sampler gives the full path's colour bit for bit, and its stored level
// selects the same lookups.
TEST(MipSampler, ShortcutsGiveTheFullEllipseResult)
{
    struct Shape {
        int32_t w, h;
        UvEdgeMode mode;
        PixelType type;
    };
    const Shape shapes[] = {
        {300, 150, UvEdgeWrapU, PixelType::Rgba8},   {300, 150, UvEdgePoles, PixelType::Rgba16},
        {64, 64, UvEdgeClamp, PixelType::RgbaFloat}, {40, 20, UvEdgeOutside, PixelType::Rgba8},
        {1, 2, UvEdgeWrapU, PixelType::Rgba8},       {2, 1, UvEdgeClamp, PixelType::Rgba8},
        {50, 30, UvEdgeFade, PixelType::Rgba8}};
    // Covers no sharpening, an ellipse shrunk to nothing at 2, a negative scale at 2.5, the
    // special -1, another negative value, and not-a-number.
    const float sharpens[] = {0.0f, 0.3f, 1.0f, 2.0f, 2.5f, -1.0f, -0.5f, NAN};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), sign(-1.0f, 1.0f);
    for (const Shape &sh : shapes) {
        ImageHolder h;
        ASSERT_TRUE(CreateTiledImage(&h.image, sh.w, sh.h, sh.type, PixelWrapX));
        for (int32_t y = 0; y < sh.h; y++)
            for (int32_t x = 0; x < sh.w; x++) {
                float c[4] = {unit(rng), unit(rng), unit(rng), unit(rng) < 0.8f ? 1.0f : 0.5f};
                PutPixelFloat(x, y, &h.image, 0, c);
            }
        BuildAllLevels(&h.image);
        h.image.uvEdgeMode = sh.mode;
        int within = 0;
        for (int i = 0; i < 6000; i++) {
            // Extents in source pixels: mostly within one pixel, the cross
            // term on either side of the shortcut's limit, some larger.
            float reach = i % 3 == 0 ? 3.0f : 1.05f;
            float d[4];
            for (float &x : d) x = sign(rng) * reach;
            if (i % 7 == 0) d[1] = d[2] = 0.0f;
            if (i % 11 == 0) d[0] = d[2] = d[3] = 0.0f; // one pair only
            float dux = d[0] / (float)sh.w, dvx = d[1] / (float)sh.h;
            float duy = d[2] / (float)sh.w, dvy = d[3] / (float)sh.h;
            float u = sign(rng) * 1.2f, v = sign(rng) * 1.2f;
            if (i % 5 == 0) u = (float)(i / 5 % 3) / 2.0f; // the edges 0 and 1 exactly
            if (i % 5 == 1) v = (float)(i / 5 % 3) / 2.0f;
            float sharpen = sharpens[i % 8];
            float got[4], want[4];
            // The odd start value shows whether the sampler stored a level at all.
            SampleLevelSlot slot = {-7.0f, 0};
            SampleAnisotropic(dux, dvx, duy, dvy, u, v, 0, &h.image, got, sharpen, &slot);
            float stored = FullEllipseSample(dux, dvx, duy, dvy, u, v, &h.image, sharpen, want);
            // The comparison is on bytes, so it also tells 0 from -0, which a float comparison
            // would treat as equal.
            ASSERT_EQ(0, std::memcmp(got, want, sizeof got))
                << sh.w << "x" << sh.h << " mode " << sh.mode << " footprint " << d[0] << " "
                << d[1] << " " << d[2] << " " << d[3] << " sharpen " << sharpen;
            // The shortcut may store another number than the full path, and this inequality is how
            // its use is counted. The two calls below then show that either number leads to the
            // same colour.
            if (stored != slot.level) within++;
            // A later sample with no footprint reads the stored level.
            SampleLevelSlot full = {stored, 0};
            // All four derivatives are zero, so the level comes from the slot: once the sampler's
            // own, once the full path's.
            SampleAnisotropic(0, 0, 0, 0, u + 1.3f, v, 3, &h.image, got, sharpen, &slot);
            SampleAnisotropic(0, 0, 0, 0, u + 1.3f, v, 3, &h.image, want, sharpen, &full);
            ASSERT_EQ(0, std::memcmp(got, want, sizeof got)) << "level " << stored;
        }
        if (sh.mode != UvEdgeFade) {
            // Guards the test itself: if hardly any footprint took the shortcut, the equality
            // checks above would prove little about it.
            EXPECT_GT(within, 500) << "footprints that took the shortcut";
        }
    }
}

// A lookup on the picture's edges (u = 1 lies inside, v = 1 outside) gives
// what the edge mode's adjusted position reads.
TEST(MipSampler, LookupsOnTheEdgesFollowTheEdgeMode)
{
    SizedImage im(64, 32);
    // Each column and row has its own colour, so a lookup that lands one pixel off changes the
    // result.
    for (int32_t y = 0; y < 32; y++)
        for (int32_t x = 0; x < 64; x++) PutPixelRgba8(x, y, &im.t, 0, x * 4, y * 8, 255 - x, 255);
    BuildAllLevels(&im.t);
    const UvEdgeMode modes[] = {UvEdgeOutside, UvEdgeClamp, UvEdgeWrapU, UvEdgeWrapBoth,
                                UvEdgePoles};
    const float edges[] = {0.0f, 0.2f, 1.0f};
    for (UvEdgeMode mode : modes)
        for (float u : edges)
            for (float v : edges) {
                im.t.uvEdgeMode = mode;
                // `want` starts transparent and stays so when ApplyUvEdgeMode returns nonzero,
                // which means the position has no picture to read.
                float got[4], want[4] = {0, 0, 0, 0}, uu = u, vv = v, level = 0.0f;
                SampleMipLevel(&im.t, 0, 0.0f, u, v, 0, got);
                if (!ApplyUvEdgeMode(&uu, &vv, &level, mode, &im.t))
                    SampleTiledImageNormalised(&im.t, 0, 0.0f, uu, vv, want);
                EXPECT_EQ(0, std::memcmp(got, want, sizeof got))
                    << "mode " << mode << " at " << u << ", " << v;
            }
}

// A magnified footprint reads level 0 alone: what lies in the coarser levels
// does not matter.
TEST(MipSampler, MagnifyingReadsLevelZeroOnly)
{
    SizedImage im(256, 128);
    for (int32_t y = 0; y < 128; y++)
        for (int32_t x = 0; x < 256; x++) PutPixelRgba8(x, y, &im.t, 0, x, y, (x * y) & 255, 255);
    BuildAllLevels(&im.t);
    im.t.uvEdgeMode = UvEdgeWrapU;
    // The extents are in pixels and are divided by the image size in the calls. The second is
    // rotated, with a length of about 0.95, and the last sits exactly on the one-pixel limit.
    const float fps[][4] = {
        {0.5f, 0, 0, 0.5f}, {0.9f, 0.3f, -0.3f, 0.9f}, {0.1f, 0, 0, 0.1f}, {1.0f, 0, 0, 1.0f}};
    float before[4][4], after[4];
    SampleLevelSlot slot = {0, 0};
    for (int i = 0; i < 4; i++)
        SampleAnisotropic(fps[i][0] / 256, fps[i][1] / 128, fps[i][2] / 256, fps[i][3] / 128, 0.3f,
                          0.6f, 0, &im.t, before[i], 0.0f, &slot);
    // Every coarser level is overwritten with a transparent, strongly different colour after the
    // first results are taken. Even a small share of them would then shift a colour or pull alpha
    // below 1.
    for (int32_t l = 1; l <= im.t.lastLevel; l++)
        for (int32_t y = 0; y < im.t.levelHeight[l]; y++)
            for (int32_t x = 0; x < im.t.levelWidth[l]; x++)
                PutPixelRgba8(x, y, &im.t, l, 255, 0, 255, 0);
    for (int i = 0; i < 4; i++) {
        SampleAnisotropic(fps[i][0] / 256, fps[i][1] / 128, fps[i][2] / 256, fps[i][3] / 128, 0.3f,
                          0.6f, 0, &im.t, after, 0.0f, &slot);
        ExpectSame(after, before[i], 0.0f, "magnified");
        EXPECT_EQ(after[3], 1.0f);
    }
}

TEST(MipSampler, ElongatedFootprintsTapAlongTheMajorAxis)
{
    ImageHolder h;
    ASSERT_TRUE(CreateTiledImage(&h.image, 512, 512, PixelType::RgbaFloat, PixelWrapClamp));
    FillRandomFloat(&h.image, 2);
    const float u = 0.41f, v = 0.57f;
    SampleLevelSlot slot = {0, 0};
    float got[4], want[4];
    // dux 4 pixels, dvy 1 pixel: semi-axes 4 and 1, four taps one pixel apart.
    SampleAnisotropic(4.0f / 512, 0, 0, 1.0f / 512, u, v, 0, &h.image, got, 0.0f, &slot);
    EXPECT_NEAR(slot.level, 0.0f, 1e-6f);
    // The minor semi-axis is 1 and log2(1) = 0, so the taps read level 0 with no fraction.
    MeanOfTaps(&h.image, 4, 1.0f, 1, 0, u, v, 0, 0.0f, want);
    ExpectSame(got, want, 1e-6f, "ratio 4");
    // Ratio 1.3: two taps 0.1 of the major semi-axis apart.
    SampleAnisotropic(1.3f * 2 / 512, 0, 0, 2.0f / 512, u, v, 0, &h.image, got, 0.0f, &slot);
    // The spacing factor is (1.3 - 1.25) * 4 = 0.2, and over two taps that is 0.1 of the major
    // semi-axis, 2.6 pixels. The minor semi-axis of 2 selects level 1.
    MeanOfTaps(&h.image, 2, 0.1f * 2.6f, 1, 0, u, v, 1, 0.0f, want);
    ExpectSame(got, want, 1e-6f, "ratio 1.3");
    // Ratio 25 is limited to 20 taps.
    SampleAnisotropic(25.0f * 2 / 512, 0, 0, 2.0f / 512, u, v, 0, &h.image, got, 0.0f, &slot);
    // The major semi-axis is 50 pixels. Spread over 20 taps the step is 2.5 pixels, so the whole
    // length is still covered after the limit.
    MeanOfTaps(&h.image, 20, 50.0f / 20, 1, 0, u, v, 1, 0.0f, want);
    ExpectSame(got, want, 1e-6f, "ratio 25");
}

TEST(MipSampler, EqualDiagonalTermsStillFindTheMajorAxis)
{
    // A' = C' with a cross term: the major axis is the eigenvector of the
    // smaller eigenvalue of [A' B'/2; B'/2 C'], found here independently.
    ImageHolder h;
    ASSERT_TRUE(CreateTiledImage(&h.image, 512, 512, PixelType::RgbaFloat, PixelWrapClamp));
    FillRandomFloat(&h.image, 3);
    // These give A = C = 10 and B = -19, so F = 100 - 90.25 = 9.75. The semi-axes become about
    // 4.42 and 0.71, a ratio of 6.2, hence six taps at level 0.
    const double dux = 3, dvx = 3, duy = -1, dvy = 1; // pixels
    double A = std::max(dvx * dvx + dvy * dvy, 1.0), C = std::max(dux * dux + duy * duy, 1.0);
    double B = duy * dvy - 2 * dux * dvx;
    double F = A * C - B * B / 4;
    double a = A / F, b = B / F, c = C / F;
    // The case only means something when the two are exactly equal, since that is where an angle
    // found by dividing by a - c would fail.
    ASSERT_EQ(a, c);
    double root = std::sqrt(b * b + (a - c) * (a - c));
    double l1 = a + c - root, l2 = a + c + root;
    double major = std::sqrt(2 / l1), minor = std::sqrt(2 / l2);
    // Eigenvector of [a b/2; b/2 c] for eigenvalue l1 / 2.
    double ex = b / 2, ey = l1 / 2 - a;
    double n = std::hypot(ex, ey);
    ex /= n;
    ey /= n;
    double ratio = major / minor;
    int count = std::min(20, std::max(1, (int)std::floor(ratio + 0.5)));
    double level = std::log2(minor);
    int32_t li = (int32_t)std::max(level, 0.0);
    float frac = (float)(std::max(level, 0.0) - li);
    float got[4], want[4];
    SampleLevelSlot slot = {0, 0};
    SampleAnisotropic((float)dux / 512, (float)dvx / 512, (float)duy / 512, (float)dvy / 512, 0.5f,
                      0.5f, 0, &h.image, got, 0.0f, &slot);
    MeanOfTaps(&h.image, count, (float)(major / count), ex, ey, 0.5f, 0.5f, li, frac, want);
    ExpectSame(got, want, 2e-5f, "A' = C'");
}

TEST(MipSampler, SeamsMissingPairsAndNonFinitePositions)
{
    ImageHolder h;
    ASSERT_TRUE(CreateTiledImage(&h.image, 256, 128, PixelType::RgbaFloat, PixelWrapX));
    FillRandomFloat(&h.image, 4);
    h.image.uvEdgeMode = UvEdgeWrapU;
    SampleLevelSlot slot = {0, 0};
    float got[4], want[4];
    // dux 0.98 across the seam is the short way round, -0.02.
    SampleAnisotropic(0.98f, 0, 0, 0.01f, 0.2f, 0.5f, 0, &h.image, got, 0.0f, &slot);
    SampleAnisotropic(-0.02f, 0, 0, 0.01f, 0.2f, 0.5f, 0, &h.image, want, 0.0f, &slot);
    ExpectSame(got, want, 1e-6f, "folded seam");
    // A v derivative of 0.7 sets the seam flag: one trilinear lookup.
    SampleAnisotropic(0.1f, 0.7f, 0, 0.01f, 0.2f, 0.5f, 0, &h.image, got, 0.0f, &slot);
    // The stored level can be negative, so it is raised to 0 before it is split into a whole level
    // and a fraction.
    float lv = std::max(slot.level, 0.0f);
    int32_t n = (int32_t)lv;
    SampleTiledImageNormalised(&h.image, n, lv - (float)n, 0.2f, 0.5f, want);
    ExpectSame(got, want, 0.0f, "seam flag");
    // Not-a-number positions are transparent; so is outside with edge mode 1.
    float nan = std::nanf("");
    SampleAnisotropic(0.01f, 0, 0, 0.01f, nan, 0.5f, 0, &h.image, got, 0.0f, &slot);
    EXPECT_EQ(got[0] + got[1] + got[2] + got[3], 0.0f);
    h.image.uvEdgeMode = UvEdgeOutside;
    SampleAnisotropic(0.01f, 0, 0, 0.01f, 1.2f, 0.5f, 0, &h.image, got, 0.0f, &slot);
    EXPECT_EQ(got[3], 0.0f);
    SampleIsotropic(0.01f, 0, 0, 0.01f, 0.5f, -0.1f, 0, &h.image, got, 0.0f, &slot);
    EXPECT_EQ(got[3], 0.0f);
    h.image.uvEdgeMode = UvEdgeWrapU;
    // A non-finite neighbour counts as missing, like a neighbour marked -1.
    SampleAnisotropicFromNeighbours(nan, 0.5f, 0.3f, 0.49f, 0.3f, 0.5f, 0.3f, 0.5f, &h.image, got,
                                    0.0f, &slot);
    SampleAnisotropicFromNeighbours(-1.0f, 0.0f, 0.3f, 0.49f, 0.3f, 0.5f, 0.3f, 0.5f, &h.image,
                                    want, 0.0f, &slot);
    ExpectSame(got, want, 0.0f, "NaN neighbour");
    // A NaN that leaked into the extents would spread to the colour, so finite output shows that
    // it was dropped early.
    for (int k = 0; k < 4; k++) EXPECT_TRUE(std::isfinite(got[k]));
    SampleIsotropicFromNeighbours(0.29f, std::numeric_limits<float>::infinity(), nan, 0.49f, 0.3f,
                                  0.5f, 0.3f, 0.5f, &h.image, got, 0.0f, &slot);
    // Here both neighbours are unusable, one through an infinite coordinate and one through NaN,
    // and the lookup must still give finite values.
    for (int k = 0; k < 4; k++) EXPECT_TRUE(std::isfinite(got[k]));
    // Both pairs missing: the slot's level is used.
    slot.level = 2.0f;
    SampleAnisotropicFromNeighbours(-1.0f, 0, -1.0f, 0, 0.3f, 0.5f, 0.3f, 0.5f, &h.image, got, 0.0f,
                                    &slot);
    SampleMipLevel(&h.image, 2, 0.0f, 0.3f, 0.5f, 0, want);
    ExpectSame(got, want, 0.0f, "fixed level");
}

TEST(MipSampler, SharpenMinusOneReadsNearestPixelsAndIsotropicLevel)
{
    ImageHolder h;
    ASSERT_TRUE(CreateTiledImage(&h.image, 64, 64, PixelType::RgbaFloat, PixelWrapClamp));
    FillRandomFloat(&h.image, 5);
    SampleLevelSlot slot = {0, 0};
    float got[4], want[4];
    SampleAnisotropic(0.5f / 64, 0, 0, 0.5f / 64, 10.7f / 64, 20.2f / 64, 0, &h.image, got, -1.0f,
                      &slot);
    GetPixelFloat(10, 19, &h.image, 0, want); // trunc(10.7 - 0.5), trunc(20.2 - 0.5)
    ExpectSame(got, want, 0.0f, "nearest");
    // Extents of 3 and 5 pixels: level floor(FastLog2(4)) = 2, a point read.
    SampleIsotropic(3.0f / 64, 0, 0, 5.0f / 64, 0.4f, 0.6f, 0, &h.image, got, 0.0f, &slot);
    // Level 2 is 16 pixels wide, so the point read takes pixel (6, 9) from 6.4 and 9.6. It
    // truncates without the half-pixel shift used by the nearest read above.
    GetPixelFloat((int32_t)(16 * 0.4f), (int32_t)(16 * 0.6f), &h.image, 2, want);
    ExpectSame(got, want, 0.0f, "isotropic level 2");
}

// Zone plate: value 0.5 + 0.5 cos(pi r^2 / N), r in pixels from the centre,
// so the local frequency rises from 0 to the Nyquist limit at r = N / 2.
const int32_t kPlate = 1024;
// The value depends on the squared distance alone, so the pattern can be evaluated at any
// fractional position and gives a reference free of pixel sampling.
double ZonePlate(double px, double py)
{
    double dx = px - kPlate / 2.0, dy = py - kPlate / 2.0;
    return 0.5 + 0.5 * std::cos(M_PI * (dx * dx + dy * dy) / kPlate);
}

TEST(MipSamplerQuality, AnisotropicTracksTheFootprintAverageOnAZonePlate)
{
    ImageHolder h;
    ASSERT_TRUE(CreateTiledImage(&h.image, kPlate, kPlate, PixelType::RgbaFloat, PixelWrapClamp));
    for (int y = 0; y < kPlate; y++)
        for (int x = 0; x < kPlate; x++) {
            // Pixels hold the pattern at their centres, hence the 0.5. Leaving it out would shift
            // the image by half a pixel against the reference and count as error.
            float g = (float)ZonePlate(x + 0.5, y + 0.5);
            TiledImagePutRgbaFloat(x, y, &h.image, 0, g, g, g, 1);
        }
    BuildAllLevels(&h.image);
    struct Footprint {
        const char *name;
        double dux, dvx, duy, dvy; // level-0 pixels per output pixel
        bool elongated;
    };
    const Footprint footprints[] = {
        {"4 x 1 along u", 4, 0, 0, 1, true},       {"1 x 6 along v", 1, 0, 0, 6, true},
        {"rotated 4.2 x 1.4", 3, 3, -1, 1, true},  {"8 x 8 round", 8, 0, 0, 8, false},
        {"12 x 1.5 sheared", 12, 2, 0, 1.5, true},
    };
    std::mt19937 rng(11);
    // Positions keep at least 153 pixels from the borders, far more than the longest footprint of
    // 12 needs, so the edge mode has no part in the error.
    std::uniform_real_distribution<double> pos(0.15, 0.85);
    for (const Footprint &f : footprints) {
        double errAniso = 0, errIso = 0;
        const int kPixels = 300, kSub = 48;
        for (int p = 0; p < kPixels; p++) {
            double u = pos(rng), v = pos(rng);
            // Brute force: the plate averaged over the pixel's parallelogram.
            double ref = 0;
            for (int j = 0; j < kSub; j++)
                for (int i = 0; i < kSub; i++) {
                    // s and t run over the middles of 48 x 48 cells in -0.5 .. 0.5, so the
                    // parallelogram spanned by the two derivative vectors is centred on the
                    // sampled position.
                    double s = (i + 0.5) / kSub - 0.5, t = (j + 0.5) / kSub - 0.5;
                    ref += ZonePlate(u * kPlate + s * f.dux + t * f.duy,
                                     v * kPlate + s * f.dvx + t * f.dvy);
                }
            ref /= kSub * kSub;
            float a[4], b[4];
            // A new slot for each pixel keeps one sample's level from reaching the next.
            SampleLevelSlot slot = {0, 0};
            SampleAnisotropic((float)(f.dux / kPlate), (float)(f.dvx / kPlate),
                              (float)(f.duy / kPlate), (float)(f.dvy / kPlate), (float)u, (float)v,
                              0, &h.image, a, 0.0f, &slot);
            SampleIsotropic((float)(f.dux / kPlate), (float)(f.dvx / kPlate),
                            (float)(f.duy / kPlate), (float)(f.dvy / kPlate), (float)u, (float)v, 0,
                            &h.image, b, 0.0f, &slot);
            // One channel is enough, since red, green and blue hold the same grey.
            errAniso += (a[0] - ref) * (a[0] - ref);
            errIso += (b[0] - ref) * (b[0] - ref);
        }
        errAniso = std::sqrt(errAniso / kPixels);
        errIso = std::sqrt(errIso / kPixels);
        std::printf("zone plate, %-18s RMS anisotropic %.4f, isotropic %.4f\n", f.name, errAniso,
                    errIso);
        RecordProperty(std::string("rms_aniso ") + f.name, std::to_string(errAniso));
        // An absolute limit for every shape, the round one included, where the taps cannot help
        // and the level choice alone has to be good.
        EXPECT_LT(errAniso, 0.06) << f.name;
        // Point reads alias where the footprint is long; the ellipse does not.
        if (f.elongated) {
            // For long footprints the error must also be at least 40 percent below the isotropic
            // one; the round footprint is left out because both methods cover a similar area
            // there.
            EXPECT_LT(errAniso, 0.6 * errIso) << f.name;
        }
    }
}

} // namespace
