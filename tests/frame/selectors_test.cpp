// The six selectors driven through the in-test host: handle creation and
// locking, the Prepare reset, refusals, failing allocations and the About
// record kept apart.  Start renders through the worker pool, so the suites
// that run it are named "Threaded" for the ThreadSanitizer run.
#include <gtest/gtest.h>

#include "frame/frame_globals.h"
#include "frame/session.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "render/host_region.h"
#include "render/preview_region.h"
#include "tests/frame/test_host.h"
#include "tests/platform/fake_display.h"

// Drives PluginMain through a host built anew for each test and checks what each selector leaves
// in the filter record, the settings and the globals. Most tests send Parameters, Prepare and
// Start in that order, because the first two create the handles that Start needs. Tests that call
// inner functions directly first lock the handles themselves, as no selector is running to do it.
// Further TestHost objects may live beside the fixture's, since Call makes its own host current.
class SelectorsThreaded : public ::testing::Test {
  protected:
    void SetUp() override { MakeTestTempFolder(); }
    TestHost host;
};

TEST_F(SelectorsThreaded, FullRunCreatesDefaultsAndFreesTheRun)
{
    host.record.maskData = nullptr;
    EXPECT_EQ(host.Call(kFilterSelectorParameters), 0);
    ASSERT_NE(host.Settings(), nullptr);
    ASSERT_NE(host.Globals(), nullptr);
    EXPECT_EQ(host.Globals()->showDialog, 1);
    EXPECT_EQ(host.Globals()->freshParameters, 1);
    // The order of creation is fixed here: the settings handle is made first, the globals handle
    // second.
    EXPECT_EQ(host.handles[0]->size(), sizeof(SettingsRecord));
    EXPECT_EQ(host.handles[1]->size(), sizeof(SessionGlobals));

    EXPECT_EQ(host.Call(kFilterSelectorPrepare), 0);
    // The pointer stays good over the later calls, because the test host never resizes or moves a
    // block.
    SettingsRecord *s = host.Settings();
    EXPECT_EQ(s->outputMode, 1);
    EXPECT_EQ(s->fov, 120.0f);
    EXPECT_EQ(s->tabColor[0], 55255);
    EXPECT_EQ(s->tabColor[1], 44204);
    EXPECT_EQ(s->tabColor[2], 56540);
    EXPECT_EQ(s->graticule, 1);
    EXPECT_EQ(s->previewQuality, 3);
    EXPECT_EQ(s->brickColorSet, 63);
    EXPECT_EQ(s->faceSize, 500);
    EXPECT_EQ(s->cubeSide, 256);
    EXPECT_STREQ(s->presetName, "Panorel 2 settings");
    // maxSpace: 2 x 8 x 6 x 3 planes.
    EXPECT_EQ(host.record.maxSpace, 2 * 8 * 6 * 3);
    // The region is the default 8 x 6 image of the TestHost constructor, as no selection was set.
    EXPECT_EQ(host.Globals()->regionWidth, 8);
    EXPECT_EQ(host.Globals()->regionHeight, 6);

    EXPECT_EQ(host.Call(kFilterSelectorStart), 0);
    SessionGlobals *g = host.Globals();
    ASSERT_NE(g->workStore, nullptr);
    EXPECT_EQ(g->workStore->marker, kWorkStoreReady);
    // Parameters had set this to 1; Start uses the request up, so a repeated run does not ask
    // again.
    EXPECT_EQ(g->showDialog, 0);
    EXPECT_EQ(s->exportKind, 3);
    EXPECT_EQ(s->psdSizeMode, 1);
    EXPECT_EQ(s->psdWidth, 100);
    EXPECT_EQ(g->workStore->outputNet.key.mode, kNetKeyInvalid);
    EXPECT_EQ(g->workStore->mollweideTable.values[0], 999.0f);
    EXPECT_EQ(g->workStore->controlFlags.cells[8], kControlCellUnset);
    EXPECT_EQ(g->conformalTableSlot.levelWidth[0], 50);
    EXPECT_TRUE(g->presetThumbnail.tiles != nullptr);

    EXPECT_EQ(host.Call(kFilterSelectorContinue), 0);
    // Empty rectangles tell the host that the filter wants no further area.
    EXPECT_EQ(host.record.inRect.bottom, 0);
    EXPECT_EQ(host.record.outRect.right, 0);
    EXPECT_EQ(host.Call(kFilterSelectorFinish), 0);
    // g can still be read after Finish: the globals block outlives the run, and only what hangs
    // from it is freed and set to null.
    EXPECT_EQ(g->workStore, nullptr);
    EXPECT_EQ(g->rowBuffer, nullptr);
}

// Leaves out Parameters the second time, as a host does when it repeats the last filter. Both
// flags must then still be 0 from the first run.
TEST_F(SelectorsThreaded, SecondStartWithoutParametersSkipsTheDialog)
{
    // Run stops at the first selector that fails and leaves its code in result, hence the check
    // that follows.
    host.Run();
    EXPECT_EQ(host.result, 0);
    EXPECT_EQ(host.Call(kFilterSelectorPrepare), 0);
    EXPECT_EQ(host.Call(kFilterSelectorStart), 0);
    EXPECT_EQ(host.Globals()->showDialog, 0);
    EXPECT_EQ(host.Globals()->freshParameters, 0);
    EXPECT_EQ(host.handles.size(), 2u); // the same two handles
    host.Call(kFilterSelectorFinish);
}

TEST_F(SelectorsThreaded, RefusalsShowTheirAlertsAndCloseTheRun)
{
    struct Case {
        bool advance;
        int16_t mode;
        int32_t planes, depth;
        std::vector<std::string> alerts;
    };
    // The third row breaks both rules and expects both alerts in this order, so the first refusal
    // must not end the checks early. The last two rows show that 16 and 32 bits are accepted when
    // the mode is RGB or grey.
    const Case cases[] = {
        {false, kImageModeRGB, 3, 8, {"REFUSAL2"}},
        {true, kImageModeMultichannel, 5, 8, {"REFUSAL3"}},
        {false, kImageModeMultichannel, 5, 8, {"REFUSAL2", "REFUSAL3"}},
        {true, kImageModeLab, 3, 8, {"REFUSAL3"}}, // every mode but grey and RGB
        {true, kImageModeCMYK64, 4, 16, {"REFUSAL3"}},
        {true, kImageModeGray32, 1, 32, {}},
        {true, kImageModeRGB48, 3, 16, {}},
    };
    for (const Case &c : cases) {
        // A new host for each row starts with no alerts and no handles, so nothing carries over
        // from the row before.
        TestHost h;
        h.SetImage(4, 4, c.planes, c.depth, c.mode);
        if (!c.advance) h.record.advanceState = nullptr;
        h.Call(kFilterSelectorParameters);
        h.Call(kFilterSelectorPrepare);
        int16_t r = h.Call(kFilterSelectorStart);
        EXPECT_EQ(r, c.alerts.empty() ? 0 : 1) << c.mode;
        EXPECT_EQ(h.alerts, c.alerts) << c.mode;
        // A refused Start must leave no work store behind and ask the host for no pixels.
        if (!c.alerts.empty()) {
            EXPECT_EQ(h.Globals()->workStore, nullptr);
            EXPECT_EQ(h.record.inRect.right, 0);
        }
        // Accepted rows have a live run that must be freed here; for refused rows it shows that
        // Finish can follow a refusal.
        h.Call(kFilterSelectorFinish);
    }
    TestHost h;
    h.SetImage(4, 4, 5, 8, kImageModeMultichannel);
    h.record.advanceState = nullptr;
    h.Call(kFilterSelectorParameters);
    h.Call(kFilterSelectorPrepare);
    h.Call(kFilterSelectorStart);
    ASSERT_EQ(h.alertTexts.size(), 2u);
    const std::string &host2 = h.alertTexts[0];
    // Searching backwards from position 0 can match only at position 0, so this is a test for the
    // opening words.
    EXPECT_EQ(
        host2.rfind(
            "The filter cannot run because your paint program does not support enough of the ", 0),
        0u);
    // The ending is 21 characters long. The size is tested first because the unsigned subtraction
    // would wrap on a shorter text. The words between opening and ending are left open.
    EXPECT_TRUE(host2.size() > 21 &&
                host2.compare(host2.size() - 21, 21, "3.0 plug-in standard.") == 0);
    EXPECT_EQ(h.alertTexts[1],
              "The filter cannot handle multichannel images, only greyscale and RGB.");
}

TEST_F(SelectorsThreaded, HandleFailures)
{
    // A failing creation in Prepare: -108 and no record touched.
    host.newHandleFailures = 1;
    // Parameters was not called, so Prepare has to create the handles itself and meets the single
    // failure at its first request.
    EXPECT_EQ(host.Call(kFilterSelectorPrepare), -108);
    EXPECT_EQ(host.record.parameters, nullptr);
    EXPECT_EQ(host.data, 0);

    // Start without handles: -30100 and nothing else happens.
    TestHost fresh;
    EXPECT_EQ(fresh.Call(kFilterSelectorStart), -30100);
    EXPECT_TRUE(fresh.alerts.empty());
    EXPECT_EQ(fresh.Call(kFilterSelectorFinish), -30100);

    // A lock that yields null: -108, and Prepare does not go on.
    TestHost locking;
    // Runs while locking still works, so both handles exist and the failure below can come only
    // from the lock.
    locking.Call(kFilterSelectorParameters);
    locking.lockFails = true;
    // A marker value: a Prepare that went on would replace it with its own figure, as it does in
    // the full run.
    locking.record.maxSpace = 12345678;
    EXPECT_EQ(locking.Call(kFilterSelectorPrepare), -108);
    EXPECT_EQ(locking.record.maxSpace, 12345678);
}

TEST_F(SelectorsThreaded, FailingWorkBuffersEndStartWithResult3)
{
    host.Call(kFilterSelectorParameters);
    host.Call(kFilterSelectorPrepare);
    // Set after Prepare, so that Start meets the zero size when it wants its buffers.
    host.Globals()->rowBufferSize = 0; // the row buffer cannot be had
    // Not empty on purpose, so that the 0 checked below proves that the failing Start cleared the
    // rectangle.
    host.record.inRect = HostRect16{1, 1, 2, 2};
    EXPECT_EQ(host.Call(kFilterSelectorStart), 3);
    EXPECT_EQ(host.Globals()->workStore, nullptr);
    EXPECT_EQ(host.record.inRect.bottom, 0);
    EXPECT_EQ(gMemoryDotMapRead, 0); // the map was never read, so it is never written
    EXPECT_EQ(host.Call(kFilterSelectorFinish), 0); // frees nothing twice
    EXPECT_EQ(host.Call(kFilterSelectorFinish), 0);
}

TEST_F(SelectorsThreaded, AboutKeepsItsRecordApart)
{
    host.Call(kFilterSelectorParameters);
    // Parameters has already unlocked handles, so only the count from here on tells whether About
    // unlocks any.
    int32_t unlocks = host.unlockCount;
    AboutRecord about{};
    about.platformData = &host.window;
    int16_t result = 5;
    // Called directly because Call would pass the filter record, while this selector gets an
    // AboutRecord.
    PluginMain(kFilterSelectorAbout, &about, &host.data, &result);
    EXPECT_EQ(host.unlockCount, unlocks);
    EXPECT_EQ(gFilterRecord, nullptr);
    EXPECT_EQ(host.aboutTexts.size(), 1u);
    // Unknown selectors do nothing but unlock.
    EXPECT_EQ(host.Call(9), 0);
}

TEST_F(SelectorsThreaded, PreviewHelpers)
{
    host.Call(kFilterSelectorParameters);
    host.Call(kFilterSelectorPrepare);
    gTestHost = &host;
    // The helpers below run outside PluginMain, so the records have to be locked by hand before
    // they are used.
    LockHandles();

    IntRect box{0, 0, 300, 300};
    int32_t factor = 0;
    // The factor is whole and rounds up: 1000 / 3 is 333 and still too wide for 300, while 1000 /
    // 4 is 250. The box then shrinks to the scaled image.
    FitSamplingFactor(IntRect{0, 0, 600, 1000}, &box, &factor);
    EXPECT_EQ(factor, 4);
    EXPECT_EQ(box.right, 250);
    IntRect empty{0, 0, 0, 0};
    // factor still holds 4 here, so the 1 expected next must come from this call. An empty image,
    // like an empty box below, gives 1 instead of a division by zero.
    FitSamplingFactor(IntRect{0, 0, 0, 0}, &empty, &factor);
    EXPECT_EQ(factor, 1);
    box = IntRect{0, 0, 0, 0};
    FitSamplingFactor(IntRect{0, 0, 600, 1000}, &box, &factor);
    EXPECT_EQ(factor, 1);

    struct Conv {
        int32_t depth;
        float value;
        int want;
    };
    // 16-bit values run from 0 to 32768 and fractions are cut: 16384 gives 127.5 and so 127, and
    // 128 gives just under 1 and so 0. 32-bit values run from 0 to 1. Values outside the range are
    // clamped, and a NaN becomes 0.
    const Conv conv[] = {
        {16, 32768, 255}, {16, 128, 0},   {16, 65535, 255}, {16, 16384, 127},
        {32, 1.5f, 255},  {32, -0.2f, 0}, {32, 0.5f, 127},  {32, __builtin_nanf(""), 0},
        {8, 200, 200},
    };
    for (const Conv &c : conv) {
        unsigned char row[4];
        if (c.depth == 16) {
            uint16_t v = (uint16_t)c.value;
            memcpy(row, &v, 2);
        } else if (c.depth == 32) {
            memcpy(row, &c.value, 4);
        } else {
            row[0] = (unsigned char)c.value;
        }
        EXPECT_EQ(PreviewByteFromHost(row, 0, c.depth), c.want) << c.depth << " " << c.value;
    }

    struct Mode {
        int16_t mode, base;
    };
    // Several modes share one base: 10 and 17 give 1, while 11 and 16 give 3. A mode that is
    // already a base, such as 2 or 3, comes back unchanged.
    const Mode modes[] = {{17, 1}, {10, 1}, {3, 3},  {11, 3}, {16, 3},
                          {12, 9}, {13, 4}, {14, 7}, {15, 8}, {2, 2}};
    for (const Mode &m : modes) EXPECT_EQ(BaseImageMode(m.mode), m.base) << m.mode;

    // The count is at least 1 and the current pass is held between 1 and the count: with 3 passes,
    // 0 becomes 1 and 9 becomes 3. The cleared state, -1, lies outside that range.
    SetPassCount(0);
    EXPECT_EQ(GetPassCount(), 1);
    SetPassCount(3);
    SetCurrentPass(0);
    EXPECT_EQ(GetCurrentPass(), 1);
    SetCurrentPass(9);
    EXPECT_EQ(GetCurrentPass(), 3);
    ClearCurrentPass();
    EXPECT_EQ(GetCurrentPass(), -1);
}

TEST_F(SelectorsThreaded, PreviewBufferFromA16BitImage)
{
    host.SetImage(5, 3, 3, 16, kImageModeRGB48);
    // Spreads the samples over the whole range 0 to 32768 so that neighbours differ: index 1 gives
    // 4099, index 8 wraps round to 23.
    for (size_t i = 0; i < host.pixels.size(); i++) host.pixels[i] = (float)((i * 4099) % 32769);
    host.Call(kFilterSelectorParameters);
    host.Call(kFilterSelectorPrepare);
    gTestHost = &host;
    LockHandles();
    SessionGlobals *g = host.Globals();
    // Larger than the image, so with a sampling of 1 the copy keeps the size 5 x 3.
    g->previewBounds = IntRect{0, 0, 100, 100};
    gSettings->previewSampling = 1;
    // The order matters: the region gives the copy its size, and the copy must exist before pixels
    // are loaded into it.
    SetupImageRegion(g, 1);
    AllocImageCopy();
    LoadPreviewImage();
    ASSERT_NE(g->preview.data, nullptr);
    EXPECT_EQ(g->preview.width, 5);
    EXPECT_EQ(g->preview.height, 3);
    EXPECT_EQ(host.advanceCalls, 3); // one plane at a time
    // The copy is planar, with 15 bytes to a plane. The scaling is done in whole numbers: 4099 *
    // 10 / 1285 is 31.
    for (int p = 0; p < 3; p++)
        for (int i = 0; i < 15; i++)
            EXPECT_EQ(g->preview.data[p * 15 + i], (int)host.pixels[p * 15 + i] * 10 / 1285);
    FreeImageCopy();
    EXPECT_EQ(g->preview.data, nullptr);
}

TEST_F(SelectorsThreaded, PreviewBufferShowsTheSelection)
{
    // An 8 x 6 image with a 5 x 4 selection at column 3, row 2: the preview
    // copy holds the selected pixels, not the image's top-left corner.
    host.SetImage(8, 6, 1, 8, kImageModeGrayScale);
    for (size_t i = 0; i < host.pixels.size(); i++) host.pixels[i] = (float)i;
    // The order is top, left, bottom, right, which makes 4 rows and 5 columns. floatCoord is
    // likewise vertical first.
    host.record.filterRect = HostRect16{2, 3, 6, 8};
    host.record.floatCoord = HostPoint16{2, 3};
    host.Call(kFilterSelectorParameters);
    host.Call(kFilterSelectorPrepare);
    gTestHost = &host;
    LockHandles();
    SessionGlobals *g = host.Globals();
    g->previewBounds = IntRect{0, 0, 100, 100};
    gSettings->previewSampling = 1;
    SetupImageRegion(g, 1);
    AllocImageCopy();
    LoadPreviewImage();
    ASSERT_NE(g->preview.data, nullptr);
    ASSERT_EQ(g->preview.width, 5);
    ASSERT_EQ(g->preview.height, 4);
    // The pixels hold their own index, so the expected value names the source position: the first
    // is 2 * 8 + 3 = 19 and the last is 5 * 8 + 7 = 47.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 5; x++)
            EXPECT_EQ(g->preview.data[y * 5 + x], (2 + y) * 8 + 3 + x) << x << "," << y;
    FreeImageCopy();
}

TEST_F(SelectorsThreaded, HostRegionRequests)
{
    BigDocumentData big{};
    big.hostUses32BitCoordinates = 1;
    // These coordinates do not fit in 16 bits, so the right values can only have come through the
    // 32-bit rectangles.
    big.filterRect32 = HostRect32{100000, 200000, 100040, 200080};
    host.record.bigDocumentData = &big;
    host.record.haveMask = 1;
    host.Call(kFilterSelectorParameters);
    host.Call(kFilterSelectorPrepare);
    gTestHost = &host;
    LockHandles();
    SessionGlobals *g = host.Globals();
    EXPECT_EQ(g->filterRect.top, 100000);
    EXPECT_EQ(g->regionWidth, 80);

    for (bool wantMask : {false, true}) {
        g->wantMask = wantMask;
        RequestWholeImage(g);
        EXPECT_EQ(big.inRect32.left, 200000);
        EXPECT_EQ(big.outRect32.bottom, 100040);
        if (wantMask) {
            EXPECT_EQ(big.maskRect32.right, 200080);
        } else { // the single pixel at the filter origin
            EXPECT_EQ(big.maskRect32.bottom, 100001);
            EXPECT_EQ(big.maskRect32.right, 200001);
        }
    }
    SetRegionFields(IntRect{0, 0, 10, 10}, 3);
    RequestHostRegion(g, 3);
    // The rates are 16.16 fixed point, so a sampling of 3 is 3 << 16. The planes count from 0, so
    // the highest of three is 2.
    EXPECT_EQ(host.record.inputRate, 3 << 16);
    EXPECT_EQ(host.record.maskRate, 3 << 16);
    EXPECT_EQ(host.record.inHiPlane, 2);
    EXPECT_EQ(host.record.inputPadding, -1);
    EXPECT_EQ(gSettings->previewSampling, 3);
    RequestOnePixelOut();
    EXPECT_EQ(big.outRect32.top, 100000);
    EXPECT_EQ(big.outRect32.bottom, 100001);
    // Both sets must be emptied, the 32-bit rectangles and the 16-bit ones in the filter record.
    ClearHostRects();
    EXPECT_EQ(big.inRect32.right, 0);
    EXPECT_EQ(host.record.inRect.right, 0);
}

TEST_F(SelectorsThreaded, CancelledDialogRestoresTheStatusByte)
{
    host.Call(kFilterSelectorParameters);
    host.Call(kFilterSelectorPrepare);
    host.Settings()->statusByte = 42;
    // A display on which the user leaves at once: the dialog is cancelled.
    FakeDisplay display;
    void *platformData = host.record.platformData;
    // Takes the place of the test window for this one call. The old pointer is put back afterwards
    // because display ends with the test body while host lives on in the fixture.
    host.record.platformData = &display.record;
    EXPECT_EQ(host.Call(kFilterSelectorStart), -128);
    host.record.platformData = platformData;
    EXPECT_EQ(host.Settings()->statusByte, 42);
    EXPECT_EQ(host.Globals()->workStore, nullptr);
    EXPECT_EQ(gMemoryDotMapRead, 0); // the session was closed (and the map written back)
}

TEST_F(SelectorsThreaded, CancelledRenderFreesTheRunInStart)
{
    // The host calls no Finish after a Start that failed, so Start frees the run.
    host.SetImage(300, 40, 3, 8, kImageModeRGB);
    // Asks to cancel every time it is polled, so the render is stopped at its first look.
    host.record.abortProc = []() -> uint8_t { return 1; };
    host.Call(kFilterSelectorParameters);
    host.Call(kFilterSelectorPrepare);
    // The same code as for a cancelled dialog. The checks below come before any Finish, so Start
    // itself must have freed the store, the row buffer and the source image.
    EXPECT_EQ(host.Call(kFilterSelectorStart), -128);
    EXPECT_EQ(host.Globals()->workStore, nullptr);
    EXPECT_EQ(host.Globals()->rowBuffer, nullptr);
    EXPECT_EQ(host.Globals()->sourceImage.tiles, nullptr);
}
