// The render driver: the render-settings snapshot, loading the source once
// per run, and every piece of state put back after a render.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "base/allocation.h"
#include "frame/frame_globals.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "images/tiled_image.h"
#include "platform/cpu.h"
#include "platform/filter_record.h"
#include "render/preview_region.h"
#include "render/render_driver.h"
#include "render/render_pool.h"
#include "thread_start_fault.h"

namespace {

TEST(RenderDriver, SettingsSnapshotCopiesOnlyRenderFields)
{
    std::unique_ptr<SettingsRecord> live(new SettingsRecord()), snap(new SettingsRecord());
    gSettings = live.get();
    live->latitude = 12.5f;
    live->outputMode = 44;
    live->glueMode = 7;
    live->legacyInts6[1] = 3;
    live->legacyInts6[2] = 9;
    live->legacyCount = 21;
    std::strcpy(live->presetName, "Blue");
    live->overlayColor[2] = 999;
    live->dehalo = 1;
    live->noBackdrop = 1;
    live->brickLayers = 30;
    live->previewQuality = 2;
    live->renderTarget = 1;
    live->previewPanX = 5;
    SaveRenderSettings(snap.get(), nullptr);
    // A render (or an export) changes things; restoring brings back exactly the
    // render-affecting ones.
    live->latitude = -80.0f;
    live->outputMode = 1;
    live->glueMode = 1;
    live->legacyInts6[1] = 0;
    live->legacyInts6[2] = 0;
    live->legacyCount = 0;
    std::strcpy(live->presetName, "Changed");
    live->overlayColor[2] = 0;
    live->dehalo = 0;
    live->noBackdrop = 0;
    live->brickLayers = 10;
    live->previewQuality = 3;
    live->renderTarget = 2;
    live->previewPanX = 0;
    RestoreRenderSettings(snap.get(), nullptr);
    EXPECT_EQ(live->latitude, 12.5f);
    EXPECT_EQ(live->outputMode, 44);
    EXPECT_EQ(live->glueMode, 7);
    EXPECT_EQ(live->legacyInts6[1], 3);
    EXPECT_EQ(live->legacyCount, 21); // the legacy slot before the colours
    EXPECT_STREQ(live->presetName, "Blue");
    EXPECT_EQ(live->overlayColor[2], 999);
    EXPECT_EQ(live->dehalo, 1);
    EXPECT_EQ(live->legacyInts6[2], 0); // behind the two slots: not copied
    EXPECT_EQ(live->noBackdrop, 0);
    EXPECT_EQ(live->brickLayers, 10);
    EXPECT_EQ(live->previewQuality, 3);
    EXPECT_EQ(live->renderTarget, 2);
    EXPECT_EQ(live->previewPanX, 0);
    gSettings = nullptr;
}

int32_t gAdvanceCalls = 0;
std::vector<unsigned char> gPixels;
int16_t FlatHost()
{
    gAdvanceCalls++;
    FilterRecord *r = gFilterRecord;
    int32_t w = r->inRect.right - r->inRect.left, h = r->inRect.bottom - r->inRect.top;
    gPixels.assign((size_t)w * h * 3, 128);
    r->inData = gPixels.data();
    r->inRowBytes = w * 3;
    return 0;
}

struct DriverFixture {
    FilterRecord record;
    std::unique_ptr<SettingsRecord> settings{new SettingsRecord()};
    std::unique_ptr<SessionGlobals> globals{new SessionGlobals()};
    int16_t result = 0;
    DriverFixture(int16_t width, int16_t height)
    {
        std::memset(&record, 0, sizeof(record));
        record.planes = 3;
        record.depth = 8;
        record.imageMode = kImageModeRGB;
        record.inHiPlane = 2;
        record.filterRect = HostRect16{0, 0, height, width};
        record.advanceState = FlatHost;
        settings->previewSampling = 1;
        settings->currentPass = -1;
        settings->inputProjection = 1;
        settings->renderTarget = 1;
        ResetTiledImage(&globals->sourceImage);
        globals->filterRect = IntRect{0, 0, height, width};
        globals->previewBounds = IntRect{0, 0, height / 2, width / 2};
        gFilterRecord = &record;
        gSettings = settings.get();
        gGlobals = globals.get();
        gResultSlot = &result;
        gAdvanceCalls = 0;
        PlatformSetProcessorCountOverride(2);
    }
    // The run's work store and conformal raster, as Start makes them.
    bool StartRun()
    {
        WorkStore *ws = (WorkStore *)AllocWorkBlock((int64_t)sizeof(WorkStore),
                                                    &globals->workStoreHandle, nullptr);
        if (!ws) return false;
        std::memset(ws, 0, sizeof(WorkStore));
        ws->mollweideTable.values[0] = 999.0f;
        ws->robinsonTable.values[0] = 999.0f;
        InitNetModel(&ws->outputNet);
        globals->workStore = ws;
        return CreateTiledImage(&globals->conformalTableSlot, 50, 50, PixelType::RgbaFloat,
                                PixelWrapClamp);
    }
    ~DriverFixture()
    {
        // What the renders made: the row buffer of the input preparation, the
        // preview buffer, the session's images and the test's work store.
        SessionGlobals *g = globals.get();
        FreeWorkBlock(&g->rowBuffer, &g->rowBufferHandle, nullptr);
        FreeBlockAndNull(&g->preview.data);
        ForEachSessionImage(g, ReleaseTiledImage);
        if (g->workStore) {
            FreeNetModelTables(&g->workStore->outputNet);
            FreeWorkBlock(&g->workStore, &g->workStoreHandle, nullptr);
        }
        PlatformSetProcessorCountOverride(0);
        gFilterRecord = nullptr;
        gSettings = nullptr;
        gGlobals = nullptr;
        gResultSlot = nullptr;
    }
};

TEST(RenderDriverThreaded, PreviewRendersLoadTheSourceOnceAndPutStateBack)
{
    DriverFixture f(600, 300);
    f.settings->latitude = 33.0f;
    RenderToTarget(RenderTargetPreview);
    EXPECT_EQ(f.settings->sourceLoaded, 1);
    // Two source tiles, then the preview pass's two jobs (300 x 150).
    EXPECT_EQ(gAdvanceCalls, 4);
    RenderToTarget(RenderTargetPreview);
    EXPECT_EQ(gAdvanceCalls, 6); // the source is loaded once per run
    // The preview's region is in force again.
    IntRect r = GetRenderRect(), p = f.globals->previewRect;
    EXPECT_EQ(r.bottom - r.top, 150);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.top, p.top);
    EXPECT_EQ(r.left, p.left);
    EXPECT_EQ(f.settings->renderTarget, 1);
    EXPECT_EQ(f.settings->currentPass, -1);
    EXPECT_EQ(f.settings->latitude, 33.0f);
    EXPECT_EQ(f.result, 0);
    // A render to the host runs one pass and ends with no current pass.
    RenderToTarget(RenderTargetHost);
    EXPECT_EQ(f.settings->currentPass, -1);
    EXPECT_EQ(f.settings->renderTarget, 1);
}

TEST(RenderDriverThreaded, TheInputNetLivesForOneRender)
{
    DriverFixture f(600, 300);
    f.settings->inputProjection = 29; // soccer ball: the input has a net
    for (int pass = 0; pass < 2; pass++) {
        RenderToTarget(RenderTargetPreview);
        EXPECT_EQ(f.result, 0);
        // Freed with its tables, so that the next render builds it again.
        EXPECT_EQ(f.globals->inputNet, nullptr) << pass;
    }
}

// A host image whose every byte differs from its neighbours', so that a tile
// written from the wrong job or a table read half-built shows.
std::vector<unsigned char> gPattern;
int16_t PatternHost()
{
    gAdvanceCalls++;
    FilterRecord *r = gFilterRecord;
    int32_t w = r->inRect.right - r->inRect.left, h = r->inRect.bottom - r->inRect.top;
    gPattern.resize((size_t)w * h * 3);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w * 3; x++)
            gPattern[(size_t)y * w * 3 + x] =
                (unsigned char)((x + r->inRect.left * 3) * 7 + (y + r->inRect.top) * 13);
    r->inData = gPattern.data();
    r->inRowBytes = w * 3;
    return 0;
}

// Workers share the source pyramid, the lazily built tables, the cube faces
// and the nets, and only read them: the picture is the same with one worker
// as with several (and the race detector sees no conflict).
TEST(RenderDriverThreaded, PreviewIsTheSameForAnyWorkerCount)
{
    DriverFixture f(600, 300);
    f.record.advanceState = PatternHost;
    f.globals->previewBounds = IntRect{0, 0, 300, 600}; // six jobs
    ASSERT_TRUE(f.StartRun());
    struct Case {
        int32_t input, mode;
    };
    // Plain, table-driven outputs (Winkel, meridian arcs, Robinson, quincuncial),
    // a net, and inputs with a table (Mollweide), cube faces (cross) or a net.
    const Case cases[] = {{1, 1},  {1, 35}, {1, 73}, {1, 80}, {1, 90}, {1, 94},
                          {1, 51}, {1, 30}, {7, 1},  {27, 1}, {29, 1}, {1, 45}};
    for (const Case &c : cases) {
        f.settings->inputProjection = c.input;
        f.settings->outputMode = c.mode;
        f.settings->graticule = 5;
        std::vector<unsigned char> pictures[2];
        for (int32_t k = 0; k < 2; k++) {
            PlatformSetProcessorCountOverride(k == 0 ? 1 : 4);
            RefreshProxy(f.globals.get());
            ASSERT_EQ(f.result, 0);
            const PreviewBuffer &p = f.globals->preview;
            ASSERT_EQ(p.width, 600);
            ASSERT_EQ(p.height, 300);
            pictures[k].assign(p.data, p.data + p.byteSize);
            // The brick preview's grid lives for one render.
            EXPECT_EQ(f.globals->workStore->brickSphere.cells, nullptr) << c.mode;
        }
        EXPECT_TRUE(pictures[0] == pictures[1]) << c.input << " " << c.mode;
    }
}

// Each render makes its own conformal table resident on the host's thread
// before the workers start: Peirce quincunx, equal squarea and Peirce again
// rebuild the slot each time, and a render gives the same picture after the
// slot held another table.
TEST(RenderDriverThreaded, EachRenderLoadsItsConformalTable)
{
    DriverFixture f(400, 200);
    f.record.advanceState = PatternHost;
    f.globals->previewBounds = IntRect{0, 0, 200, 400};
    ASSERT_TRUE(f.StartRun());
    PlatformSetProcessorCountOverride(4);
    struct Step {
        int32_t mode, table;
    } steps[] = {{94, 1}, {140, 12}, {94, 1}};
    std::vector<unsigned char> first;
    for (const Step &st : steps) {
        f.settings->outputMode = st.mode;
        RefreshProxy(f.globals.get());
        ASSERT_EQ(f.result, 0);
        EXPECT_EQ(f.globals->conformalTableSlot.contentTag, st.table) << st.mode;
        const PreviewBuffer &p = f.globals->preview;
        std::vector<unsigned char> picture(p.data, p.data + p.byteSize);
        if (st.mode != 94) continue;
        if (first.empty()) {
            first = picture;
        } else {
            EXPECT_TRUE(picture == first);
        }
    }
}

void *FailEveryThreadStart(void (*)(void *), void *, int64_t)
{
    return nullptr;
}

TEST(RenderDriverThreaded, ARenderWithoutWorkersReportsOutOfMemory)
{
    DriverFixture f(600, 300);
    f.globals->previewBounds = IntRect{0, 0, 300, 600}; // six jobs
    RenderToTarget(RenderTargetPreview);                // loads the source
    ASSERT_EQ(f.result, 0);
    // A refused worker leaves the render to the others.
    gThreadStarts = 0;
    SetRenderPoolTestHooks(nullptr, nullptr, FailThirdThreadStart);
    RenderToTarget(RenderTargetPreview);
    EXPECT_EQ(f.result, 0);
    SetRenderPoolTestHooks(nullptr, nullptr, FailEveryThreadStart);
    RenderToTarget(RenderTargetPreview);
    SetRenderPoolTestHooks(nullptr, nullptr, nullptr);
    EXPECT_EQ(f.result, -108);
}

TEST(RenderDriverThreaded, SourceThatCannotBeCreatedRendersNothing)
{
    DriverFixture f(0, 300);
    SetRenderRect(IntRect{5, 6, 7, 8});
    RenderToTarget(RenderTargetPreview);
    EXPECT_EQ(f.result, 999);
    EXPECT_EQ(f.settings->sourceLoaded, 0);
    EXPECT_EQ(gAdvanceCalls, 0);
    IntRect r = GetRenderRect();
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 8);
}

} // namespace
