// The main dialog run by the plug-in on a fake display: opening, typing, undo, cancel,
// the cycles, the check boxes, memory dots, the enables of 32-bit images and of the
// output modes, zoom and pan, colours, presets that cannot be written or read.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/rect.h"
#include "frame/preset_files.h"
#include "frame/work_store.h"
#include "tests/ui/ui_fixture.h"
#include "ui/main_dialog.h"
#include "ui/memory_dots.h"
#include "ui/preview.h"

namespace {

// Looked up afresh at each use, because several tests run more than one dialog and an id kept from
// an earlier run would be stale.
WindowId Dialog()
{
    return MainDialogWindow();
}

// Reads what the field shows, which can differ from both the control's value and the setting while
// typing has not settled.
std::string EditText(int32_t id)
{
    return WindowTextOf(DialogItemOf(Dialog(), id));
}

// The memory-dot map with the first `persistent` dots kept.
void WriteDotMap(const std::string &folder, int32_t persistent)
{
    std::ofstream out(folder + "/Panorel 2 memdot map 2", std::ios::binary);
    // Writes the highest byte first by shifting, so the file is the same whatever the machine's
    // byte order: 48 becomes 00 00 00 30.
    auto put = [&](int32_t v) {
        unsigned char b[4] = {(unsigned char)(v >> 24), (unsigned char)(v >> 16),
                              (unsigned char)(v >> 8), (unsigned char)v};
        out.write((const char *)b, 4);
    };
    // The map is one leading word of 48 and then one word per dot, 1 for a kept dot and 0 for a
    // free one.
    put(48);
    for (int32_t i = 0; i < kDotCount; i++) put(i < persistent ? 1 : 0);
}

} // namespace

TEST(MainDialog, OpeningStoresTheFirstFreeDotAndNeverAPersistentOne)
{
    struct Case {
        int32_t persistent;
        int32_t expectCurrent; // -1: nothing stored
    } cases[] = {{0, 0}, {3, 3}, {25, -1}};
    // With three kept dots, slots 0 to 2 are taken and opening must use slot 3. With 25 no slot is
    // free, and nothing may be overwritten.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.persistent);
        DialogSession s;
        // Written after the session has made its folder and before Run opens the dialog, which has
        // to find the map there.
        WriteDotMap(s.temp, c.persistent);
        static int32_t current;
        // -2 differs from the -1 that the step sets when it finds no current dot, so a step that
        // never ran cannot pass as "nothing stored". The variable is static because the step
        // captures nothing.
        current = -2;
        s.display.Then([](FakeDisplay *) {
            current = -1;
            for (int32_t i = 0; i < kDotCount; i++)
                if (MemoryDotMarks[i] == 2) current = i;
            if (current >= 0) {
                EXPECT_EQ(MemoryDotBitmap(current, 0), 202); // current, not kept
            }
        });
        EXPECT_EQ(s.Run(), -128); // the display quits: Cancel
        EXPECT_EQ(current, c.expectCurrent);
    }
}

TEST(MainDialog, TypingPastTheRangeMovesTheSliderAtOnceAndSettlesAfterASecond)
{
    DialogSession s;
    s.display.Then([&](FakeDisplay *d) {
        s.Click(86);
        // Control-A selects the old text, so the typed digits replace it; without it 200 would be
        // added to what is there.
        d->Key(s.MainSurface(), 'a', kHostModCtrl);
        d->Type(s.MainSurface(), "200");
    });
    s.display.Then([](FakeDisplay *) {
        // Three values are apart at this moment: the field shows 200, the control holds the
        // clamped 90 and the setting still has its old 0.
        EXPECT_EQ(gControlTable.value[kIdLatitude], 90); // the thumb moved
        EXPECT_EQ(gSettings->latitude, 0.0f);            // the setting waits for the timer
        EXPECT_EQ(EditText(86), "200");
    });
    // The pause lets the typing timer run out; only then do the setting and the field's text take
    // the clamped value.
    s.display.Wait(1000);
    s.display.Then([](FakeDisplay *) {
        EXPECT_EQ(gSettings->latitude, 90.0f);
        EXPECT_EQ(EditText(86), "90");
    });
    // Not numbers: "nan" (pasted, so no shorter text comes first) and a long run of
    // digits leave or clamp the value.
    s.display.Then([&](FakeDisplay *d) {
        s.Click(86);
        d->clipboard = "nan";
        d->Key(s.MainSurface(), 'a', kHostModCtrl);
        d->Key(s.MainSurface(), 'v', kHostModCtrl);
    });
    s.display.Wait(1000);
    s.display.Then([&](FakeDisplay *d) {
        // Text that is no number leaves the last good value, 90, in place.
        EXPECT_EQ(gSettings->latitude, 90.0f);
        s.Click(86);
        d->Key(s.MainSurface(), 'a', kHostModCtrl);
        // Twenty digits are too many even for a 64-bit integer, so the value has to be clamped
        // without passing through an overflowing conversion. The result is the lower limit, -90.
        d->Type(s.MainSurface(), "-99999999999999999999");
    });
    s.display.Wait(1000);
    s.display.Then([](FakeDisplay *) { EXPECT_EQ(gSettings->latitude, -90.0f); });
    EXPECT_EQ(s.Run(), -128);
}

TEST(MainDialog, UndoTwiceRedoesAndACheckBoxHasItsOwnSnapshot)
{
    DialogSession s;
    s.display.Then([&](FakeDisplay *d) {
        s.Click(86);
        d->Key(s.MainSurface(), 'a', kHostModCtrl);
        d->Type(s.MainSurface(), "30");
    });
    // The typed 30 must have settled before the check box is clicked. Otherwise it would still be
    // pending when the check box takes its snapshot, and the test could not tell the two changes
    // apart.
    s.display.Wait(1000);
    s.display.Then([&](FakeDisplay *) { s.Click(kIdFlip); });
    s.display.Then([&](FakeDisplay *) {
        EXPECT_EQ(gSettings->flip, 1);
        s.Click(kIdUndo);
    });
    s.display.Then([&](FakeDisplay *) {
        // Only the check box is undone, not the typing before it.
        EXPECT_EQ(gSettings->flip, 0);
        EXPECT_EQ(gSettings->latitude, 30.0f);
        // Undo swaps the current state with the snapshot, so a second press brings flip back to 1.
        // The latitude stays 30 in both directions.
        s.Click(kIdUndo);
    });
    s.display.Then([](FakeDisplay *) {
        EXPECT_EQ(gSettings->flip, 1); // pressed twice it redoes
        EXPECT_EQ(gSettings->latitude, 30.0f);
    });
    s.Run();
}

// The settings are changed through two different controls, then Escape closes the dialog. The
// checks read the host's record after Run has returned, so they see what the plug-in left behind
// and not the dialog's working copy.
TEST(MainDialog, CancelAfterChangesRestoresTheRenderSettings)
{
    DialogSession s;
    static int32_t before;
    s.display.Then([&](FakeDisplay *d) {
        // Taken before the first click, as the value that Cancel has to bring back.
        before = gSettings->outputMode;
        s.Click(kIdOutputCycle);
        s.Click(kIdFlip);
        d->Key(s.MainSurface(), kHostKeyEscape);
    });
    EXPECT_EQ(s.Run(), -128);
    EXPECT_EQ(s.host.Settings()->outputMode, before);
    EXPECT_EQ(s.host.Settings()->flip, 0);
}

TEST(MainDialog, CycleButtonsWrapAndTheirValueSurvivesTheExchange)
{
    struct Case {
        int32_t button, dropDown, last;
        // Returns the address of the row's setting, so one test body can both write and read
        // whichever member the button cycles. A lambda without captures converts to this plain
        // function pointer.
        int32_t *(*field)(SettingsRecord *);
    } cases[] = {
        {kIdOutputCycle, kIdOutput, 336, [](SettingsRecord *r) { return &r->outputMode; }},
        {kIdGlueCycle, kIdGlue, 63, [](SettingsRecord *r) { return &r->glueMode; }},
        {kIdGridCycle, kIdGrid, 7, [](SettingsRecord *r) { return &r->graticule; }},
        {kIdQualityCycle, kIdQuality, 3, [](SettingsRecord *r) { return &r->previewQuality; }},
        {kIdInputCycle, kIdInput, 32, [](SettingsRecord *r) { return &r->inputProjection; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        DialogSession s;
        static const Case *current;
        // The row is reached through a static pointer because the last step captures nothing.
        current = &c;
        s.display.Then([&](FakeDisplay *) {
            *current->field(gSettings) = current->last;
            if (current->button == kIdGridCycle) gSettings->grid = current->last;
            // Puts the last value into the controls before the click, so that the button starts
            // from the end of its range on both sides.
            SettingsToDialog(Dialog(), gGlobals);
            s.Click(current->button);
        });
        s.display.Then([&](FakeDisplay *) {
            // The step after the last value is 1, not 0: output goes from 336 to 1. The
            // drop-down's selection counts from 0, so value 1 is selection 0.
            EXPECT_EQ(*current->field(gSettings), 1);
            EXPECT_EQ(
                SendWindowMessage(DialogItemOf(Dialog(), current->dropDown), kMsgGetCurSel, 0, 0),
                0);
            s.Click(current->button);
        });
        // Reaching 2 shows that the 1 from the first click was still there. Had the exchange
        // between dialog and settings put the old value back, the second click would have wrapped
        // to 1 again.
        s.display.Then([](FakeDisplay *) { EXPECT_EQ(*current->field(gSettings), 2); });
        s.Run();
    }
}

// One dialog takes dots through storing, a cancelled clear, a clear and a recall, and each step
// relies on the marks left by the one before. A mark is 0 for an empty dot, 1 for a filled one and
// 2 for the filled one that is current. The state is 1 only when the dot is kept beyond this
// dialog.
TEST(MainDialog, MemoryDotClicks)
{
    DialogSession s;
    auto dot = [](int32_t slot) { return MemoryDotControlId(slot); };
    s.display.Then([&](FakeDisplay *) {
        s.Click(dot(3), kHostButtonLeft, kHostModCtrl); // empty dot with Control
    });
    s.display.Then([&](FakeDisplay *) {
        EXPECT_EQ(MemoryDotMarks[3], 2);
        EXPECT_EQ(MemoryDotStates[3], 0);  // kept for this dialog only
        s.Click(dot(4), kHostButtonRight); // an empty dot: right stores like left
    });
    s.display.Then([&](FakeDisplay *d) {
        EXPECT_EQ(MemoryDotMarks[4], 2);
        EXPECT_EQ(MemoryDotStates[4], 1);
        // Only one dot is current: storing into slot 4 takes slot 3 from 2 down to 1, still
        // filled.
        EXPECT_EQ(MemoryDotMarks[3], 1);
        // A right press on a filled dot dragged off it: nothing is cleared.
        WindowPoint p = s.Centre(dot(4));
        d->Mouse(s.MainSurface(), kHostInputMouseMove, p.x, p.y);
        d->Mouse(s.MainSurface(), kHostInputMouseDown, p.x, p.y, kHostButtonRight);
        // A dot is 12 pixels wide, so 40 to the right of its centre is well outside it. Clearing
        // happens on release, which lets the user back out by dragging away.
        d->Mouse(s.MainSurface(), kHostInputMouseMove, p.x + 40, p.y);
        d->Mouse(s.MainSurface(), kHostInputMouseUp, p.x + 40, p.y, kHostButtonRight);
    });
    s.display.Then([&](FakeDisplay *) {
        EXPECT_EQ(MemoryDotMarks[4], 2);
        EXPECT_EQ(MemoryDotStates[4], 1);
        s.Click(dot(4), kHostButtonRight); // released inside: cleared
    });
    s.display.Then([&](FakeDisplay *) {
        EXPECT_EQ(MemoryDotMarks[4], 0);
        EXPECT_EQ(MemoryDotStates[4], 0);
        // Mode 5 is set only so that the recall has something to replace; the check after it asks
        // that 5 is gone.
        gSettings->outputMode = 5;
        s.Click(dot(3)); // recall
    });
    s.display.Then([](FakeDisplay *) {
        // Names count from 1 and slots from 0, so slot 3 is "dot 4".
        EXPECT_STREQ(gSettings->presetName, "dot 4");
        EXPECT_NE(gSettings->outputMode, 5);
        EXPECT_EQ(MemoryDotMarks[3], 2);
    });
    s.Run();
}

TEST(MainDialog, ADotThatCannotBeWrittenStaysEmpty)
{
    DialogSession s;
    // A folder where the dot's file would go: the dot cannot be written.
    PathRecord path;
    ASSERT_TRUE(MemoryDotPath(&path, 5));
    // A directory under the file's name makes opening it for writing fail whatever rights the test
    // runs with. The dot must then stay unmarked, and a beep tells the user.
    std::filesystem::create_directories(path.path);
    s.display.Then([&](FakeDisplay *) { s.Click(MemoryDotControlId(5)); });
    s.display.Then([](FakeDisplay *d) {
        EXPECT_EQ(MemoryDotMarks[5], 0);
        EXPECT_EQ(MemoryDotStates[5], 0);
        EXPECT_GE(std::count(d->log.begin(), d->log.end(), "beep"), 1);
    });
    s.Run();
}

TEST(MainDialog, GlueStaysOffOnA32BitImage)
{
    DialogSession s(64, 32, 3, 32, kImageModeRGB96);
    // The disabled state lives in three places that have to agree: the control table, the windows
    // of the drop-down and its cycle button, and the grey of the drawn label.
    auto check = [](DialogSession *session) {
        EXPECT_FALSE(ControlEnabled(kIdGlue));
        EXPECT_FALSE(IsWindowEnabledOf(DialogItemOf(Dialog(), kIdGlue)));
        EXPECT_FALSE(IsWindowEnabledOf(DialogItemOf(Dialog(), kIdGlueCycle)));
        EXPECT_TRUE(session->DrawnGrey(kIdGlueLabel));
    };
    s.display.Then([&](FakeDisplay *) {
        check(&s);
        // Any click that exchanges the settings recomputes the enables, and glue must not come
        // back on through it. The same check therefore runs again in the next step.
        s.Click(kIdFlip); // an exchange of every setting
    });
    s.display.Then([&](FakeDisplay *) { check(&s); });
    s.Run();
}

TEST(MainDialog, OutputModesGreyTheirUnusedControls)
{
    // The rows separate the two controls: mode 14 uses the field of view without tabs, mode 300
    // uses both. They share one dialog, so 300 also proves that controls switched off by 199 come
    // on again.
    struct Case {
        int32_t mode;
        bool tabs, fov;
    } cases[] = {{1, false, false}, {14, false, true}, {199, false, false}, {300, true, true}};
    DialogSession s;
    for (const Case &c : cases) {
        // The row is copied into the step because the steps run later, inside Run, when the loop
        // is over.
        s.display.Then([&s, c](FakeDisplay *) {
            SCOPED_TRACE(c.mode);
            gSettings->outputMode = c.mode;
            SettingsToDialog(Dialog(), gGlobals);
            EXPECT_EQ(ControlEnabled(kIdTabs), c.tabs);
            EXPECT_EQ(ControlEnabled(kIdFov), c.fov);
            // Disabled: a grey label and a flat grey track without a thumb.
            EXPECT_EQ(s.DrawnGrey(kIdTabsLabel), !c.tabs);
            IntRect r = GetDlgItemClientRect(Dialog(), kIdTabs);
            EXPECT_EQ(s.Pixel(r.left + 100, r.top + 5) == 0xDEDEDE, !c.tabs);
            EXPECT_EQ(IsWindowEnabledOf(DialogItemOf(Dialog(), kIdTabsEdit)), c.tabs);
        });
    }
    s.Run();
}

TEST(MainDialog, DrawingFollowsTheFormulas)
{
    DialogSession s;
    s.display.Then([&](FakeDisplay *) {
        IntRect r = GetDlgItemClientRect(Dialog(), kIdLatitude);
        for (int32_t v : {-90, 0, 90}) {
            SetControlValue(Dialog(), kIdLatitude, v);
            // The thumb's travel is the width less 15. For a slider 240 wide, 0 gives 90 x 225 /
            // 180 = 112, so x is left + 113; 90 gives 225, so x is left + 226, which equals right
            // - 14.
            int32_t x = (v + 90) * (RectWidth(r) - 15) / 180 + r.left + 1;
            // The thumb bitmap's dark outline starts at x, the track shows before it.
            EXPECT_EQ(s.Pixel(x, r.top + 5), 0x000000u) << v;
            EXPECT_NE(s.Pixel(x - 1, r.top + 5), 0x000000u) << v;
        }
        EXPECT_EQ(SliderThumbLeft(r, -90, 90, -90), r.left + 1);
        EXPECT_EQ(SliderThumbLeft(r, -90, 90, 90), r.right - 14);
        EXPECT_EQ(SliderValueAt(r, -90, 90, r.left + 1), -90);
        // Reading a value back is not an exact inverse by pixel: the thumb for 0 is drawn at left
        // + 113, while left + 114 must still read as 0.
        EXPECT_EQ(SliderValueAt(r, -90, 90, r.left + 114), 0);
        // A progress bar in the status line's place: percent x (inner width + 1) / 100
        // black, clamped to 0..100.
        IntRect bar = GetDlgItemClientRect(Dialog(), kIdStatus);
        // The bar has a frame one pixel wide on each side, which is not part of the fill; the
        // count below leaves those two columns out as well.
        int32_t inner = RectWidth(bar) - 2;
        struct Bar {
            // With an inner width of 99, 50 percent fills 50 pixels and 1 percent fills 1. A full
            // bar would come to 100, one too many, so the fill is cut to the inner width, as the
            // row for 150 expects.
            int32_t percent, black;
        } bars[] = {{50, 50 * (inner + 1) / 100}, {150, inner}, {-5, 0}, {1, (inner + 1) / 100}};
        for (const Bar &b : bars) {
            DrawProgressBar(Dialog(), kIdStatus, b.percent);
            int32_t y = bar.top + RectHeight(bar) / 2, black = 0;
            for (int32_t x = bar.left + 1; x < bar.right - 1; x++)
                if (s.Pixel(x, y) == 0) black++;
            EXPECT_EQ(black, b.black) << b.percent;
        }
    });
    // A drag: the pointer's x moved left by 4 gives the value.
    s.display.Then([&](FakeDisplay *d) {
        IntRect r = GetDlgItemClientRect(Dialog(), kIdLatitude);
        int32_t y = r.top + 5;
        d->Mouse(s.MainSurface(), kHostInputMouseMove, r.left + 60, y);
        d->Mouse(s.MainSurface(), kHostInputMouseDown, r.left + 60, y);
        // The release point is left + 118; less 4 that is left + 114, which the check above reads
        // as 0.
        d->Mouse(s.MainSurface(), kHostInputMouseMove, r.left + 118, y);
        d->Mouse(s.MainSurface(), kHostInputMouseUp, r.left + 118, y);
    });
    s.display.Then([](FakeDisplay *) {
        EXPECT_EQ(gSettings->latitude, 0.0f);
        EXPECT_EQ(EditText(86), "0");
    });
    s.Run();
}

// The preview's sampling factor is the number of image pixels per preview pixel, so zooming in
// lowers it. At 2048 x 1024 the fit factor is 4, shown as 100 / 4 = 25%, and zooming out stops
// there. Factor 3 shows 33%, cut down from 33.3.
TEST(MainDialog, ZoomKeepsItsLimitsAndThePanStaysInside)
{
    DialogSession s(2048, 1024);
    s.display.Then([&](FakeDisplay *) {
        EXPECT_EQ(gGlobals->fitSamplingFactor, 4);
        EXPECT_EQ(gSettings->previewSampling, 4);
        EXPECT_FALSE(ControlEnabled(kIdZoomOut));
        EXPECT_EQ(EditText(kIdZoom100), "25%");
        s.Click(kIdZoomIn);
    });
    s.display.Then([&](FakeDisplay *d) {
        EXPECT_EQ(gSettings->previewSampling, 3);
        EXPECT_EQ(EditText(kIdZoom100), "33%");
        // Drag the preview far up and left: the pan stops at the image's edge.
        WindowPoint p = s.Centre(kIdPreview);
        d->Mouse(s.MainSurface(), kHostInputMouseMove, p.x, p.y);
        d->Mouse(s.MainSurface(), kHostInputMouseDown, p.x, p.y);
        // Pulling the picture right and down moves the view towards the image's top left corner,
        // where both pans stop at 0 and do not go negative.
        d->Mouse(s.MainSurface(), kHostInputMouseMove, p.x + 400, p.y + 400);
        d->Mouse(s.MainSurface(), kHostInputMouseUp, p.x + 400, p.y + 400);
    });
    s.display.Then([&](FakeDisplay *d) {
        EXPECT_EQ(gSettings->previewPanX, 0);
        EXPECT_EQ(gSettings->previewPanY, 0);
        WindowPoint p = s.Centre(kIdPreview);
        d->Mouse(s.MainSurface(), kHostInputMouseMove, p.x, p.y);
        d->Mouse(s.MainSurface(), kHostInputMouseDown, p.x, p.y);
        d->Mouse(s.MainSurface(), kHostInputMouseMove, p.x - 2000, p.y - 2000);
        d->Mouse(s.MainSurface(), kHostInputMouseUp, p.x - 2000, p.y - 2000);
    });
    s.display.Then([&](FakeDisplay *) {
        int32_t d = 3;
        // The pan is in image pixels, hence the factor d outside. Dividing first gives whole
        // preview pixels: 2048 / 3 is 682, so a preview 500 wide would allow 3 x 182 = 546.
        int32_t maxX = d * (2048 / d - RectWidth(gGlobals->previewBounds));
        int32_t maxY = d * (1024 / d - RectHeight(gGlobals->previewBounds));
        EXPECT_EQ(gSettings->previewPanX, std::max(maxX, 0));
        // In a direction where the reduced image is smaller than the preview the limit is
        // negative, and the pan must be 0. With 1024 / 3 = 341 rows, a preview 500 high would be
        // such a case.
        EXPECT_EQ(gSettings->previewPanY, std::max(maxY, 0));
        s.Click(kIdZoom100);
    });
    s.display.Then([&](FakeDisplay *) {
        EXPECT_EQ(gSettings->previewSampling, 1);
        EXPECT_EQ(EditText(kIdZoom100), "100%");
        // From 1 the three clicks go through 2 and 3 to 4, the fit factor.
        for (int32_t i = 0; i < 3; i++) s.Click(kIdZoomOut);
    });
    s.display.Then([](FakeDisplay *) {
        EXPECT_EQ(gSettings->previewSampling, 4);
        EXPECT_EQ(gSettings->previewPanX, 0); // zoomed out to fit: the pan is reset
        EXPECT_EQ(gSettings->previewPanY, 0);
    });
    s.Run();
}

TEST(MainDialog, AllZoomButtonsOffWhenTheImageFits)
{
    DialogSession s;
    s.display.Then([](FakeDisplay *) {
        // A small image already fits at factor 1, so fitting and 100% are the same view and none
        // of the three buttons has anything to do.
        EXPECT_EQ(gSettings->previewSampling, 1);
        for (int32_t id : {kIdZoomIn, kIdZoomOut, kIdZoom100}) {
            EXPECT_FALSE(ControlEnabled(id)) << id;
            EXPECT_FALSE(IsWindowEnabledOf(DialogItemOf(Dialog(), id))) << id;
        }
        EXPECT_EQ(EditText(kIdZoom100), "100%");
    });
    s.Run();
}

TEST(MainDialog, TheHostsColourServicesAndTheirFailure)
{
    struct Case {
        // 0 means that the user chose a colour; anything else, here -1, means that the components
        // must be ignored even though the service has filled them in.
        int16_t result;
        uint16_t expect[3];
    } cases[] = {{0, {65535, 32896, 0}}, {-1, {0, 0, 0}}};
    for (const Case &c : cases) {
        DialogSession s;
        // Static because the service is a plain function pointer and its lambda cannot capture the
        // row.
        static int16_t answer;
        answer = c.result;
        s.host.record.colorServices = [](ColorServicesInfo *info) -> int16_t {
            info->colorComponents[0] = 255;
            info->colorComponents[1] = 128;
            info->colorComponents[2] = 0;
            return answer;
        };
        s.display.Then([&](FakeDisplay *) {
            // Starting from black makes both outcomes visible: an accepted colour becomes 65535,
            // 32896, 0 by the factor 257, and a failed call leaves three zeros.
            gSettings->tabColor[0] = gSettings->tabColor[1] = gSettings->tabColor[2] = 0;
            SettingsToDialog(Dialog(), gGlobals);
            s.Click(kIdTabColour);
        });
        s.display.Then([&](FakeDisplay *) {
            EXPECT_EQ(gSettings->tabColor[0], c.expect[0]);
            EXPECT_EQ(gSettings->tabColor[1], c.expect[1]);
            EXPECT_EQ(gSettings->tabColor[2], c.expect[2]);
        });
        s.Run();
    }
}

TEST(MainDialog, PresetsThatCannotBeWrittenOrReadChangeNothing)
{
    DialogSession s;
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the dialog can open it.
    std::ofstream(s.temp + "/bad.v2v") << "not a preset";
    static std::string temp;
    temp = s.temp;
    s.display.Then([&](FakeDisplay *d) {
        snprintf(gSettings->presetName, kSettingsTextSize, "kept");
        s.Click(kIdSave);
        // The save dialog: a name where nothing can be created.
        d->Then([](FakeDisplay *d) {
            FakeSurface *save = d->Topmost();
            d->Key(save->id, 'a', kHostModCtrl);
            // On Linux no ordinary file can be created in /proc, so the save fails whoever runs
            // the test.
            d->Type(save->id, "/proc/panorel-cannot.v2v");
            d->Key(save->id, kHostKeyEnter);
        });
        d->Then([](FakeDisplay *d) {
            FakeSurface *alert = d->Topmost();
            // The alert is recognised by its width of 360. If the save had succeeded, another
            // window would be on top and this check would fail.
            EXPECT_EQ(alert->width, 360); // the alert window
            d->Key(alert->id, kHostKeyEnter);
        });
    });
    s.display.Then([&](FakeDisplay *d) {
        // After the failed save the name is the proposed one with its extension added, "kept"
        // turned into "kept.v2v", and not the path that was typed.
        EXPECT_STREQ(gSettings->presetName, "kept.v2v");
        // 46 marks the state before loading; a preset that was read even in part could overwrite
        // it.
        gSettings->outputMode = 46;
        SettingsToDialog(Dialog(), gGlobals);
        s.Click(kIdLoad);
        d->Then([](FakeDisplay *d) {
            FakeSurface *open = d->Topmost();
            d->Key(open->id, 'a', kHostModCtrl);
            d->Type(open->id, temp + "/bad.v2v");
            d->Key(open->id, kHostKeyEnter);
        });
        d->Then([](FakeDisplay *d) {
            FakeSurface *alert = d->Topmost();
            EXPECT_EQ(alert->width, 360);
            d->Key(alert->id, kHostKeyEnter);
        });
    });
    s.display.Then([](FakeDisplay *) {
        // A refused preset must leave the whole record alone: the mode and the name are the same
        // as before the load.
        EXPECT_EQ(gSettings->outputMode, 46);
        EXPECT_STREQ(gSettings->presetName, "kept.v2v");
    });
    s.Run();
}
