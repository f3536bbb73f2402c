// TiledImage record: level and tile arithmetic, creation and release, and the
// point accessors of every pixel type.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/int_rect.h"
#include "images/tiled_image.h"
#include "tests/images/image_holder.h"

namespace {

// Collects the width of each level from 0 through MipLastLevel inclusive, so comparing the whole
// vector checks the level count as well as the sizes.
std::vector<int32_t> LevelWidths(int32_t w, int32_t h)
{
    std::vector<int32_t> out;
    for (int32_t l = 0; l <= MipLastLevel(w, h); l++) {
        int32_t lw, lh;
        MipLevelSize(w, h, l, &lw, &lh);
        out.push_back(lw);
    }
    return out;
}

// Each level is half the one above, rounded up and then raised to an even number while it is above
// two. 513 halves to 257 and becomes 258; 5 halves to 3 and becomes 4; 2 halves to 1.
TEST(TiledImageGeometry, LevelSizesRoundUpToEvenAboveTwo)
{
    EXPECT_EQ(LevelWidths(513, 513),
              (std::vector<int32_t>{513, 258, 130, 66, 34, 18, 10, 6, 4, 2, 1}));
    EXPECT_EQ(LevelWidths(5, 5), (std::vector<int32_t>{5, 4, 2, 1}));
    int32_t w, h;
    MipLevelSize(7, 7, 1, &w, &h);
    EXPECT_EQ(w, 4);
    // 1 x 5: the short axis stays 1.
    EXPECT_EQ(MipLastLevel(1, 5), 3);
    const int32_t expectH[] = {5, 4, 2, 1};
    for (int l = 0; l < 4; l++) {
        MipLevelSize(1, 5, l, &w, &h);
        EXPECT_EQ(w, 1);
        EXPECT_EQ(h, expectH[l]);
    }
    // Level 4 is one past the last level of a 1 x 5 image; a level outside the pyramid reports 0 x
    // 0 rather than staying at 1 x 1.
    MipLevelSize(1, 5, 4, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    // Rounding up can add a level: 250 halves to 125 and becomes 126, then 64, so 4000 reaches 1
    // at level 12 where plain truncating halving would get there at 11.
    EXPECT_EQ(MipLastLevel(4000, 2000), 12);
    EXPECT_EQ(MipLastLevel(1, 1), 0);
    // A side longer than 524,288 pixels: level 19 is last and larger than 1 x 1.
    EXPECT_EQ(MipLastLevel(1 << 21, 1), 19);
    // 2^21 halved 19 times is still 4, so code walking the pyramid can't assume that the last
    // level is a single pixel.
    MipLevelSize(1 << 21, 1, 19, &w, &h);
    EXPECT_GT(w, 1);
}

TEST(TiledImageGeometry, CountsAreSixtyFourBit)
{
    // 65536 x 65536 has more than 2^32 pixels over its pyramid.
    EXPECT_GT(PyramidPixelCount(65536, 65536), (int64_t)1 << 32);
    // The sum runs over the same eleven levels that the 513 case of the level-size test lists.
    EXPECT_EQ(PyramidPixelCount(513, 513), 513 * 513 + 258 * 258 + 130 * 130 + 66 * 66 + 34 * 34 +
                                               18 * 18 + 10 * 10 + 6 * 6 + 4 * 4 + 2 * 2 + 1);
    // Level 0 needs 2 x 2 tiles of 512 because 513 spills over by one pixel; the ten smaller
    // levels fit in one tile each.
    EXPECT_EQ(CountPyramidTiles(513, 513), 4 + 10);
    EXPECT_EQ(DivideRoundingUp(1000, 512), 2);
    // The last tile of an axis is cut to what remains: 1000 - 512 = 488. Tile 0 is full size.
    EXPECT_EQ(GetTileExtent(1, 1000, 512), 488);
    EXPECT_EQ(GetTileExtent(0, 1000, 512), 512);
    EXPECT_EQ(CountTiles(1000, 700, 512), 4);
    // Tile counts beyond int32 are reported as 0 and the image is refused. The
    // second size's count wraps to 5440 in 32 bits: a tile array that short
    // would be written far past its end.
    EXPECT_EQ(CountTiles(INT32_MAX, INT32_MAX, 512), 0);
    EXPECT_EQ(CountPyramidTiles(INT32_MAX, 2147352575), 0);
    ImageHolder h;
    EXPECT_FALSE(
        CreateTiledImage(&h.image, INT32_MAX, 2147352575, PixelType::Gray8, PixelWrapClamp));
    // A refused creation must leave no tile array and a zero count, so that later loops over the
    // tiles have nothing to visit.
    EXPECT_EQ(h.image.tiles, nullptr);
    EXPECT_EQ(h.image.tileCount, 0);
}

TEST(TiledImageRecord, CreatesTilesLevelsAndTables)
{
    ImageHolder h;
    TiledImage &im = h.image;
    ASSERT_TRUE(CreateTiledImage(&im, 513, 513, PixelType::Rgba8, PixelWrapX));
    EXPECT_EQ(im.lastLevel, 10);
    EXPECT_EQ(im.firstTile[0], 0);
    EXPECT_EQ(im.lastTile[0], 3);
    EXPECT_EQ(im.tilesAcross[0], 2);
    // Tiles of a level are numbered row by row: tile 1 is the one-pixel-wide strip to the right of
    // tile 0, and tile 2 is the strip below it.
    const int32_t sizes[4][2] = {{512, 512}, {1, 512}, {512, 1}, {1, 1}};
    for (int n = 0; n < 4; n++) {
        EXPECT_EQ(im.tiles[n].width, sizes[n][0]);
        EXPECT_EQ(im.tiles[n].height, sizes[n][1]);
        EXPECT_EQ(im.tiles[n].handle, -1);
    }
    IntRect r;
    TiledImageTileRect(&r, &im, 3);
    // Bottom and right are exclusive, so the 1 x 1 corner tile spans 512 to 513 on both axes.
    EXPECT_EQ(r.top, 512);
    EXPECT_EQ(r.left, 512);
    EXPECT_EQ(r.bottom, 513);
    EXPECT_EQ(r.right, 513);
    // Tile bytes follow the cut size, not the full 512 x 512: 1 x 512 pixels of 4 bytes. The index
    // one past the last tile gives 0.
    EXPECT_EQ(TileByteCount(&im, 1), 512 * 4);
    EXPECT_EQ(TileByteCount(&im, im.tileCount), 0);
    TiledImageLevelRect(&r, &im, 1);
    EXPECT_EQ(r.bottom, 258);
    EXPECT_EQ(r.right, 258);
    // Level 11 is past the last level, 10, and yields an empty rectangle.
    TiledImageLevelRect(&r, &im, 11);
    EXPECT_EQ(r.bottom, 0);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(im.totalBytes, PyramidPixelCount(513, 513) * 4);
    // The uv edge mode stays at clamp although the image was created with PixelWrapX: the two
    // settings are separate.
    EXPECT_EQ(im.uvEdgeMode, UvEdgeClamp);
    EXPECT_EQ(im.pixelWrapMode, PixelWrapX);
    EXPECT_FLOAT_EQ(im.scaleToUnit, 1.0f / 255.0f);
    EXPECT_FLOAT_EQ(im.halfPixelWidth, 0.5f / 513.0f);

    // The same record is created again without a release in between; the levels, aspect and scales
    // must all describe the new image.
    ASSERT_TRUE(CreateTiledImage(&im, 4000, 2000, PixelType::RgbaFloat, PixelWrapClamp));
    EXPECT_EQ(im.lastLevel, 12);
    // The aspect is taken relative to the shorter side: 4000 / 2000 = 2 for x and 1 for y.
    EXPECT_FLOAT_EQ(im.aspectX, 2.0f);
    EXPECT_FLOAT_EQ(im.aspectY, 1.0f);
    EXPECT_FLOAT_EQ(im.scaleFromUnit, 1.0f);
    EXPECT_EQ(im.levelWidth[13], 0);

    // An empty side, a null record and the type value 6 are each refused. After these calls the
    // record no longer holds the tiles of the 4000 x 2000 image made above.
    EXPECT_FALSE(CreateTiledImage(&im, 0, 10, PixelType::Rgba8, PixelWrapClamp));
    EXPECT_FALSE(CreateTiledImage(nullptr, 10, 10, PixelType::Rgba8, PixelWrapClamp));
    EXPECT_FALSE(CreateTiledImage(&im, 10, 10, (PixelType)6, PixelWrapClamp));
    EXPECT_EQ(im.tiles, nullptr);
    EXPECT_EQ(im.contentTag, 0);
}

// Accessors must cope with a record that has no tiles: reads give zero and writes are dropped.
TEST(TiledImageRecord, ResetButNeverCreatedIsHarmless)
{
    ImageHolder h;
    TiledImage &im = h.image;
    EXPECT_EQ(im.tileCount, 0);
    EXPECT_EQ(im.tiles, nullptr);
    EXPECT_EQ(im.lastLevel, 0);
    EXPECT_EQ(TiledImageGetGray8(0, 0, &im, 0), 0);
    TiledImagePutGray16(0, 0, &im, 0, 5);
    // Filled with ones so that the zero checked below can only come from the call, which must
    // write its output even without an image.
    float c[4] = {1, 1, 1, 1};
    GetPixelFloat(3, 3, &im, 0, c);
    EXPECT_EQ(c[0], 0.0f);
    const float px[4] = {1, 1, 1, 1};
    PutPixelFloat(3, 3, &im, 0, px);
    TiledImage other;
    ResetTiledImage(&other);
    CopyTiledImageTiles(&im, &other);
}

// heapOwned marks a record that NewTiledImage allocated itself. DestroyTiledImage takes the
// address of the caller's pointer so that it can null it; a refused size returns null instead of
// an empty record.
TEST(TiledImageRecord, NewAndDestroyOwnTheRecord)
{
    TiledImage *im = NewTiledImage(100, 100, PixelType::Rgba8, PixelWrapClamp);
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(im->heapOwned, 1);
    // Re-creating keeps it heap-owned, so destroying it still frees the record.
    ASSERT_TRUE(CreateTiledImage(im, 50, 50, PixelType::Rgba16, PixelWrapClamp));
    EXPECT_EQ(im->heapOwned, 1);
    DestroyTiledImage(&im);
    EXPECT_EQ(im, nullptr);
    EXPECT_EQ(NewTiledImage(0, 100, PixelType::Rgba8, PixelWrapClamp), nullptr);
}

TEST(TiledImageAccess, ClampedReadsWrapModesAndBoundedWrites)
{
    ImageHolder h;
    TiledImage &im = h.image;
    ASSERT_TRUE(CreateTiledImage(&im, 100, 100, PixelType::Rgba8, PixelWrapClamp));
    // Each pixel stores its own x in red and y in green, so the values read back show which pixel
    // the coordinates were mapped to.
    for (int y = 0; y < 100; y++)
        for (int x = 0; x < 100; x++) PutPixelRgba8(x, y, &im, 0, x, y, 7, 255);
    int32_t r, g, b, a;
    GetPixelRgba8(-5, 1000000, &im, 0, &r, &g, &b, &a);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 99);
    GetPixelRgba8(-1, 5, &im, 0, &r, &g, &b, &a);
    EXPECT_EQ(r, 0);
    GetPixelRgba8(100, 5, &im, 0, &r, &g, &b, &a);
    EXPECT_EQ(r, 99);
    // The mode is read at each access, so changing the field takes effect without creating the
    // image again. PixelWrapX wraps x only: x = -1 reads column 99, while y = -3 still clamps to
    // row 0.
    im.pixelWrapMode = PixelWrapX;
    GetPixelRgba8(-1, 5, &im, 0, &r, &g, &b, &a);
    EXPECT_EQ(r, 99);
    GetPixelRgba8(100, -3, &im, 0, &r, &g, &b, &a);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 0);
    im.pixelWrapMode = PixelWrapBoth;
    GetPixelRgba8(100, -1, &im, 0, &r, &g, &b, &a);
    EXPECT_EQ(g, 99);
    // More than one period away: wrapped once, then clamped.
    GetPixelRgba8(-250, 5, &im, 0, &r, &g, &b, &a);
    EXPECT_EQ(r, 0);
    uint32_t word;
    GetPixelWordWrapped(3, 4, &im, 0, &word);
    // The word holds red in its top byte and alpha in its lowest, whatever the byte order of the
    // machine.
    EXPECT_EQ(word, (3u << 24) | (4u << 16) | (7u << 8) | 255u);
    // Bounded write outside the level is dropped; low 8 bits are kept.
    PutPixelRgba8(100, 0, &im, 0, 1, 2, 3, 4);
    PutPixelRgba8(0, 0, &im, 0, 256 + 9, 2, 3, 4);
    GetPixelRgba8(0, 0, &im, 0, &r, &g, &b, &a);
    EXPECT_EQ(r, 9);
}

// Checks each integer type through both read paths: GetPixelFloat returns scaled values and
// GetPixelChannels the stored integers. Gray types repeat their value in three channels with alpha
// 1.
TEST(TiledImageAccess, EveryPixelTypeReadsItsOwnCell)
{
    struct Case {
        PixelType type;
        int32_t in[4];
        float unit[4];
    };
    // The 16-bit scale has 32768, not 65535, as one: 16384 reads as 0.5. Gray16Raw is not scaled,
    // so 40000 reads as 40000.
    const float s8 = 1.0f / 255.0f, s16 = 1.0f / 32768.0f;
    const Case cases[] = {
        {PixelType::Gray8, {200, 0, 0, 0}, {200 * s8, 200 * s8, 200 * s8, 1}},
        {PixelType::Gray16, {16384, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 1}},
        {PixelType::Gray16Raw, {40000, 0, 0, 0}, {40000, 40000, 40000, 1}},
        {PixelType::Rgba8, {1, 2, 3, 4}, {1 * s8, 2 * s8, 3 * s8, 4 * s8}},
        {PixelType::Rgba16, {100, 200, 300, 32768}, {100 * s16, 200 * s16, 300 * s16, 1}},
    };
    for (const Case &c : cases) {
        ImageHolder h;
        // At width 600 column 512 is the first of the second tile and 511 the last of the first,
        // so the writes below also exercise the step across a tile border.
        ASSERT_TRUE(CreateTiledImage(&h.image, 600, 3, c.type, PixelWrapClamp));
        // Neighbours hold other values, so a read of the wrong cell size shows.
        PutPixelInts(512, 1, &h.image, 0, c.in[0], c.in[1], c.in[2], c.in[3]);
        PutPixelInts(513, 1, &h.image, 0, 77, 77, 77, 77);
        PutPixelInts(511, 1, &h.image, 0, 55, 55, 55, 55);
        float out[4];
        GetPixelFloat(512, 1, &h.image, 0, out);
        for (int k = 0; k < 4; k++) EXPECT_FLOAT_EQ(out[k], c.unit[k]) << (int)c.type << " " << k;
        int32_t ch[4];
        GetPixelChannels(512, 1, &h.image, 0, &ch[0], &ch[1], &ch[2], &ch[3]);
        EXPECT_EQ(ch[0], c.in[0]) << (int)c.type;
    }
    ImageHolder f;
    ASSERT_TRUE(CreateTiledImage(&f.image, 20, 2, PixelType::GrayFloat, PixelWrapClamp));
    TiledImagePutFloatGray(3, 1, &f.image, 0, 2.5f);
    TiledImagePutFloatGray(4, 1, &f.image, 0, 9.0f);
    int32_t ch[4];
    // For a float image the first channel carries the bits of the float, not a converted number;
    // memcpy turns them back without breaking the aliasing rules.
    GetPixelChannels(3, 1, &f.image, 0, &ch[0], &ch[1], &ch[2], &ch[3]);
    float g;
    std::memcpy(&g, &ch[0], 4);
    EXPECT_EQ(g, 2.5f);
    TiledImagePutFloatGray(19, 1, &f.image, 0, 6.0f);
    // (30, 5) lies outside the 20 x 2 image and clamps to (19, 1), the pixel just written.
    EXPECT_EQ(GetPixelGrayFloat(30, 5, &f.image, 0), 6.0f);
    ImageHolder s;
    ASSERT_TRUE(CreateTiledImage(&s.image, 4, 4, PixelType::Rgb16s, PixelWrapClamp));
    // Fields are signed 16-bit: -5 survives, while 70000 keeps its low 16 bits, 70000 - 65536 =
    // 4464.
    TiledImagePutRgb16s(1, 1, &s.image, 0, -5, 70000, 3);
    int32_t a, b, c;
    TiledImageGetRgb16sFields(1, 1, &s.image, 0, &a, &b, &c);
    EXPECT_EQ(a, -5);
    EXPECT_EQ(b, (int16_t)(70000 & 0xFFFF));
    EXPECT_EQ(c, 3);
}

// Float colours are multiplied by the type's scale and cut, not rounded: 0.5 x 255 = 127.5 is
// stored as 127, and 0.5 x 32768 as 16384.
TEST(TiledImageAccess, PutPixelFloatScalesAndTruncates)
{
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    ImageHolder a, b, c, d;
    ASSERT_TRUE(CreateTiledImage(&a.image, 2, 2, PixelType::Rgba8, PixelWrapClamp));
    ASSERT_TRUE(CreateTiledImage(&b.image, 2, 2, PixelType::Rgba16, PixelWrapClamp));
    ASSERT_TRUE(CreateTiledImage(&c.image, 2, 2, PixelType::Gray8, PixelWrapClamp));
    ASSERT_TRUE(CreateTiledImage(&d.image, 2, 2, PixelType::RgbaFloat, PixelWrapClamp));
    PutPixelFloat(1, 1, &a.image, 0, colour);
    PutPixelFloat(1, 1, &b.image, 0, colour);
    // PutPixelFloat leaves a Gray8 image unchanged, so this 42 must still be there afterwards.
    TiledImagePutGray8(1, 1, &c.image, 0, 42);
    PutPixelFloat(1, 1, &c.image, 0, colour);
    // RgbaFloat stores values as given, with no clamping to the range 0 to 1.
    const float big[4] = {3.5f, -1.0f, 0.25f, 1.0f};
    PutPixelFloat(1, 1, &d.image, 0, big);
    int32_t r, g, bl, al;
    GetPixelRgba8(1, 1, &a.image, 0, &r, &g, &bl, &al);
    EXPECT_EQ((std::vector<int32_t>{r, g, bl, al}), (std::vector<int32_t>{255, 127, 0, 255}));
    GetPixelRgba16(1, 1, &b.image, 0, &r, &g, &bl, &al);
    EXPECT_EQ((std::vector<int32_t>{r, g, bl, al}), (std::vector<int32_t>{32768, 16384, 0, 32768}));
    EXPECT_EQ(TiledImageGetGray8(1, 1, &c.image, 0), 42);
    float out[4];
    GetPixelFloat(1, 1, &d.image, 0, out);
    EXPECT_EQ(out[0], 3.5f);
    EXPECT_EQ(out[1], -1.0f);
}

// Images a and c both have 2 + 10 = 12 tiles, so the tile count can't tell them apart; the copy
// must compare the dimensions and leave c untouched.
TEST(TiledImageCopy, CopyTilesNeedsTheSameShape)
{
    ImageHolder a, b, c;
    ASSERT_TRUE(CreateTiledImage(&a.image, 600, 40, PixelType::Rgba8, PixelWrapClamp));
    ASSERT_TRUE(CreateTiledImage(&b.image, 600, 40, PixelType::Rgba8, PixelWrapClamp));
    ASSERT_TRUE(CreateTiledImage(&c.image, 600, 41, PixelType::Rgba8, PixelWrapClamp));
    PutPixelRgba8(599, 39, &a.image, 0, 9, 8, 7, 6);
    // Together with the pixel at x = 599, which is in the second tile of level 0, this pixel of
    // the last level shows that the copy covers the whole pyramid.
    PutPixelRgba8(0, 0, &a.image, a.image.lastLevel, 1, 2, 3, 4);
    PutPixelRgba8(599, 39, &c.image, 0, 0, 0, 0, 0);
    CopyTiledImageTiles(&a.image, &b.image);
    CopyTiledImageTiles(&a.image, &c.image);
    uint32_t w;
    GetPixelWordWrapped(599, 39, &b.image, 0, &w);
    EXPECT_EQ(w, 0x09080706u);
    GetPixelWordWrapped(0, 0, &b.image, b.image.lastLevel, &w);
    EXPECT_EQ(w, 0x01020304u);
    GetPixelWordWrapped(599, 39, &c.image, 0, &w);
    EXPECT_EQ(w, 0u);
    EXPECT_TRUE(TiledImageSameSize(&a.image, &b.image));
    EXPECT_FALSE(TiledImageSameShape(&a.image, &c.image));
}

TEST(TiledImageRecord, RecreateFreesOldTilesAndClearsTag)
{
    ImageHolder h;
    ASSERT_TRUE(CreateTiledImage(&h.image, 1000, 700, PixelType::Rgba8, PixelWrapClamp));
    // The tag is set by hand to stand for old content; creating or releasing the image must reset
    // it to 0, since it would no longer match the pixels.
    h.image.contentTag = 101;
    ASSERT_TRUE(CreateTiledImage(&h.image, 20, 10, PixelType::RgbaFloat, PixelWrapClamp));
    EXPECT_EQ(h.image.contentTag, 0);
    EXPECT_EQ(h.image.tileCount, CountPyramidTiles(20, 10));
    // New tiles start zeroed.
    float c[4];
    GetPixelFloat(19, 9, &h.image, 0, c);
    EXPECT_EQ(c[0] + c[1] + c[2] + c[3], 0.0f);
    h.image.contentTag = 5;
    ReleaseTiledImage(&h.image);
    EXPECT_EQ(h.image.contentTag, 0);
    EXPECT_EQ(h.image.tiles, nullptr);
    // A nonzero level width is therefore no sign that tiles exist; test the tiles pointer instead.
    EXPECT_EQ(h.image.levelWidth[0], 20); // level tables stay
}

} // namespace
