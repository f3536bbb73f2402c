// Pyramid level filters against a direct computation: the 32 weights, the
// divisors, caps and edge rules applied tap by tap, per pixel type, on random
// images whose sizes cross tile edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "images/filtered_lookup.h"
#include "images/mip_pyramid.h"
#include "images/tiled_image.h"
#include "tests/images/image_holder.h"

namespace {

// Recomputes coarser pixels by a plain sum over level 0 and compares them with what the level
// builders stored. A test creates an image in a holder, fills level 0 from a seeded generator or a
// chosen pattern, builds level 1 or the whole pyramid, and reads the result back. Tap, Expected
// and Level1 form one chain, in the image's own integer or float units, for BuildMipLevel;
// ExpectedFloatFilter is the reference for BuildMipLevelFloat, which reads through normalised
// coordinates. Level 0 has to be complete before a build, and a change to its pixels or edge mode
// needs a new build before level 1 is read.
const int64_t kWeights[6][6] = {
    {0, 1, 4, 4, 1, 0},       {1, 16, 64, 64, 16, 1}, {4, 64, 256, 256, 64, 4},
    {4, 64, 256, 256, 64, 4}, {1, 16, 64, 64, 16, 1}, {0, 1, 4, 4, 1, 0},
};

// Tap (x, y) of level 0 as four values in the image's units.
void Tap(const TiledImage *im, int32_t x, int32_t y, double out[4])
{
    // Gray types set out[0] alone, so the caller must clear the other channels first. Outside the
    // Rgba8 case, coordinates beyond the image go to the getters unchanged and the getters' own
    // edge rule applies.
    int32_t c[4];
    switch (im->pixelType) {
    case PixelType::Rgba8: {
        // The wrap-aware rule, applied here by hand.
        int32_t w = im->levelWidth[0], h = im->levelHeight[0];
        // One period is added or removed, then the result is clamped again. With n = 513, -2
        // becomes 511 and 514 becomes 1; with n = 1, -2 becomes -1 and then 0, so even a tiny
        // image is never read out of range.
        auto wrap = [](int32_t v, int32_t n) {
            if (v < 0) return std::max(v + n, 0);
            if (v >= n) return std::min(v - n, n - 1);
            return v;
        };
        auto clamp = [](int32_t v, int32_t n) { return std::min(std::max(v, 0), n - 1); };
        // PixelWrapX wraps columns only and still clamps rows; only PixelWrapBoth wraps rows too.
        bool wx = im->pixelWrapMode == PixelWrapX || im->pixelWrapMode == PixelWrapBoth;
        bool wy = im->pixelWrapMode == PixelWrapBoth;
        int32_t xx = wx ? wrap(x, w) : clamp(x, w), yy = wy ? wrap(y, h) : clamp(y, h);
        GetPixelRgba8(xx, yy, im, 0, &c[0], &c[1], &c[2], &c[3]);
        for (int k = 0; k < 4; k++) out[k] = c[k];
        return;
    }
    case PixelType::Rgba16:
        GetPixelRgba16(x, y, im, 0, &c[0], &c[1], &c[2], &c[3]);
        for (int k = 0; k < 4; k++) out[k] = c[k];
        return;
    case PixelType::Gray8: out[0] = TiledImageGetGray8(x, y, im, 0); return;
    case PixelType::Gray16: out[0] = TiledImageGetGray16(x, y, im, 0); return;
    case PixelType::GrayFloat: out[0] = GetPixelGrayFloat(x, y, im, 0); return;
    case PixelType::RgbaFloat: {
        float f[4];
        GetPixelRgbaFloat(x, y, im, 0, &f[0], &f[1], &f[2], &f[3]);
        for (int k = 0; k < 4; k++) out[k] = f[k];
        return;
    }
    default: return;
    }
}

// The expected level-1 pixel, per the filter's definition.
void Expected(const TiledImage *im, int32_t x, int32_t y, double out[4])
{
    double sum[4] = {0, 0, 0, 0};
    for (int j = 0; j < 6; j++) {
        for (int i = 0; i < 6; i++) {
            double t[4] = {0, 0, 0, 0};
            // The taps run from 2x - 2 to 2x + 3, so the two middle columns of weights fall on
            // source pixels 2x and 2x + 1. For x = 0 that is -2 to 3, and two columns depend on
            // the edge rule.
            Tap(im, 2 * x - 2 + i, 2 * y - 2 + j, t);
            for (int k = 0; k < 4; k++) sum[k] += (double)kWeights[j][i] * t[k];
        }
    }
    // The weights add up to 2 * (10 + 162 + 648) = 1640. A uniform 200 sums to 328000 and divides
    // back to exactly 200. Integer types are floored before the cap, while float types keep their
    // fraction and are limited to 0 .. 65535.
    for (int k = 0; k < 4; k++) {
        double v;
        switch (im->pixelType) {
        case PixelType::Rgba8:
        case PixelType::Gray8: v = std::min(std::floor(sum[k] / 1640.0), 255.0); break;
        case PixelType::Rgba16:
        case PixelType::Gray16: v = std::min(std::floor(sum[k] / 1640.0), 32768.0); break;
        default: v = std::min(std::max(sum[k] / 1640.0, 0.0), 65535.0); break;
        }
        out[k] = v;
    }
}

// Brings the built pixel into the same units as Expected. GetPixelFloat returns integer types
// scaled to unit range, so dividing by scaleToUnit and rounding recovers the stored integer, which
// allows an exact comparison. Gray types fill out[0] only, so a caller may compare no more than
// the image's channels.
void Level1(const TiledImage *im, int32_t x, int32_t y, double out[4])
{
    switch (im->pixelType) {
    case PixelType::Gray8: out[0] = TiledImageGetGray8(x, y, im, 1); return;
    case PixelType::Gray16: out[0] = TiledImageGetGray16(x, y, im, 1); return;
    case PixelType::GrayFloat: out[0] = GetPixelGrayFloat(x, y, im, 1); return;
    default: {
        float f[4];
        GetPixelFloat(x, y, im, 1, f);
        for (int k = 0; k < 4; k++)
            out[k] =
                im->pixelType == PixelType::RgbaFloat ? f[k] : std::round(f[k] / im->scaleToUnit);
        return;
    }
    }
}

// The fixed seed makes a failure repeatable. Both the integer and the float values are drawn for
// each pixel whatever its type, so the sequence advances equally for all types. `top` is the
// largest integer drawn and is ignored for float images.
void FillRandom(TiledImage *im, uint32_t seed, int32_t top)
{
    std::mt19937 rng(seed);
    for (int y = 0; y < im->levelHeight[0]; y++) {
        for (int x = 0; x < im->levelWidth[0]; x++) {
            int32_t c[4];
            for (int k = 0; k < 4; k++) c[k] = (int32_t)(rng() % (uint32_t)(top + 1));
            float f[4];
            for (int k = 0; k < 4; k++) f[k] = (float)(rng() % 100000) / 50000.0f; // 0 .. 2
            switch (im->pixelType) {
            case PixelType::GrayFloat: TiledImagePutFloatGray(x, y, im, 0, f[0]); break;
            case PixelType::RgbaFloat:
                TiledImagePutRgbaFloat(x, y, im, 0, f[0], f[1], f[2], f[3]);
                break;
            default: PutPixelInts(x, y, im, 0, c[0], c[1], c[2], c[3]); break;
            }
        }
    }
}

// `top` bounds the random integers. Above 32768 it makes the 16-bit cap take effect: values spread
// over 0 .. 65535 average near 32767, so many sums land on either side of it.
struct LevelCase {
    PixelType type;
    PixelWrapMode wrap;
    int32_t width, height, top;
};

TEST(MipLevelFilter, MatchesTheDirectSumForEveryType)
{
    const LevelCase cases[] = {
        {PixelType::Rgba8, PixelWrapClamp, 513, 257, 255},
        {PixelType::Rgba8, PixelWrapX, 1000, 700, 255},
        {PixelType::Rgba8, PixelWrapBoth, 513, 257, 255},
        {PixelType::Rgba16, PixelWrapX, 1000, 700, 32768},
        {PixelType::Rgba16, PixelWrapClamp, 513, 257, 65535},
        {PixelType::Gray8, PixelWrapClamp, 513, 257, 255},
        {PixelType::Gray16, PixelWrapClamp, 1000, 700, 65535},
        {PixelType::GrayFloat, PixelWrapClamp, 513, 257, 0},
        {PixelType::RgbaFloat, PixelWrapX, 1000, 700, 0},
    };
    for (const LevelCase &c : cases) {
        ImageHolder h;
        ASSERT_TRUE(CreateTiledImage(&h.image, c.width, c.height, c.type, c.wrap));
        // The seed comes from width and type, so the two 513-wide Rgba8 cases get identical pixels
        // and differ only in how they wrap.
        FillRandom(&h.image, (uint32_t)c.width + (uint32_t)c.type, c.top);
        // Built in job-sized pieces, as the pool cuts it.
        int32_t w1 = h.image.levelWidth[1], h1 = h.image.levelHeight[1];
        // The rectangles are given as top, left, bottom, right. The last piece in a row or column
        // may reach past the level, and the builder has to stop at the level's edge.
        for (int32_t y = 0; y < h1; y += 256)
            for (int32_t x = 0; x < w1; x += 256)
                BuildMipLevel(&h.image, 0, IntRect{y, x, y + 256, x + 256});
        int channels = h.image.channels;
        int bad = 0;
        for (int32_t y = 0; y < h1; y++) {
            for (int32_t x = 0; x < w1; x++) {
                double want[4], got[4];
                Expected(&h.image, x, y, want);
                Level1(&h.image, x, y, got);
                for (int k = 0; k < channels; k++) {
                    // Integer types must match exactly. Float types get a relative tolerance,
                    // because the reference sums in double; the max with 1 keeps it from shrinking
                    // to nothing for values near zero.
                    double tol = (c.type == PixelType::RgbaFloat || c.type == PixelType::GrayFloat)
                                     ? 2e-6 * std::max(1.0, want[k])
                                     : 0.0;
                    // The right side of && runs only for a mismatch, so `bad` counts all of them
                    // while just the first five are printed.
                    if (std::fabs(got[k] - want[k]) > tol && bad++ < 5)
                        ADD_FAILURE()
                            << "type " << (int)c.type << " wrap " << c.wrap << " at " << x << ","
                            << y << " ch " << k << ": " << got[k] << " vs " << want[k];
                }
            }
        }
        EXPECT_EQ(bad, 0);
    }
}

// A uniform level builds the same value on every coarser level: the
// divisor is the weights' own sum, so no level drifts brighter than the one
// below (integer types truncate, 16-bit white stays 32768).
TEST(MipLevelFilter, UniformImagesKeepTheirValueOnEveryLevel)
{
    struct Case {
        PixelType type;
        float value;
    };
    const Case cases[] = {
        {PixelType::Rgba8, 100},    {PixelType::Rgba8, 200},      {PixelType::Rgba8, 255},
        {PixelType::Rgba8, 10},     {PixelType::Gray8, 200},      {PixelType::Gray16, 20000},
        {PixelType::Rgba16, 32768}, {PixelType::RgbaFloat, 0.5f},
    };
    for (const Case &c : cases) {
        ImageHolder h;
        ASSERT_TRUE(CreateTiledImage(&h.image, 600, 300, c.type, PixelWrapX));
        for (int y = 0; y < 300; y++)
            for (int x = 0; x < 600; x++) {
                if (c.type == PixelType::RgbaFloat)
                    TiledImagePutRgbaFloat(x, y, &h.image, 0, c.value, c.value, c.value, c.value);
                else
                    PutPixelInts(x, y, &h.image, 0, (int32_t)c.value, (int32_t)c.value,
                                 (int32_t)c.value, (int32_t)c.value);
            }
        BuildImagePyramid(&h.image);
        // Checking every level exposes small losses that add up. With a divisor of 1641, a value
        // of 100 would give 164000 / 1641 = 99.9, stored as 99, and would sink further on each
        // level.
        for (int32_t level = 1; level <= h.image.lastLevel; level++) {
            int32_t ch[4];
            // The middle pixel exists on every level: on a level one pixel wide, 1 / 2 gives index
            // 0.
            GetPixelChannels(h.image.levelWidth[level] / 2, h.image.levelHeight[level] / 2,
                             &h.image, level, &ch[0], &ch[1], &ch[2], &ch[3]);
            float got;
            // For a float image the channel integers carry the float's bit pattern, so the bits
            // are copied; a numeric cast would turn them into a huge number.
            if (c.type == PixelType::RgbaFloat)
                std::memcpy(&got, &ch[0], 4);
            else
                got = (float)ch[0];
            EXPECT_EQ(got, c.value) << (int)c.type << " " << c.value << " level " << level;
        }
    }
}

TEST(MipLevelFilter, WrapModeTwoMixesRightColumnsOnlyForRgba8)
{
    for (PixelType type : {PixelType::Rgba8, PixelType::Rgba16, PixelType::RgbaFloat}) {
        ImageHolder h;
        ASSERT_TRUE(CreateTiledImage(&h.image, 16, 8, type, PixelWrapX));
        // Only columns 14 and 15 are white. Level-1 pixel 0 taps columns -2 to 3, so it can become
        // brighter than black only if -2 and -1 wrap to 14 and 15.
        const float white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 16; x++) PutPixelFloat(x, y, &h.image, 0, x >= 14 ? white : black);
        BuildMipLevel(&h.image, 0, IntRect{0, 0, 4, 8});
        float out[4];
        // Row 1 taps source rows 0 to 5, all inside the image, so the column rule alone decides
        // the result.
        GetPixelFloat(0, 1, &h.image, 1, out);
        if (type == PixelType::Rgba8)
            EXPECT_GT(out[0], 0.0f);
        else
            EXPECT_EQ(out[0], 0.0f) << (int)type;
    }
}

TEST(MipLevelFilter, Rgb16sUsesATwoByTwoBox)
{
    ImageHolder h;
    ASSERT_TRUE(CreateTiledImage(&h.image, 4, 4, PixelType::Rgb16s, PixelWrapClamp));
    // Four pixels are added and halved, so the stored value is twice their mean. The first field
    // sums to -13 and gives -6, where an arithmetic shift would give -7; the third reaches 65534
    // and is clamped to 32767.
    const int32_t v[4][3] = {
        {-3, 30000, 32767}, {-4, 30000, 32767}, {-5, 30000, 32767}, {-1, 30000, 32767}};
    for (int k = 0; k < 4; k++)
        TiledImagePutRgb16s(k & 1, k >> 1, &h.image, 0, v[k][0], v[k][1], v[k][2]);
    BuildMipLevel(&h.image, 0, IntRect{0, 0, 2, 2});
    int32_t a, b, c;
    TiledImageGetRgb16sFields(0, 0, &h.image, 1, &a, &b, &c);
    EXPECT_EQ(a, -13 / 2); // truncated toward zero
    EXPECT_EQ(b, 32767);   // 120000 / 2 clamped
    EXPECT_EQ(c, 32767);
}

TEST(MipLevelFilter, FloatFilterTapsPixelCentresAndWrapsWithTheEdgeMode)
{
    ImageHolder h;
    ASSERT_TRUE(CreateTiledImage(&h.image, 64, 32, PixelType::RgbaFloat, PixelWrapClamp));
    FillRandom(&h.image, 3, 0);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 64; x++) {
            float c[4];
            GetPixelFloat(x, y, &h.image, 0, c);
            TiledImagePutRgbaFloat(x, y, &h.image, 0, c[0], c[1], c[2], std::min(c[3], 1.0f));
        }
    BuildMipLevelFloat(&h.image, 0, IntRect{0, 0, 16, 32});
    // Level 0 is exactly twice level 1: inside, the taps are the 6 x 6 block's
    // pixel centres.
    for (int y = 2; y < 14; y += 3) {
        // These positions keep the taps inside level 0: x = 27 reaches column 57 of 64 and y = 11
        // reaches row 25 of 32, so no edge rule enters the comparison.
        for (int x = 2; x < 30; x += 5) {
            double want[4];
            Expected(&h.image, x, y, want);
            float got[4];
            GetPixelFloat(x, y, &h.image, 1, got);
            for (int k = 0; k < 3; k++) EXPECT_NEAR(got[k], want[k], 1e-5) << x << "," << y;
        }
    }
    // With u wrapped, the left column mixes in the right edge.
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 64; x++)
            TiledImagePutRgbaFloat(x, y, &h.image, 0, x >= 62 ? 1.0f : 0.0f, 0, 0, 1);
    h.image.uvEdgeMode = UvEdgeWrapU;
    // Level 1 still holds the earlier picture, so it is built again. The first two taps of pixel 0
    // sit at source positions -1.5 and -0.5, which wrap to the centres of columns 62 and 63, the
    // red ones.
    BuildMipLevelFloat(&h.image, 0, IntRect{0, 0, 16, 32});
    float left[4];
    GetPixelFloat(0, 5, &h.image, 1, left);
    EXPECT_GT(left[0], 0.0f);
    // Alpha is 1 in every source pixel, so a wrapped tap that was lost or counted as transparent
    // would pull this below 1.
    EXPECT_NEAR(left[3], 1.0f, 1e-6f);
    h.image.uvEdgeMode = UvEdgeClamp;
    BuildMipLevelFloat(&h.image, 0, IntRect{0, 0, 16, 32});
    GetPixelFloat(0, 5, &h.image, 1, left);
    // With clamping, the same two taps repeat column 0, whose red is zero, so the result is
    // exactly zero.
    EXPECT_EQ(left[0], 0.0f);
}

// The float filter straight from its definition: 32 bilinear reads at
// (x + 0.5 + (i - 2.5) / 2) / W, weighted, / 1640, clamped, stored as floats.
void ExpectedFloatFilter(const TiledImage *im, int32_t x, int32_t y, float out[4])
{
    // The arithmetic stays in float and in this order because the test using it compares for
    // equality; a sum in double or a division by 1640 could round differently.
    float w = (float)im->levelWidth[1], h = (float)im->levelHeight[1];
    float sum[4] = {0, 0, 0, 0};
    for (int j = 0; j < 6; j++)
        for (int i = 0; i < 6; i++) {
            if (kWeights[j][i] == 0) continue;
            float tap[4];
            // With w = 32, x = 2 and i = 0 the position is 1.25 / 32, which is source position 2.5
            // in a 64-wide level 0: the centre of pixel 2. With an odd source width the taps fall
            // between centres and are interpolated.
            SampleBilinearFloat(((float)x + 0.5f + ((float)i - 2.5f) / 2.0f) / w,
                                ((float)y + 0.5f + ((float)j - 2.5f) / 2.0f) / h, im, 0, tap);
            for (int k = 0; k < 4; k++) sum[k] += (float)kWeights[j][i] * tap[k];
        }
    for (int k = 0; k < 3; k++)
        out[k] = std::min(std::max(sum[k] * (1.0f / 1640.0f), 0.0f), 65535.0f);
    // Alpha is limited to 1, while colour may go up to 65535.
    out[3] = std::min(std::max(sum[3] * (1.0f / 1640.0f), 0.0f), 1.0f);
}

TEST(MipLevelFilter, FloatFilterMatchesItsDefinitionExactly)
{
    struct Case {
        PixelType type;
        int32_t mode, width, height;
    };
    const Case cases[] = {{PixelType::RgbaFloat, UvEdgePoles, 1000, 700},
                          {PixelType::RgbaFloat, UvEdgeClamp, 513, 257},
                          {PixelType::Rgba8, UvEdgeWrapU, 513, 257},
                          {PixelType::Rgba16, UvEdgePoles, 513, 257}};
    for (const Case &c : cases) {
        PixelType type = c.type;
        int32_t mode = c.mode;
        {
            // `h` holds the image under test. `ref` serves only to store the expected value and
            // read it back, so that it goes through the same quantisation as the built pixel.
            ImageHolder h, ref;
            for (ImageHolder *im : {&h, &ref})
                ASSERT_TRUE(CreateTiledImage(&im->image, c.width, c.height, type, PixelWrapX));
            // A top of 32768 keeps random Rgba16 values within the cap that the level filter uses.
            FillRandom(&h.image, 9, type == PixelType::Rgba16 ? 32768 : 255);
            h.image.uvEdgeMode = (UvEdgeMode)mode;
            int32_t w1 = h.image.levelWidth[1], h1 = h.image.levelHeight[1];
            for (int32_t y = 0; y < h1; y += 256)
                for (int32_t x = 0; x < w1; x += 256)
                    BuildMipLevelFloat(&h.image, 0, IntRect{y, x, y + 256, x + 256});
            int bad = 0;
            for (int32_t y = 0; y < h1; y++)
                for (int32_t x = 0; x < w1; x++) {
                    float want[4], got[4];
                    ExpectedFloatFilter(&h.image, x, y, want);
                    PutPixelFloat(x, y, &ref.image, 1, want); // the same rounding to the pixel type
                    GetPixelFloat(x, y, &ref.image, 1, want);
                    GetPixelFloat(x, y, &h.image, 1, got);
                    for (int k = 0; k < 4; k++)
                        if (got[k] != want[k] && bad++ < 5)
                            ADD_FAILURE() << (int)type << " mode " << mode << " at " << x << ","
                                          << y << ": " << got[k] << " vs " << want[k];
                }
            EXPECT_EQ(bad, 0);
        }
    }
}

TEST(MipLevelFilter, NothingBeyondTheLastLevel)
{
    ImageHolder h;
    // A single pixel has no coarser level, so both build calls must return without changing level
    // 0. The packed word holds the first channel in its highest byte: 1, 2, 3, 4 reads as
    // 0x01020304.
    ASSERT_TRUE(CreateTiledImage(&h.image, 1, 1, PixelType::Rgba8, PixelWrapClamp));
    PutPixelRgba8(0, 0, &h.image, 0, 1, 2, 3, 4);
    BuildMipLevel(&h.image, 0, IntRect{0, 0, 1, 1});
    BuildImagePyramid(&h.image);
    uint32_t w;
    GetPixelWordWrapped(0, 0, &h.image, 0, &w);
    EXPECT_EQ(w, 0x01020304u);
    ImageHolder empty;
    BuildImagePyramid(&empty.image); // reset, never created: a no-op
    BuildMipLevel(&empty.image, 0, IntRect{0, 0, 5, 5});
}

} // namespace
