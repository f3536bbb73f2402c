// A dialog whose previews and final render run on four workers (under ThreadSanitizer in
// CI): output by the cycle, a dragged latitude, zoom and pan, a recalled memory dot, OK.
#include "platform/cpu.h"
#include "tests/ui/ui_fixture.h"
#include "ui/main_dialog.h"
#include "ui/memory_dots.h"

TEST(DialogThreaded, PreviewsAndTheRenderOnFourWorkers)
{
    PlatformSetProcessorCountOverride(4);
    DialogSession s(1100, 550);
    s.display.Then([&](FakeDisplay *d) {
        s.Click(kIdOutputCycle);
        IntRect r = GetDlgItemClientRect(MainDialogWindow(), kIdLatitude);
        d->Mouse(s.MainSurface(), kHostInputMouseMove, r.left + 100, r.top + 5);
        d->Mouse(s.MainSurface(), kHostInputMouseDown, r.left + 100, r.top + 5);
        d->Mouse(s.MainSurface(), kHostInputMouseMove, r.left + 160, r.top + 5);
        d->Mouse(s.MainSurface(), kHostInputMouseUp, r.left + 160, r.top + 5);
        s.Click(kIdZoomIn);
        WindowPoint p = s.Centre(kIdPreview);
        d->Mouse(s.MainSurface(), kHostInputMouseMove, p.x, p.y);
        d->Mouse(s.MainSurface(), kHostInputMouseDown, p.x, p.y);
        d->Mouse(s.MainSurface(), kHostInputMouseMove, p.x - 30, p.y - 20);
        d->Mouse(s.MainSurface(), kHostInputMouseUp, p.x - 30, p.y - 20);
        s.Click(MemoryDotControlId(0)); // the opening settings come back
    });
    s.display.Then([&](FakeDisplay *) {
        EXPECT_STREQ(gSettings->presetName, "dot 1");
        s.Click(kIdOutputCycle);
        s.Click(kIdOk);
    });
    EXPECT_EQ(s.Run(), 0);
    PlatformSetProcessorCountOverride(0);
    EXPECT_EQ(s.host.Settings()->outputMode, 2);
}
