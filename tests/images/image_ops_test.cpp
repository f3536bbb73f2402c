// Whole-image operations: push-pull gap filling, copies between types and
// sizes, and the test pattern.
#include <gtest/gtest.h>

#include <cmath>

#include "images/image_ops.h"
#include "images/mip_pyramid.h"
#include "images/tiled_image.h"
#include "platform/cpu.h"
#include "tests/images/image_holder.h"

namespace {

// Checks operations on whole tiled images by planting a few known pixels, running one operation
// and reading single pixels back. Gap filling starts from images cleared here to zero colour and
// zero alpha on level 0, where alpha 0 marks a gap. The copy tests set 8-bit images against 16-bit
// ones, whose full scale is 32768, and the tests of copies between whole images run with worker
// threads allowed. ImageHolder resets and releases each image, so a failed ASSERT leaks none.
void FillTransparent(TiledImage *im)
{
    const float clear[4] = {0, 0, 0, 0};
    for (int y = 0; y < im->levelHeight[0]; y++)
        for (int x = 0; x < im->levelWidth[0]; x++) PutPixelFloat(x, y, im, 0, clear);
}

// Every pixel ends opaque red, up to the truncation of the 8-bit writes at
// each level.
TEST(PushPull, OneOpaquePixelFillsEverything)
{
    ImageHolder h;
    ASSERT_TRUE(CreateTiledImage(&h.image, 37, 21, PixelType::Rgba8, PixelWrapClamp));
    FillTransparent(&h.image);
    const float red[4] = {1, 0, 0, 1};
    // Column 0 and row 0 are even, so this pixel is carried to the coarser levels; the next test
    // shows the opposite.
    PutPixelFloat(0, 0, &h.image, 0, red);
    FillGapsPushPull(&h.image);
    for (int y = 0; y < 21; y++)
        for (int x = 0; x < 37; x++) {
            int32_t r, g, b, a;
            GetPixelRgba8(x, y, &h.image, 0, &r, &g, &b, &a);
            ASSERT_GE(r, 240) << x << "," << y;
            // Neither value can be negative, so a zero sum means that both are zero.
            ASSERT_EQ(g + b, 0);
            ASSERT_EQ(a, 255);
        }
}

// The red pixel at (1, 1) keeps its own colour but does not reach the coarser levels. A distant
// gap such as (9, 4) is therefore still made opaque, but with no red in it.
TEST(PushPull, PixelOnOddColumnAndRowIsNotCarried)
{
    ImageHolder h;
    ASSERT_TRUE(CreateTiledImage(&h.image, 16, 16, PixelType::RgbaFloat, PixelWrapClamp));
    FillTransparent(&h.image);
    const float red[4] = {1, 0, 0, 1};
    PutPixelFloat(1, 1, &h.image, 0, red);
    FillGapsPushPull(&h.image);
    float c[4];
    GetPixelFloat(1, 1, &h.image, 0, c);
    EXPECT_EQ(c[0], 1.0f);
    GetPixelFloat(9, 4, &h.image, 0, c);
    EXPECT_EQ(c[0], 0.0f);
    EXPECT_EQ(c[3], 1.0f);
    ImageHolder one;
    ASSERT_TRUE(CreateTiledImage(&one.image, 1, 1, PixelType::Rgba8, PixelWrapClamp));
    // A 1 x 1 image has no coarser level to take a colour from, so its transparent pixel must stay
    // as it is. The word read back has red in the top byte and alpha in the lowest: 1, 2, 3, 0
    // gives 0x01020300.
    PutPixelRgba8(0, 0, &one.image, 0, 1, 2, 3, 0);
    FillGapsPushPull(&one.image);
    uint32_t w;
    GetPixelWordWrapped(0, 0, &one.image, 0, &w);
    EXPECT_EQ(w, 0x01020300u);
}

TEST(ImageCopy, LevelCopyNeedsTheSameTypeAndRectCopyConverts)
{
    ImageHolder a, b, c;
    ASSERT_TRUE(CreateTiledImage(&a.image, 8, 8, PixelType::Rgba8, PixelWrapClamp));
    ASSERT_TRUE(CreateTiledImage(&b.image, 8, 8, PixelType::Rgba16, PixelWrapClamp));
    ASSERT_TRUE(CreateTiledImage(&c.image, 8, 8, PixelType::Rgba8, PixelWrapClamp));
    PutPixelRgba8(2, 3, &a.image, 0, 255, 0, 0, 255);
    // The types differ, so nothing is copied and b still reads 0 below.
    CopyTiledImageLevel(&a.image, &b.image, 0, 0);
    int32_t r, g, bl, al;
    GetPixelRgba16(2, 3, &b.image, 0, &r, &g, &bl, &al);
    EXPECT_EQ(r, 0);
    CopyTiledImageLevel(&a.image, &c.image, 0, 0);
    GetPixelRgba8(2, 3, &c.image, 0, &r, &g, &bl, &al);
    EXPECT_EQ(r, 255);
    // The order is top, left, bottom, right with the far edges excluded: {3, 2, 4, 3} is the
    // single pixel at x = 2, y = 3, which lands at (5, 6).
    CopyTiledImageRect(&a.image, IntRect{3, 2, 4, 3}, &b.image, 5, 6, 0);
    GetPixelRgba16(5, 6, &b.image, 0, &r, &g, &bl, &al);
    EXPECT_EQ(r, 32768);
    EXPECT_EQ(al, 32768);
}

TEST(ImageCopyThreaded, CopyBetweenSizesSamplesTheRatioLevel)
{
    // Sets three processors whatever the machine has. The setting outlives the test, so the last
    // line puts it back to 0.
    PlatformSetProcessorCountOverride(3);
    ImageHolder src, dst;
    ASSERT_TRUE(CreateTiledImage(&src.image, 1000, 1000, PixelType::RgbaFloat, PixelWrapClamp));
    ASSERT_TRUE(CreateTiledImage(&dst.image, 128, 128, PixelType::RgbaFloat, PixelWrapClamp));
    // Every level holds its own index, so the result shows the level blend.
    for (int l = 0; l <= src.image.lastLevel; l++)
        for (int y = 0; y < src.image.levelHeight[l]; y++)
            for (int x = 0; x < src.image.levelWidth[l]; x++)
                TiledImagePutRgbaFloat(x, y, &src.image, l, (float)l, 0, 0, 1);
    CopyTiledImage(&src.image, &dst.image);
    float c[4];
    GetPixelFloat(64, 64, &dst.image, 0, c);
    // log2(1000 / 128) - 0.5 = 2.47: levels 2 and 3 blended 0.47.
    EXPECT_NEAR(c[0], 2.0f + (float)(std::log2(1000.0 / 128.0) - 0.5 - 2.0), 1e-4f);
    // The destination's pyramid was rebuilt.
    GetPixelFloat(0, 0, &dst.image, dst.image.lastLevel, c);
    // Level 0 is about 2.47 throughout, so the smallest level must be too; one not rebuilt would
    // not hold the new values.
    EXPECT_GT(c[0], 2.0f);
    PlatformSetProcessorCountOverride(0);
}

TEST(ImageCopyThreaded, SameSizeOfAnotherTypeIsConverted)
{
    ImageHolder src, dst;
    ASSERT_TRUE(CreateTiledImage(&src.image, 8, 8, PixelType::Rgba8, PixelWrapClamp));
    ASSERT_TRUE(CreateTiledImage(&dst.image, 8, 8, PixelType::Rgba16, PixelWrapClamp));
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) PutPixelRgba8(x, y, &src.image, 0, 255, 0, 0, 255);
    CopyTiledImage(&src.image, &dst.image);
    int32_t r, g, b, a;
    GetPixelRgba16(3, 4, &dst.image, 0, &r, &g, &b, &a);
    // Full scale maps to full scale, 255 to 32768, and is not a plain multiplication by 128, which
    // would give 32640.
    EXPECT_EQ(r, 32768);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(a, 32768);
}

TEST(ImageTestPattern, XorPatternPerType)
{
    ImageHolder a, f, g;
    ASSERT_TRUE(CreateTiledImage(&a.image, 300, 3, PixelType::Rgba16, PixelWrapClamp));
    ASSERT_TRUE(CreateTiledImage(&f.image, 300, 3, PixelType::RgbaFloat, PixelWrapClamp));
    ASSERT_TRUE(CreateTiledImage(&g.image, 300, 3, PixelType::Gray8, PixelWrapClamp));
    FillTestPattern(&a.image);
    FillTestPattern(&f.image);
    FillTestPattern(&g.image);
    int32_t r, gg, b, al;
    // t is x ^ y, and x = 257 lies beyond 255 to show the wrap: red 259 & 255 = 3, stored as 384;
    // green 344 & 255 = 88; blue 173.
    GetPixelRgba16(257, 2, &a.image, 0, &r, &gg, &b, &al); // t = 259
    EXPECT_EQ(r, (259 & 255) * 128);
    EXPECT_EQ(gg, ((259 + 85) & 255) * 128);
    EXPECT_EQ(b, ((259 - 86) & 255) * 128);
    // The pattern multiplies by 128, so its alpha is 32640, a little under the 32768 that the
    // copies produce.
    EXPECT_EQ(al, 255 * 128);
    float c[4];
    GetPixelFloat(5, 1, &f.image, 0, c); // t = 4
    EXPECT_FLOAT_EQ(c[0], 4 / 255.0f);
    // The difference is negative and the mask wraps it: 4 - 86 = -82, and -82 & 255 = 174.
    EXPECT_FLOAT_EQ(c[2], ((4 - 86) & 255) / 255.0f);
    EXPECT_EQ(TiledImageGetGray8(5, 1, &g.image, 0), 4);
}

} // namespace
