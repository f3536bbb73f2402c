// The dialogs around the main dialog: the main dialog ended while a popup is open, a
// second request for an open popup, the busy preset converter, an owned file dialog,
// the option dialogs' ranges and proportions, and the progress dialog's job.
#include <filesystem>

#include "base/rect.h"
#include "export/export_jobs.h"
#include "frame/work_store.h"
#include "tests/ui/ui_fixture.h"
#include "ui/main_dialog.h"
#include "ui/option_dialogs.h"
#include "ui/popups.h"
#include "ui/preview.h"
#include "ui/progress_dialog.h"

namespace {

int32_t Opened(const FakeDisplay &d, const std::string &title)
{
    return (int32_t)std::count(d.log.begin(), d.log.end(), "open " + title);
}

FakeSurface *Top(FakeDisplay *d)
{
    return d->Topmost();
}

} // namespace

TEST(Popups, TheMainDialogEndsWhileAPopupIsOpen)
{
    struct Case {
        int32_t opener;    // the main dialog's button that opens the popup
        const char *title; // the popup's title
        int32_t end;       // OK or Cancel of the main dialog
        int16_t startResult;
    } cases[] = {
        {kIdPsdSize, "Export PSD image", kIdOk, 0},
        {kIdCube, "Cube map", kIdCancel, -128},
        {kIdLogo, "About", kIdCancel, -128},
        {kIdInfo, "Info", kIdOk, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        DialogSession s;
        static const Case *current;
        current = &c;
        s.display.Then([&](FakeDisplay *) { s.Click(current->opener); });
        s.display.Then([&](FakeDisplay *d) {
            // The popup is open and has no owner: the main dialog takes the click.
            EXPECT_STREQ(Top(d)->title.c_str(), current->title);
            gSettings->latitude = 45; // a change the end must keep or undo
            SettingsToDialog(MainDialogWindow(), gGlobals);
            s.Click(current->end);
        });
        EXPECT_EQ(s.Run(), c.startResult);
        // The popup closed with the main dialog; nothing ran after it (no export, no
        // settings read back into a dialog that had gone).
        EXPECT_EQ(s.display.surfaces.size(), 0u);
        EXPECT_EQ(Opened(s.display, "Save a PSD file"), 0);
        EXPECT_EQ(s.host.Settings()->latitude, c.end == kIdOk ? 45.0f : 0.0f);
    }
}

TEST(Popups, ASecondRequestRaisesTheOpenOne)
{
    DialogSession s;
    s.display.Then([&](FakeDisplay *) { s.Click(kIdInfo); });
    s.display.Then([&](FakeDisplay *d) {
        EXPECT_STREQ(Top(d)->title.c_str(), "Info");
        s.Click(kIdInfo); // the info box is open: it comes to the front
        s.Click(kIdPsdSize);
    });
    s.display.Then([&](FakeDisplay *d) {
        s.Click(kIdInfo);
        s.Click(kIdPsdSize); // the PSD dialog is open: no second one
    });
    s.display.Then([&](FakeDisplay *d) {
        EXPECT_EQ(Opened(*d, "Info"), 1);
        EXPECT_EQ(Opened(*d, "Export PSD image"), 1);
        EXPECT_STREQ(Top(d)->title.c_str(), "Export PSD image");
        s.Click(kIdBricks); // a dialog of its own, not the PSD dialog raised
    });
    s.display.Then([&](FakeDisplay *d) {
        EXPECT_EQ(Opened(*d, "Brick sphere"), 1);
        EXPECT_STREQ(Top(d)->title.c_str(), "Brick sphere");
        s.Click(kIdCancel);
    });
    EXPECT_EQ(s.Run(), -128);
}

TEST(Popups, OkAndCancelWaitForTheConverterAndAnOwnedDialogBlocksTheMainDialog)
{
    DialogSession s;
    s.display.Then([&](FakeDisplay *) {
        s.Click(kIdGallery, kHostButtonLeft, kHostModCtrl); // the converter's folder chooser
    });
    s.display.Then([&](FakeDisplay *d) {
        EXPECT_STREQ(Top(d)->title.c_str(), "Choose any file in the source folder");
        // OK and Cancel of the main dialog, as the dialog would get them: ignored.
        PostWindowMessage(MainDialogWindow(), kMsgCommand, CommandParam(kIdOk, 0), 0);
        PostWindowMessage(MainDialogWindow(), kMsgCommand, CommandParam(kIdCancel, 0), 0);
        // A click on the main dialog while its owned chooser is open: a beep, nothing else.
        s.Click(kIdFlip);
    });
    s.display.Then([&](FakeDisplay *d) {
        EXPECT_FALSE(ModalDialogEnded(MainDialogWindow()));
        EXPECT_EQ(gSettings->flip, 0);
        EXPECT_GE(std::count(d->log.begin(), d->log.end(), "beep"), 1);
        d->Key(Top(d)->id, kHostKeyEscape); // the chooser is cancelled
    });
    s.display.Then([&](FakeDisplay *) { s.Click(kIdOk); });
    EXPECT_EQ(s.Run(), 0);
}

TEST(Popups, OptionDialogsClampTheirValues)
{
    struct Case {
        int32_t opener;
        const char *typed;
        int32_t SettingsRecord::*field;
        int32_t expect;
    } cases[] = {
        {kIdCube, "1", &SettingsRecord::cubeSide, 2},
        {kIdCube, "40000", &SettingsRecord::cubeSide, 30000},
        {kIdCube, "99999999999999999999", &SettingsRecord::cubeSide, 30000},
        {kIdBricks, "200", &SettingsRecord::brickLayers, 150},
        {kIdBricks, "0", &SettingsRecord::brickLayers, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        DialogSession s;
        static const Case *current;
        current = &c;
        s.display.Then([&](FakeDisplay *) { s.Click(current->opener); });
        s.display.Then([&](FakeDisplay *d) {
            // The edit is selected: typing replaces it. OK starts the export, whose save
            // dialog is cancelled.
            d->Type(Top(d)->id, current->typed);
            d->Key(Top(d)->id, kHostKeyEnter);
            d->Then([](FakeDisplay *d) { d->Key(Top(d)->id, kHostKeyEscape); });
        });
        s.display.Then([&](FakeDisplay *) {
            EXPECT_EQ(gSettings->*current->field, current->expect);
            s.Click(kIdCancel);
        });
        s.Run();
    }
}

TEST(Popups, SameProportionsKeepTheImagesShape)
{
    DialogSession s(1000, 500);
    s.display.Then([&](FakeDisplay *) { s.Click(kIdPsdSize); });
    s.display.Then([&](FakeDisplay *d) {
        WindowId psd = InnermostModalDialog();
        SendWindowMessage(DialogItemOf(psd, 11), kMsgClick, 0, 0);
        SetKeyboardFocus(DialogItemOf(psd, 3));
        SendWindowMessage(DialogItemOf(psd, 3), kMsgSetSelection, 0, -1);
        d->Type(Top(d)->id, "400");
    });
    s.display.Then([&](FakeDisplay *d) {
        WindowId psd = InnermostModalDialog();
        EXPECT_STREQ(WindowTextOf(DialogItemOf(psd, 4)), "200");
        // Typing with "Same size" checked switches to the custom size.
        SendWindowMessage(DialogItemOf(psd, 10), kMsgClick, 0, 0);
        EXPECT_STREQ(WindowTextOf(DialogItemOf(psd, 3)), "1000");
        SetKeyboardFocus(DialogItemOf(psd, 4));
        d->Type(Top(d)->id, "7");
    });
    s.display.Then([&](FakeDisplay *d) {
        WindowId psd = InnermostModalDialog();
        EXPECT_EQ(SendWindowMessage(DialogItemOf(psd, 12), kMsgGetCheck, 0, 0), 1);
        EXPECT_EQ(SendWindowMessage(DialogItemOf(psd, 10), kMsgGetCheck, 0, 0), 0);
        d->Key(Top(d)->id, kHostKeyEscape);
    });
    s.display.Then([&](FakeDisplay *) { s.Click(kIdCancel); });
    s.Run();
    int32_t w = 300, h = 0;
    LinkAspect(1000, 500, &w, &h, true);
    EXPECT_EQ(h, 150);
    w = 30000, h = 0;
    LinkAspect(30000, 2000000000, &w, &h, true); // 64-bit: no overflow
    EXPECT_EQ(h, 2000000000);
}

namespace {

std::vector<int32_t> gShown;
int32_t gPresentsDuringJob = 0;
DialogSession *gSession = nullptr;

// Six layers, each reporting its fraction: the dialog shows 0 % to 100 % once. While
// it runs, a click arrives and the typing timer falls due: both wait for the job.
int16_t SixLayerJob(SessionGlobals *g)
{
    g->exportLayerTotal = 6;
    FakeSurface *progress = gSession->display.Topmost();
    int32_t presents = progress->presents;
    for (int32_t layer = 0; layer < 6; layer++) {
        g->exportLayersDone = layer;
        for (float f : {0.0f, 0.5f, 1.0f}) {
            ProgressFraction(f);
            if (gShown.empty() || gShown.back() != ProgressShownPercent())
                gShown.push_back(ProgressShownPercent());
        }
    }
    gPresentsDuringJob = progress->presents - presents;
    gSession->Click(kIdFlip);
    gSession->display.now += 5000;
    EXPECT_EQ(gSettings->flip, 0);
    EXPECT_EQ(gSettings->latitude, 0.0f);
    return 0;
}

} // namespace

TEST(Popups, TheProgressJobRunsAtItsTimerAndShowsEachStep)
{
    DialogSession s;
    gSession = &s;
    gShown.clear();
    gProgressDialogJob = SixLayerJob;
    static std::string path;
    path = s.temp + "/progress.psd";
    s.display.Then([&](FakeDisplay *d) {
        s.Click(kIdPsdSize);
        d->Then([](FakeDisplay *d) { d->Key(Top(d)->id, kHostKeyEnter); });
        d->Then([](FakeDisplay *d) {
            FakeSurface *save = Top(d);
            d->Key(save->id, 'a', kHostModCtrl);
            d->Type(save->id, path);
            d->Key(save->id, kHostKeyEnter);
        });
    });
    s.display.Then([](FakeDisplay *d) {
        EXPECT_STREQ(Top(d)->title.c_str(), "Progress");
        EXPECT_EQ(ProgressShownPercent(), 0);
    });
    s.display.Wait(500);
    // The progress dialog has no owner: the main dialog takes typing meanwhile; its
    // timer falls due while the job runs.
    s.display.Then([&](FakeDisplay *d) {
        s.Click(86);
        d->Key(s.MainSurface(), 'a', kHostModCtrl);
        d->Type(s.MainSurface(), "10");
    });
    s.display.Wait(600);
    s.display.Then([](FakeDisplay *) {
        // After the job: the click, then the timer.
        EXPECT_EQ(gSettings->flip, 1);
        EXPECT_EQ(gSettings->latitude, 10.0f);
        EXPECT_EQ(ProgressShownPercent(), -1);
    });
    s.display.Then([&](FakeDisplay *) { s.Click(kIdCancel); });
    s.Run();
    gProgressDialogJob = RunPendingExportJob;
    gSession = nullptr;
    ASSERT_FALSE(gShown.empty());
    EXPECT_EQ(gShown.front(), 0);
    EXPECT_EQ(gShown.back(), 100);
    for (size_t i = 1; i < gShown.size(); i++) EXPECT_GT(gShown[i], gShown[i - 1]);
    EXPECT_EQ(gShown.size(), 13u);     // 0, 8, 16, 25, ... 100: each step once
    EXPECT_GE(gPresentsDuringJob, 12); // drawn as it went, without a paint
}

TEST(Popups, ProgressPercentIsSafeForAnEmptyJob)
{
    // Not open: nothing happens whatever the numbers.
    ProgressPercent(nullptr, 5, 0, 0);
    EXPECT_EQ(ProgressShownPercent(), -1);
}

namespace {

int32_t gDrawn = 0;
DialogSession *gRenderSession = nullptr;

// displayPixels of the preview: while the typing timer's render runs, the clock moves by
// three seconds and the user types again.
int16_t SlowDisplay(const PSPixelMap *map, const HostRect32 *src, int32_t row, int32_t col,
                    void *target)
{
    if (gRenderSession != nullptr && map->colBytes == 1) {
        gDrawn++;
        if (gDrawn == 1) {
            EXPECT_EQ(gSettings->latitude, 20.0f);
            gRenderSession->display.now += 3000;
            int32_t surface = gRenderSession->MainSurface();
            gRenderSession->display.Key(surface, 'a', kHostModCtrl);
            gRenderSession->display.Type(surface, "30");
        }
    }
    return DrawPixelMapToTarget(map, src, row, col, (const HostDrawTarget *)target);
}

} // namespace

TEST(Popups, InputDuringAPreviewRenderWaitsAndItsTimerFiresOnceAfter)
{
    DialogSession s;
    s.display.Then([&](FakeDisplay *d) {
        s.Click(86);
        d->Key(s.MainSurface(), 'a', kHostModCtrl);
        d->Type(s.MainSurface(), "20"); // the typing timer runs
        gDrawn = 0;
        gRenderSession = &s;
        s.host.record.displayPixels = SlowDisplay;
    });
    s.display.Wait(1000); // the timer fires: AfterCommand and a render
    s.display.Then([](FakeDisplay *) {
        // The typing during the render came after it, and started the timer anew.
        EXPECT_EQ(gDrawn, 1);
        EXPECT_STREQ(WindowTextOf(DialogItemOf(MainDialogWindow(), 86)), "30");
        EXPECT_TRUE(WindowTimerRunning(MainDialogWindow(), 8064));
    });
    s.display.Wait(5000);
    s.display.Then([](FakeDisplay *) {
        gRenderSession = nullptr;
        EXPECT_EQ(gSettings->latitude, 30.0f);
        EXPECT_EQ(gDrawn, 2); // once, however long the wait
        EXPECT_FALSE(WindowTimerRunning(MainDialogWindow(), 8064));
    });
    s.Run();
}
