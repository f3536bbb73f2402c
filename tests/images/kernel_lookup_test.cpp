// Kernel tables, UvEdgeMode rules and the 5 x 5-tap interpolation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "images/filtered_lookup.h"
#include "images/kernel_tables.h"
#include "images/tiled_image.h"
#include "tests/images/image_holder.h"

namespace {

// The two-lobe Lanczos function, sinc(x) * sinc(x / 2), which is zero from |x| = 2 outwards. At x
// = 0 both quotients would be 0 / 0, so the limit 1 is returned directly. At x = 0.5 it gives
// about 0.637 * 0.900 = 0.573.
long double SincProduct(long double x)
{
    if (x <= -2 || x >= 2) return 0;
    if (x == 0) return 1;
    const long double pi = 3.14159265358979323846L;
    return (std::sin(pi * x) / (pi * x)) * (std::sin(pi * x / 2) / (pi * x / 2));
}

// Recomputes the table in long double from the definition, then checks the float weights against
// it and the two integer tables for their scale and exact sums.
TEST(KernelTables, LanczosMatchesTheAveragedSincProduct)
{
    KernelTables t;
    BuildLanczosKernel(&t);
    for (int i = 0; i < 128; i++) {
        long double s[5], total = 0;
        for (int tap = 0; tap < 5; tap++) {
            s[tap] = 0;
            // A weight is the mean of 20 kernel samples taken at offsets 0, 1/21 ... 19/21 below
            // the tap's position. For phase 0, tap 0 starts at x = -2 and moves further out, so
            // its sum is 0; tap 2 covers 0 down to about -0.905. Dividing by total later makes the
            // five weights add up to 1, so the factor 1/20 can be left out here.
            for (int j = 0; j < 20; j++) s[tap] += SincProduct(i / 128.0L - 2 + tap - j / 21.0L);
            total += s[tap];
        }
        int32_t sum11 = 0, sum15 = 0;
        float sumF = 0;
        for (int tap = 0; tap < 5; tap++) {
            EXPECT_NEAR(t.weightsFloat[KernelIndex(tap, i)], (double)(s[tap] / total), 2e-6) << i;
            sum11 += t.weights11[KernelIndex(tap, i)];
            sum15 += t.weights15[KernelIndex(tap, i)];
            sumF += t.weightsFloat[KernelIndex(tap, i)];
            // Taps 0 to 3 are the float weights truncated towards zero; tap 4 is left out because
            // it has to absorb the rounding for the sum to be exactly 2048. With the rounded phase
            // 0 figures below, the first four give 0 - 96 + 1216 + 1017 = 2137, so tap 4 becomes
            // -89, where truncating -0.045 * 2048 would give -92.
            if (tap < 4) {
                EXPECT_EQ(t.weights11[KernelIndex(tap, i)],
                          (int32_t)(2048.0f * t.weightsFloat[KernelIndex(tap, i)]));
            }
        }
        EXPECT_EQ(sum11, 2048);
        EXPECT_EQ(sum15, 32768);
        EXPECT_NEAR(sumF, 1.0f, 1e-6f);
    }
    // Fixed figures that do not depend on SincProduct, so a mistake shared by the formula and the
    // table would still show. The offsets average about 0.45 of a pixel, which is why taps 2 and 3
    // are nearly equal at phase 0 and tap 2 dominates at phase 64.
    const float phase0[5] = {0.0f, -0.047f, 0.594f, 0.497f, -0.045f};
    const float phase64[5] = {-0.014f, 0.116f, 0.849f, 0.056f, -0.008f};
    for (int tap = 0; tap < 5; tap++) {
        EXPECT_NEAR(t.weightsFloat[KernelIndex(tap, 0)], phase0[tap], 0.0015f) << tap;
        EXPECT_NEAR(t.weightsFloat[KernelIndex(tap, 64)], phase64[tap], 0.0015f) << tap;
    }
}

TEST(KernelTables, GaussianValuesAndKinds)
{
    ImageHolder h;
    BuildKernelTables(&h.image, KernelGaussian);
    // A reference to the image's live tables, so a later BuildKernelTables call on the same image
    // changes what t shows.
    const KernelTables &t = h.image.kernels;
    const float phase0[5] = {0.0f, 0.002f, 0.498f, 0.498f, 0.002f};
    const float phase64[5] = {0.0f, 0.0555f, 0.889f, 0.0555f, 0.0f};
    for (int tap = 0; tap < 5; tap++) {
        EXPECT_NEAR(t.weightsFloat[KernelIndex(tap, 0)], phase0[tap], 0.0006f);
        EXPECT_NEAR(t.weightsFloat[KernelIndex(tap, 64)], phase64[tap], 0.0006f);
    }
    EXPECT_EQ(t.weightsFloat[KernelIndex(0, 0)], 0.0f); // |x| >= 2
    for (int i = 0; i < 128; i++) {
        int32_t s = 0;
        for (int tap = 0; tap < 5; tap++) s += t.weights15[KernelIndex(tap, i)];
        EXPECT_EQ(s, 32768);
    }
    // A separate copy is needed here: comparing through t would compare the table with itself.
    KernelTables before = h.image.kernels;
    BuildKernelTables(&h.image, 7); // unknown kind: unchanged
    EXPECT_EQ(before.weights11[KernelIndex(1, 0)], h.image.kernels.weights11[KernelIndex(1, 0)]);
    BuildKernelTables(&h.image, KernelLanczos2);
    // The sign tells the kernels apart: at phase 0, tap 1 is about -0.047 for Lanczos and +0.002
    // for the Gaussian.
    EXPECT_LT(h.image.kernels.weightsFloat[KernelIndex(1, 0)], 0.0f);
}

// Each row gives a mode, an input point and level, and the expected point, level and return value.
// The function works in place on u, v and level.
TEST(UvEdgeModes, EachModeMovesOutsidePoints)
{
    struct Case {
        int32_t mode;
        float u, v, level;
        float eu, ev, elevel;
        // Mode 1 reports an outside point through this value and leaves the coordinates alone; the
        // other rows expect 0.
        int32_t result;
    };
    // In mode 7 an odd number of crossings in v mirrors v and turns u into 0.5 - u: v = 1.3
    // becomes 2 - 1.3 = 0.7 and u = 0.1 becomes 0.4. Mode 2 clamps the point and moves the level
    // towards the last one by the overshoot: u = 1.5 from level 2 gives 2 + 0.5 * (10 - 2) = 6.
    const Case cases[] = {
        {7, 0.1f, -0.2f, 0, 0.4f, 0.2f, 0, 0},
        {7, 0.1f, 1.3f, 0, 0.4f, 0.7f, 0, 0},
        {7, 1.25f, 0.5f, 0, 0.25f, 0.5f, 0, 0},
        {7, 0.3f, 2.25f, 0, 0.3f, 0.25f, 0, 0}, // two crossings: no mirror
        {4, -0.25f, 1.5f, 0, 0.75f, 1.0f, 0, 0},
        {4, -1.0f, 0.5f, 0, 1.0f, 0.5f, 0, 0}, // wrap(-1) = 1
        {5, 1.0f, 1.0f, 0, 0.0f, 0.0f, 0, 0},  // v = 1 is outside; then wrap(1) = 0
        {6, -0.5f, -0.25f, 0, 0.5f, 0.75f, 0, 0},
        {3, 1.5f, -2.0f, 0, 1.0f, 0.0f, 0, 0},
        {1, 0.5f, 1.0f, 0, 0.5f, 1.0f, 0, 1},
        {1, 0.5f, 0.5f, 0, 0.5f, 0.5f, 0, 0},
        {2, 1.5f, 0.5f, 2, 1.0f, 0.5f, 6, 0},
        {2, 3.0f, 0.5f, 2, 1.0f, 0.5f, 10, 0},  // overshoot at most 1
        {9, 5.0f, -3.0f, 0, 5.0f, -3.0f, 0, 0}, // unknown mode: unchanged
        {7, 0.75f, 0.5f, 0, 0.75f, 0.5f, 0, 0}, // inside: unchanged
    };
    ImageHolder h;
    ASSERT_TRUE(CreateTiledImage(&h.image, 1024, 1024, PixelType::Rgba8, PixelWrapClamp));
    // The level results of the mode 2 rows are worked out for a last level of 10, so the test
    // stops if the image has another.
    ASSERT_EQ(h.image.lastLevel, 10);
    for (const Case &c : cases) {
        // Fresh copies, because the call overwrites its arguments and the messages below still
        // need the inputs.
        float u = c.u, v = c.v, level = c.level;
        EXPECT_EQ(ApplyUvEdgeMode(&u, &v, &level, c.mode, &h.image), c.result) << c.mode;
        EXPECT_NEAR(u, c.eu, 1e-6f) << c.mode << " " << c.u << "," << c.v;
        EXPECT_NEAR(v, c.ev, 1e-6f) << c.mode << " " << c.u << "," << c.v;
        EXPECT_NEAR(level, c.elevel, 1e-5f) << c.mode;
    }
}

// The lookup paths this processor has, and a guard that restores the
// fastest when a test ends.
std::vector<KernelLookupPath> AvailablePaths()
{
    std::vector<KernelLookupPath> paths;
    // SetKernelLookupPath returns whether the path can be used, and a successful probe also
    // selects it. That is why the fastest path is set again before returning.
    for (KernelLookupPath p :
         {KernelLookupPath::Scalar, KernelLookupPath::Sse41, KernelLookupPath::Avx2})
        if (SetKernelLookupPath(p)) paths.push_back(p);
    SetKernelLookupPath(KernelLookupPath::Fastest);
    return paths;
}

struct FastestPathAfterwards {
    // Being a destructor, this also runs when a failed ASSERT returns early from the test, so the
    // forced path does not leak into later tests.
    ~FastestPathAfterwards() { SetKernelLookupPath(KernelLookupPath::Fastest); }
};

// Reference interpolation: weights from the image's tables, pixels through
// the accessors, integer sums in 64 bits; the pixel is floor(x + 0.5).
void ReferenceRgba8(const TiledImage *im, float x, float y, float out[4], bool wrapColumns)
{
    // Adding 0.5 and taking the floor picks the middle column of the five; the fraction picks one
    // of 128 phases. For x = 100.3, fx is 100.8, so gx = 100 and px = 102. For x = -0.7, fx is
    // -0.2, so gx = -1 and the fraction is 0.8, again phase 102; a plain cast would truncate to
    // column 0 and give a negative phase.
    float fx = x + 0.5f, fy = y + 0.5f;
    int32_t gx = (int32_t)std::floor(fx), gy = (int32_t)std::floor(fy);
    // The cap matters when fx lies a hair below a whole number: the fraction can then round to
    // 1.0f, which would give phase 128, one past the table.
    int32_t px = std::min(127, (int32_t)((fx - std::floor(fx)) * 128.0f));
    int32_t py = std::min(127, (int32_t)((fy - std::floor(fy)) * 128.0f));
    int32_t w = im->levelWidth[0];
    int64_t total[4] = {0, 0, 0, 0};
    for (int r = 0; r < 5; r++) {
        for (int c = 0; c < 5; c++) {
            int32_t col = gx - 2 + c;
            // The remainder of a negative number is negative in C++, hence the added w: with w =
            // 64, column -1 gives -1 + 64 = 63.
            if (wrapColumns) col = ((col % w) + w) % w;
            int32_t ch[4];
            GetPixelRgba8(col, gy - 2 + r, im, 0, &ch[0], &ch[1], &ch[2], &ch[3]);
            // The taps run against the columns. Column gx - 2 lies 2 + fraction to the left of fx,
            // which is the kernel argument of tap 4, so pixel c takes tap 4 - c. The same holds
            // for rows.
            int64_t wgt = (int64_t)im->kernels.weights11[KernelIndex(4 - r, py)] *
                          im->kernels.weights11[KernelIndex(4 - c, px)];
            for (int k = 0; k < 4; k++) total[k] += wgt * ch[k];
        }
    }
    // The scale is 2048 * 2048 = 4194304, one factor 2048 for each direction.
    for (int k = 0; k < 4; k++) out[k] = (float)total[k] * (1.0f / 4194304.0f);
}

TEST(KernelLookup, FastAndSlowPathsAgreeAcrossTileEdges)
{
    ImageHolder h;
    ASSERT_TRUE(CreateTiledImage(&h.image, 1100, 600, PixelType::Rgba8, PixelWrapClamp));
    // The fixed seed makes a failure repeatable. The order in which a compiler evaluates the four
    // rng() arguments is unspecified, so channel values may differ between builds; this does no
    // harm, as the reference reads the stored pixels.
    std::mt19937 rng(7);
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 1100; x++)
            PutPixelRgba8(x, y, &h.image, 0, rng() & 255, rng() & 255, rng() & 255, rng() & 255);
    // Points inside tiles, straddling the tile edges at 512 and 1024, near the
    // border, and left of or above pixel 0 (where the phase must stay 0..127).
    const float xs[] = {100.3f, 509.6f, 510.2f, 511.5f, 512.9f, 1023.4f,
                        3.2f,   1.0f,   -0.7f,  -1.9f,  1098.8f};
    const float ys[] = {200.1f, 510.7f, 511.0f, 513.5f, 2.5f, -0.8f, 598.6f};
    FastestPathAfterwards restore;
    for (KernelLookupPath path : AvailablePaths()) {
        SetKernelLookupPath(path);
        for (float x : xs) {
            for (float y : ys) {
                float got[4], want[4];
                LanczosSampleRgba8(&h.image, 0, x, y, &got[0], &got[1], &got[2], &got[3]);
                ReferenceRgba8(&h.image, x, y, want, false);
                // Exact equality can be asked for because the sums are integers, with rounding
                // left to the final conversion to float.
                for (int k = 0; k < 4; k++)
                    EXPECT_EQ(got[k], want[k]) << x << "," << y << " path " << (int)path;
            }
        }
    }
}

// The 16-bit and float interpolations by their definitions: per row the sum
// of column weight x pixel (16-bit: divided by 32768, truncating), then the
// row weights; pixels through the clamped accessors.
void ReferenceWide(const TiledImage *im, float x, float y, float out[4])
{
    // Same split into column and phase as in ReferenceRgba8. The difference is that rows are
    // finished one at a time, because the 16-bit path truncates after each row and the float path
    // depends on the order of its additions.
    float fx = x + 0.5f, fy = y + 0.5f;
    int32_t gx = (int32_t)std::floor(fx), gy = (int32_t)std::floor(fy);
    int32_t px = std::min(127, (int32_t)((fx - std::floor(fx)) * 128.0f));
    int32_t py = std::min(127, (int32_t)((fy - std::floor(fy)) * 128.0f));
    bool wide = im->pixelType == PixelType::Rgba16;
    int64_t itotal[4] = {0, 0, 0, 0};
    float ftotal[4] = {0, 0, 0, 0};
    for (int r = 0; r < 5; r++) {
        // 64 bits are needed: at phase 0 the two large Lanczos taps add up to about 1.091 * 32768,
        // and with pixels of 65535 that is near 2.34e9, beyond a signed 32-bit integer.
        int64_t irow[4] = {0, 0, 0, 0};
        float frow[4] = {0, 0, 0, 0};
        for (int c = 0; c < 5; c++) {
            if (wide) {
                int32_t ch[4];
                GetPixelRgba16(gx - 2 + c, gy - 2 + r, im, 0, &ch[0], &ch[1], &ch[2], &ch[3]);
                for (int k = 0; k < 4; k++)
                    irow[k] += (int64_t)im->kernels.weights15[KernelIndex(4 - c, px)] * ch[k];
            } else {
                float ch[4];
                GetPixelRgbaFloat(gx - 2 + c, gy - 2 + r, im, 0, &ch[0], &ch[1], &ch[2], &ch[3]);
                for (int k = 0; k < 4; k++)
                    frow[k] += im->kernels.weightsFloat[KernelIndex(4 - c, px)] * ch[k];
            }
        }
        for (int k = 0; k < 4; k++) {
            // Division truncates towards zero, which an arithmetic shift does not: a row sum of
            // -40000 gives -1 here, while shifting right by 15 would give -2. A vector version
            // that shifts has to correct negative rows to match.
            itotal[k] += (int64_t)im->kernels.weights15[KernelIndex(4 - r, py)] * (irow[k] / 32768);
            ftotal[k] += im->kernels.weightsFloat[KernelIndex(4 - r, py)] * frow[k];
        }
    }
    // The column scale was already divided out row by row, so one factor of 32768 remains for
    // 16-bit pixels. Float weights add up to about 1 and need none.
    for (int k = 0; k < 4; k++) out[k] = wide ? (float)itotal[k] * (1.0f / 32768.0f) : ftotal[k];
}

TEST(KernelLookup, SixteenBitAndFloatPathsMatchTheirDefinitions)
{
    for (PixelType type : {PixelType::Rgba16, PixelType::RgbaFloat}) {
        ImageHolder h;
        ASSERT_TRUE(CreateTiledImage(&h.image, 1100, 600, type, PixelWrapClamp));
        std::mt19937 rng(8);
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 1100; x++) {
                // The 16-bit image has two channels over the full 0..65535 and two over 0..32768.
                // The first float channel reaches 999 / 250 = 3.996, so values above 1 are covered
                // too.
                if (type == PixelType::Rgba16)
                    TiledImagePutRgba16(x, y, &h.image, 0, rng() & 0xFFFF, rng() & 0xFFFF,
                                        rng() % 32769, rng() % 32769);
                else
                    TiledImagePutRgbaFloat(x, y, &h.image, 0, (rng() % 1000) / 250.0f,
                                           (rng() % 1000) / 999.0f, 0.5f, 1.0f);
            }
        FastestPathAfterwards restore;
        for (KernelLookupPath path : AvailablePaths()) {
            SetKernelLookupPath(path);
            for (float x : {100.3f, 509.6f, 512.9f, 1023.4f, -0.7f, 1098.8f}) {
                for (float y : {200.1f, 510.7f, 513.5f, -0.8f, 598.6f}) {
                    float got[4], want[4];
                    if (type == PixelType::Rgba16)
                        LanczosSampleRgba16(&h.image, 0, x, y, &got[0], &got[1], &got[2], &got[3]);
                    else
                        LanczosSampleRgbaFloat(&h.image, 0, x, y, &got[0], &got[1], &got[2],
                                               &got[3]);
                    ReferenceWide(&h.image, x, y, want);
                    // For float pixels, equality holds only while a path multiplies and adds in
                    // the same order as ReferenceWide, since float addition is not associative.
                    for (int k = 0; k < 4; k++)
                        EXPECT_EQ(got[k], want[k])
                            << (int)type << " " << x << "," << y << " path " << (int)path;
                }
            }
        }
    }
}

// Every vector path against the scalar one, bit for bit, for each RGBA type
// and wrap mode: random and two-valued (0 / full scale: rows whose true sum
// is negative) pixels, both kernels, a table too wide for the vector
// integer sums, a level narrower than the kernel, and positions inside,
// across tile edges, near and beyond the borders.
TEST(KernelLookup, EveryPathGivesTheScalarResultBitForBit)
{
    struct Case {
        PixelType type;
        PixelWrapMode wrap;
        int32_t width, height;
        // Picks between pixels drawn from 0 and full scale alone and pixels spread over the whole
        // range.
        bool twoValued;
        int32_t kernel; // KernelKind, or -1 for wide lobes in every other phase
    };
    const Case cases[] = {
        {PixelType::Rgba8, PixelWrapClamp, 1100, 600, false, KernelLanczos2},
        {PixelType::Rgba8, PixelWrapX, 1100, 600, true, KernelLanczos2},
        {PixelType::Rgba8, PixelWrapBoth, 1030, 520, false, KernelGaussian},
        {PixelType::Rgba8, PixelWrapBoth, 3, 2, false, KernelLanczos2},
        {PixelType::Rgba16, PixelWrapClamp, 1100, 600, false, KernelLanczos2},
        {PixelType::Rgba16, PixelWrapX, 1100, 600, true, KernelLanczos2},
        {PixelType::Rgba16, PixelWrapClamp, 1030, 520, true, KernelGaussian},
        {PixelType::Rgba16, PixelWrapClamp, 600, 530, true, -1},
        {PixelType::Rgba16, PixelWrapClamp, 3, 2, false, KernelLanczos2},
        {PixelType::RgbaFloat, PixelWrapClamp, 1100, 600, false, KernelLanczos2},
        {PixelType::RgbaFloat, PixelWrapX, 1030, 520, false, KernelGaussian},
        {PixelType::RgbaFloat, PixelWrapClamp, 3, 2, false, KernelLanczos2},
    };
    // Has to come before the loop: probing the paths changes the selected one.
    std::vector<KernelLookupPath> paths = AvailablePaths();
    FastestPathAfterwards restore;
    for (const Case &c : cases) {
        ImageHolder h;
        ASSERT_TRUE(CreateTiledImage(&h.image, c.width, c.height, c.type, c.wrap));
        if (c.kernel >= 0) {
            BuildKernelTables(&h.image, c.kernel);
        } else {
            // The entry 35000 does not fit a signed 16-bit integer. The positive entries add up to
            // 55768, so a row of full-scale pixels under them reaches about 3.65e9, past 32 bits
            // signed.
            const int32_t wide[5] = {-9000, 4000, 35000, 16768, -14000}; // sums to 32768
            // Odd phases keep the weights the image already had, so lookups meet wide and ordinary
            // phases mixed between x and y.
            for (int i = 0; i < 128; i += 2)
                for (int t = 0; t < 5; t++) h.image.kernels.weights15[KernelIndex(t, i)] = wide[t];
        }
        std::mt19937 rng(11);
        for (int y = 0; y < c.height; y++) {
            for (int x = 0; x < c.width; x++) {
                uint32_t v[4];
                // One draw serves the three types: masking with 255 turns 0xFFFF into 255 for
                // 8-bit pixels, and the float branch rescales it to about -1..6.28 in the first
                // channel and to zero or negative values in the third.
                for (uint32_t &k : v) k = c.twoValued ? (rng() & 1) * 0xFFFF : rng() & 0xFFFF;
                if (c.type == PixelType::Rgba8)
                    PutPixelRgba8(x, y, &h.image, 0, v[0] & 255, v[1] & 255, v[2] & 255,
                                  v[3] & 255);
                else if (c.type == PixelType::Rgba16)
                    TiledImagePutRgba16(x, y, &h.image, 0, v[0], v[1], v[2], v[3]);
                else
                    TiledImagePutRgbaFloat(x, y, &h.image, 0, (float)v[0] / 9000.0f - 1.0f,
                                           (float)v[1] / 65535.0f, -(float)v[2], 1.0f);
            }
        }
        std::vector<std::pair<float, float>> points;
        // The range goes 4 pixels past the borders, enough for the five columns or rows around a
        // point to lie wholly outside the level.
        std::uniform_real_distribution<float> ux(-4.0f, (float)c.width + 4.0f),
            uy(-4.0f, (float)c.height + 4.0f);
        for (int i = 0; i < 3000; i++) points.push_back({ux(rng), uy(rng)});
        // Chosen around the tile edge at 512: x = 509.3 reads columns 507 to 511, just inside one
        // tile, while 510.6 reads 509 to 513 across two. The y of 3.0e9 is beyond what a 32-bit
        // integer holds, so a path must limit the position before or while converting it.
        for (float x : {509.3f, 510.6f, 511.9f, 513.2f, 1.4f, -2.6f, (float)c.width - 1.2f})
            for (float y : {508.8f, 511.5f, 514.1f, 0.3f, -1.7f, (float)c.height - 0.6f, 3.0e9f})
                points.push_back({x, y});
        for (const auto &[x, y] : points) {
            float want[4];
            // The scalar result is taken afresh for each point and serves as the standard for the
            // paths tried below.
            SetKernelLookupPath(KernelLookupPath::Scalar);
            float *o = want;
            auto lookup = [&](float out[4]) {
                if (c.type == PixelType::Rgba8)
                    LanczosSampleRgba8(&h.image, 0, x, y, &out[0], &out[1], &out[2], &out[3]);
                else if (c.type == PixelType::Rgba16)
                    LanczosSampleRgba16(&h.image, 0, x, y, &out[0], &out[1], &out[2], &out[3]);
                else
                    LanczosSampleRgbaFloat(&h.image, 0, x, y, &out[0], &out[1], &out[2], &out[3]);
            };
            lookup(o);
            for (KernelLookupPath path : paths) {
                SetKernelLookupPath(path);
                float got[4];
                lookup(got);
                // memcmp compares bits, so 0.0 and -0.0 count as different, which == would let
                // pass. ASSERT stops at the first mismatch rather than reporting thousands of
                // points.
                ASSERT_EQ(std::memcmp(got, want, sizeof got), 0)
                    << "type " << (int)c.type << " wrap " << c.wrap << " " << c.width << "x"
                    << c.height << " at " << x << "," << y << " path " << (int)path << ": "
                    << got[0] << " " << got[1] << " " << got[2] << " " << got[3] << " vs "
                    << want[0] << " " << want[1] << " " << want[2] << " " << want[3];
            }
        }
    }
}

TEST(KernelLookup, WrapModeTwoMixesTheFarColumns)
{
    ImageHolder h;
    ASSERT_TRUE(CreateTiledImage(&h.image, 64, 16, PixelType::Rgba8, PixelWrapX));
    // Bright pixels sit in the last two columns only. At x = 0.2 the lookup is centred on column 0
    // and reads columns -2 to 2, which wrap to 62, 63, 0, 1 and 2, so red can come from nowhere
    // but the far side.
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 64; x++) PutPixelRgba8(x, y, &h.image, 0, x >= 62 ? 255 : 0, 0, 0, 255);
    float r, g, b, a;
    LanczosSampleRgba8(&h.image, 0, 0.2f, 8.0f, &r, &g, &b, &a);
    float want[4];
    ReferenceRgba8(&h.image, 0.2f, 8.0f, want, true);
    EXPECT_EQ(r, want[0]);
    // Rules out a match of two zeros, which would pass even if no column had wrapped.
    EXPECT_NE(r, 0.0f);
    // Changing the mode on the finished image is enough here; pixels and kernel tables stay as
    // they are.
    h.image.pixelWrapMode = PixelWrapClamp;
    LanczosSampleRgba8(&h.image, 0, 0.2f, 8.0f, &r, &g, &b, &a);
    EXPECT_EQ(r, 0.0f); // column 0 repeated
}

TEST(KernelLookup, UniformImagesInterpolateExactlyForEveryType)
{
    // The integer weights of every phase sum exactly, so a uniform image gives
    // back its value at any position, including outside the level.
    const float positions[][2] = {
        {5.3f, 7.9f}, {-0.9f, -3.0f}, {511.6f, 100.2f}, {700.0f, 599.99f}};
    ImageHolder a, b, c, d;
    ASSERT_TRUE(CreateTiledImage(&a.image, 700, 600, PixelType::Rgba8, PixelWrapClamp));
    ASSERT_TRUE(CreateTiledImage(&b.image, 700, 600, PixelType::Rgba16, PixelWrapClamp));
    ASSERT_TRUE(CreateTiledImage(&c.image, 700, 600, PixelType::Gray8, PixelWrapClamp));
    ASSERT_TRUE(CreateTiledImage(&d.image, 700, 600, PixelType::Gray16, PixelWrapClamp));
    for (int y = 0; y < 600; y++) {
        for (int x = 0; x < 700; x++) {
            PutPixelRgba8(x, y, &a.image, 0, 200, 10, 0, 255);
            // The channels cover the top of the range, its middle, the smallest step and zero.
            TiledImagePutRgba16(x, y, &b.image, 0, 65535, 32768, 1, 0);
            TiledImagePutGray8(x, y, &c.image, 0, 77);
            TiledImagePutGray16(x, y, &d.image, 0, 65535);
        }
    }
    for (const auto &p : positions) {
        float r, g, bl, al;
        LanczosSampleRgba8(&a.image, 0, p[0], p[1], &r, &g, &bl, &al);
        EXPECT_EQ(r, 200.0f);
        EXPECT_EQ(al, 255.0f);
        LanczosSampleRgba16(&b.image, 0, p[0], p[1], &r, &g, &bl, &al);
        EXPECT_EQ(r, 65535.0f); // 64-bit sums: no overflow at the top of the range
        EXPECT_EQ(g, 32768.0f);
        EXPECT_EQ(InterpolateGray8(&c.image, 0, p[0], p[1]), 77.0f);
        EXPECT_EQ(LanczosSampleGray16(&d.image, 0, p[0], p[1]), 65535.0f);
    }
    // The image is flat, so the expected value is the same whichever pixels and phase a NaN
    // position ends up with.
    float nan = std::nanf("");
    float r, g, bl, al;
    LanczosSampleRgba8(&a.image, 0, nan, nan, &r, &g, &bl, &al); // must not crash
    EXPECT_EQ(r, 200.0f);
}

TEST(KernelLookup, PositionsFarOutsideReadTheNearestEdge)
{
    // Columns 0..7 dark, 8..15 bright: a point far beyond either side reads the
    // clamped edge column, however far it lies.
    ImageHolder h;
    ASSERT_TRUE(CreateTiledImage(&h.image, 16, 8, PixelType::Rgba8, PixelWrapClamp));
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++) PutPixelRgba8(x, y, &h.image, 0, x < 8 ? 10 : 250, 0, 0, 255);
    // 3.0e9 does not fit a 32-bit integer. 2.0e8 does, but floats there are 16 apart, so adding
    // 0.5 changes nothing. 1.0e5 is an ordinary position far outside. The mirrored values test the
    // left side.
    const float xs[][2] = {{3.0e9f, 250.0f}, {2.0e8f, 250.0f}, {1.0e5f, 250.0f},
                           {-3.0e9f, 10.0f}, {-2.0e8f, 10.0f}, {-1.0e5f, 10.0f}};
    for (const auto &c : xs) {
        float r, g, b, a;
        LanczosSampleRgba8(&h.image, 0, c[0], 3.0f, &r, &g, &b, &a);
        EXPECT_EQ(r, c[1]) << c[0];
    }
}

TEST(KernelLookup, LevelBlendAndNormalisedSample)
{
    ImageHolder h;
    ASSERT_TRUE(CreateTiledImage(&h.image, 8, 8, PixelType::RgbaFloat, PixelWrapClamp));
    // Each level is filled with its own number, so the red result directly shows which levels were
    // read and how they were mixed.
    for (int l = 0; l <= h.image.lastLevel; l++)
        for (int y = 0; y < h.image.levelHeight[l]; y++)
            for (int x = 0; x < h.image.levelWidth[l]; x++)
                TiledImagePutRgbaFloat(x, y, &h.image, l, (float)l, 1, 1, 1);
    float out[4];
    // Level 1 with fraction 0.25 mixes 1 and 2 into 0.75 * 1 + 0.25 * 2 = 1.25.
    SampleTiledImageNormalised(&h.image, 1, 0.25f, 0.5f, 0.5f, out);
    EXPECT_NEAR(out[0], 1.25f, 1e-6f);
    // Beyond last - 1: read at last - 1, blended towards last.
    SampleTiledImageNormalised(&h.image, 9, 0.5f, 0.5f, 0.5f, out);
    EXPECT_NEAR(out[0], (float)h.image.lastLevel - 0.5f, 1e-6f);
    // The last level with no fraction is the last level, not the one above.
    SampleTiledImageNormalised(&h.image, h.image.lastLevel, 0.0f, 0.5f, 0.5f, out);
    EXPECT_NEAR(out[0], (float)h.image.lastLevel, 1e-5f);
    ImageHolder g;
    ASSERT_TRUE(CreateTiledImage(&g.image, 4, 4, PixelType::Gray16, PixelWrapClamp));
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) TiledImagePutGray16(x, y, &g.image, 0, 16384);
    SampleTiledImageAtPixel(&g.image, 0, 0.0f, 1, 2, out);
    // A Gray16 value of 16384 comes out as 0.5, so 32768 stands for 1.0 here, not 65535. Alpha is
    // filled in as 1.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[3], 1.0f);
    // A 1 x 1 image has a single level and so no level above the last to blend from. Asking for
    // level 3 with a fraction must still return that one pixel.
    ImageHolder one;
    ASSERT_TRUE(CreateTiledImage(&one.image, 1, 1, PixelType::Rgba8, PixelWrapClamp));
    PutPixelRgba8(0, 0, &one.image, 0, 255, 0, 0, 255);
    SampleTiledImageNormalised(&one.image, 3, 0.7f, 0.5f, 0.5f, out);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
}

TEST(KernelLookup, BilinearHoldsTheEdgeAndInterpolatesInside)
{
    ImageHolder h;
    ASSERT_TRUE(CreateTiledImage(&h.image, 4, 2, PixelType::Rgba8, PixelWrapClamp));
    // Red grows by 60 per column and green by 100 per row, so the two outputs show the horizontal
    // and the vertical weights separately.
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 4; x++) PutPixelRgba8(x, y, &h.image, 0, x * 60, y * 100, 0, 255);
    float out[4];
    SampleBilinearFloat(0.25f, 0.25f, &h.image, 0, out); // centre of pixel (0.5, 0): (1.0 - 0.5) px
    EXPECT_NEAR(out[0], 30.0f / 255.0f, 1e-6f);
    // In y, 0.25 * 2 - 0.5 = 0 falls on the centre of row 0, so row 1 with its 100 adds nothing.
    EXPECT_NEAR(out[1], 0.0f, 1e-6f);
    SampleBilinearFloat(0.05f, 0.25f, &h.image, 0, out); // within half a pixel of the left edge
    // Here 0.05 * 4 - 0.5 = -0.3, left of the first pixel centre. Column 0 is held, giving 0;
    // extending the slope would give -18.
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);
}

} // namespace
