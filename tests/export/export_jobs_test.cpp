// The export jobs through the real render pipeline: cube faces that look
// where they should and meet along their edges, the result at a chosen size
// and depth, producers that put every piece of state back, and cancels and
// failures that leave no file and keep the old ones; the faces of stored
// solids in layers and on the map of faces.
#include "export/export_jobs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "export/export_commands.h"
#include "export/export_status.h"
#include "frame/frame_globals.h"
#include "frame/host_access.h"
#include "frame/preset_files.h"
#include "platform/host_export.h"
#include "platform/host_window.h"
#include "render/render_driver.h"
#include "tests/export/export_fixture.h"
#include "tests/export/gallery_support.h"
#include "tests/export/psd_walker.h"

namespace {

// The source's colour is its direction: (x, y, z) -> 0.5 + 0.5 (x, y, z), with
// x towards longitude 0 on the equator, z towards the north pole.
void DirectionColour(float u, float v, float rgba[4])
{
    double lon = (u - 0.5) * 2 * M_PI, lat = (0.5 - v) * M_PI;
    rgba[0] = (float)(0.5 + 0.5 * cos(lat) * cos(lon));
    rgba[1] = (float)(0.5 + 0.5 * cos(lat) * sin(lon));
    rgba[2] = (float)(0.5 + 0.5 * sin(lat));
    rgba[3] = 1.0f;
}

struct Direction {
    double x, y, z;
};

// The direction an 8-bit layer pixel shows.
Direction PixelDirection(const PsdWalkLayer &layer, int width, int x, int y)
{
    size_t i = (size_t)y * width + x;
    Direction d = {2 * layer.data[1][i] / 255.0 - 1, 2 * layer.data[2][i] / 255.0 - 1,
                   2 * layer.data[3][i] / 255.0 - 1};
    double n = sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return {d.x / n, d.y / n, d.z / n};
}

// The mean direction of the pixels (x, y) and (x2, y2) .. the four corners of
// that box: the exact centre of a face or of an edge.
Direction MeanDirection(const PsdWalkLayer &layer, int width, int x, int y, int x2, int y2)
{
    Direction m = {0, 0, 0};
    for (int py : {y, y2})
        for (int px : {x, x2}) {
            Direction d = PixelDirection(layer, width, px, py);
            m.x += d.x, m.y += d.y, m.z += d.z;
        }
    double n = sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
    return {m.x / n, m.y / n, m.z / n};
}

double Angle(Direction a, Direction b)
{
    double dot = a.x * b.x + a.y * b.y + a.z * b.z;
    return acos(dot > 1 ? 1 : dot < -1 ? -1 : dot) * 180 / M_PI;
}

struct JobsTest : ::testing::Test {
    ExportFixture fx;
    HostWindowRecord window = {};
    HostExportRequest request = {};
    std::vector<std::string> alerts;
    int32_t abortAfter = -1; // the host aborts from this call of its abort test on

    static JobsTest *current;
    std::vector<std::string> opened;
    static void Alert(void *context, const char *, const char *text)
    {
        static_cast<JobsTest *>(context)->alerts.push_back(text);
    }
    static void Open(void *context, const char *address)
    {
        static_cast<JobsTest *>(context)->opened.push_back(address);
    }
    static uint8_t Abort()
    {
        return current->abortAfter >= 0 && current->abortAfter-- == 0 ? 1 : 0;
    }

    void SetUp() override
    {
        current = this;
        fx.MakeSource(256, 128, 1, DirectionColour);
        fx.settings.sourceLoaded = 1;
        window = {kHostWindowMagic,
                  kHostWindowVersion,
                  this,
                  Alert,
                  nullptr,
                  Open,
                  nullptr,
                  nullptr,
                  nullptr,
                  nullptr};
        fx.host.platformData = &window;
        fx.host.abortProc = Abort;
    }
    // The host's answer to the save dialog is this path.
    void Answer(int kind, const std::string &name)
    {
        path = fx.Path(name);
        request.kind = kind;
        request.path = path.c_str();
        window.exportRequest = &request;
    }
    std::string path;
};
JobsTest *JobsTest::current = nullptr;

PsdWalk Walk(const std::string &path)
{
    return WalkPsd(FileBytes(path));
}

} // namespace

TEST_F(JobsTest, CubeFacesLookAlongTheirAxesAndMeetAtTheirEdges)
{
    fx.settings.cubeSide = 48;
    Answer(kHostExportCube, "Cube map.psd");
    ASSERT_EQ(RunHostExportRequest(&fx.globals, &request), 0);
    EXPECT_EQ(FolderNames(fx.folder),
              (std::set<std::string>{"Cube map_b.psd", "Cube map_d.psd", "Cube map_f.psd",
                                     "Cube map_l.psd", "Cube map_r.psd", "Cube map_u.psd"}));
    const char *suffixes[6] = {"_d", "_u", "_l", "_b", "_r", "_f"};
    std::vector<Direction> centres, edges;
    for (const char *suffix : suffixes) {
        PsdWalk p = Walk(fx.Path(std::string("Cube map") + suffix + ".psd"));
        ASSERT_EQ(p.error, "") << suffix;
        ASSERT_EQ(p.layers.size(), 1u);
        EXPECT_EQ(p.layers[0].name, suffix);
        EXPECT_EQ(p.width, 48);
        EXPECT_EQ(p.height, 48);
        const PsdWalkLayer &l = p.layers[0];
        centres.push_back(MeanDirection(l, 48, 23, 23, 24, 24));
        edges.push_back(MeanDirection(l, 48, 23, 0, 24, 0));
        edges.push_back(MeanDirection(l, 48, 23, 47, 24, 47));
        edges.push_back(MeanDirection(l, 48, 0, 23, 0, 24));
        edges.push_back(MeanDirection(l, 48, 47, 23, 47, 24));
    }
    // "_f" looks at the source's centre, "_u" at its north pole, "_d" south.
    EXPECT_LT(Angle(centres[5], {1, 0, 0}), 2);
    EXPECT_LT(Angle(centres[1], {0, 0, 1}), 2);
    EXPECT_LT(Angle(centres[0], {0, 0, -1}), 2);
    EXPECT_LT(Angle(centres[3], {-1, 0, 0}), 2);
    // "_l" and "_r" look along the equator, opposite ways.
    EXPECT_GT(fabs(centres[2].y), 0.998);
    EXPECT_LT(Angle(centres[2], {-centres[4].x, -centres[4].y, -centres[4].z}), 2);
    for (int i = 0; i < 6; i++)
        for (int j = 0; j < 6; j++)
            if (i != j) {
                EXPECT_GT(Angle(centres[i], centres[j]), 87) << i << " " << j;
            }
    // Every edge midpoint has its twin on a neighbouring face, 45 degrees
    // from both faces' axes.
    for (size_t i = 0; i < edges.size(); i++) {
        double best = 180;
        for (size_t j = 0; j < edges.size(); j++)
            if (j / 4 != i / 4) best = std::min(best, Angle(edges[i], edges[j]));
        EXPECT_LT(best, 3) << "edge " << i % 4 << " of face " << suffixes[i / 4];
        // Half a pixel inside the edge.
        EXPECT_NEAR(Angle(edges[i], centres[i / 4]), 44.0, 2) << i;
    }
}

TEST_F(JobsTest, TheResultAtAChosenSizeAndTheHostsDepth)
{
    struct Case {
        int mode, width, height, ew, eh;
    } cases[] = {
        {kHostPsdCustom, 100, 40, 100, 40},
        {kHostPsdSameProportions, 100, 0, 100, 50}, // only the width: the input's proportions
        {kHostPsdSameProportions, 0, 30, 60, 30},
        {kHostPsdSameSize, 0, 0, 256, 128},
    };
    for (const Case &c : cases) {
        Answer(kHostExportPsd, "result.psd");
        request.psdSizeMode = c.mode;
        request.psdWidth = c.width;
        request.psdHeight = c.height;
        ASSERT_EQ(RunHostExportRequest(&fx.globals, &request), 0);
        PsdWalk p = Walk(path);
        ASSERT_EQ(p.error, "");
        EXPECT_EQ(p.width, c.ew);
        EXPECT_EQ(p.height, c.eh);
        EXPECT_EQ(p.depth, 8);
        ASSERT_EQ(p.layers.size(), 1u);
        EXPECT_EQ(p.layers[0].name, "Layer 1");
    }
    // 16- and 32-bit hosts give 2 and 4 bytes a channel.
    fx.host.depth = 16;
    fx.host.imageMode = kImageModeRGB48;
    Answer(kHostExportPsd, "r16.psd");
    request.psdSizeMode = kHostPsdSameSize;
    ASSERT_EQ(RunHostExportRequest(&fx.globals, &request), 0);
    EXPECT_EQ(Walk(path).depth, 16);
    fx.host.depth = 32;
    fx.host.imageMode = kImageModeRGB96;
    Answer(kHostExportPsd, "r32.psd");
    ASSERT_EQ(RunHostExportRequest(&fx.globals, &request), 0);
    PsdWalk p = Walk(path);
    EXPECT_EQ(p.depth, 32);
    EXPECT_EQ(p.modeData.size(), 74u);
}

TEST_F(JobsTest, ProducersPutEveryStateBack)
{
    SettingsRecord &s = fx.settings;
    s.renderTarget = 0;
    s.previewSampling = 3;
    s.previewPanX = 5;
    s.previewPanY = 7;
    s.latitude = 12.5f;
    s.spin = -3.0f;
    s.fov = 77.0f;
    s.glueMode = 5;
    s.outputMode = 1;
    s.cubeSide = 16;
    fx.store->outputNet.exportFace = -1;
    SetHostInRect(IntRect{1, 2, 3, 4});
    SettingsRecord before = s;
    IntRect rect = GetRenderRect();
    IntRect inRect = HostInRect();
    Answer(kHostExportCube, "c.psd");
    ASSERT_EQ(RunHostExportRequest(&fx.globals, &request), 0);
    EXPECT_EQ(s.renderTarget, 0);
    EXPECT_EQ(s.previewSampling, 3);
    EXPECT_EQ(s.previewPanX, 5);
    EXPECT_EQ(s.previewPanY, 7);
    EXPECT_EQ(s.latitude, 12.5f);
    EXPECT_EQ(s.spin, -3.0f);
    EXPECT_EQ(s.fov, 77.0f);
    EXPECT_EQ(s.glueMode, 5);
    EXPECT_EQ(s.outputMode, 1);
    EXPECT_EQ(s.currentPass, -1);
    EXPECT_EQ(s.exportKind, kExportCubeMap); // the one field that stays as the command set it
    s.exportKind = before.exportKind;
    s.currentPass = before.currentPass;
    s.passCount = before.passCount;
    // The save dialog remembers the chosen file's folder.
    EXPECT_EQ(std::string(s.exportFolder), fx.folder + "/");
    memcpy(before.exportFolder, s.exportFolder, sizeof s.exportFolder);
    EXPECT_EQ(memcmp(&s, &before, sizeof s), 0);
    IntRect after = GetRenderRect();
    EXPECT_EQ(memcmp(&after, &rect, sizeof rect), 0);
    IntRect inAfter = HostInRect();
    EXPECT_EQ(memcmp(&inAfter, &inRect, sizeof inRect), 0);
    EXPECT_EQ(fx.store->outputNet.exportFace, -1);
    EXPECT_EQ(fx.store->exportSurface.tiles, nullptr);
}

TEST_F(JobsTest, ACancelInTheThirdCubeFaceLeavesNoFaceAndKeepsTheOldOnes)
{
    fx.settings.cubeSide = 16; // one render job a face: the abort test runs once a face
    PutFileBytes(fx.Path("k_d.psd"), "old");
    abortAfter = 2;
    Answer(kHostExportCube, "k.psd");
    EXPECT_EQ(RunHostExportRequest(&fx.globals, &request), -128);
    EXPECT_EQ(FolderNames(fx.folder), std::set<std::string>{"k_d.psd"});
    EXPECT_EQ(FileBytes(fx.Path("k_d.psd")).size(), 3u);
    EXPECT_TRUE(alerts.empty()) << alerts[0];
    EXPECT_EQ(fx.globals.exportLayersDone, 2);
}

TEST_F(JobsTest, FailuresAreShownAndLeaveNothing)
{
    // A folder that is not there.
    Answer(kHostExportPsd, "missing/x.psd");
    request.psdSizeMode = kHostPsdSameSize;
    EXPECT_EQ(RunHostExportRequest(&fx.globals, &request), kFileOpenFailed);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0],
              "The export could not write \"" + path + "\": the file could not be created.");
    // A disk that fills up: the file may not grow past 20,000 bytes.
    PutFileBytes(fx.Path("old.psd"), "old");
    Answer(kHostExportPsd, "old.psd");
    EXPECT_TRUE(InChildWithFileLimit(20000, [&] {
        alerts.clear();
        int16_t status = RunHostExportRequest(&fx.globals, &request);
        return status == kFileWriteError && alerts.size() == 1 &&
               alerts[0].find("writing the file failed") != std::string::npos;
    }));
    EXPECT_EQ(FileBytes(fx.Path("old.psd")).size(), 3u);
    EXPECT_EQ(FolderNames(fx.folder), std::set<std::string>{"old.psd"});
}

TEST_F(JobsTest, AFaceExportWithoutFacesSaysSo)
{
    // The output is the equirectangular map: no net, so no faces to show.
    for (int kind : {kHostExportFaces, kHostExportFacesMap}) {
        alerts.clear();
        Answer(kind, "f.psd");
        EXPECT_EQ(RunHostExportRequest(&fx.globals, &request), kExportNoFaces) << kind;
        ASSERT_EQ(alerts.size(), 1u) << kind;
        EXPECT_NE(alerts[0].find("the output has no faces"), std::string::npos) << alerts[0];
        EXPECT_EQ(FolderNames(fx.folder), std::set<std::string>{}) << kind;
    }
}

namespace {

// Stores the current settings in memory dot `slot` and marks it kept.
void StoreDot(ExportFixture &fx, int slot, float latitude)
{
    fx.settings.latitude = latitude;
    SaveMemoryDot(&fx.globals, slot);
    MemoryDotStates[slot] = 1;
}

} // namespace

TEST_F(JobsTest, TheMemoryDotPageShowsEveryStoredDot)
{
    fx.MakeSource(400, 200, 1, DirectionColour);
    ASSERT_TRUE(
        CreateTiledImage(&fx.globals.presetThumbnail, 128, 128, PixelType::Rgba8, PixelWrapClamp));
    memset(MemoryDotStates, 0, sizeof MemoryDotStates);
    // A lens view: its colours follow where it looks.
    fx.settings.outputMode = kRectilinearMode;
    StoreDot(fx, 0, 0.0f);
    StoreDot(fx, 1, 60.0f);
    StoreDot(fx, 8, -60.0f);
    fx.settings.latitude = 33.0f;
    SettingsRecord before = fx.settings;
    Answer(kHostExportDots, "d.html");
    request.open = 1;
    ASSERT_EQ(RunHostExportRequest(&fx.globals, &request), 0);
    EXPECT_TRUE(alerts.empty()) << alerts[0];
    EXPECT_EQ(opened, std::vector<std::string>{path});
    // The user's settings are back.
    EXPECT_EQ(fx.settings.latitude, 33.0f);
    EXPECT_EQ(fx.settings.outputMode, before.outputMode);
    EXPECT_EQ(fx.settings.renderTarget, before.renderTarget);

    std::vector<unsigned char> bytes = FileBytes(path);
    std::string html(bytes.begin(), bytes.end());
    std::vector<PageRow> rows = PageRows(html);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].captions, (std::vector<std::string>{"dot 1", "dot 2", "dot 9"}));
    EXPECT_EQ(rows[0].empty, 1);
    EXPECT_EQ(rows[1].spacers, 4);
    // 400 x 200 gives 300 x 150 thumbnails, framed 306 wide.
    EXPECT_NE(html.find("<img src=\"web_images/dot%5f1.jpg\" alt=\"dot_1.jpg\" width=\"300\" "
                        "height=\"150\""),
              std::string::npos);
    EXPECT_EQ(CountText(html, "width=\"306\""), 3 * 3);
    EXPECT_EQ(MissingSources(html, fx.folder), std::vector<std::string>{});
    EXPECT_EQ(Validate(path), "");
    // Each thumbnail is its own dot's view: the latitudes differ.
    double b1 = JpegMean(fx.Path("web_images/dot_1.jpg"), 2);
    double b2 = JpegMean(fx.Path("web_images/dot_2.jpg"), 2);
    double b9 = JpegMean(fx.Path("web_images/dot_9.jpg"), 2);
    EXPECT_GT(fabs(b2 - b1), 10);
    EXPECT_GT(fabs(b9 - b1), 10);
    EXPECT_GT(fabs(b9 - b2), 20);
    ReleaseTiledImage(&fx.globals.presetThumbnail);
}

TEST_F(JobsTest, AMissingDotIsReportedAndShowsThePlaceholder)
{
    ASSERT_TRUE(
        CreateTiledImage(&fx.globals.presetThumbnail, 128, 128, PixelType::Rgba8, PixelWrapClamp));
    memset(MemoryDotStates, 0, sizeof MemoryDotStates);
    MemoryDotStates[3] = 1; // marked, but its file is gone
    Answer(kHostExportDots, "d.html");
    request.open = 1;
    EXPECT_EQ(RunHostExportRequest(&fx.globals, &request), kFileNotFound);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("dot_4.jpg"), std::string::npos) << alerts[0];
    std::vector<unsigned char> bytes = FileBytes(path);
    std::string html(bytes.begin(), bytes.end());
    EXPECT_EQ(MissingSources(html, fx.folder), std::vector<std::string>{});
    EXPECT_NEAR(JpegMean(fx.Path("web_images/dot_4.jpg"), 1), 255 - 63.5, 4);
    // The page itself is whole, so it opens.
    EXPECT_EQ(opened, std::vector<std::string>{path});
    ReleaseTiledImage(&fx.globals.presetThumbnail);
}

TEST_F(JobsTest, ThePresetsPageFromTheHostsRequest)
{
    ASSERT_TRUE(
        CreateTiledImage(&fx.globals.presetThumbnail, 128, 128, PixelType::Rgba8, PixelWrapClamp));
    std::string presets = fx.Path("presets");
    std::filesystem::create_directories(presets);
    PathRecord preset;
    snprintf(preset.path, sizeof preset.path, "%s/one.v2v", presets.c_str());
    ASSERT_EQ(WriteSettingsFile(&fx.globals, &preset), 0);
    Answer(kHostExportPresets, "p.html");
    request.folder = presets.c_str();
    ASSERT_EQ(RunHostExportRequest(&fx.globals, &request), 0);
    EXPECT_TRUE(opened.empty()); // not asked to open it
    EXPECT_EQ(std::string(fx.settings.sourceFolder), presets);
    std::vector<unsigned char> bytes = FileBytes(path);
    std::vector<PageRow> rows = PageRows(std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].captions, std::vector<std::string>{"one"});
    EXPECT_EQ(Validate(path), "");

    // A folder that is not there: said, and the page written before stays.
    std::string missing = fx.Path("gone");
    request.folder = missing.c_str();
    EXPECT_EQ(RunHostExportRequest(&fx.globals, &request), kFileNotFound);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find(missing), std::string::npos) << alerts[0];
    EXPECT_EQ(FileBytes(path), bytes);
    EXPECT_EQ(FolderNames(fx.folder), (std::set<std::string>{"p.html", "presets", "web_images"}));
    ReleaseTiledImage(&fx.globals.presetThumbnail);
}

TEST_F(JobsTest, ThreadedCubeExportOnFourWorkers)
{
    setenv("PANOREL_THREADS", "4", 1);
    fx.settings.cubeSide = 520; // nine jobs a face
    Answer(kHostExportCube, "t.psd");
    int16_t status = RunHostExportRequest(&fx.globals, &request);
    unsetenv("PANOREL_THREADS");
    ASSERT_EQ(status, 0);
    for (const char *suffix : {"_d", "_u", "_l", "_b", "_r", "_f"}) {
        PsdWalk p = Walk(fx.Path(std::string("t") + suffix + ".psd"));
        ASSERT_EQ(p.error, "") << suffix;
        EXPECT_EQ(p.width, 520);
        // The centre looks along the face's axis: one component near +-1.
        Direction c = MeanDirection(p.layers[0], 520, 259, 259, 260, 260);
        EXPECT_GT(std::max({fabs(c.x), fabs(c.y), fabs(c.z)}), 0.999) << suffix;
    }
}

TEST_F(JobsTest, TheJpegJobWritesTheTextureOrSaysWhyNot)
{
    fx.settings.exportKind = kExportObjTexture;
    fx.settings.faceSize = 64;
    PathRecord path;
    snprintf(path.path, sizeof path.path, "%s", fx.Path("t.jpg").c_str());
    uint8_t cancel = 0;
    ASSERT_EQ(ExportJpeg(&fx.globals, &path, &cancel), 0);
    // A square texture of the face size, the source's colours in it.
    EXPECT_GT(JpegMean(fx.Path("t.jpg"), 0), 20);
    std::vector<unsigned char> jpeg = FileBytes(fx.Path("t.jpg"));
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    if (ToolPresent("/usr/bin/identify")) {
        EXPECT_EQ(RunTool("/usr/bin/identify -format '%wx%h' '" + fx.Path("t.jpg") + "'"), "64x64");
    }
    // The open failure is the job's status, not success.
    snprintf(path.path, sizeof path.path, "%s", fx.Path("missing/t.jpg").c_str());
    EXPECT_EQ(ExportJpeg(&fx.globals, &path, &cancel), kFileOpenFailed);
    EXPECT_EQ(FolderNames(fx.folder), std::set<std::string>{"t.jpg"});
    EXPECT_EQ(fx.settings.noBackdrop, 0);
}

namespace {

// A stored solid: its faces, the angles between two face centres (degrees)
// and the size of its face documents at 96 (the face turned to its least
// width: the square as it is, the triangle and the pentagon with an edge
// upright).
struct SolidFaces {
    int32_t mode, faces;
    std::vector<double> angles;
    int32_t width, height;
};
const SolidFaces kSolidFaces[] = {
    {7, 6, {90, 180}, 96, 96},
    {9, 12, {63.435, 116.565, 180}, (int32_t)(96 * 0.9510565), 96},
    {10, 20, {41.810, 70.529, 109.471, 138.190, 180}, (int32_t)(96 * 0.8660254), 96},
};

// The host's export of `kind` for the solid's output, read back: the
// document's walk (its error "" when it was written and reads well).
PsdWalk ExportSolid(JobsTest *t, int32_t kind, const SolidFaces &solid, const std::string &name)
{
    t->fx.settings.outputMode = solid.mode;
    t->Answer(kind, name);
    PsdWalk failed;
    failed.error = "the export failed";
    if (RunHostExportRequest(&t->fx.globals, &t->request) != 0) return failed;
    // The export puts the output back (the map of faces renders another).
    failed.error = "the output was not put back";
    if (t->fx.settings.outputMode != solid.mode) return failed;
    return Walk(t->fx.Path(name));
}

bool NearOneOf(double angle, const std::vector<double> &angles, double tolerance)
{
    for (double a : angles)
        if (fabs(angle - a) < tolerance) return true;
    return false;
}

} // namespace

// Each face of a stored solid in a layer of its own: the layers show the
// solid's faces (the angles between their centres are those between the
// faces), the square face fills a square document and the others keep
// their proportions.
TEST_F(JobsTest, FaceLayersShowTheSolidsFacesInTheirProportions)
{
    fx.settings.faceSize = 96;
    fx.settings.tabs = 0.0f;
    for (const SolidFaces &solid : kSolidFaces) {
        PsdWalk p = ExportSolid(this, kHostExportFaces, solid, "faces.psd");
        ASSERT_EQ(p.error, "") << solid.mode;
        ASSERT_EQ((int32_t)p.layers.size(), solid.faces) << solid.mode;
        EXPECT_EQ(p.width, solid.width) << solid.mode;
        EXPECT_EQ(p.height, solid.height) << solid.mode;
        // The mean direction over a face's opaque pixels is its centre, as
        // the face and its picture share the face's symmetries.
        std::vector<Direction> centres;
        for (const PsdWalkLayer &l : p.layers) {
            Direction m = {0, 0, 0};
            int32_t opaque = 0;
            for (int32_t y = 0; y < p.height; y++)
                for (int32_t x = 0; x < p.width; x++) {
                    if (l.data[0][(size_t)y * p.width + x] < 250) continue;
                    Direction d = PixelDirection(l, p.width, x, y);
                    m.x += d.x, m.y += d.y, m.z += d.z;
                    opaque++;
                }
            EXPECT_GT(opaque, p.width * p.height / 3) << solid.mode;
            double n = sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
            centres.push_back({m.x / n, m.y / n, m.z / n});
        }
        for (size_t i = 0; i < centres.size(); i++)
            for (size_t j = i + 1; j < centres.size(); j++) {
                double a = Angle(centres[i], centres[j]);
                EXPECT_TRUE(NearOneOf(a, solid.angles, 3))
                    << solid.mode << ": faces " << i + 1 << " and " << j + 1 << " " << a;
            }
    }
    EXPECT_EQ(alerts, std::vector<std::string>{});
}

// The map of a solid's faces: one flat colour a face, every direction in
// the colour of the face nearest to it (whose centre is the mean of the
// directions of its colour), 2 x faceSize by faceSize.
TEST_F(JobsTest, TheMapOfFacesColoursEveryDirectionByItsFace)
{
    fx.settings.faceSize = 64;
    for (const SolidFaces &solid : kSolidFaces) {
        PsdWalk p = ExportSolid(this, kHostExportFacesMap, solid, "map.psd");
        ASSERT_EQ(p.error, "") << solid.mode;
        ASSERT_EQ(p.width, 128);
        ASSERT_EQ(p.height, 64);
        const PsdWalkLayer &l = p.layers[0];
        // A face's colour fills the neighbourhoods of its inner pixels; the
        // mixed colours of the samples across an edge, none.
        std::map<uint32_t, Direction> sums;
        std::map<uint32_t, int32_t> counts;
        std::vector<uint32_t> colours;
        std::vector<Direction> directions;
        for (int32_t y = 0; y < 64; y++)
            for (int32_t x = 0; x < 128; x++) {
                size_t i = (size_t)y * 128 + x;
                uint32_t c = l.data[1][i] << 16 | l.data[2][i] << 8 | l.data[3][i];
                double lon = ((x + 0.5) / 128 - 0.5) * 2 * M_PI,
                       lat = (0.5 - (y + 0.5) / 64) * M_PI;
                Direction d = {cos(lat) * cos(lon), cos(lat) * sin(lon), sin(lat)};
                double w = cos(lat);
                Direction &s = sums[c];
                s.x += w * d.x, s.y += w * d.y, s.z += w * d.z;
                colours.push_back(c);
                directions.push_back(d);
            }
        for (int32_t y = 1; y < 63; y++)
            for (int32_t x = 1; x < 127; x++) {
                uint32_t c = colours[(size_t)y * 128 + x];
                bool inner = true;
                for (int32_t dy = -1; dy <= 1; dy++)
                    for (int32_t dx = -1; dx <= 1; dx++)
                        inner = inner && colours[(size_t)(y + dy) * 128 + x + dx] == c;
                if (inner) counts[c]++;
            }
        std::map<uint32_t, Direction> centres;
        for (auto &[c, s] : sums) {
            if (counts[c] < 3) continue;
            double n = sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
            centres[c] = {s.x / n, s.y / n, s.z / n};
        }
        ASSERT_EQ((int32_t)centres.size(), solid.faces) << solid.mode;
        // Away from the edges (a pixel is 2.8 degrees across) a direction
        // has the colour of the face nearest to it.
        int32_t wrong = 0;
        for (size_t i = 0; i < colours.size(); i++) {
            uint32_t nearest = 0;
            double best = 360, second = 360;
            for (auto &[c, centre] : centres) {
                double a = Angle(directions[i], centre);
                if (a < best)
                    second = best, best = a, nearest = c;
                else
                    second = std::min(second, a);
            }
            if (second - best > 6 && nearest != colours[i]) wrong++;
        }
        EXPECT_EQ(wrong, 0) << solid.mode;
        for (auto &[a, ca] : centres)
            for (auto &[b, cb] : centres) {
                if (a >= b) continue;
                EXPECT_TRUE(NearOneOf(Angle(ca, cb), solid.angles, 3)) << solid.mode;
            }
    }
    EXPECT_EQ(alerts, std::vector<std::string>{});
}
