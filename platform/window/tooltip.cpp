/* tooltip.cpp: tooltips. A tooltip belongs to a dialog and watches tools: windows
 * (whose mouse messages the layer passes on) or areas of the dialog (whose messages
 * the dialog passes on with kMsgRelayEvent). When the pointer rests on a tool for half
 * a second, the tooltip asks the dialog for the text (kMsgNotify, kNotifyTooltipText)
 * and shows it under the pointer for five seconds; a button press, leaving the tool,
 * kMsgPopTip or an opening drop-down list hides it, and none shows while a list is open. */
#include <algorithm>
#include <string.h>

#include "platform/window/draw.h"
#include "platform/window/text.h"
#include "platform/window/window_internal.h"

namespace {

constexpr int32_t kShowTimer = 1, kHideTimer = 2;
constexpr int32_t kShowDelayMs = 500, kShowForMs = 5000;

void Hide(WindowRecord *tip)
{
    KillWindowTimer(tip->id, kHideTimer);
    if (tip->control.tipShown) {
        tip->control.tipShown = false;
        ShowWindowOf(tip->id, false);
    }
}

int32_t ToolAt(WindowRecord *tip, WindowPoint p, bool relayedOnly)
{
    for (int32_t i = 0; i < (int32_t)tip->control.tools.size(); i++) {
        const TooltipTool &t = tip->control.tools[(size_t)i];
        if (relayedOnly && !t.relayed) continue;
        WindowRect r = t.rect;
        if (t.window != 0) {
            if (!IsWindowShown(t.window)) continue;
            r = WindowRectIn(t.window, tip->owner);
        }
        if (WindowRectHolds(r, p)) return i;
    }
    return -1;
}

void Relay(WindowRecord *tip, uint32_t message, WindowPoint p, bool relayedOnly)
{
    ControlState &s = tip->control;
    int32_t tool = ToolAt(tip, p, relayedOnly);
    s.tipPoint = ClientToScreenPoint(tip->owner, p);
    if (message != kMsgMouseMove && message != kMsgNcMouseMove) {
        Hide(tip);
        KillWindowTimer(tip->id, kShowTimer);
        s.hoverTool = tool;
        return;
    }
    if (tool != s.hoverTool) {
        Hide(tip);
        s.hoverTool = tool;
    }
    if (tool < 0) {
        KillWindowTimer(tip->id, kShowTimer);
        return;
    }
    if (!s.tipShown) SetWindowTimer(tip->id, kShowTimer, kShowDelayMs);
}

void Show(WindowId window)
{
    WindowRecord *tip = FindWindowRecord(window);
    if (tip == nullptr) return;
    ControlState &s = tip->control;
    if (s.hoverTool < 0 || s.hoverTool >= (int32_t)s.tools.size()) return;
    // An open drop-down list is over the tools: no tip may cover it.
    if (OpenDropList() != 0) return;
    const TooltipTool &t = s.tools[(size_t)s.hoverTool];
    TooltipTextRequest request = {};
    request.header =
        NotifyHeader{window, t.window != 0 ? WindowIdOf(t.window) : t.uid, kNotifyTooltipText};
    request.toolId = request.header.id;
    SendWindowMessage(tip->owner, kMsgNotify, (uintptr_t)request.toolId, (intptr_t)&request);
    request.text[sizeof request.text - 1] = 0;
    tip = FindWindowRecord(window);
    if (tip == nullptr || request.text[0] == 0) return;
    tip->text = request.text;
    int32_t w = TextWidth(request.text, -1) + 8, h = TextLineHeight() + 4;
    int32_t sw = 0, sh = 0;
    WindowScreenSize(&sw, &sh);
    int32_t x = std::clamp(s.tipPoint.x, 0, std::max(sw - w, 0));
    int32_t y = s.tipPoint.y + 20;
    if (y + h > sh) y = s.tipPoint.y - h - 4;
    MoveWindowTo(window, WindowRect{y, x, y + h, x + w});
    tip = FindWindowRecord(window);
    if (tip == nullptr) return;
    tip->control.tipShown = true;
    InvalidateWindowRect(window, nullptr, true);
    ShowWindowOf(window, true);
    SetWindowTimer(window, kHideTimer, kShowForMs);
}

} // namespace

void RelayToTooltips(WindowId window, uint32_t message, intptr_t lparam)
{
    WindowRecord *w = FindWindowRecord(window);
    WindowRecord *top = FindTopLevelRecord(window);
    if (w == nullptr || top == nullptr) return;
    WindowPoint screen = ClientToScreenPoint(window, UnpackPoint(lparam));
    /* Every tooltip of this top-level window with window tools. */
    std::vector<WindowId> tips;
    OwnedTopLevels(top->id, kClassTooltip, &tips);
    for (WindowId id : tips) {
        WindowRecord *t = FindWindowRecord(id);
        if (t == nullptr) continue;
        bool any = false;
        for (const TooltipTool &tool : t->control.tools) any = any || tool.relayed;
        if (any) {
            Relay(t, message, ScreenToClientPoint(top->id, screen), true);
        } else if (window != t->owner) {
            // An area tooltip learns of the pointer only from its owner: the pointer is
            // over a control of its own now, so the area's tip goes.
            Hide(t);
            KillWindowTimer(t->id, kShowTimer);
            t->control.hoverTool = -1;
        }
    }
}

intptr_t TooltipClassProc(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    WindowRecord *tip = FindWindowRecord(window);
    if (tip == nullptr) return 0;
    switch (message) {
    case kMsgAddTool: {
        const ToolRecord *t = (const ToolRecord *)lparam;
        if (t == nullptr) return 0;
        tip->control.tools.push_back(TooltipTool{t->window, t->uid, t->rect, t->relayed});
        return 1;
    }
    case kMsgRelayEvent: {
        const RelayedMouse *m = (const RelayedMouse *)lparam;
        if (m != nullptr) Relay(tip, m->message, m->point, false);
        return 0;
    }
    case kMsgPopTip:
        Hide(tip);
        KillWindowTimer(window, kShowTimer);
        return 0;
    case kMsgTimer:
        KillWindowTimer(window, (int32_t)wparam);
        if ((int32_t)wparam == kShowTimer)
            Show(window);
        else
            Hide(tip);
        return 0;
    case kMsgPaint: {
        DrawContext *dc = BeginWindowPaint(window);
        WindowRect r = WindowClientRect(window);
        FillRectColour(dc, r, 0xE1FFFF);
        FrameRectColour(dc, r, 0x767676);
        DrawTextAt(dc, 4, 2, tip->text.c_str(), kColourBlack);
        EndWindowPaint(dc);
        return 1;
    }
    default: return 0;
    }
}
