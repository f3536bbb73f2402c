// Renders through the real plug-in, loaded by the host's own run driver: the
// pool with one worker and with fifteen, a cancel in the middle of a render,
// the host's depths and layouts, and the selection mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "host/host_session.h"
#include "host/terminology.h"
#include "tests/platform/test_support.h"

namespace {

const std::string kPlugin = std::string(PANOREL_BINARY_DIR) + "/panorel2.so";

// A smooth image: red and green follow the position, blue is constant, alpha
// (when present) falls from the left edge to the right.
HostImage Gradient(int32_t w, int32_t h, int32_t colours, bool alpha, int32_t depth)
{
    HostImage image;
    int32_t channels = colours + (alpha ? 1 : 0);
    ShapeHostImage(&image, w, h, channels, alpha, depth);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            for (int32_t c = 0; c < channels; c++) {
                float v = c == 0 ? (x + 0.5f) / w : c == 1 ? (y + 0.5f) / h : 0.25f;
                if (alpha && c == channels - 1) v = 1.0f - 0.5f * (x + 0.5f) / w;
                size_t i = ((size_t)y * w + x) * channels + c;
                if (depth == 8)
                    image.pixels[i] = (unsigned char)(v * 255.0f + 0.5f);
                else if (depth == 16)
                    ((uint16_t *)image.pixels.data())[i] = (uint16_t)(v * 32768.0f + 0.5f);
                else
                    ((float *)image.pixels.data())[i] = v;
            }
    return image;
}

double SampleAt(const HostImage &image, size_t i)
{
    if (image.depth == 8) return image.pixels[i] / 255.0;
    if (image.depth == 16) return ((const uint16_t *)image.pixels.data())[i] / 32768.0;
    return ((const float *)image.pixels.data())[i];
}

// Answers the abort test with "abort" from call `limit` on (0: never).
struct AbortAfter {
    int calls = 0, limit = 0;
};
bool AbortQuery(void *context)
{
    AbortAfter *a = (AbortAfter *)context;
    return ++a->calls >= a->limit && a->limit > 0;
}

class ThreadedHostRender : public ::testing::Test {
  protected:
    PluginModule module;
    void SetUp() override
    {
        FreshTempFolder();
        std::string error;
        if (!LoadPlugin(kPlugin, &module, &error)) GTEST_SKIP() << "no plug-in: " << error;
    }
    void TearDown() override
    {
        unsetenv("PANOREL_THREADS");
        if (module.library) UnloadPlugin(&module);
    }
    // Runs the filter on image with the settings; returns the result.
    int16_t Run(HostImage *image, const std::vector<std::string> &sets, HostOptions options = {})
    {
        options.haveDescriptor = true;
        for (const std::string &s : sets) {
            DescriptorItem item;
            std::string error;
            EXPECT_TRUE(ResolveSetting(module.aete, s, &item, &error)) << error;
            options.descriptor.Put(item);
        }
        HostRun run;
        std::string error;
        EXPECT_TRUE(InitHostRun(&run, &module, image, options, &error)) << error;
        const char *stage = nullptr;
        int16_t result = RunFilter(&run, &stage);
        DisposeHostRun(&run);
        return result;
    }
};

TEST_F(ThreadedHostRender, OneWorkerAndFifteenGiveTheSameBytes)
{
    // 1280 x 640 is 15 tiles, so fifteen workers all get one.
    HostImage one = Gradient(1280, 640, 3, false, 8), fifteen = one, source = one;
    setenv("PANOREL_THREADS", "1", 1);
    ASSERT_EQ(Run(&one, {"output=Mollweide", "grid2=#6"}), 0);
    setenv("PANOREL_THREADS", "15", 1);
    ASSERT_EQ(Run(&fifteen, {"output=Mollweide", "grid2=#6"}), 0);
    EXPECT_TRUE(one.pixels == fifteen.pixels);
    EXPECT_FALSE(one.pixels == source.pixels);
}

TEST_F(ThreadedHostRender, CancelLeavesUnwrittenTilesAndReportsCancelled)
{
    // 768 x 512 is six tiles; with one worker they finish in order, and the
    // abort test is made once per finished job, the tiles among the last. A
    // first run counts the tests; the second aborts near the middle of the
    // tiles: the tiles before the abort are written, none after it.
    HostImage image = Gradient(768, 512, 3, false, 8), source = image;
    setenv("PANOREL_THREADS", "1", 1);
    AbortAfter abort;
    HostOptions options;
    options.abortQuery = AbortQuery;
    options.context = &abort;
    HostImage counted = image;
    ASSERT_EQ(Run(&counted, {"output=Mollweide"}, options), 0);
    ASSERT_GE(abort.calls, 6);
    abort.limit = abort.calls - 6 + 3;
    abort.calls = 0;
    EXPECT_EQ(Run(&image, {"output=Mollweide"}, options), -128);
    auto tileChanged = [&](int tx, int ty) {
        for (int y = ty * 256; y < ty * 256 + 256; y++)
            for (int x = tx * 256; x < tx * 256 + 256; x++)
                for (int c = 0; c < 3; c++) {
                    size_t i = ((size_t)y * 768 + x) * 3 + c;
                    if (image.pixels[i] != source.pixels[i]) return true;
                }
        return false;
    };
    int written = 0;
    while (written < 6 && tileChanged(written % 3, written / 3)) written++;
    EXPECT_GT(written, 0);
    EXPECT_LT(written, 6);
    for (int t = written; t < 6; t++) EXPECT_FALSE(tileChanged(t % 3, t / 3)) << t;
}

TEST_F(ThreadedHostRender, DepthsLayoutsAndTransparencyRoundTrip)
{
    // Equirectangular to equirectangular is the identity: every depth and
    // layout must come back as it went in, transparency included.
    struct {
        int32_t colours;
        bool alpha;
        int32_t depth;
    } kCases[] = {{1, false, 8},  {3, false, 8},  {3, true, 8}, {1, true, 16},
                  {3, false, 16}, {1, false, 32}, {3, true, 32}};
    for (const auto &k : kCases) {
        HostImage image = Gradient(300, 150, k.colours, k.alpha, k.depth), source = image;
        ASSERT_EQ(Run(&image, {"output=equirectangular"}), 0) << k.colours << k.alpha << k.depth;
        int32_t channels = image.channels;
        double worst = 0.0;
        for (int y = 4; y < 146; y++)
            for (int x = 4; x < 296; x++)
                for (int c = 0; c < channels; c++) {
                    size_t i = ((size_t)y * 300 + x) * channels + c;
                    worst = std::fmax(worst, std::fabs(SampleAt(image, i) - SampleAt(source, i)));
                }
        EXPECT_LT(worst, 3.0 / 255.0) << k.colours << " " << k.alpha << " " << k.depth;
    }
}

TEST_F(ThreadedHostRender, SelectionLimitsTheResult)
{
    HostImage image = Gradient(400, 200, 3, false, 8), source = image;
    HostOptions options;
    options.haveSelection = true;
    options.selection = {50, 100, 150, 300};
    ASSERT_EQ(Run(&image, {"output=Mollweide", "latitude=40"}, options), 0);
    size_t changedInside = 0, changedOutside = 0;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 400; x++) {
            size_t i = ((size_t)y * 400 + x) * 3;
            bool changed =
                image.pixels[i] != source.pixels[i] || image.pixels[i + 1] != source.pixels[i + 1];
            bool inside = y >= 50 && y < 150 && x >= 100 && x < 300;
            (inside ? changedInside : changedOutside) += changed;
        }
    EXPECT_EQ(changedOutside, 0u);
    EXPECT_GT(changedInside, 10000u);
}

} // namespace

namespace {

// The direction that a point (s, t) in [-1, 1] (t down) of a cell of the
// horizontal cross shows: the cube's faces unfolded about +z.
struct CrossCell {
    int col, row;
    double (*x)(double s, double t), (*y)(double s, double t), (*z)(double s, double t);
};
const CrossCell kCrossCells[] = {
    {1, 0, [](double s, double) { return -s; }, [](double, double) { return 1.0; },
     [](double, double t) { return t; }},
    {0, 1, [](double, double) { return 1.0; }, [](double, double t) { return -t; },
     [](double s, double) { return s; }},
    {1, 1, [](double s, double) { return -s; }, [](double, double t) { return -t; },
     [](double, double) { return 1.0; }},
    {2, 1, [](double, double) { return -1.0; }, [](double, double t) { return -t; },
     [](double s, double) { return -s; }},
    {3, 1, [](double s, double) { return s; }, [](double, double t) { return -t; },
     [](double, double) { return -1.0; }},
    {1, 2, [](double s, double) { return -s; }, [](double, double) { return -1.0; },
     [](double, double t) { return -t; }},
};

} // namespace

TEST_F(ThreadedHostRender, CrossCellsShowTheSourceInTheirCubeDirections)
{
    // The source's red and green are its own (u, v), so every output pixel
    // shows where it sampled the source.
    const int32_t w = 800, h = 600, side = 200;
    HostImage image = Gradient(w, h, 3, false, 32);
    ASSERT_EQ(Run(&image, {"output=horizontal cross"}), 0);
    const double points[][2] = {{0.0, 0.0}, {0.5, -0.3}, {-0.4, 0.6}, {0.7, 0.7}};
    for (const CrossCell &c : kCrossCells)
        for (const auto &p : points) {
            int px = (int)(c.col * side + (p[0] + 1.0) / 2.0 * side);
            int py = (int)(c.row * side + (p[1] + 1.0) / 2.0 * side);
            double s = 2.0 * ((px + 0.5) - c.col * side) / side - 1.0;
            double t = 2.0 * ((py + 0.5) - c.row * side) / side - 1.0;
            double dx = c.x(s, t), dy = c.y(s, t), dz = c.z(s, t);
            double r = std::sqrt(dx * dx + dy * dy + dz * dz);
            // Equirectangular source: longitude grows to the left from +z.
            double lon = std::atan2(dx / r, dz / r), lat = std::asin(dy / r);
            double u = 0.5 - lon / (2.0 * M_PI), v = 0.5 - lat / M_PI;
            // The source's seam, and the poles where the longitude is lost.
            if (u < 0.02 || u > 0.98 || std::fabs(dy / r) > 0.999) continue;
            size_t i = ((size_t)py * w + px) * 3;
            EXPECT_NEAR(SampleAt(image, i), u, 0.004)
                << c.col << "," << c.row << " " << s << " " << t;
            EXPECT_NEAR(SampleAt(image, i + 1), v, 0.004)
                << c.col << "," << c.row << " " << s << " " << t;
        }
}

TEST_F(ThreadedHostRender, ASoccerBallNetReadsBackTheRightWayUp)
{
    // The source's red and green are its own (u, v): drawn on the soccer
    // ball's net and read back through the soccer input, every pixel must
    // come back to its place (a point reflection would move it far).
    const int32_t w = 1200, h = 600;
    HostImage source = Gradient(w, h, 3, false, 32), image = source;
    ASSERT_EQ(Run(&image, {"output=soccer ball", "tabs=0"}), 0);
    ASSERT_EQ(Run(&image, {"input=soccer", "output=equirectangular"}), 0);
    std::vector<double> errors;
    int32_t near = 0;
    for (int y = 20; y < h - 20; y += 7)
        for (int x = 20; x < w - 20; x += 7) {
            size_t i = ((size_t)y * w + x) * 3;
            double e = std::fmax(std::fabs(SampleAt(image, i) - SampleAt(source, i)),
                                 std::fabs(SampleAt(image, i + 1) - SampleAt(source, i + 1)));
            errors.push_back(e);
            near += e < 0.03;
        }
    // Pixels beside the net's cut edges mix in the backdrop; the rest match.
    std::nth_element(errors.begin(), errors.begin() + errors.size() / 2, errors.end());
    EXPECT_LT(errors[errors.size() / 2], 0.02);
    EXPECT_GT(near, (int32_t)errors.size() * 85 / 100) << near << " of " << errors.size();
}

TEST_F(ThreadedHostRender, ASoccerNetReadsBackWithoutItsBackdrop)
{
    // One flat colour on the white backdrop, the settings given as the
    // command line gives them: the net's pixels along its cut edges blend
    // the two, and the read-back keeps its filter off them, so every pixel
    // comes back as the colour (a light line along a face edge would not).
    const int32_t w = 1200, h = 600;
    HostImage image;
    ShapeHostImage(&image, w, h, 3, false, 8);
    auto expected = [](size_t i) { return i % 3 == 2 ? 120 : 40; };
    for (size_t i = 0; i < image.pixels.size(); i++) image.pixels[i] = (unsigned char)expected(i);
    HostOptions options;
    DescriptorItem version;
    version.key = PR_FOURCC('V', 'e', 'r', 's');
    version.type = kDescTypeInteger;
    version.integer = 48;
    options.descriptor.Put(version);
    ASSERT_EQ(Run(&image, {"output=soccer ball", "tabs=0"}, options), 0);
    ASSERT_EQ(Run(&image, {"input=soccer", "output=equirectangular"}, options), 0);
    int32_t worst = 0, off = 0;
    for (size_t i = 0; i < image.pixels.size(); i++) {
        int32_t e = std::abs((int32_t)image.pixels[i] - expected(i));
        worst = std::max(worst, e);
        off += e > 4;
    }
    EXPECT_LE(worst, 4) << off << " samples off";
}
