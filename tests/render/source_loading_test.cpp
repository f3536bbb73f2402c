// Source loading through a fake host: the tile requests and their order, the
// conversion of every host depth and plane layout, a failing advance-state,
// and the render driver's loading once per run with its state put back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "frame/frame_globals.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "images/tiled_image.h"
#include "platform/cpu.h"
#include "platform/filter_record.h"
#include "render/render_driver.h"
#include "render/source_loading.h"

namespace {

// A host whose image holds sample (x, y, plane) = Pattern(x, y, plane).
struct FakeHost {
    FilterRecord record;
    BigDocumentData big;
    // The fixture points gResultSlot here, so an error that the loader reports can be read back
    // after the call.
    int16_t result = 0;
    int32_t planes = 3, depth = 8;
    int32_t failOnCall = 0; // advance-state call that reports an error (1-based)
    // Every call is recorded, the failing one included, so the size is also the number of the
    // current call.
    std::vector<IntRect> requests;
    // Owns the memory that inData points into. The next successful call refills it, so a tile has
    // to be converted before another one is requested.
    std::vector<unsigned char> buffer;
    float floatScale = 1.0f;
};
// The advance-state callback takes no arguments, so the fake finds its host through this pointer.
// LoadFixture sets and clears it, which means that only one fixture may be alive at a time.
FakeHost *gHost = nullptr;

// Wraps to 0..255 so that a sample fits a byte: Pattern(5, 3, 0) is 35 + 9 = 44, and planes 1 and
// 2 there hold 94 and 144.
uint32_t Pattern(int32_t x, int32_t y, int32_t plane)
{
    return (uint32_t)(x * 7 + y * 3 + plane * 50) & 255;
}

// Answers a request as a host would: interleaved samples for inRect, with the planes from
// inLoPlane to inHiPlane side by side in each pixel. The fixture's depth sets the sample size.
int16_t FakeAdvanceState()
{
    FakeHost &h = *gHost;
    FilterRecord &r = h.record;
    IntRect in = {r.inRect.top, r.inRect.left, r.inRect.bottom, r.inRect.right};
    h.requests.push_back(in);
    // The request is already counted, so failOnCall = 3 refuses the third one, and 0 never
    // matches. Returning here leaves inData and the buffer of the previous tile untouched.
    if ((int32_t)h.requests.size() == h.failOnCall) return -36;
    int32_t w = in.right - in.left, ht = in.bottom - in.top, bytes = h.depth / 8;
    // inHiPlane is inclusive: planes 0 to 2 give a stride of 3.
    int32_t stride = r.inHiPlane - r.inLoPlane + 1;
    r.inRowBytes = w * stride * bytes + 8; // rows padded, as hosts may do
    // This may move the storage, so inData is set only after it.
    h.buffer.assign((size_t)r.inRowBytes * ht, 0);
    for (int32_t y = 0; y < ht; y++)
        for (int32_t x = 0; x < w; x++)
            for (int32_t p = 0; p < stride; p++) {
                unsigned char *q =
                    h.buffer.data() + (size_t)y * r.inRowBytes + ((size_t)x * stride + p) * bytes;
                uint32_t v = Pattern(in.left + x, in.top + y, p);
                if (bytes == 1)
                    *q = (unsigned char)v;
                else if (bytes == 2) {
                    // The largest value is 255 * 100 = 25500, which stays below 32768, the value
                    // that stands for full intensity at 16 bits.
                    uint16_t s = (uint16_t)(v * 100);
                    std::memcpy(q, &s, 2);
                } else {
                    float f = (float)v * h.floatScale;
                    std::memcpy(q, &f, 4);
                }
            }
    r.inData = h.buffer.data();
    return 0;
}

// Wires a fake host, zeroed settings and fresh session globals into the program's global pointers,
// and takes them out again at the end of the scope. Tests adjust the record after construction and
// before they load.
struct LoadFixture {
    FakeHost host;
    SettingsRecord settings;
    std::unique_ptr<SessionGlobals> globals{new SessionGlobals()};
    LoadFixture(int32_t width, int32_t height, int32_t planes, int32_t depth, int16_t filterCase)
    {
        // Clearing the whole record and settings gives every field that a test does not set a
        // known value of zero.
        std::memset(&host.record, 0, sizeof(host.record));
        std::memset(&settings, 0, sizeof(settings));
        host.planes = planes;
        host.depth = depth;
        host.record.planes = (int16_t)planes;
        host.record.depth = depth;
        host.record.imageMode = planes < 3 ? (depth == 8    ? kImageModeGrayScale
                                              : depth == 16 ? kImageModeGray16
                                                            : kImageModeGray32)
                                           : (depth == 8    ? kImageModeRGB
                                              : depth == 16 ? kImageModeRGB48
                                                            : kImageModeRGB96);
        // The tests pass 2 where they expect opaque pixels and 4 where alpha comes from a plane of
        // the host.
        host.record.filterCase = filterCase;
        host.record.filterRect = HostRect16{0, 0, (int16_t)height, (int16_t)width};
        host.record.advanceState = FakeAdvanceState;
        settings.inputProjection = 1;
        settings.previewSampling = 1;
        settings.currentPass = -1;
        ResetTiledImage(&globals->sourceImage);
        globals->filterRect = IntRect{0, 0, height, width};
        gHost = &host;
        gFilterRecord = &host.record;
        gSettings = &settings;
        gGlobals = globals.get();
        gResultSlot = &host.result;
        // A fixed count keeps the result independent of the machine; a test that wants another
        // count must set it after constructing the fixture.
        PlatformSetProcessorCountOverride(2);
    }
    // The image is released while the globals that hold it still exist. The pointers are cleared
    // because they refer to members that are about to be destroyed.
    ~LoadFixture()
    {
        ReleaseTiledImage(&globals->sourceImage);
        PlatformSetProcessorCountOverride(0);
        gFilterRecord = nullptr;
        gSettings = nullptr;
        gGlobals = nullptr;
        gResultSlot = nullptr;
        gHost = nullptr;
    }
    TiledImage &Source() { return globals->sourceImage; }
};

// Tiles are 512 pixels square, so 1000 x 700 takes two columns and two rows. The right column is
// 1000 - 512 = 488 wide and the lower row 700 - 512 = 188 high; requests go left to right, then
// down.
TEST(SourceLoadingThreaded, LoadsTileByTileInTileOrder)
{
    LoadFixture f(1000, 700, 3, 8, 2);
    EnsureSourceLoaded(f.globals.get());
    ASSERT_EQ(f.host.requests.size(), 4u);
    const int32_t sizes[4][2] = {{512, 512}, {488, 512}, {512, 188}, {488, 188}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(f.host.requests[i].right - f.host.requests[i].left, sizes[i][0]) << i;
        EXPECT_EQ(f.host.requests[i].bottom - f.host.requests[i].top, sizes[i][1]) << i;
    }
    EXPECT_EQ(f.host.requests[3].left, 512);
    EXPECT_EQ(f.host.requests[3].top, 512);
    EXPECT_EQ(f.settings.sourceLoaded, 1);
    EXPECT_EQ(f.Source().pixelType, PixelType::Rgba8);
    EXPECT_EQ(f.Source().pixelWrapMode, PixelWrapX);
    EXPECT_EQ(f.Source().uvEdgeMode, UvEdgePoles);
    // The points include the first and last pixel of tile 1, the first column of tile 2 and the
    // last pixel of the image, where a wrong tile offset would show.
    for (auto xy : {std::pair<int, int>{0, 0}, {511, 511}, {512, 3}, {999, 699}, {700, 600}}) {
        int32_t r, g, b, a;
        GetPixelRgba8(xy.first, xy.second, &f.Source(), 0, &r, &g, &b, &a);
        EXPECT_EQ((uint32_t)r, Pattern(xy.first, xy.second, 0));
        EXPECT_EQ((uint32_t)g, Pattern(xy.first, xy.second, 1));
        EXPECT_EQ((uint32_t)b, Pattern(xy.first, xy.second, 2));
        EXPECT_EQ(a, 255); // no editable transparency
    }
    // The pyramid was built.
    float c[4];
    // The source is opaque, so averaging it down keeps alpha near 1, while a level that was never
    // filled would not reach 0.9.
    GetPixelFloat(0, 0, &f.Source(), f.Source().lastLevel, c);
    EXPECT_GT(c[3], 0.9f);
    // Loaded once per run.
    EnsureSourceLoaded(f.globals.get());
    EXPECT_EQ(f.host.requests.size(), 4u);
}

TEST(SourceLoadingThreaded, EveryPixelIsConvertedOnAnyNumberOfProcessors)
{
    // The tiles' rows are shared among helpers: every row of every tile, including
    // the short ones at the edges, arrives whole, with any number of helpers.
    for (int32_t processors : {1, 3, 8, 15}) {
        SCOPED_TRACE(processors);
        LoadFixture f(700, 530, 4, 16, 4);
        // Plane 3 becomes the alpha, so all four channels can be compared with the pattern.
        f.host.record.inLayerPlanes = 3;
        PlatformSetProcessorCountOverride(processors);
        EnsureSourceLoaded(f.globals.get());
        ASSERT_EQ(f.settings.sourceLoaded, 1);
        // Mismatches are counted and checked once, because the loops make 700 * 530 * 4 =
        // 1,484,000 comparisons for each processor count.
        int32_t wrong = 0;
        for (int32_t y = 0; y < 530; y++)
            for (int32_t x = 0; x < 700; x++) {
                float c[4];
                GetPixelFloat(x, y, &f.Source(), 0, c);
                for (int32_t p = 0; p < 4; p++)
                    if (std::fabs(c[p] - (float)Pattern(x, y, p) * 100.0f / 32768.0f) > 1e-4f)
                        wrong++;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(SourceLoadingThreaded, FailingAdvanceStateStopsCleanlyAndRetriesLater)
{
    LoadFixture f(1000, 700, 3, 8, 2);
    f.host.failOnCall = 3;
    // Four different values, so that a field restored from the wrong side would be noticed.
    f.host.record.inRect = HostRect16{1, 2, 3, 4};
    EnsureSourceLoaded(f.globals.get());
    EXPECT_EQ(f.host.requests.size(), 3u); // no fourth request
    EXPECT_EQ(f.host.result, -36);         // the host's code stays
    EXPECT_EQ(f.settings.sourceLoaded, 0); // the next render tries again
    // The host's request was put back.
    EXPECT_EQ(f.host.record.inRect.top, 1);
    EXPECT_EQ(f.host.record.inRect.right, 4);
    int32_t r, g, b, a;
    GetPixelRgba8(600, 10, &f.Source(), 0, &r, &g, &b, &a); // tile 2: converted
    EXPECT_EQ((uint32_t)r, Pattern(600, 10, 0));
    GetPixelRgba8(10, 600, &f.Source(), 0, &r, &g, &b, &a); // tile 3: never delivered, zero
    EXPECT_EQ(r + g + b + a, 0);
    f.host.failOnCall = 0;
    f.host.result = 0;
    // failOnCall and the size check below both work from this list, so it starts empty again. The
    // retry then requests all four tiles, not just the two that are missing.
    f.host.requests.clear();
    EnsureSourceLoaded(f.globals.get());
    EXPECT_EQ(f.host.requests.size(), 4u);
    EXPECT_EQ(f.settings.sourceLoaded, 1);
}

// Each block plays the loader's part by hand: create the image, set the request, call the host,
// convert. At 20 x 10 the image is a single tile, index 0.
TEST(SourceConversion, DepthsPlanesAndTransparency)
{
    {
        // Grey 16-bit: the grey value in R, G and B; opaque without transparency.
        LoadFixture f(20, 10, 1, 16, 2);
        ASSERT_TRUE(CreateTiledImage(&f.Source(), 20, 10, PixelType::Rgba16, PixelWrapClamp));
        f.host.record.inLoPlane = 0;
        f.host.record.inHiPlane = 0;
        f.host.record.inRect = HostRect16{0, 0, 10, 20};
        FakeAdvanceState();
        ConvertHostTile(&f.Source(), 0);
        int32_t r, g, b, a;
        GetPixelRgba16(5, 3, &f.Source(), 0, &r, &g, &b, &a);
        int32_t v = (int32_t)(Pattern(5, 3, 0) * 100);
        // Pattern(5, 3, 0) is 44, so the grey value is 4400; 32768 is opaque at this depth.
        EXPECT_EQ((std::vector<int32_t>{r, g, b, a}), (std::vector<int32_t>{v, v, v, 32768}));
    }
    {
        // RGB 8-bit with editable transparency: alpha from the layer plane.
        LoadFixture f(20, 10, 4, 8, 4);
        ASSERT_TRUE(CreateTiledImage(&f.Source(), 20, 10, PixelType::Rgba8, PixelWrapClamp));
        f.host.record.inHiPlane = 3;
        f.host.record.inLayerPlanes = 3;
        f.host.record.inRect = HostRect16{0, 0, 10, 20};
        FakeAdvanceState();
        ConvertHostTile(&f.Source(), 0);
        uint32_t w;
        GetPixelWordWrapped(4, 2, &f.Source(), 0, &w);
        // The word holds R in its highest byte and alpha in its lowest: 34, 84, 134 and 184 give
        // 0x225486B8.
        EXPECT_EQ(w, (Pattern(4, 2, 0) << 24) | (Pattern(4, 2, 1) << 16) | (Pattern(4, 2, 2) << 8) |
                         Pattern(4, 2, 3));
        // A transparency plane the pixel does not hold is not read: opaque.
        f.host.record.inLayerPlanes = 9;
        // The host's buffer is still in place, so the same samples are converted again without a
        // new request.
        ConvertHostTile(&f.Source(), 0);
        GetPixelWordWrapped(4, 2, &f.Source(), 0, &w);
        EXPECT_EQ(w & 255u, 255u);
    }
    {
        // 32-bit: the host's floats as they are, above 1 too.
        LoadFixture f(20, 10, 3, 32, 2);
        f.host.floatScale = 0.5f;
        ASSERT_TRUE(CreateTiledImage(&f.Source(), 20, 10, PixelType::RgbaFloat, PixelWrapClamp));
        f.host.record.inHiPlane = 2;
        f.host.record.inRect = HostRect16{0, 0, 10, 20};
        FakeAdvanceState();
        ConvertHostTile(&f.Source(), 0);
        float c[4];
        GetPixelFloat(9, 9, &f.Source(), 0, c);
        // The pattern is 63 + 27 = 90 here, so the channel must hold exactly 45, neither clamped
        // nor rescaled.
        EXPECT_EQ(c[0], Pattern(9, 9, 0) * 0.5f);
        EXPECT_GT(c[0], 1.0f);
        EXPECT_EQ(c[3], 1.0f);
        // A depth that does not match the image's type converts nothing.
        ASSERT_TRUE(CreateTiledImage(&f.Source(), 20, 10, PixelType::Rgba8, PixelWrapClamp));
        ConvertHostTile(&f.Source(), 0);
        uint32_t w;
        GetPixelWordWrapped(9, 9, &f.Source(), 0, &w);
        EXPECT_EQ(w, 0u);
    }
}

} // namespace
