/* message_loop.cpp: sent and posted messages, the one queue, timers, the host's input
 * turned into messages, mouse capture, keyboard focus and modal dialog loops.
 *
 * Order of delivery: posted messages and input in the order they arrived; when the
 * queue is empty, the earliest due timer (once, however late it is); then painting;
 * only then does the loop wait for the host's input, as long as the next timer allows.
 */
#include <stddef.h>

#include <deque>

#include "platform/window/window_internal.h"

namespace {

// Collects posted messages and host input in one queue and hands them, together with due timers
// and pending paints, to the windows' class procedures. TakeNext chooses the next piece of work
// and Dispatch delivers it; PumpWindowMessages repeats this without waiting, and RunDialogLoop
// repeats it with waiting until its dialog ends. SendWindowMessage bypasses the queue and calls
// the class procedure at once. Capture, focus, button and timer state is shared by the whole
// layer. Handlers may destroy windows, so windows are held by id and looked up again after each
// call that can run one.
struct QueuedMessage {
    WindowId window;
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
};

/* One entry of the queue: a posted message, or the host's input, which is turned into a
 * message only when it is taken (so keys go where the focus is by then). */
struct QueueEntry {
    // Tells which of the two parts below counts: event when true, message when false.
    bool input;
    QueuedMessage message;
    HostInputEvent event;
};

// A timer is known by its window and id together, and setting the same pair again restarts it. The
// due time is on the wrapping millisecond clock.
struct TimerRecord {
    WindowId window;
    int32_t id;
    int32_t interval;
    uint32_t due;
};

enum TakenKind { kTakenQueued, kTakenTimer, kTakenPaint };

struct Taken {
    TakenKind kind;
    QueuedMessage message;
};

std::deque<QueueEntry> gQueue;
// Emit leaves its result in these two variables. TakeNext clears the flag before translating, so a
// flag still false means that the input produced no message.
bool gTranslated = false;
QueuedMessage gTranslatedMessage;
std::vector<TimerRecord> gTimers;
std::vector<WindowId> gModalStack;
// The window that gets all mouse input, or 0. It can name a window that is already gone, so it is
// checked before use.
WindowId gCapture = 0;
uint32_t gButtons = 0;
int32_t gModifiers = 0;
bool gQuit = false;
WindowPoint gLastScreen = {0, 0};
// The dialog last clicked, typed into or started as modal; KeyboardFocusWindow asks it first.
WindowId gActiveTop = 0;

bool Due(uint32_t due, uint32_t now)
{
    // The signed difference keeps the order right across a clock wrap: due 5 at time 0xFFFFFFFB
    // gives 10, not yet due. This holds for spans below 2^31 ms, about 24 days.
    return (int32_t)(due - now) <= 0;
}

bool PassesMouseThrough(const WindowRecord *w)
{
    return w->windowClass == kClassPlaceholder || w->windowClass == kClassStatic;
}

uint32_t MouseMessage(int32_t kind, int32_t button)
{
    if (kind == kHostInputMouseMove) return kMsgMouseMove;
    if (kind == kHostInputWheel) return kMsgWheel;
    bool down = kind == kHostInputMouseDown;
    if (button == kHostButtonRight) return down ? kMsgRightDown : kMsgRightUp;
    if (button == kHostButtonMiddle) return down ? kMsgMiddleDown : kMsgMiddleUp;
    return down ? kMsgLeftDown : kMsgLeftUp;
}

uint32_t ButtonFlag(int32_t button)
{
    // The middle button has no flag, so it is not recorded among the held buttons.
    if (button == kHostButtonLeft) return kMouseLeft;
    return button == kHostButtonRight ? (uint32_t)kMouseRight : 0u;
}

void Emit(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    // A window that is gone gets nothing, and TakeNext goes on to the next entry.
    if (!IsWindowAlive(window)) return;
    gTranslated = true;
    gTranslatedMessage = QueuedMessage{window, message, wparam, lparam};
}

void TranslateMouse(WindowRecord *top, const HostInputEvent &e)
{
    // Event positions are relative to the top-level window. They go through screen coordinates
    // because a captured target may belong to another top-level window.
    WindowPoint screen{top->rect.left + e.x, top->rect.top + e.y};
    gLastScreen = screen;
    if (e.kind == kHostInputMouseDown) {
        WindowId open = OpenDropList();
        if (open != 0 && open != top->id) {
            /* A press outside an open drop-down list closes it and does nothing else. */
            CloseOpenDropList();
            return;
        }
        gButtons |= ButtonFlag(e.button);
        if (top->windowClass == kClassDialog) gActiveTop = top->id;
    } else if (e.kind == kHostInputMouseUp) {
        // The release is recorded before a target is sought, so a button does not stay marked as
        // held when no window takes the event.
        gButtons &= ~ButtonFlag(e.button);
    }
    WindowId target = gCapture;
    // A live capture skips the hit test and the enabled checks, so a drag goes on outside its
    // window.
    if (target == 0 || !IsWindowAlive(target)) {
        if (!top->enabled) {
            if (e.kind == kHostInputMouseDown) WindowBeep();
            return;
        }
        target = ChildAtPoint(top->id, WindowPoint{e.x, e.y});
        WindowRecord *hit = FindWindowRecord(target);
        // Labels and placeholders do not take the mouse themselves; the nearest ancestor that does
        // gets it.
        while (hit != nullptr && hit->parent != 0 && PassesMouseThrough(hit))
            hit = FindWindowRecord(hit->parent);
        if (hit == nullptr) return;
        // Over a disabled control, presses, releases and wheel steps are dropped, but moves go to
        // the top-level window.
        if (!hit->enabled) {
            if (e.kind != kHostInputMouseMove) return;
            hit = top;
        }
        target = hit->id;
    }
    uint32_t flags = gButtons;
    if (e.modifiers & kHostModShift) flags |= kMouseShift;
    if (e.modifiers & kHostModCtrl) flags |= kMouseCtrl;
    uint32_t message = MouseMessage(e.kind, e.button);
    uintptr_t wparam = flags;
    // The wheel count goes into the upper 16 bits as a signed value above the flags: -1 becomes
    // 0xFFFF0000. The receiver shifts it down and casts to int16_t, as ListClassProc does.
    if (message == kMsgWheel)
        wparam |= (uintptr_t)(uint32_t)((uint32_t)(uint16_t)(int16_t)e.wheel << 16);
    WindowPoint client = ScreenToClientPoint(target, screen);
    Emit(target, message, wparam, PackPoint(client.x, client.y));
}

void TranslateInput(const HostInputEvent &e)
{
    if (e.kind == kHostInputQuit) {
        gQuit = true;
        return;
    }
    WindowRecord *top = FindSurfaceWindow(e.surface);
    if (top == nullptr) return;
    gModifiers = e.modifiers;
    switch (e.kind) {
    case kHostInputClose:
        if (top->enabled) Emit(top->id, kMsgClose, 0, 0);
        break;
    case kHostInputKeyDown:
    case kHostInputKeyUp:
    case kHostInputText: {
        // A popup (an open list, a tooltip) never has the keyboard: its owner does.
        if (top->windowClass != kClassDialog) {
            WindowRecord *owner = FindWindowRecord(top->owner);
            if (owner != nullptr) top = owner;
        }
        // Checked after the step to the owner, so a popup of a disabled dialog passes no keys on.
        if (!top->enabled) break;
        if (top->windowClass == kClassDialog) gActiveTop = top->id;
        // A focus of 0, or one on a destroyed control, means the top-level window itself gets the
        // key.
        WindowId target = top->focus != 0 && IsWindowAlive(top->focus) ? top->focus : top->id;
        if (e.kind == kHostInputText)
            Emit(target, kMsgChar, (unsigned char)e.text[0], e.modifiers);
        else
            Emit(target, e.kind == kHostInputKeyDown ? kMsgKeyDown : kMsgKeyUp, (uintptr_t)e.key,
                 e.modifiers);
        break;
    }
    case kHostInputMouseMove:
    case kHostInputMouseDown:
    case kHostInputMouseUp:
    case kHostInputWheel: TranslateMouse(top, e); break;
    default: break;
    }
}

/* Takes the next input event the host has ready, if any: one at a time, so that each
 * event is taken only after the one before it has been handled. */
void PollInput()
{
    const HostDisplayProcs *d = LayerDisplay();
    if (d == nullptr || d->nextInput == nullptr) return;
    HostInputEvent e;
    for (int32_t n = 0; n < 1; n++) {
        e = HostInputEvent{};
        // The timeout of 0 asks without waiting. A quit request sets gQuit and does not enter the
        // queue.
        if (d->nextInput(d->context, &e, 0) == 0) break;
        if (e.kind == kHostInputQuit) {
            gQuit = true;
            break;
        }
        gQueue.push_back(QueueEntry{true, QueuedMessage{}, e});
    }
}

bool TakeDueTimer(Taken *taken)
{
    if (gTimers.empty()) return false;
    uint32_t now = WindowClockMs();
    // An index equal to the size stands for no timer found yet.
    size_t best = gTimers.size();
    for (size_t i = 0; i < gTimers.size(); i++)
        if (Due(gTimers[i].due, now) &&
            (best == gTimers.size() || (int32_t)(gTimers[i].due - gTimers[best].due) < 0))
            best = i;
    if (best == gTimers.size()) return false;
    TimerRecord &t = gTimers[best];
    // Counted from now and not from the missed time, so late ticks do not pile up: a 100 ms timer
    // due at 1000 but taken at 1350 is next due at 1450.
    t.due = now + (uint32_t)t.interval;
    taken->kind = kTakenTimer;
    taken->message = QueuedMessage{t.window, kMsgTimer, (uintptr_t)(intptr_t)t.id, 0};
    return true;
}

// Gives the wait passed to the host: -1 without timers, 0 when one is overdue, otherwise the
// shortest time left.
int32_t MillisecondsToNextTimer()
{
    if (gTimers.empty()) return -1;
    uint32_t now = WindowClockMs();
    int32_t best = -1;
    for (const TimerRecord &t : gTimers) {
        int32_t wait = (int32_t)(t.due - now);
        if (wait < 0) wait = 0;
        if (best < 0 || wait < best) best = wait;
    }
    return best;
}

/* The next thing to do; false when there is none (and, with wait, the host had no
 * input before the next timer, or the user asked to quit). */
bool TakeNext(Taken *taken, bool wait)
{
    for (int32_t rounds = 0;; rounds++) {
        if (!gQueue.empty()) {
            QueueEntry entry = gQueue.front();
            gQueue.pop_front();
            if (entry.input) {
                gTranslated = false;
                TranslateInput(entry.event);
                if (!gTranslated) continue;
                entry.message = gTranslatedMessage;
            }
            taken->kind = kTakenQueued;
            taken->message = entry.message;
            return true;
        }
        // The host is asked only when the queue is empty, so messages posted by the last handler
        // run before newer input.
        PollInput();
        if (!gQueue.empty()) continue;
        if (TakeDueTimer(taken)) return true;
        WindowId paint = 0;
        if (AnyPaintPending(&paint)) {
            taken->kind = kTakenPaint;
            taken->message = QueuedMessage{paint, kMsgPaint, 0, 0};
            return true;
        }
        // Only the first pass may wait; later ones just look for what has arrived. A false result
        // therefore does not end a dialog: RunDialogLoop goes round again and checks ended and
        // gQuit first.
        if (!wait || gQuit || rounds > 0) return false;
        const HostDisplayProcs *d = LayerDisplay();
        if (d == nullptr || d->nextInput == nullptr) return false;
        HostInputEvent e = {};
        if (d->nextInput(d->context, &e, MillisecondsToNextTimer()) != 0) {
            if (e.kind == kHostInputQuit)
                gQuit = true;
            else
                gQueue.push_back(QueueEntry{true, QueuedMessage{}, e});
        }
    }
}

void Dispatch(const Taken &taken)
{
    const QueuedMessage &m = taken.message;
    // The window may have been destroyed after its message was queued.
    if (!IsWindowAlive(m.window)) return;
    if (taken.kind == kTakenPaint) {
        PaintPendingWindow(m.window);
        return;
    }
    if (m.message >= kMsgMouseFirst && m.message <= kMsgMouseLast)
        RelayToTooltips(m.window, m.message, m.lparam);
    // Checked again because the tooltip relay came in between.
    if (!IsWindowAlive(m.window)) return;
    // The dialog sees keys before the focused control, and a key it handles goes no further.
    if (m.message == kMsgKeyDown || m.message == kMsgChar) {
        WindowRecord *top = FindTopLevelRecord(m.window);
        if (top != nullptr && top->windowClass == kClassDialog &&
            HandleDialogKey(top, m.message, m.wparam, m.lparam))
            return;
    }
    SendWindowMessage(m.window, m.message, m.wparam, m.lparam);
}

} // namespace

intptr_t SendWindowMessage(WindowId id, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    WindowRecord *w = FindWindowRecord(id);
    if (w == nullptr || w->classProc == nullptr) return 0;
    if (message == kMsgSetText) {
        /* Every window keeps its text; the class then redraws or notifies. */
        const char *text = lparam != 0 ? (const char *)lparam : "";
        // Unchanged text needs no redraw and returns at once, except in an edit control, whose
        // class procedure gets the message either way.
        if (w->text == text) {
            if (w->windowClass != kClassEdit) return 1;
        } else {
            w->text = text;
        }
        if (w->parent == 0 && w->surface != 0) {
            const HostDisplayProcs *d = LayerDisplay();
            if (d != nullptr && d->setSurfaceTitle != nullptr)
                d->setSurfaceTitle(d->context, w->surface, w->text.c_str());
        }
    }
    // The handler may destroy the window, so w is not touched after this call.
    return w->classProc(id, message, wparam, lparam);
}

bool PostWindowMessage(WindowId id, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    if (!IsWindowAlive(id)) return false;
    // Parameters are stored as plain numbers, so anything lparam points to must live until the
    // message is delivered.
    gQueue.push_back(
        QueueEntry{false, QueuedMessage{id, message, wparam, lparam}, HostInputEvent{}});
    return true;
}

void SetWindowTimer(WindowId window, int32_t id, int32_t intervalMs)
{
    if (!IsWindowAlive(window)) return;
    // An interval of 0 or less becomes 1 ms.
    if (intervalMs < 1) intervalMs = 1;
    uint32_t due = WindowClockMs() + (uint32_t)intervalMs;
    for (TimerRecord &t : gTimers)
        if (t.window == window && t.id == id) {
            t.interval = intervalMs;
            t.due = due;
            return;
        }
    gTimers.push_back(TimerRecord{window, id, intervalMs, due});
}

void KillWindowTimer(WindowId window, int32_t id)
{
    for (size_t i = 0; i < gTimers.size(); i++)
        if (gTimers[i].window == window && gTimers[i].id == id) {
            gTimers.erase(gTimers.begin() + (ptrdiff_t)i);
            return;
        }
}

bool WindowTimerRunning(WindowId window, int32_t id)
{
    for (const TimerRecord &t : gTimers)
        if (t.window == window && t.id == id) return true;
    return false;
}

void ForgetWindowTimers(WindowId window)
{
    // Runs backwards so that erasing an entry does not make the loop skip the one after it.
    for (size_t i = gTimers.size(); i-- > 0;)
        if (gTimers[i].window == window) gTimers.erase(gTimers.begin() + (ptrdiff_t)i);
}

void SetMouseCapture(WindowId window)
{
    if (!IsWindowAlive(window)) return;
    WindowId old = gCapture;
    // The new owner is set before the old one is told, so its handler already sees the capture
    // gone. A window that captures again gets no message.
    gCapture = window;
    if (old != 0 && old != window) SendWindowMessage(old, kMsgCaptureLost, 0, 0);
}

void ReleaseMouseCapture()
{
    WindowId old = gCapture;
    // Cleared before the message goes out, so a handler that releases the capture again finds 0
    // and the calls do not recurse.
    gCapture = 0;
    if (old != 0) SendWindowMessage(old, kMsgCaptureLost, 0, 0);
}

WindowId MouseCaptureWindow()
{
    return IsWindowAlive(gCapture) ? gCapture : 0;
}

WindowPoint LastMousePosition(WindowId window)
{
    return ScreenToClientPoint(window, gLastScreen);
}

uint32_t MouseButtonFlags()
{
    return gButtons;
}

int32_t LastModifiers()
{
    return gModifiers;
}

void SetKeyboardFocus(WindowId window)
{
    WindowRecord *w = FindWindowRecord(window);
    if (w == nullptr) return;
    WindowRecord *top = FindTopLevelRecord(window);
    if (top == nullptr) return;
    WindowId old = top->focus;
    if (old == window) return;
    // Focus on the top-level window itself is stored as 0. The field is written before the
    // messages, so both handlers see the new state.
    top->focus = window == top->id ? 0 : window;
    if (IsWindowAlive(old)) SendWindowMessage(old, kMsgKillFocus, window, 0);
    // Checked only now, since the kMsgKillFocus handler may have destroyed the window.
    if (IsWindowAlive(window)) SendWindowMessage(window, kMsgSetFocus, old, 0);
}

WindowId KeyboardFocusWindow()
{
    WindowRecord *top = FindWindowRecord(gActiveTop);
    if (top == nullptr && !gModalStack.empty()) top = FindWindowRecord(gModalStack.back());
    return top != nullptr ? top->focus : 0;
}

void PumpWindowMessages()
{
    Taken taken;
    // Ends when nothing is ready, or after 100000 messages, so handlers that keep posting cannot
    // hold the caller for ever.
    for (int32_t n = 0; n < 100000 && TakeNext(&taken, false); n++) Dispatch(taken);
}

bool WindowQuitRequested()
{
    return gQuit;
}

WindowId InnermostModalDialog()
{
    // Searches from the innermost outwards and skips dialogs already destroyed whose loops have
    // not yet returned.
    for (size_t i = gModalStack.size(); i-- > 0;)
        if (IsWindowAlive(gModalStack[i])) return gModalStack[i];
    return 0;
}

/* The modal loop of one dialog (dialog.cpp creates and destroys it). */
void RunDialogLoop(WindowId dialog)
{
    gModalStack.push_back(dialog);
    gActiveTop = dialog;
    Taken taken;
    for (;;) {
        // Looked up on each pass, because the message just dispatched may have ended or destroyed
        // the dialog.
        WindowRecord *d = FindWindowRecord(dialog);
        if (d == nullptr || d->ended) break;
        // On quit the dialog is asked once to close; if it stays open, it is ended with its
        // cancelId. gQuit remains set, so the loops of outer dialogs end the same way, one after
        // another.
        if (gQuit && !d->closeSent) {
            d->closeSent = true;
            SendWindowMessage(dialog, kMsgClose, 0, 0);
            d = FindWindowRecord(dialog);
            if (d != nullptr && !d->ended) EndModalDialog(dialog, d->cancelId);
            continue;
        }
        if (TakeNext(&taken, true)) Dispatch(taken);
    }
    // Modal loops nest, so the last entry is the one pushed above.
    gModalStack.pop_back();
    if (gActiveTop == dialog) gActiveTop = InnermostModalDialog();
}

/* A fresh start for a new run of the plug-in: nothing of an earlier run's queue. */
void ResetWindowQueue()
{
    gQueue.clear();
    gQuit = false;
    gButtons = 0;
    // Cleared directly, so no window gets kMsgCaptureLost. Timers are left as they are.
    gCapture = 0;
}
