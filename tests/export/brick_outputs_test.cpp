// The brick sphere's files: plan layers whose squares show each cell at 8,
// 16 and 32 bits, the LDraw model with one part per filled cell where the
// layers put it, the statistics page, the paths they share, and failures
// (a full disk, no grid, a cancel) that are reported and leave nothing.
#include "export/brick_outputs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/text.h"
#include "export/export_commands.h"
#include "export/export_jobs.h"
#include "export/export_status.h"
#include "platform/host_export.h"
#include "platform/host_window.h"
#include "render/brick_sphere.h"
#include "tests/export/export_fixture.h"
#include "tests/export/gallery_support.h"
#include "tests/export/psd_walker.h"

namespace {

// Four colours by quarter of the equirectangular source.
void Quarters(float u, float v, float rgba[4])
{
    static const float kColours[4][3] = {{1, 0, 0}, {0, 0, 1}, {1, 1, 1}, {1, 0.9f, 0}};
    int q = (u < 0.5f ? 0 : 1) + (v < 0.5f ? 0 : 2);
    rgba[0] = kColours[q][0], rgba[1] = kColours[q][1], rgba[2] = kColours[q][2], rgba[3] = 1;
}

struct BrickFilesTest : ::testing::Test {
    ExportFixture fx;
    HostAnswers host;
    BrickGrid grid = {}; // the test's own copy of the model

    void SetUp() override
    {
        fx.MakeSource(128, 64, 1, Quarters);
        fx.settings.sourceLoaded = 1;
        host.Install(&fx.host);
    }
    void TearDown() override { FreeBrickGrid(&grid); }
    // The host's answer to the save dialog is this file of the test's folder.
    void Answer(const std::string &name) { host.Answer(kHostExportBricks, fx.Path(name)); }
    void Settings(int32_t layers, int32_t plates, int32_t plan, int32_t stats, int32_t ldraw)
    {
        SettingsRecord &s = fx.settings;
        s.brickLayers = layers;
        s.brickPlates = plates;
        s.spherePlan = plan;
        s.sphereStats = stats;
        s.ldraw = ldraw;
    }
    void BuildOwnGrid()
    {
        ASSERT_TRUE(BuildBrickSphereFromSettings(&grid, &fx.globals, &fx.settings));
    }
    int32_t Colour(int32_t x, int32_t y, int32_t z) { return BrickCellColor(&grid, x, y, z); }
};

std::vector<std::string> Lines(const std::vector<unsigned char> &bytes, bool *crlf)
{
    std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    *crlf = !text.empty() && text.size() >= 2 && text.substr(text.size() - 2) == "\r\n";
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (line.empty() || line.back() != '\r') *crlf = false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

std::vector<std::string> Fields(const std::string &line)
{
    std::istringstream in(line);
    std::vector<std::string> f;
    for (std::string w; in >> w;) f.push_back(w);
    return f;
}

// Sample i of a layer's channel as an 8-bit value, by the document's depth.
double Sample(const PsdWalkLayer &l, int32_t channel, size_t i, int32_t depth)
{
    const std::vector<unsigned char> &d = l.data[channel];
    if (depth == 8) return d[i];
    if (depth == 16) return (double)(d[2 * i] << 8 | d[2 * i + 1]);
    uint32_t bits =
        (uint32_t)d[4 * i] << 24 | d[4 * i + 1] << 16 | d[4 * i + 2] << 8 | d[4 * i + 3];
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// An 8-bit value as a plan layer of that depth holds it (white 32768 at 16
// bits, alpha 1.0 in floats), and as the document stores that (16-bit
// samples at twice the layer's value, 65535 for white).
int32_t Layer16(int32_t v)
{
    return v == 255 ? 32768 : (v << 7) | (v >> 1);
}
double Stored(int32_t v, int32_t depth, bool alpha)
{
    if (depth == 8) return v;
    if (depth == 16) return Layer16(v) >= 32768 ? 65535 : 2 * Layer16(v);
    return alpha ? 1.0 : (double)(float)(v / 255.0f);
}

} // namespace

// Every square of every layer: interior in the cell's colour (white when
// empty), a grey 230 border between empty cells and a black one beside a
// filled cell, a black centre dot on the hidden ones; at 8, 16 and 32 bits.
TEST_F(BrickFilesTest, PlanLayersShowEveryCell)
{
    Settings(8, 0, 1, 0, 0);
    BuildOwnGrid();
    int32_t n = grid.nx, side = 9 * n + 1;
    for (int32_t depth : {8, 16, 32}) {
        fx.host.depth = (int16_t)depth;
        fx.host.imageMode = depth == 8    ? kImageModeRGB
                            : depth == 16 ? kImageModeRGB48
                                          : kImageModeRGB96;
        Answer("plan" + std::to_string(depth) + ".psd");
        ASSERT_EQ(RunHostExportRequest(&fx.globals, &host.request), 0) << depth;
        PsdWalk w = WalkPsd(FileBytes(host.path));
        ASSERT_EQ(w.error, "") << depth;
        ASSERT_EQ(w.depth, depth);
        ASSERT_EQ(w.width, side);
        ASSERT_EQ(w.layers.size(), 8u);
        int32_t hidden = 0;
        for (int32_t k = 1; k <= 8; k++) {
            const PsdWalkLayer &l = w.layers[k - 1];
            EXPECT_EQ(l.name, k == 1 ? "1 bottom" : k == 8 ? "8 top" : std::to_string(k));
            EXPECT_EQ(l.opacity, k == 1 ? 255 : 230);
            ASSERT_EQ(l.channelIds[0], -1);
            auto expect = [&](int32_t px, int32_t py, int32_t rgb[3], const char *what) {
                size_t i = (size_t)py * side + px;
                for (int32_t c = 0; c < 3; c++)
                    ASSERT_EQ(Sample(l, c + 1, i, depth), Stored(rgb[c], depth, false))
                        << what << " layer " << k << " at " << px << "," << py << " depth "
                        << depth;
                ASSERT_EQ(Sample(l, 0, i, depth), Stored(255, depth, true));
            };
            for (int32_t y = 0; y < n; y++)
                for (int32_t x = 0; x < n; x++) {
                    int32_t e = Colour(x, y, k - 1), rgba[4];
                    GetBrickDisplayRgba(e, rgba);
                    int32_t black[3] = {0, 0, 0}, grey[3] = {230, 230, 230};
                    bool isHidden = e && !(BrickCellFlags(&grid, x, y, k - 1) & kBrickVisible);
                    hidden += isHidden ? 1 : 0;
                    expect(9 * x + 2, 9 * y + 7, rgba, "interior");
                    expect(9 * x + 4, 9 * y + 5, isHidden ? black : rgba, "dot");
                    bool beside = e || (x > 0 && Colour(x - 1, y, k - 1));
                    expect(9 * x, 9 * y + 3, beside ? black : grey, "border");
                }
        }
        EXPECT_GT(hidden, 0);
        if (depth == 8 && ToolPresent("/usr/bin/identify")) {
            std::string sizes = RunTool("/usr/bin/identify -format '%wx%h\\n' '" + host.path + "'");
            std::string one = std::to_string(side) + "x" + std::to_string(side) + "\n", all;
            for (int32_t i = 0; i <= 8; i++) all += one;
            EXPECT_EQ(sizes, all);
        }
    }
}

// The 16-bit layer itself: white 32768, grey 230 29555.
TEST_F(BrickFilesTest, SixteenBitSquaresHoldWhiteAs32768)
{
    Settings(3, 0, 1, 0, 0);
    BuildOwnGrid();
    TiledImage image;
    ResetTiledImage(&image);
    ASSERT_TRUE(CreateTiledImage(&image, 10, 10, PixelType::Rgba16, PixelWrapClamp));
    DrawBrickPlanCell(&grid, &image, 0, 0, 0, 0);
    int32_t c[4];
    GetPixelChannels(5, 5, &image, 0, &c[0], &c[1], &c[2], &c[3]);
    EXPECT_EQ(c[0], 32768);
    EXPECT_EQ(c[3], 32768);
    GetPixelChannels(0, 5, &image, 0, &c[0], &c[1], &c[2], &c[3]);
    EXPECT_EQ(c[0], 29555);
    EXPECT_EQ(c[0], Layer16(230));
    ReleaseTiledImage(&image);
}

// The model: CR LF lines, a layer heading for each layer with a step
// between them, one part line of 15 fields for each filled cell where the
// layers put it, in palette codes, and a final "0".
TEST_F(BrickFilesTest, TheLDrawModelHasOnePartPerFilledCell)
{
    struct Case {
        int32_t plates, n, origin, height;
        const char *part;
    } cases[] = {{0, 24, 240, 24, "3005.DAT"}, {1, 8, 80, 8, "3024.DAT"}};
    for (const Case &c : cases) {
        FreeBrickGrid(&grid);
        Settings(20, c.plates, 0, 0, 1);
        BuildOwnGrid();
        ASSERT_EQ(grid.nx, c.n);
        PathRecord p;
        std::string path = fx.Path(std::string("model") + c.part + ".ldr");
        CopyText(p.path, sizeof p.path, path.c_str());
        ASSERT_EQ(WriteLDrawFile(&grid, &p, 1709209696), kFileOk);
        bool crlf = false;
        std::vector<std::string> lines = Lines(FileBytes(path), &crlf);
        EXPECT_TRUE(crlf);
        ASSERT_GT(lines.size(), 2u);
        EXPECT_EQ(lines[0],
                  "0 Brick sphere generated by Panorel 2 on 29 February 2024 at 12:28:16");
        EXPECT_EQ(lines.back(), "0");
        std::map<std::string, int32_t> parts, cells;
        int32_t steps = 0, layer = 0;
        for (size_t i = 1; i + 1 < lines.size(); i++) {
            const std::string &line = lines[i];
            if (line == "0 STEP") {
                steps++;
                continue;
            }
            if (line.rfind("0 Layer ", 0) == 0) {
                layer++;
                EXPECT_EQ(line, "0 Layer " + std::to_string(layer) + " of 20");
                EXPECT_EQ(steps, layer - 1);
                continue;
            }
            std::vector<std::string> f = Fields(line);
            ASSERT_EQ(f.size(), 15u) << line;
            EXPECT_EQ(f[0], "1");
            EXPECT_EQ(line.substr(line.find(" 1 0 0 0 1 0 0 0 1 ")),
                      std::string(" 1 0 0 0 1 0 0 0 1 ") + c.part);
            parts[f[1] + " " + f[2] + " " + f[3] + " " + f[4]]++;
        }
        EXPECT_EQ(layer, 20);
        EXPECT_EQ(steps, 19);
        for (int32_t z = 0; z < 20; z++)
            for (int32_t y = 0; y < c.n; y++)
                for (int32_t x = 0; x < c.n; x++) {
                    int32_t e = Colour(x, y, z);
                    if (!e) continue;
                    int32_t X = -c.origin + 20 * x, Y = c.origin - c.height * z,
                            Z = c.origin - 20 * y;
                    cells[std::to_string(GetLDrawColorCode(e)) + " " + std::to_string(X) + " " +
                          std::to_string(Y) + " " + std::to_string(Z)]++;
                }
        EXPECT_EQ(parts, cells) << c.part;
    }
}

// Without the plan the page and the model take the chosen file's name; the
// page counts what the model shows, validates, and replaces a longer page
// completely.  With the plan all three share its name.
TEST_F(BrickFilesTest, PageAndModelBesideTheChosenFile)
{
    Settings(12, 0, 0, 1, 1);
    BuildOwnGrid();
    BrickColorCounts counts;
    CountBrickColors(&grid, &counts);
    PutFileBytes(fx.Path("sphere.html"), std::string(5000, 'x'));
    Answer("sphere.html");
    ASSERT_EQ(RunHostExportRequest(&fx.globals, &host.request), 0);
    EXPECT_EQ(FolderNames(fx.folder), (std::set<std::string>{"sphere.html", "sphere.ldr"}));
    EXPECT_STREQ(fx.settings.spherePlanPath.path, host.path.c_str());
    bool crlf = false;
    std::vector<std::string> lines = Lines(FileBytes(fx.Path("sphere.html")), &crlf);
    EXPECT_TRUE(crlf);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[1], "<html><head><title>Sphere statistics</title></head><body><pre>Cell count "
                        "for 12-layer sphere:");
    EXPECT_EQ(lines.back(), "</pre></body></html>");
    for (int32_t i = 1; i <= 12; i++) {
        const std::string &row = lines[6 + i];
        EXPECT_EQ(row.substr(0, 11).find(BrickColourName(i)), 0u) << row;
        std::vector<std::string> f = Fields(row.substr(11));
        ASSERT_EQ(f.size(), 2u) << row;
        EXPECT_EQ(std::stoi(f[0]), counts.total[i]) << row;
        EXPECT_EQ(std::stoi(f[1]), counts.visible[i]) << row;
    }
    EXPECT_EQ(Validate(fx.Path("sphere.html")), "");

    fx.settings.spherePlan = 1;
    Answer("plan.psd");
    ASSERT_EQ(RunHostExportRequest(&fx.globals, &host.request), 0);
    EXPECT_EQ(FolderNames(fx.folder), (std::set<std::string>{"sphere.html", "sphere.ldr",
                                                             "plan.psd", "plan.html", "plan.ldr"}));
    // The page after a plan counts the plan's grid.
    EXPECT_EQ(FileBytes(fx.Path("plan.html")), FileBytes(fx.Path("sphere.html")));
    EXPECT_EQ(host.alerts, std::vector<std::string>{});
}

TEST_F(BrickFilesTest, FailuresAreReportedAndLeaveNothing)
{
    // A disk that fills up after the page: the model fails and says so.
    Settings(20, 0, 0, 1, 1);
    Answer("full.html");
    EXPECT_TRUE(InChildWithFileLimit(4000, [&] {
        int16_t status = RunHostExportRequest(&fx.globals, &host.request);
        return status == kFileWriteError && host.alerts.size() == 1 &&
               host.alerts[0].find("full.ldr") != std::string::npos &&
               FolderNames(fx.folder) == std::set<std::string>{"full.html"};
    }));
    // No grid: no page, no model, no plan.
    auto failing = [](int64_t, int32_t *handle, BufferProcs *) -> void * {
        if (handle) *handle = -1;
        return nullptr;
    };
    gBrickCellAlloc = failing;
    host.alerts.clear();
    Answer("none.html");
    EXPECT_EQ(RunHostExportRequest(&fx.globals, &host.request), kExportNoBrickGrid);
    fx.settings.spherePlan = 1;
    Answer("none.psd");
    EXPECT_EQ(RunHostExportRequest(&fx.globals, &host.request), kExportNoBrickGrid);
    gBrickCellAlloc = AllocWorkBlock;
    EXPECT_EQ(FolderNames(fx.folder), std::set<std::string>{"full.html"});
    ASSERT_EQ(host.alerts.size(), 3u);
    EXPECT_NE(host.alerts[0].find("none.html"), std::string::npos);
    EXPECT_NE(host.alerts[0].find("not enough memory for the brick sphere"), std::string::npos);
    EXPECT_NE(host.alerts[1].find("none.ldr"), std::string::npos);
    EXPECT_NE(host.alerts[2].find("none.psd"), std::string::npos);
    // A plan cancelled in its first layer: nothing written, the grid freed
    // (the leak checker of the sanitizer build sees it otherwise).
    HostAnswers::abortNow = true;
    host.alerts.clear();
    Answer("cancelled.psd");
    EXPECT_EQ(RunHostExportRequest(&fx.globals, &host.request), -128);
    EXPECT_EQ(FolderNames(fx.folder), std::set<std::string>{"full.html"});
    EXPECT_EQ(host.alerts, std::vector<std::string>{});
    // Every output off: nothing to write, and the user is told so.
    HostAnswers::abortNow = false;
    Settings(20, 0, 0, 0, 0);
    Answer("off.psd");
    EXPECT_EQ(RunHostExportRequest(&fx.globals, &host.request), kExportNothingChosen);
    ASSERT_EQ(host.alerts.size(), 1u);
    EXPECT_NE(host.alerts[0].find("are all off"), std::string::npos) << host.alerts[0];
    EXPECT_EQ(FolderNames(fx.folder), std::set<std::string>{"full.html"});
}
