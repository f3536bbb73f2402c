/* list_box.cpp: a list box. A click selects (kNotifySelChange), a second click on the
 * same row within half a second is a double click (kNotifyDoubleClick); the arrows,
 * Page Up and Down, Home, End and a typed letter move the selection. */
#include <string.h>

#include "platform/window/draw.h"
#include "platform/window/window_internal.h"

namespace {

// Keeps a list box's rows, selection and click state in its window record and changes them in
// answer to messages. ListClassProc offers each message to ListItemMessage first, which stores,
// counts and reads rows, and handles what is left itself. Scrolling, hit testing and key lookup
// come from the list functions shared with drop-down lists. Every pick of a valid row ends in
// Select, which tells the parent only when the choice came from mouse or keyboard.
constexpr uint32_t kDoubleClickMs = 500;

void Select(WindowId window, int32_t item, bool notify)
{
    // An index out of range is ignored, so callers may pass the -1 of a failed search. The parent
    // is told last, when state and picture already agree, because its handler may destroy the
    // window.
    WindowRecord *w = FindWindowRecord(window);
    if (w == nullptr || item < 0 || item >= (int32_t)w->control.items.size()) return;
    bool changed = w->control.selected != item;
    w->control.selected = item;
    ListEnsureVisible(w, item);
    RedrawRecordNow(w);
    if (changed && notify) NotifyParent(w, kNotifySelChange);
}

} // namespace

bool ListItemMessage(WindowRecord *w, uint32_t message, uintptr_t wparam, intptr_t lparam,
                     intptr_t *result)
{
    ControlState &s = w->control;
    switch (message) {
    case kMsgAddString:
        s.items.push_back(lparam != 0 ? (const char *)lparam : "");
        *result = (intptr_t)s.items.size() - 1;
        return true;
    case kMsgResetContent:
        s.items.clear();
        s.selected = -1;
        s.top = 0;
        s.hot = -1;
        RedrawRecordNow(w);
        *result = 0;
        return true;
    case kMsgGetCount: *result = (intptr_t)s.items.size(); return true;
    case kMsgGetCurSel: *result = s.selected; return true;
    case kMsgGetItemText: {
        int32_t i = (int32_t)wparam;
        char *out = (char *)lparam;
        *result = -1;
        if (out == nullptr) return true;
        out[0] = 0;
        if (i < 0 || i >= (int32_t)s.items.size()) return true;
        // The caller's buffer must hold 256 bytes: strncpy pads short text with zeros up to 255
        // and the last byte is set after it.
        strncpy(out, s.items[(size_t)i].c_str(), 255);
        out[255] = 0;
        *result = (intptr_t)strlen(out);
        return true;
    }
    default: return false;
    }
}

void PaintList(WindowRecord *w, DrawContext *dc)
{
    WindowRecord *top = FindTopLevelRecord(w->id);
    PaintListItems(w, dc, top != nullptr && top->focus == w->id);
}

intptr_t ListClassProc(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    WindowRecord *w = FindWindowRecord(window);
    if (w == nullptr) return 0;
    intptr_t result = 0;
    if (ListItemMessage(w, message, wparam, lparam, &result)) return result;
    ControlState &s = w->control;
    switch (message) {
    case kMsgSetCurSel:
        // An index outside the list, such as -1, clears the selection.
        if ((int32_t)wparam < 0 || (int32_t)wparam >= (int32_t)s.items.size()) {
            s.selected = -1;
            RedrawRecordNow(w);
        } else {
            Select(window, (int32_t)wparam, false);
        }
        return 0;
    case kMsgLeftDown: {
        if (!w->enabled) return 0;
        SetKeyboardFocus(window);
        // Moving the focus runs other windows' handlers, so the record is looked up again and s is
        // not used after this.
        w = FindWindowRecord(window);
        if (w == nullptr) return 0;
        WindowPoint p = UnpackPoint(lparam);
        if (ListScrollBarMouse(w, message, p)) return 0;
        int32_t item = ListItemAtPoint(w, p);
        if (item < 0) return 0;
        uint32_t now = WindowClockMs();
        // The unsigned difference stays right when the clock wraps. Clicks on one row at 1000,
        // 1300 and 1500 ms give single, double, single, because a double click resets
        // lastClickItem to -1.
        bool twice =
            item == w->control.lastClickItem && now - w->control.lastClickMs < kDoubleClickMs;
        w->control.lastClickItem = twice ? -1 : item;
        w->control.lastClickMs = now;
        Select(window, item, true);
        w = FindWindowRecord(window);
        if (twice && w != nullptr) NotifyParent(w, kNotifyDoubleClick);
        return 0;
    }
    case kMsgMouseMove:
    case kMsgLeftUp: ListScrollBarMouse(w, message, UnpackPoint(lparam)); return 0;
    case kMsgCaptureLost: s.thumbDrag = false; return 0;
    case kMsgWheel: ListWheel(w, (int16_t)(uint16_t)(wparam >> 16)); return 0;
    case kMsgKeyDown: {
        int32_t to = ListKeyTarget(w, (int32_t)wparam, s.selected);
        if (to < 0) return 0;
        Select(window, to, true);
        return 1;
    }
    case kMsgChar: {
        char c = (char)wparam;
        if (!ListTakesLetter(w, c)) return 0;
        Select(window, ListFindByLetter(w, c, s.selected), true);
        return 1;
    }
    case kMsgSetFocus:
    case kMsgKillFocus: RedrawRecordNow(w); return 0;
    default: return 0;
    }
}
