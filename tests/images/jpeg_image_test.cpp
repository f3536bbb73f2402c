// Tests of JPEG coding on TiledImages, the JPEG file writer with its
// thumbnail header, and the preset-thumbnail helpers.
#include "images/jpeg_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "frame/file_io.h"
#include "frame/frame_globals.h"
#include "frame/session_globals.h"
#include "images/jpeg_codec.h"
#include "images/thumbnail.h"
#include "images/tiled_image.h"
#include "tests/images/test_files.h"
#include "tests/platform/test_support.h"

namespace {

struct Image {
    TiledImage t;
    Image(int32_t w, int32_t h, PixelType type = PixelType::Rgba8)
    {
        ResetTiledImage(&t);
        EXPECT_TRUE(CreateTiledImage(&t, w, h, type, PixelWrapClamp));
    }
    ~Image() { ReleaseTiledImage(&t); }
};

void FillColour(TiledImage *t, int32_t r, int32_t g, int32_t b)
{
    for (int32_t y = 0; y < t->baseHeight; y++)
        for (int32_t x = 0; x < t->baseWidth; x++) PutPixelRgba8(x, y, t, 0, r, g, b, 255);
}

std::vector<unsigned char> Compress(const TiledImage *t, IntRect rect)
{
    std::vector<unsigned char> block(1 << 20);
    int64_t length = 0;
    EXPECT_EQ(CompressJpegToMemory(t, rect, block.data(), (int64_t)block.size(), 80, false, &length,
                                   0, nullptr, nullptr, nullptr),
              0);
    block.resize((size_t)length);
    return block;
}

void JpegSize(const std::vector<unsigned char> &j, int *w, int *h, int *comps)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, j.data(), (unsigned long)j.size());
    jpeg_read_header(&cinfo, TRUE);
    *w = (int)cinfo.image_width;
    *h = (int)cinfo.image_height;
    *comps = cinfo.num_components;
    jpeg_destroy_decompress(&cinfo);
}

int32_t Be32(const unsigned char *p)
{
    return (int32_t)((uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]);
}

} // namespace

TEST(JpegImage, SmallImagesAreEncodedAtLeast16Square)
{
    Image img(10, 10);
    FillColour(&img.t, 10, 200, 30);
    int w, h, c;
    JpegSize(Compress(&img.t, IntRect{0, 0, 10, 10}), &w, &h, &c);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(c, 3);
    int64_t length = 5;
    unsigned char block[64];
    EXPECT_EQ(CompressJpegToMemory(nullptr, IntRect{0, 0, 10, 10}, block, 64, 80, false, &length, 0,
                                   nullptr, nullptr, nullptr),
              1);
    TiledImage empty;
    ResetTiledImage(&empty);
    EXPECT_EQ(CompressJpegToMemory(&empty, IntRect{0, 0, 10, 10}, block, 64, 80, false, &length, 0,
                                   nullptr, nullptr, nullptr),
              1);
}

TEST(JpegImage, DecodingIntoGreyAndColourImages)
{
    // A colour JPEG into a grey image uses (77 R + 151 G + 28 B) >> 8 of
    // the decoded colour: white stays 255, pure red lands near 76.
    for (int32_t red : {255, 0}) {
        Image src(16, 16);
        FillColour(&src.t, red, red ? 0 : 255, red ? 0 : 255);
        if (!red) FillColour(&src.t, 255, 255, 255);
        std::vector<unsigned char> jpeg = Compress(&src.t, IntRect{0, 0, 16, 16});
        Image colour(16, 16), grey(16, 16, PixelType::Gray8);
        ASSERT_EQ(DecompressJpegFromMemory(&colour.t, IntRect{0, 0, 16, 16}, jpeg.data(),
                                           (int64_t)jpeg.size()),
                  0);
        ASSERT_EQ(DecompressJpegFromMemory(&grey.t, IntRect{0, 0, 16, 16}, jpeg.data(),
                                           (int64_t)jpeg.size()),
                  0);
        for (int32_t y = 0; y < 16; y += 5)
            for (int32_t x = 0; x < 16; x += 5) {
                int32_t r, g, b, a;
                GetPixelRgba8(x, y, &colour.t, 0, &r, &g, &b, &a);
                EXPECT_EQ(a, 255);
                EXPECT_EQ(TiledImageGetGray8(x, y, &grey.t, 0), (77 * r + 151 * g + 28 * b) >> 8);
                if (red) {
                    EXPECT_NEAR(TiledImageGetGray8(x, y, &grey.t, 0), 76, 2);
                } else {
                    EXPECT_EQ(TiledImageGetGray8(x, y, &grey.t, 0), 255);
                }
            }
    }
    // A grey JPEG into a colour image gives (v, v, v, 255).
    Image gsrc(16, 16, PixelType::Gray8);
    for (int32_t y = 0; y < 16; y++)
        for (int32_t x = 0; x < 16; x++) TiledImagePutGray8(x, y, &gsrc.t, 0, 100);
    std::vector<unsigned char> block(1 << 16);
    int64_t length = 0;
    ASSERT_EQ(CompressJpegToMemory(&gsrc.t, IntRect{0, 0, 16, 16}, block.data(), 1 << 16, 80, false,
                                   &length, 0, nullptr, nullptr, nullptr),
              0);
    // (The encoder always writes colour; a one-component file is the
    // library's own.)
    std::vector<unsigned char> grey =
        LibraryJpeg(16, 16, 1, JCS_GRAYSCALE, [](int, int) { return 100; });
    Image colour(16, 16);
    ASSERT_EQ(DecompressJpegFromMemory(&colour.t, IntRect{0, 0, 16, 16}, grey.data(),
                                       (int64_t)grey.size()),
              0);
    int32_t r, g, b, a;
    GetPixelRgba8(7, 7, &colour.t, 0, &r, &g, &b, &a);
    EXPECT_EQ(r, 100);
    EXPECT_EQ(g, 100);
    EXPECT_EQ(b, 100);
    EXPECT_EQ(a, 255);
    // A float image is not a decoding target.
    Image f(16, 16, PixelType::RgbaFloat);
    EXPECT_EQ(DecompressJpegFromMemory(&f.t, IntRect{0, 0, 16, 16}, grey.data(), 10),
              kJpegBadLayout);
}

TEST(JpegImage, WriterWithAndWithoutTheThumbnailHeader)
{
    std::string dir = FreshTempFolder();
    Image img(40, 8);
    FillColour(&img.t, 90, 30, 200);
    for (bool header : {true, false}) {
        std::string path = dir + (header ? "/with.bin" : "/without.jpg");
        PlatformFile file;
        ASSERT_EQ(OpenFile(path.c_str(), &file, kOpenForWrite), 0);
        EXPECT_EQ(WriteImageAsJpeg(&img.t, file, header, 80, 0, nullptr, nullptr, nullptr), 0);
        CloseFile(&file);
        std::vector<unsigned char> bytes = ReadFileBytes(path);
        size_t at = header ? 16 : 0;
        ASSERT_GT(bytes.size(), at + 2);
        if (header) {
            EXPECT_EQ(Be32(&bytes[0]), 1);
            EXPECT_EQ(Be32(&bytes[4]), 40);
            EXPECT_EQ(Be32(&bytes[8]), 16); // at least 16
            EXPECT_EQ((size_t)Be32(&bytes[12]), bytes.size() - 16);
        }
        EXPECT_EQ(bytes[at], 0xFF);
        EXPECT_EQ(bytes[at + 1], 0xD8);
        EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
        EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
    }
    PlatformFile none{-1};
    EXPECT_EQ(WriteImageAsJpeg(nullptr, none, true, 80, 0, nullptr, nullptr, nullptr), 1);
    TiledImage empty;
    ResetTiledImage(&empty);
    EXPECT_EQ(WriteImageAsJpeg(&empty, none, true, 80, 0, nullptr, nullptr, nullptr), 2);
}

namespace {

struct ThumbSession {
    SessionGlobals *g;
    SessionGlobals *before;
    FilterRecord *record;
    int16_t *result;
    ThumbSession()
    {
        record = gFilterRecord;
        gFilterRecord = nullptr;
        result = gResultSlot;
        gResultSlot = nullptr;
        g = new SessionGlobals();
        ResetTiledImage(&g->presetThumbnail);
        EXPECT_TRUE(
            CreateTiledImage(&g->presetThumbnail, 128, 128, PixelType::Rgba8, PixelWrapClamp));
        before = gGlobals;
        gGlobals = g;
    }
    ~ThumbSession()
    {
        ReleaseTiledImage(&g->presetThumbnail);
        gGlobals = before;
        gFilterRecord = record;
        gResultSlot = result;
        delete g;
    }
};

} // namespace

TEST(PresetThumbnail, PlaceholderRampAndDrawing)
{
    ThumbSession s;
    FillPlaceholderThumbnail(s.g);
    int32_t r, g, b, a;
    GetPixelRgba8(5, 0, &s.g->presetThumbnail, 0, &r, &g, &b, &a);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(a, 255);
    GetPixelRgba8(100, 127, &s.g->presetThumbnail, 0, &r, &g, &b, &a);
    EXPECT_EQ(r, 128);
    EXPECT_EQ(b, 128);

    // Drawn stretched into the canvas at the rectangle, once a size is known.
    std::vector<unsigned char> rgb(20 * 20 * 3, 7);
    ThumbnailCanvas canvas{rgb.data(), 20, 20};
    DrawImageToWindow(s.g, &canvas, IntRect{2, 2, 18, 18});
    EXPECT_EQ(rgb[(2 * 20 + 2) * 3], 7); // recorded size 0: nothing drawn
    s.g->presetThumbWidth = s.g->presetThumbHeight = 128;
    DrawImageToWindow(s.g, &canvas, IntRect{2, 2, 18, 18});
    EXPECT_GT(rgb[(2 * 20 + 2) * 3], 230);  // top: near white
    EXPECT_LT(rgb[(17 * 20 + 2) * 3], 150); // bottom: near 128
    EXPECT_EQ(rgb[0], 7);                   // outside the rectangle

    PathRecord path;
    strcpy(path.path, "/nonexistent/preset.txt");
    EXPECT_FALSE(DrawPresetThumbnail(s.g, &path, &canvas, IntRect{0, 0, 10, 10}));
}

TEST(PresetThumbnail, CopiesInAndOut)
{
    ThumbSession s;
    Image src(64, 64);
    FillColour(&src.t, 10, 120, 240);
    StorePresetThumbnail(s.g, &src.t);
    int32_t r, g, b, a;
    GetPixelRgba8(64, 64, &s.g->presetThumbnail, 0, &r, &g, &b, &a);
    EXPECT_NEAR(r, 10, 2);
    EXPECT_NEAR(g, 120, 2);
    EXPECT_NEAR(b, 240, 2);
    Image out(32, 32);
    CopyPresetThumbnailTo(s.g, &out.t);
    GetPixelRgba8(3, 30, &out.t, 0, &r, &g, &b, &a);
    EXPECT_NEAR(g, 120, 2);
}

namespace {
int16_t NoAdvance()
{
    return 0;
}
} // namespace

TEST(PresetThumbnail, MadeFromTheCentredSquareOfThePreview)
{
    ThumbSession s;
    const int32_t w = 60, h = 40;
    std::vector<unsigned char> planes((size_t)w * h * 3);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            planes[(size_t)y * w + x] = (unsigned char)(x * 4);         // red
            planes[(size_t)w * h + y * w + x] = (unsigned char)(y * 6); // green
            planes[(size_t)2 * w * h + y * w + x] = 200;                // blue
        }
    PreviewBuffer &p = s.g->preview;
    p.data = planes.data();
    p.width = w;
    p.height = h;
    p.planeSize = w * h;
    p.planes = 3;
    p.byteSize = 3 * w * h;
    s.g->previewRect = IntRect{0, 0, h, w};

    float px[4];
    ReadImageCopyPixel(-5, 100, px); // clamped to (0, 39)
    EXPECT_FLOAT_EQ(px[0], 0);
    EXPECT_FLOAT_EQ(px[1], 39 * 6 / 255.0f);
    EXPECT_FLOAT_EQ(px[3], 1);
    p.planes = 1; // a grey buffer gives its plane three times
    ReadImageCopyPixel(10, 0, px);
    EXPECT_FLOAT_EQ(px[2], 40 / 255.0f);
    p.planes = 3;

    // Without a host that has advanceState nothing happens.
    FillPlaceholderThumbnail(s.g);
    MakeSourceThumbnail(s.g);
    int32_t r, g, b, a;
    GetPixelRgba8(64, 0, &s.g->presetThumbnail, 0, &r, &g, &b, &a);
    EXPECT_EQ(b, 255);
    FilterRecord record{};
    record.advanceState = NoAdvance;
    gFilterRecord = &record;
    MakeSourceThumbnail(s.g);
    gFilterRecord = nullptr;
    // The 40 x 40 square from column 10: the thumbnail's left edge shows
    // red 40, its right edge red near 196, green follows the rows.
    GetPixelRgba8(0, 64, &s.g->presetThumbnail, 0, &r, &g, &b, &a);
    EXPECT_NEAR(r, 40, 4);
    EXPECT_NEAR(g, 120, 6);
    EXPECT_NEAR(b, 200, 2);
    GetPixelRgba8(127, 64, &s.g->presetThumbnail, 0, &r, &g, &b, &a);
    EXPECT_NEAR(r, 196, 4);
}
