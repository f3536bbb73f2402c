/* edit.cpp: one line of editable text with a caret, a selection (mouse, Shift and the
 * arrows, Ctrl+A) and the clipboard (Ctrl+C, Ctrl+X, Ctrl+V). Every change of the
 * text, typed or set by the program, notifies the parent with kNotifyEditChange. */
#include <algorithm>

#include "platform/window/draw.h"
#include "platform/window/text.h"
#include "platform/window/window_internal.h"

namespace {

// Holds the text as bytes with a caret, an anchor and a horizontal scroll, all kept in the
// window's record. Typing, deleting, cutting and pasting go through ReplaceSelection, which ends
// in Changed; plain caret movement goes through MoveCaret. Both bring the caret into view before
// redrawing, and PaintEdit and IndexAtX use the same scroll and padding, so a click lands where
// the text is drawn. Caret and anchor must stay between 0 and the text's length, because they
// index the text and its offsets without further checks.
constexpr int32_t kEditMaxLength = 255;
constexpr int32_t kEditPadding = 3;

int32_t Length(const WindowRecord *w)
{
    return (int32_t)w->text.size();
}

// The anchor is the fixed end of the selection and the caret the moving one, so either may come
// first. The selected bytes run from the start up to, but not including, the end.
int32_t SelectionStart(const WindowRecord *w)
{
    return std::min(w->control.caret, w->control.anchor);
}
int32_t SelectionEnd(const WindowRecord *w)
{
    return std::max(w->control.caret, w->control.anchor);
}

// With 100 pixels visible and the caret at 130, scroll goes from 0 to 30. If the text then shrinks
// to 90 pixels, the last step brings scroll back to 0, so no blank space is left while text is
// hidden on the left.
void KeepCaretVisible(WindowRecord *w)
{
    ControlState &s = w->control;
    int32_t visible = std::max(RectWidthOf(w->rect) - 2 * kEditPadding, 1);
    int32_t x = TextWidth(w->text.c_str(), s.caret);
    if (x - s.scroll > visible) s.scroll = x - visible;
    if (x < s.scroll) s.scroll = x;
    int32_t total = TextWidth(w->text.c_str(), -1);
    if (total - s.scroll < visible) s.scroll = std::max(0, total - visible);
}

// Picks the gap between characters nearest to x. With offsets 0, 7 and 14, a text position of 3
// gives index 0 and 4 gives index 1. Left of the text gives 0, past its end gives the length.
int32_t IndexAtX(const WindowRecord *w, int32_t x)
{
    int32_t n = Length(w);
    std::vector<int32_t> offsets((size_t)n + 1);
    TextOffsets(w->text.c_str(), n, offsets.data());
    int32_t tx = x - kEditPadding + w->control.scroll;
    for (int32_t i = 0; i < n; i++)
        if (tx < (offsets[i] + offsets[i + 1] + 1) / 2) return i;
    return n;
}

void Changed(WindowId window)
{
    WindowRecord *w = FindWindowRecord(window);
    if (w == nullptr) return;
    KeepCaretVisible(w);
    RedrawRecordNow(w);
    // The redraw may have run other code, so the record is looked up again before the parent is
    // notified.
    w = FindWindowRecord(window);
    if (w != nullptr) NotifyParent(w, kNotifyEditChange);
}

void ReplaceSelection(WindowId window, const std::string &with)
{
    WindowRecord *w = FindWindowRecord(window);
    if (w == nullptr) return;
    int32_t a = SelectionStart(w), b = SelectionEnd(w);
    std::string insert = with;
    // The selected bytes count as free, since they are about to go: 250 bytes with 4 selected
    // leave room for 9, and a longer insert is cut to that.
    int32_t room = kEditMaxLength - (Length(w) - (b - a));
    if ((int32_t)insert.size() > room) insert.resize((size_t)std::max(room, 0));
    // With nothing to insert or remove, as for Backspace at the start or typing into a full field,
    // the parent is not notified.
    if (insert.empty() && a == b) return;
    w->text.replace((size_t)a, (size_t)(b - a), insert);
    w->control.caret = w->control.anchor = a + (int32_t)insert.size();
    Changed(window);
}

// The clamp lets callers pass caret - 1 or caret + 1 at either end. Without extend the anchor
// follows the caret, which drops the selection.
void MoveCaret(WindowRecord *w, int32_t to, bool extend)
{
    to = std::clamp(to, 0, Length(w));
    w->control.caret = to;
    if (!extend) w->control.anchor = to;
    KeepCaretVisible(w);
    RedrawRecordNow(w);
}

void Copy(const WindowRecord *w)
{
    int32_t a = SelectionStart(w), b = SelectionEnd(w);
    // An empty selection leaves the clipboard as it was.
    if (a < b) WindowSetClipboard(w->text.substr((size_t)a, (size_t)(b - a)).c_str());
}

bool KeyDown(WindowId window, int32_t key, int32_t modifiers)
{
    WindowRecord *w = FindWindowRecord(window);
    if (w == nullptr) return false;
    bool shift = (modifiers & kHostModShift) != 0, ctrl = (modifiers & kHostModCtrl) != 0;
    ControlState &s = w->control;
    switch (key) {
    case kHostKeyLeft:
        // Without Shift, an arrow first collapses a selection to the side it points to: with 2 to
        // 6 selected, Left goes to 2 and Right to 6.
        MoveCaret(w, (!shift && s.caret != s.anchor) ? SelectionStart(w) : s.caret - 1, shift);
        return true;
    case kHostKeyRight:
        MoveCaret(w, (!shift && s.caret != s.anchor) ? SelectionEnd(w) : s.caret + 1, shift);
        return true;
    case kHostKeyHome: MoveCaret(w, 0, shift); return true;
    case kHostKeyEnd: MoveCaret(w, Length(w), shift); return true;
    case kHostKeyBackspace:
        // Selects the byte before the caret so that ReplaceSelection removes it. At position 0 the
        // selection stays empty and nothing happens.
        if (s.caret == s.anchor && s.caret > 0) s.anchor = s.caret - 1;
        ReplaceSelection(window, "");
        return true;
    case kHostKeyDelete:
        if (s.caret == s.anchor && s.caret < Length(w)) s.anchor = s.caret + 1;
        ReplaceSelection(window, "");
        return true;
    default: break;
    }
    if (!ctrl) return false;
    switch (key) {
    case 'a':
        s.anchor = 0;
        // Extending keeps the anchor at 0; a plain move would drop the selection just made.
        MoveCaret(w, Length(w), true);
        return true;
    case 'c': Copy(w); return true;
    case 'x':
        Copy(w);
        ReplaceSelection(window, "");
        return true;
    case 'v': {
        char text[kEditMaxLength + 1];
        WindowGetClipboard(text, sizeof text);
        std::string line;
        // Only the first line is pasted, without control characters: "ab", a tab, "c", a newline
        // and "d" give "abc". The unsigned cast keeps bytes above 127, which could otherwise
        // compare as negative.
        for (const char *c = text; *c && *c != '\n' && *c != '\r'; c++)
            if ((unsigned char)*c >= 32) line += *c;
        ReplaceSelection(window, line);
        return true;
    }
    default: return false;
    }
}

} // namespace

void PaintEdit(WindowRecord *w, DrawContext *dc)
{
    WindowRect r = WindowClientRect(w->id);
    WindowRecord *top = FindTopLevelRecord(w->id);
    bool focused = top != nullptr && top->focus == w->id && w->enabled;
    FillRectColour(dc, r, w->enabled ? kColourWhite : kColourFace);
    FrameRectColour(dc, r, focused ? 0xD77800 : 0x7A7A7A);
    WindowRect inside = WindowRectInset(r, 1, 1);
    ClipToRect(dc, inside);
    const ControlState &s = w->control;
    int32_t n = Length(w);
    std::vector<int32_t> offsets((size_t)n + 1);
    TextOffsets(w->text.c_str(), n, offsets.data());
    // Goes negative once the text is scrolled: a scroll of 30 starts it at -27. The clip set above
    // keeps the hidden part off the frame.
    int32_t x0 = kEditPadding - s.scroll;
    int32_t y = (RectHeightOf(r) - TextLineHeight()) / 2;
    uint32_t ink = w->enabled ? kColourBlack : kColourGreyText;
    int32_t a = SelectionStart(w), b = SelectionEnd(w);
    // A selection is kept without the focus but not shown. When shown, the text is drawn in three
    // runs placed by offsets measured over the whole text.
    if (!focused || a == b) {
        DrawTextAt(dc, x0, y, w->text.c_str(), ink);
    } else {
        DrawTextRun(dc, x0, y, w->text.c_str(), a, ink);
        FillRectColour(dc, WindowRect{y, x0 + offsets[a], y + TextLineHeight(), x0 + offsets[b]},
                       kColourHighlight);
        DrawTextRun(dc, x0 + offsets[a], y, w->text.c_str() + a, b - a, kColourWhite);
        DrawTextRun(dc, x0 + offsets[b], y, w->text.c_str() + b, n - b, ink);
    }
    if (focused) {
        int32_t cx = x0 + offsets[s.caret];
        FillRectColour(dc, WindowRect{y, cx, y + TextLineHeight(), cx + 1}, kColourBlack);
    }
}

intptr_t EditClassProc(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    WindowRecord *w = FindWindowRecord(window);
    if (w == nullptr) return 0;
    ControlState &s = w->control;
    switch (message) {
    case kMsgSetText:
        // The new text is already in the record here. Caret and anchor are reset before Changed
        // measures and paints, as the old positions could lie past the new end.
        if ((int32_t)w->text.size() > kEditMaxLength) w->text.resize(kEditMaxLength);
        s.caret = s.anchor = 0;
        s.scroll = 0;
        Changed(window);
        return 1;
    case kMsgSetSelection: {
        int32_t n = Length(w);
        // A negative position means the end of the text, so 0 and -1 select everything and leave
        // the caret at the end.
        int32_t a = (intptr_t)wparam < 0 ? n : std::min((int32_t)wparam, n);
        int32_t b = lparam < 0 ? n : std::min((int32_t)lparam, n);
        s.anchor = a;
        s.caret = b;
        KeepCaretVisible(w);
        RedrawRecordNow(w);
        return 0;
    }
    // The start is in the low 16 bits and the end above them: 2 to 5 gives 2 + 5 * 65536 = 327682.
    case kMsgGetSelection: return (intptr_t)(SelectionStart(w) | (SelectionEnd(w) << 16));
    case kMsgSetFocus:
    case kMsgKillFocus:
        s.selecting = false;
        RedrawRecordNow(w);
        NotifyParent(w, message == kMsgSetFocus ? kNotifySetFocus : kNotifyKillFocus);
        return 0;
    case kMsgLeftDown: {
        if (!w->enabled) return 0;
        SetKeyboardFocus(window);
        w = FindWindowRecord(window);
        if (w == nullptr) return 0;
        int32_t at = IndexAtX(w, UnpackPoint(lparam).x);
        // Set only after the focus change, whose handler clears this flag.
        w->control.selecting = true;
        SetMouseCapture(window);
        MoveCaret(w, at, (wparam & kMouseShift) != 0);
        return 0;
    }
    case kMsgMouseMove:
        // The capture keeps moves coming when the pointer leaves the field, and extending holds
        // the anchor where the press put it.
        if (s.selecting) MoveCaret(w, IndexAtX(w, UnpackPoint(lparam).x), true);
        if (WindowRectHolds(WindowClientRect(window), UnpackPoint(lparam)) &&
            MouseCaptureWindow() == 0)
            WindowSetCursor(kHostCursorText);
        return 0;
    // Losing the capture ends the drag as a release does, but only a release has a capture to give
    // back.
    case kMsgLeftUp:
    case kMsgCaptureLost:
        s.selecting = false;
        if (message == kMsgLeftUp && MouseCaptureWindow() == window) ReleaseMouseCapture();
        return 0;
    case kMsgKeyDown: return KeyDown(window, (int32_t)wparam, (int32_t)lparam) ? 1 : 0;
    case kMsgChar: {
        unsigned char c = (unsigned char)wparam;
        // Control characters are not inserted as text; Backspace and Delete are handled as keys in
        // KeyDown.
        if (c < 32 || c == 127 || !w->enabled) return 0;
        ReplaceSelection(window, std::string(1, (char)c));
        return 1;
    }
    default: return 0;
    }
}
