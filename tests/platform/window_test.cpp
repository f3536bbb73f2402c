// The window layer against a fake display: the queue's order, timers, ids of
// destroyed windows, nested modal loops, control notifications, keys and tooltips.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window/draw.h"
#include "platform/window/window.h"
#include "tests/platform/fake_display.h"

namespace {

struct Recorder {
    std::vector<std::string> events;
    void Add(const std::string &e) { events.push_back(e); }
};
Recorder *gRec = nullptr;
FakeDisplay *gDisplay = nullptr;

std::string Join(const std::vector<std::string> &v)
{
    std::string s;
    for (const std::string &e : v) s += (s.empty() ? "" : " ") + e;
    return s;
}

const ControlTemplate kControls[] = {
    {1, kClassButton, kButtonDefault, "OK", {100, 10, 123, 80}, 0},
    {2, kClassButton, 0, "Cancel", {100, 90, 123, 160}, 0},
    {10, kClassEdit, 0, "", {10, 10, 30, 120}, 0},
    {11, kClassButton, kButtonCheck, "Check", {40, 10, 56, 120}, 0},
    {12, kClassDropDown, 0, "", {60, 10, 80, 150}, 0},
    {13, kClassPlaceholder, 0, "", {10, 200, 90, 290}, 0},
};
const DialogTemplate kDialog = {"TEST", "Test", 300, 130, 1, 2, kControls, 6};

struct Window {
    FakeDisplay display;
    Recorder rec;
    Window()
    {
        gRec = &rec;
        gDisplay = &display;
        WindowLayerAttach(&display.record);
    }
    ~Window()
    {
        gRec = nullptr;
        gDisplay = nullptr;
    }
};

// A dialog procedure that records what it gets and can run a script step at init.
void (*gOnInit)(WindowId) = nullptr;
intptr_t (*gOnCommand)(WindowId, int32_t, uint32_t) = nullptr;
void (*gOnTimer)(WindowId, int32_t) = nullptr;

intptr_t RecordingProc(WindowId w, uint32_t m, uintptr_t wp, intptr_t lp)
{
    switch (m) {
    case kMsgInitDialog:
        if (gOnInit) gOnInit(w);
        return 0;
    case kMsgCommand: {
        int32_t id = (int32_t)(wp & 0xFFFF);
        uint32_t code = (uint32_t)(wp >> 16);
        gRec->Add("cmd" + std::to_string(id) + "/" + std::to_string(code));
        if (gOnCommand && gOnCommand(w, id, code)) return 1;
        if (code == kNotifyClicked && (id == 1 || id == 2)) EndModalDialog(w, id);
        return 1;
    }
    case kMsgTimer:
        gRec->Add("timer" + std::to_string((int32_t)wp));
        if (gOnTimer) gOnTimer(w, (int32_t)wp);
        return 1;
    case kMsgPaint: gRec->Add("paint"); return 0;
    case kMsgUser: gRec->Add("post" + std::to_string((int32_t)wp)); return 1;
    case kMsgLeftDown: gRec->Add("down"); return 1;
    case kMsgNotify: {
        NotifyHeader *h = (NotifyHeader *)lp;
        if (h->code == kNotifyTooltipText) {
            TooltipTextRequest *t = (TooltipTextRequest *)lp;
            snprintf(t->text, sizeof t->text, "tip %d", t->toolId);
            gRec->Add("tiptext" + std::to_string(t->toolId));
        }
        return 1;
    }
    default: return 0;
    }
}

void ResetHooks()
{
    gOnInit = nullptr;
    gOnCommand = nullptr;
    gOnTimer = nullptr;
}

int32_t CentreOf(WindowId dialog, int32_t id, int32_t *y)
{
    WindowRect r = WindowRectIn(DialogItemOf(dialog, id), dialog);
    *y = (r.top + r.bottom) / 2;
    return (r.left + r.right) / 2;
}

} // namespace

TEST(WindowQueue, PostsAndInputInOrderThenOneDueTimerThenPaint)
{
    Window t;
    ResetHooks();
    gOnInit = [](WindowId w) {
        PostWindowMessage(w, kMsgUser, 1, 0);
        SetWindowTimer(w, 7, 100);
        gDisplay->now += 350;               // three intervals late by the time the loop runs
        int32_t surface = gDisplay->nextId; // the surface this dialog is about to get
        gDisplay->Mouse(surface, kHostInputMouseDown, 250, 50);
        PostWindowMessage(w, kMsgUser, 2, 0);
    };
    gOnTimer = [](WindowId w, int32_t) {
        KillWindowTimer(w, 7);
        PostWindowMessage(w, kMsgUser, 3, 0);
    };
    gOnCommand = nullptr;
    // The dialog ends by the fake display's quit once everything is done.
    RunModalDialog(&kDialog, 0, RecordingProc, 0);
    // Posted before the input was read, then the input, then the timer once, painting
    // after the queue empties, and a post of the timer handler before the next paint.
    std::vector<std::string> &e = t.rec.events;
    ASSERT_GE(e.size(), 5u);
    EXPECT_EQ(e[0], "paint"); // the first paint when the dialog is shown
    EXPECT_EQ(Join(std::vector<std::string>(e.begin() + 1, e.begin() + 5)),
              "post1 post2 down timer7");
    EXPECT_EQ(e[5], "post3");
    EXPECT_EQ(std::count(e.begin(), e.end(), "timer7"), 1);
}

TEST(WindowIds, DestroyedWindowsIgnoreEverythingAndIdsAreNeverReused)
{
    Window t;
    WindowCreation c{kClassPopup, 0, "popup", {0, 0, 10, 10}, 0, 0, 0, RecordingProc, nullptr};
    WindowId a = CreateWindowOf(&c);
    ASSERT_NE(a, 0u);
    DestroyWindowOf(a);
    EXPECT_FALSE(IsWindowAlive(a));
    EXPECT_EQ(SendWindowMessage(a, kMsgUser, 1, 0), 0);
    EXPECT_FALSE(PostWindowMessage(a, kMsgUser, 1, 0));
    EXPECT_EQ(GetWindowDrawContext(a), nullptr);
    SetWindowTimer(a, 1, 10);
    EXPECT_FALSE(WindowTimerRunning(a, 1));
    SetWindowTextOf(a, "x");
    EXPECT_STREQ(WindowTextOf(a), "");
    WindowId b = CreateWindowOf(&c);
    EXPECT_GT(b, a);
    // A timer of a window destroyed later never fires.
    SetWindowTimer(b, 1, 10);
    DestroyWindowOf(b);
    EXPECT_FALSE(WindowTimerRunning(b, 1));
    EXPECT_TRUE(t.rec.events.empty());
}

namespace {
WindowId gOuter = 0;
int32_t gInnerSurface = 0, gOuterSurface = 0;
intptr_t gInnerResult = 0;
bool gInnerOwned = false;

// The outer dialog opens the inner one when its check box is clicked.
intptr_t OuterCommand(WindowId w, int32_t id, uint32_t code)
{
    if (id != 11) return 0;
    gOuter = w;
    gOuterSurface = gDisplay->nextId - 1;
    gInnerSurface = gDisplay->nextId;
    gInnerResult = RunModalDialog(&kDialog, gInnerOwned ? w : 0, RecordingProc, 0);
    gRec->Add("inner returned " + std::to_string(gInnerResult) + " outer ended " +
              std::to_string(ModalDialogEnded(w)));
    return 1;
}
} // namespace

TEST(WindowModal, OwnedDialogBlocksItsOwnerUnownedLeavesItUsable)
{
    for (bool owned : {true, false}) {
        SCOPED_TRACE(owned ? "owned" : "unowned");
        Window t;
        ResetHooks();
        gInnerOwned = owned;
        gOnCommand = OuterCommand;
        gOnInit = [](WindowId w) {
            if (gOuter != 0) {
                // The inner dialog: a click on the outer dialog's placeholder, then
                // the outer OK, then the inner OK.
                int32_t y, x = CentreOf(gOuter, 13, &y);
                gDisplay->Mouse(gOuterSurface, kHostInputMouseDown, x, y);
                x = CentreOf(gOuter, 1, &y);
                gDisplay->Click(gOuterSurface, x, y);
                x = CentreOf(w, 1, &y);
                gDisplay->Click(gInnerSurface, x, y);
                return;
            }
            int32_t y, x = CentreOf(w, 11, &y);
            gDisplay->Click(gDisplay->nextId, x, y);
        };
        gOuter = 0;
        intptr_t outer = RunModalDialog(&kDialog, 0, RecordingProc, 0);
        std::string all = Join(t.rec.events);
        if (owned) {
            // The owner's input is dropped with a beep; only the inner OK counts.
            EXPECT_EQ(std::count(t.display.log.begin(), t.display.log.end(), "beep"), 2);
            EXPECT_EQ(all.find("down"), std::string::npos);
            EXPECT_NE(all.find("inner returned 1 outer ended 0"), std::string::npos) << all;
            EXPECT_EQ(outer, 2); // ended by the fake display's quit: the cancel id
        } else {
            // The outer dialog takes the press and its OK while the inner one runs; its
            // loop ends only after the inner one returned.
            EXPECT_NE(all.find("down"), std::string::npos);
            EXPECT_NE(all.find("inner returned 1 outer ended 1"), std::string::npos) << all;
            EXPECT_EQ(outer, 1);
        }
        gOuter = 0;
    }
}

TEST(WindowControls, NotifyOnUserAndProgramChangesAsTheExchangeExpects)
{
    Window t;
    ResetHooks();
    gOnInit = [](WindowId w) {
        WindowId edit = DialogItemOf(w, 10);
        SetWindowTextOf(edit, "12"); // the program's change notifies too
        WindowId combo = DialogItemOf(w, 12);
        for (const char *s : {"alpha", "beta", "gamma"})
            SendWindowMessage(combo, kMsgAddString, 0, (intptr_t)s);
        SendWindowMessage(combo, kMsgSetCurSel, 0, 0); // not a notification
        int32_t surface = gDisplay->nextId, y, x = CentreOf(w, 11, &y);
        gDisplay->Click(surface, x, y);
        x = CentreOf(w, 10, &y);
        gDisplay->Click(surface, x, y);
        gDisplay->Key(surface, kHostKeyEnd);
        gDisplay->Type(surface, "5");
        x = CentreOf(w, 12, &y);
        gDisplay->Click(surface, x, y);       // opens the list
        gDisplay->Key(surface, kHostKeyDown); // highlight beta
        gDisplay->Key(surface, kHostKeyEnter);
        gDisplay->Type(surface, "g");
        gDisplay->Key(surface, kHostKeyEscape);
    };
    gOnCommand = [](WindowId w, int32_t id, uint32_t code) -> intptr_t {
        if (id == 2) {
            char text[32];
            GetWindowTextOf(DialogItemOf(w, 10), text, sizeof text);
            gRec->Add(std::string("edit=") + text + " check=" +
                      std::to_string(SendWindowMessage(DialogItemOf(w, 11), kMsgGetCheck, 0, 0)) +
                      " sel=" +
                      std::to_string(SendWindowMessage(DialogItemOf(w, 12), kMsgGetCurSel, 0, 0)));
        }
        return 0;
    };
    RunModalDialog(&kDialog, 0, RecordingProc, 0);
    std::vector<std::string> commands;
    for (const std::string &e : t.rec.events)
        if (e != "paint") commands.push_back(e);
    // The program's text, the check box, focus and typing in the edit, its focus
    // leaving for the drop-down, beta by the keys, gamma by its letter, then Escape.
    EXPECT_EQ(Join(commands), "cmd10/768 cmd11/0 cmd10/256 cmd10/768 cmd10/512 cmd12/1 cmd12/1 "
                              "cmd2/0 edit=125 check=1 sel=2");
}

TEST(WindowKeys, TypedNamesWithSpacesFindTheirItem)
{
    struct Case {
        const char *typed;
        int32_t expect;
    } cases[] = {
        {"gores 3", 1},    // not "gores 12": the space belongs to the name
        {"tunable eg", 4}, // not "tunable ellipsoid"
        {"t", 3},          // a letter alone finds the first of its items
        {" ", 0},          // a space alone is no letter: the selection stays
    };
    for (const Case &c : cases) {
        Window t;
        ResetHooks();
        static const Case *current;
        current = &c;
        gOnInit = [](WindowId w) {
            WindowId combo = DialogItemOf(w, 12);
            for (const char *s :
                 {"gores 12", "gores 3 of 12", "gores 4", "tunable ellipsoid", "tunable egg"})
                SendWindowMessage(combo, kMsgAddString, 0, (intptr_t)s);
            SendWindowMessage(combo, kMsgSetCurSel, 0, 0);
            int32_t surface = gDisplay->nextId, y, x = CentreOf(w, 12, &y);
            gDisplay->Click(surface, x, y);         // opens the list
            gDisplay->Key(surface, kHostKeyEscape); // closes it, the focus stays
            gDisplay->Type(surface, current->typed);
            gDisplay->Key(surface, kHostKeyEscape);
        };
        gOnCommand = [](WindowId w, int32_t id, uint32_t) -> intptr_t {
            if (id == 2)
                gRec->Add("sel=" + std::to_string(SendWindowMessage(DialogItemOf(w, 12),
                                                                    kMsgGetCurSel, 0, 0)));
            return 0;
        };
        RunModalDialog(&kDialog, 0, RecordingProc, 0);
        EXPECT_EQ(t.rec.events.back(), "sel=" + std::to_string(c.expect)) << c.typed;
    }
}

TEST(WindowKeys, TabEnterEscapeAndSpace)
{
    struct Case {
        std::vector<int32_t> keys;
        const char *expect;
    } cases[] = {
        {{kHostKeyEnter}, "cmd1/0"},
        {{kHostKeyEscape}, "cmd2/0"},
        // Tab to OK (the first stop), Tab to Cancel, Space clicks it.
        {{kHostKeyTab, kHostKeyTab, ' '}, "cmd2/0"},
        // Tab to the check box (third stop) and Space checks it, Enter is OK.
        {{kHostKeyTab, kHostKeyTab, kHostKeyTab, kHostKeyTab, ' ', kHostKeyEnter},
         "cmd11/0 cmd1/0"},
    };
    for (const Case &c : cases) {
        Window t;
        ResetHooks();
        static const Case *current;
        current = &c;
        gOnInit = [](WindowId) {
            for (int32_t k : current->keys) gDisplay->Key(gDisplay->nextId, k);
        };
        RunModalDialog(&kDialog, 0, RecordingProc, 0);
        std::vector<std::string> commands;
        for (const std::string &e : t.rec.events)
            if (e.rfind("cmd", 0) == 0 && e.find("/768") == std::string::npos &&
                e.find("/256") == std::string::npos && e.find("/512") == std::string::npos)
                commands.push_back(e);
        EXPECT_EQ(Join(commands), c.expect);
    }
}

TEST(WindowTooltips, AskTheOwnerAfterTheRestAndHideOnAPress)
{
    Window t;
    ResetHooks();
    gOnInit = [](WindowId w) {
        WindowCreation c{kClassTooltip, 0, "", {0, 0, 1, 1}, 0, w, 0, nullptr, nullptr};
        WindowId tip = CreateWindowOf(&c);
        ToolRecord tool{DialogItemOf(w, 1), 0, {0, 0, 0, 0}, true};
        SendWindowMessage(tip, kMsgAddTool, 0, (intptr_t)&tool);
        int32_t surface = gDisplay->nextId, y, x = CentreOf(w, 1, &y);
        gDisplay->Mouse(surface, kHostInputMouseMove, x, y);
        gDisplay->beforeInput = [](FakeDisplay *d) {
            // Once the tip is up, press the button (which hides it) and end.
            FakeSurface *s = d->Topmost(kHostSurfacePopup);
            if (s != nullptr && s->shown && d->input.empty()) {
                gRec->Add("tip shown");
                FakeSurface *dialog = d->Topmost(kHostSurfaceDialog);
                d->Mouse(dialog->id, kHostInputMouseDown, 20, 110);
                d->beforeInput = nullptr;
            }
        };
    };
    RunModalDialog(&kDialog, 0, RecordingProc, 0);
    t.display.beforeInput = nullptr;
    std::string all = Join(t.rec.events);
    EXPECT_NE(all.find("tiptext1"), std::string::npos) << all;
    EXPECT_NE(all.find("tip shown"), std::string::npos) << all;
    FakeSurface *tip = t.display.Topmost(kHostSurfacePopup);
    EXPECT_EQ(tip, nullptr);
}

TEST(WindowTooltips, NoneOverAnOpenDropDownList)
{
    // A tip shown on the drop-down goes when its list opens (by F4 here), and with the
    // list open no tip shows, however long the pointer rests on a tool.
    Window t;
    ResetHooks();
    static WindowId dialog = 0;
    gOnInit = [](WindowId w) {
        dialog = w;
        WindowCreation c{kClassTooltip, 0, "", {0, 0, 1, 1}, 0, w, 0, nullptr, nullptr};
        WindowId tip = CreateWindowOf(&c);
        ToolRecord tool{DialogItemOf(w, 12), 0, {0, 0, 0, 0}, true};
        SendWindowMessage(tip, kMsgAddTool, 0, (intptr_t)&tool);
        for (const char *item : {"one", "two", "three"})
            SendWindowMessage(DialogItemOf(w, 12), kMsgAddString, 0, (intptr_t)item);
        SetKeyboardFocus(DialogItemOf(w, 12));
    };
    auto shownPopups = [](FakeDisplay *d) {
        int32_t n = 0;
        for (auto &[id, s] : d->surfaces) n += s.shown && s.kind == kHostSurfacePopup;
        return n;
    };
    int32_t y = 0, x = 0, shownBefore = -1, shownOpen = -1, shownLater = -1;
    t.display.Then([&](FakeDisplay *d) {
        x = CentreOf(dialog, 12, &y);
        d->Mouse(d->Topmost()->id, kHostInputMouseMove, x, y);
    });
    t.display.Wait(1000);
    t.display.Then([&](FakeDisplay *d) {
        shownBefore = shownPopups(d); // the tip
        d->Key(d->Topmost()->id, kHostKeyF4);
    });
    t.display.Then([&](FakeDisplay *d) {
        shownOpen = shownPopups(d); // the list alone
        d->Mouse(d->Topmost()->id, kHostInputMouseMove, x + 1, y);
    });
    t.display.Wait(2000);
    t.display.Then([&](FakeDisplay *d) {
        shownLater = shownPopups(d);
        d->Key(d->Topmost()->id, kHostKeyEscape); // closes the list
        d->Key(d->Topmost()->id, kHostKeyEscape); // cancels the dialog
    });
    RunModalDialog(&kDialog, 0, RecordingProc, 0);
    EXPECT_EQ(shownBefore, 1);
    EXPECT_EQ(shownOpen, 1);
    EXPECT_EQ(shownLater, 1);
}
