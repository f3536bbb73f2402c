// Tests of the session's preset thumbnail: the placeholder ramp, drawing,
// copies in and out, and the thumbnail made from the preview buffer.
#include "frame/preset_thumbnail.h"

#include <gtest/gtest.h>

#include "platform/window/draw.h"

#include <cstring>
#include <vector>

#include "frame/frame_globals.h"
#include "frame/session_globals.h"
#include "images/tiled_image.h"
#include "tests/images/image_holder.h"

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
    std::vector<uint32_t> rgb(20 * 20, 7);
    DrawContext *canvas = NewCanvasContext(rgb.data(), 20, 20);
    DrawImageToWindow(s.g, canvas, IntRect{2, 2, 18, 18});
    EXPECT_EQ(rgb[2 * 20 + 2], 7u); // recorded size 0: nothing drawn
    s.g->presetThumbWidth = s.g->presetThumbHeight = 128;
    DrawImageToWindow(s.g, canvas, IntRect{2, 2, 18, 18});
    EXPECT_GT(rgb[2 * 20 + 2] >> 16, 230u);  // top: near white
    EXPECT_LT(rgb[17 * 20 + 2] >> 16, 150u); // bottom: near 128
    EXPECT_EQ(rgb[0], 7u);                   // outside the rectangle

    PathRecord path;
    strcpy(path.path, "/nonexistent/preset.txt");
    EXPECT_FALSE(DrawPresetThumbnail(s.g, &path, canvas, IntRect{0, 0, 10, 10}));
    FreeCanvasContext(canvas);
}

TEST(PresetThumbnail, CopiesInAndOut)
{
    ThumbSession s;
    SizedImage src(64, 64);
    FillColour(&src.t, 10, 120, 240);
    StorePresetThumbnail(s.g, &src.t);
    int32_t r, g, b, a;
    GetPixelRgba8(64, 64, &s.g->presetThumbnail, 0, &r, &g, &b, &a);
    EXPECT_NEAR(r, 10, 2);
    EXPECT_NEAR(g, 120, 2);
    EXPECT_NEAR(b, 240, 2);
    SizedImage out(32, 32);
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
