// Tests of the pixel finishing: clamping and over-range spill, grey, glue,
// the preview checkerboard, the selection mask and the host's depths.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame/session_globals.h"
#include "images/tiled_image.h"
#include "platform/filter_record.h"
#include "render/pixel_finish.h"
#include "render/render_layer.h"

namespace {

TEST(PixelFinish, SpillOverRange)
{
    struct {
        float in[3], out[3];
    } kCases[] = {
        // One channel over: the other two share 60 / 256 of the excess.
        {{1.3f, 0.5f, 0.5f}, {1.3f, 0.53515625f, 0.53515625f}},
        // Two channels over: the third takes all of it.
        {{1.2f, 1.1f, 0.2f}, {1.2f, 1.1f, 0.2f + 0.3f * 60.0f / 256.0f}},
        // A receiver pushed over 1 passes its excess on (green first for red).
        {{5.0f, 0.9f, 0.1f},
         {5.0f, 0.9f + 4.0f * 60.0f / 512.0f,
          0.1f + 4.0f * 60.0f / 512.0f + (0.9f + 4.0f * 60.0f / 512.0f - 1.0f)}},
        {{0.5f, 0.6f, 0.7f}, {0.5f, 0.6f, 0.7f}},
        {{1.5f, 1.6f, 1.7f}, {1.5f, 1.6f, 1.7f}},
    };
    for (const auto &k : kCases) {
        float c[4] = {k.in[0], k.in[1], k.in[2], 1.0f};
        SpillOverRange(c);
        for (int i = 0; i < 3; i++) EXPECT_NEAR(c[i], k.out[i], 1e-6) << k.in[0] << " " << i;
    }
}

// A one-tile host exchange of w x h pixels with `planes` interleaved values.
struct HostTile {
    FilterRecord host = {};
    std::vector<unsigned char> in, out, mask;
    FinishTarget t;
    HostTile(int w, int h, int planes, int depth, int filterCase, int target = 0)
    {
        host.planes = (int16_t)planes;
        host.depth = depth;
        host.filterCase = (int16_t)filterCase;
        host.inLayerPlanes = (int16_t)(planes == 2 || planes == 4 ? planes - 1 : 0);
        int rowBytes = w * planes * depth / 8;
        in.assign((size_t)rowBytes * h, 0);
        out.assign((size_t)rowBytes * h, 0);
        host.inData = in.data();
        host.outData = out.data();
        host.inRowBytes = host.outRowBytes = rowBytes;
        host.outRect = {0, 0, (int16_t)h, (int16_t)w};
        IntRect job = {0, 0, h, w};
        InitFinishTarget(&t, &host, target, 1, &job, nullptr, nullptr);
    }
    void SetMask(unsigned char v)
    {
        mask.assign((size_t)(t.job.right * t.job.bottom), v);
        host.haveMask = 1;
        host.maskData = mask.data();
        host.maskRowBytes = t.job.right;
        InitFinishTarget(&t, &host, t.renderTarget, 1, &t.job, t.preview, nullptr);
    }
};

TEST(PixelFinish, EightBitRgbIsClampedAndNearlyOpaqueBecomesOpaque)
{
    HostTile tile(2, 1, 4, 8, kFilterCaseEditableTransparencyNoSelection);
    const float c[4] = {1.5f, -0.2f, 0.5f, 0.995f};
    FinishPixel(0, 0, c, &tile.t);
    EXPECT_EQ(tile.out[0], 255);
    EXPECT_EQ(tile.out[1], (unsigned char)(0.5f * 60 / 256 / 2 * 255)); // half the spill from red
    EXPECT_EQ(tile.out[3], 255);                                        // 0.995 x 1.007 > 1
    EXPECT_EQ(tile.out[4], 0); // the next pixel is left alone
}

TEST(PixelFinish, GreySixteenBitUsesTheWeightedSum)
{
    HostTile tile(1, 1, 1, 16, kFilterCaseFlatImageNoSelection);
    const float c[4] = {0.5f, 0.25f, 1.0f, 1.0f};
    FinishPixel(0, 0, c, &tile.t);
    uint16_t v;
    std::memcpy(&v, tile.out.data(), 2);
    float grey = 0.3f * 0.5f + 0.59f * 0.25f + 0.11f * 1.0f;
    EXPECT_EQ(v, (uint16_t)(grey * 32768.0f));
}

TEST(PixelFinish, FloatOutputKeepsOverRangeUpTo65535)
{
    HostTile tile(1, 1, 3, 32, kFilterCaseFlatImageNoSelection);
    const float c[4] = {70000.0f, 2.5f, 0.25f, 0.995f};
    FinishPixel(0, 0, c, &tile.t);
    float v[3];
    std::memcpy(v, tile.out.data(), sizeof v);
    EXPECT_EQ(v[0], 65535.0f);
    EXPECT_EQ(v[1], 2.5f); // no spill and no clamp to 1
    EXPECT_EQ(v[2], 0.25f);
}

TEST(PixelFinish, HalfTransparentResultWithoutHostTransparencyGoesOverTheInput)
{
    HostTile tile(1, 1, 3, 8, kFilterCaseFlatImageNoSelection);
    tile.in = {0, 0, 200};
    tile.host.inData = tile.in.data();
    InitFinishTarget(&tile.t, &tile.host, 0, 1, &tile.t.job, nullptr, nullptr);
    const float c[4] = {1.0f, 0.0f, 0.0f, 0.5f / 1.007f};
    FinishPixel(0, 0, c, &tile.t);
    EXPECT_EQ(tile.out[0], 127); // half of the result over the host's pixel
    EXPECT_EQ(tile.out[2], 100);
}

TEST(PixelFinish, SelectionMaskMixesWithTheInput)
{
    HostTile tile(1, 1, 1, 8, kFilterCaseFlatImageWithSelection);
    tile.in = {100};
    tile.host.inData = tile.in.data();
    tile.SetMask(51); // 0.2
    const float white[4] = {1, 1, 1, 1};
    FinishPixel(0, 0, white, &tile.t);
    EXPECT_EQ(tile.out[0], (unsigned char)(100.0f / 255.0f * 255.0f + 0.2f * (255.0f - 100.0f)));
}

TEST(PixelFinish, ExportTargetIgnoresTheHostsMask)
{
    // The host's mask buffer belongs to the last tile requested from it, not to
    // the export surface: an export renders as if fully selected.
    HostTile tile(4, 4, 3, 8, kFilterCaseFlatImageWithSelection);
    tile.SetMask(0);
    FinishTarget t;
    IntRect job = {100, 100, 356, 356};
    InitFinishTarget(&t, &tile.host, 2, 1, &job, nullptr, nullptr);
    EXPECT_EQ(ReadMaskValue(300, 300, &t), 1.0f);
    EXPECT_EQ(ReadMaskValue(1, 1, &tile.t), 0.0f);
}

TEST(PixelFinish, PreviewShowsTheCheckerboardBehindTransparency)
{
    unsigned char planes[3][16 * 16] = {};
    PreviewBuffer pb = {};
    pb.data = &planes[0][0];
    pb.width = pb.height = 16;
    pb.planeSize = 256;
    pb.planes = 3;
    HostTile tile(16, 16, 3, 8, kFilterCaseFlatImageNoSelection, 1);
    tile.t.preview = &pb;
    const float clear[4] = {1, 0, 0, 0};
    FinishPixel(3, 2, clear, &tile.t); // (3 ^ 2) & 8 == 0: a white check
    FinishPixel(9, 2, clear, &tile.t); // (9 ^ 2) & 8 != 0: a grey check
    EXPECT_EQ(planes[0][2 * 16 + 3], 255);
    EXPECT_EQ(planes[1][2 * 16 + 9], (unsigned char)(0.8f * 255.0f));
    // With mask 0 the checkerboard itself is written, whatever the result.
    tile.SetMask(0);
    tile.t.preview = &pb;
    const float red[4] = {1, 0, 0, 1};
    FinishPixel(9, 3, red, &tile.t);
    EXPECT_EQ(planes[0][3 * 16 + 9], (unsigned char)(0.8f * 255.0f));
}

TEST(PixelFinish, PreviewWriteCutsOverRangeColourTo255)
{
    // Colour above 1 reaching the 8-bit preview shows white, not wrapped round.
    unsigned char planes[3][4 * 4] = {};
    PreviewBuffer pb = {};
    pb.data = &planes[0][0];
    pb.width = pb.height = 4;
    pb.planeSize = 16;
    pb.planes = 3;
    HostTile tile(4, 4, 3, 32, kFilterCaseFlatImageNoSelection, 1);
    tile.t.preview = &pb;
    const float bright[4] = {2.0f, 70000.0f, 0.5f, 1.0f};
    WriteOutputPixel(1, 1, bright, &tile.t);
    EXPECT_EQ(planes[0][5], 255);
    EXPECT_EQ(planes[1][5], 255);
    EXPECT_EQ(planes[2][5], 127);
}

TEST(PixelFinish, FloatOutputFollowsTheTargetNotOnlyTheHostsDepth)
{
    // The preview is 8-bit whatever the image; an export is float exactly when
    // its surface is. Float output keeps 2.5 and alpha 0.995; the others boost
    // alpha to 1 and cut colour to 1 after the spill.
    struct {
        int depth, target;
        PixelType surface;
        float red, alpha;
    } kCases[] = {
        {8, 2, PixelType::RgbaFloat, 2.5f, 0.995f},
        {32, 2, PixelType::Rgba8, 1.0f, 1.0f},
        {32, 0, PixelType::Rgba8, 2.5f, 0.995f},
    };
    for (const auto &k : kCases) {
        TiledImage surface = {};
        ASSERT_TRUE(CreateTiledImage(&surface, 4, 4, k.surface, PixelWrapClamp));
        HostTile tile(4, 4, 4, k.depth, kFilterCaseEditableTransparencyNoSelection, k.target);
        tile.t.exportSurface = &surface;
        InitFinishTarget(&tile.t, &tile.host, k.target, 1, &tile.t.job, nullptr, &surface);
        const float c[4] = {2.5f, 0.0f, 0.0f, 0.995f};
        FinishPixel(1, 1, c, &tile.t);
        float got[4];
        if (k.target == 2) {
            GetPixelFloat(1, 1, &surface, 0, got);
        } else {
            std::memcpy(got, tile.out.data() + (4 + 1) * 16, sizeof got);
        }
        EXPECT_NEAR(got[0], k.red, 1e-6f) << k.depth << " " << k.target;
        EXPECT_NEAR(got[3], k.alpha, 1e-6f) << k.depth << " " << k.target;
        ReleaseTiledImage(&surface);
    }
    // A 32-bit image in the preview: the boost makes 0.995 opaque, so no
    // checkerboard shows through.
    unsigned char planes[3][4 * 4] = {};
    PreviewBuffer pb = {};
    pb.data = &planes[0][0];
    pb.width = pb.height = 4;
    pb.planeSize = 16;
    pb.planes = 3;
    HostTile tile(4, 4, 3, 32, kFilterCaseFlatImageNoSelection, 1);
    tile.t.preview = &pb;
    const float dark[4] = {0.0f, 0.0f, 0.0f, 0.995f};
    FinishPixel(1, 1, dark, &tile.t);
    EXPECT_EQ(planes[0][5], 0);
}

TEST(PixelFinish, ValuesMadeAheadOnTheWorkerWriteWhatTheHostsThreadWrites)
{
    // A 7 x 5 tile whose colours cover opaque, half-transparent, clear and
    // over-range pixels, finished in place and through the worker's values;
    // the host's output rectangle is cut to 6 x 4. Every layout, glue with and
    // without the pixel underneath, and a mask of full, partial and empty
    // bytes must give the same bytes both ways.
    const int w = 7, h = 5;
    struct {
        int planes, depth, filterCase, glue;
        bool mask;
    } kCases[] = {
        {3, 8, kFilterCaseFlatImageNoSelection, 1, false},
        {3, 8, kFilterCaseFlatImageWithSelection, 1, true},
        {3, 16, kFilterCaseFlatImageNoSelection, 5, false},
        {1, 8, kFilterCaseFlatImageNoSelection, 1, false},
        {2, 16, kFilterCaseEditableTransparencyNoSelection, 1, false},
        {4, 8, kFilterCaseEditableTransparencyWithSelection, 63, true},
        {4, 32, kFilterCaseEditableTransparencyNoSelection, 1, false},
        {4, 8, kFilterCaseFlatImageNoSelection, 1, false}, // the fourth plane is the host's
    };
    for (const auto &k : kCases) {
        std::vector<float> colours((size_t)w * h * 4);
        for (int i = 0; i < w * h; i++) {
            float *c = &colours[(size_t)i * 4];
            c[0] = (float)(i % 5) * 0.3f;
            c[1] = (float)(i % 3) * 0.45f;
            c[2] = 0.25f;
            c[3] = i % 4 == 0 ? 0.5f : i % 7 == 0 ? 0.0f : 1.0f;
        }
        HostTile inPlace(w, h, k.planes, k.depth, k.filterCase), ahead = inPlace;
        for (HostTile *tile : {&inPlace, &ahead}) {
            for (size_t i = 0; i < tile->in.size(); i++) tile->in[i] = (unsigned char)(i * 37);
            tile->out = tile->in;
            tile->host.inData = tile->in.data();
            tile->host.outData = tile->out.data();
            tile->host.outRect = {0, 0, (int16_t)(h - 1), (int16_t)(w - 1)};
            if (k.mask) {
                tile->mask.resize((size_t)w * h);
                for (size_t i = 0; i < tile->mask.size(); i++)
                    tile->mask[i] = i % 3 == 0 ? 255 : i % 3 == 1 ? 0 : 128;
                tile->host.haveMask = 1;
                tile->host.maskData = tile->mask.data();
                tile->host.maskRowBytes = w;
            }
            InitFinishTarget(&tile->t, &tile->host, 0, k.glue, &tile->t.job, nullptr, nullptr);
        }
        RenderLayer layer = {};
        std::vector<float> prepared(colours.size());
        for (int i = 0; i < w * h; i++)
            layer.finishedGlued =
                PrepareFinishColour(&colours[(size_t)i * 4], inPlace.t.floatOutput, k.planes,
                                    k.glue, &prepared[(size_t)i * 4]);
        layer.finished = prepared.data();
        FinishLayerPixels(&layer, &inPlace.t);

        FinishTarget worker = ahead.t;
        worker.inData = nullptr;
        worker.outData = nullptr;
        worker.maskData = nullptr;
        std::vector<unsigned char> values((size_t)w * h * 16), ready((size_t)w * h, 7);
        int32_t made = FinishTileOnWorker(&layer, &worker, values.data(), ready.data());
        EXPECT_EQ(made, k.planes == 4 && k.filterCase == kFilterCaseFlatImageNoSelection ? 0 : 1);
        if (made == 1)
            FinishTileFromValues(&layer, &ahead.t, values.data(), ready.data());
        else
            FinishLayerPixels(&layer, &ahead.t);
        EXPECT_TRUE(ahead.out == inPlace.out)
            << k.planes << " planes, " << k.depth << " bits, glue " << k.glue;
    }
}

} // namespace
