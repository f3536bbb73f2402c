/* button.cpp: push buttons (text or image), check boxes, radio buttons and
 * owner-drawn buttons. A click is a press and a release inside, Space on the focused
 * button, or kMsgClick; it notifies the parent with kNotifyClicked. */
#include "platform/window/draw.h"
#include "platform/window/text.h"
#include "platform/window/window_internal.h"

namespace {

// Colours here keep red in the low byte and blue in the high one. The drawing primitives swap the
// two on the way to the framebuffer, so 0xD77800 below becomes pixel 0x0078D7.
constexpr uint32_t kButtonFace = 0xE1E1E1;
constexpr uint32_t kButtonBorder = 0xADADAD;
constexpr uint32_t kButtonPressedFace = 0xF7E4CC;
constexpr uint32_t kButtonPressedBorder = 0x995400;
constexpr uint32_t kButtonDefaultBorder = 0xD77800;
constexpr uint32_t kButtonDisabledFace = 0xCCCCCC;
constexpr uint32_t kButtonDisabledBorder = 0xBFBFBF;

/* 7 x 7 check mark and 12 x 12 radio circle; '#' dark, '+' half. */
const char *const kCheckMark[7] = {"      #", "     ##", "#   ## ", "## ##  ",
                                   " ###   ", "  #    ", "       "};
// The '.' cells are the interior, which PaintMark fills with the field colour. Spaces are not
// painted, so whatever lies behind the round button stays visible at its corners.
const char *const kRadioRing[12] = {"    ####    ", "  ##....##  ", " #........# ", " #........# ",
                                    "#..........#", "#..........#", "#..........#", "#..........#",
                                    " #........# ", " #........# ", "  ##....##  ", "    ####    "};

bool IsCheck(const WindowRecord *w)
{
    return (w->style & kButtonCheck) != 0;
}
bool IsRadio(const WindowRecord *w)
{
    return (w->style & kButtonRadio) != 0;
}

// Clears the check of the other radio buttons in w's group and repaints those that changed. The
// check of w itself is left alone; Click sets it afterwards.
void UncheckRadioSiblings(WindowRecord *w)
{
    WindowRecord *parent = FindWindowRecord(w->parent);
    if (parent == nullptr) return;
    const std::vector<WindowId> &kids = parent->children;
    int32_t at = -1;
    for (int32_t i = 0; i < (int32_t)kids.size(); i++)
        if (kids[i] == w->id) at = i;
    /* The run of radio buttons around this one, split where a group starts. */
    int32_t first = at;
    // Walks back to the first button of the group. A child with kStyleGroup begins a group and
    // belongs to it, so the walk stops on it, not after it. With R1 (group), R2, R3 (group), R4
    // and a click on R4, first goes from 3 to 2 and stops, and R1 and R2 keep their state.
    while (first > 0) {
        WindowRecord *c = FindWindowRecord(kids[first]);
        if (c != nullptr && (c->style & kStyleGroup)) break;
        WindowRecord *before = FindWindowRecord(kids[first - 1]);
        if (before == nullptr || before->windowClass != kClassButton || !IsRadio(before)) break;
        first--;
    }
    for (int32_t i = first; i < (int32_t)kids.size(); i++) {
        WindowRecord *c = FindWindowRecord(kids[i]);
        if (c == nullptr || c->windowClass != kClassButton || !IsRadio(c)) break;
        // The first button may carry the group style itself; only a later one with it means that
        // the next group has begun.
        if (i > first && (c->style & kStyleGroup)) break;
        if (c != w && c->control.check != 0) {
            c->control.check = 0;
            RedrawRecordNow(c);
        }
    }
}

// Updates the check state, then tells the parent. It takes an id and not a record, because the
// record is looked up again after the repaints: a window that has gone by then ends the click
// without a notification.
void Click(WindowId window)
{
    WindowRecord *w = FindWindowRecord(window);
    if (w == nullptr || !w->enabled) return;
    if (IsCheck(w)) {
        w->control.check = w->control.check ? 0 : 1;
        RedrawRecordNow(w);
    } else if (IsRadio(w)) {
        UncheckRadioSiblings(w);
        w = FindWindowRecord(window);
        if (w == nullptr) return;
        // A click on a radio button that is already checked changes nothing, but the parent is
        // still notified below.
        if (w->control.check == 0) {
            w->control.check = 1;
            RedrawRecordNow(w);
        }
    }
    w = FindWindowRecord(window);
    // Sent last, so that a parent that asks for the check state in its handler gets the new value.
    // The handler may also destroy this window, so w is not used after it.
    if (w != nullptr) NotifyParent(w, kNotifyClicked);
}

// Paints a pattern of n text rows with one pixel per character; each row ends at its terminating
// zero. Passing 0xFFFFFFFF as inside leaves the '.' cells unpainted, a value that no 24-bit colour
// can have.
void PaintMark(DrawContext *dc, int32_t x, int32_t y, const char *const *rows, int32_t n,
               uint32_t dark, uint32_t inside)
{
    for (int32_t r = 0; r < n; r++)
        for (int32_t c = 0; rows[r][c] != 0; c++) {
            char ch = rows[r][c];
            if (ch == '#') SetPixelColour(dc, x + c, y + r, dark);
            if (ch == '.' && inside != 0xFFFFFFFFu) SetPixelColour(dc, x + c, y + r, inside);
        }
}

void PaintCheckOrRadio(WindowRecord *w, DrawContext *dc, bool focused)
{
    WindowRect r = WindowClientRect(w->id);
    int32_t h = RectHeightOf(r);
    // Centres the 13-pixel mark in the height: a client height of 23 gives top = 5.
    int32_t top = (h - 13) / 2;
    uint32_t ink = w->enabled ? kColourBlack : kColourGreyText;
    uint32_t field = !w->enabled ? kColourFace : (w->control.pressed ? 0xDDDDDD : kColourWhite);
    uint32_t edge = w->enabled ? 0x333333 : 0xBCBCBC;
    if (IsRadio(w)) {
        PaintMark(dc, 0, top, kRadioRing, 12, edge, field);
        // Three overlapping rectangles make a rounded dot: together they span pixels 3 to 8 in
        // both directions, the middle of the 12 x 12 ring, with the corners left out.
        if (w->control.check)
            FillRectColour(dc, WindowRect{top + 4, 4, top + 8, 8}, ink),
                FillRectColour(dc, WindowRect{top + 3, 5, top + 9, 7}, ink),
                FillRectColour(dc, WindowRect{top + 5, 3, top + 7, 9}, ink);
    } else {
        WindowRect box{top, 0, top + 13, 13};
        FillRectColour(dc, box, field);
        FrameRectColour(dc, box, edge);
        // The 7 x 7 pattern starts 3 pixels inside the 13 x 13 box, which keeps it clear of the
        // frame.
        if (w->control.check) PaintMark(dc, 3, top + 3, kCheckMark, 7, ink, 0xFFFFFFFFu);
    }
    int32_t ty = (h - TextLineHeight()) / 2;
    // The returned text width sizes the focus rectangle, which leaves 2 pixels at the sides and 1
    // above and below. A button without text has a width of 0 and gets no focus rectangle.
    int32_t tw = DrawTextAt(dc, 17, ty, w->text.c_str(), ink);
    if (focused && tw > 0)
        DrawFocusRect(dc, WindowRect{ty - 1, 15, ty + TextLineHeight() + 1, 17 + tw + 2});
}

void PaintPush(WindowRecord *w, DrawContext *dc, bool focused)
{
    WindowRect r = WindowClientRect(w->id);
    bool pressed = w->control.pressed;
    // Disabled wins over pressed, and pressed over the normal look. The border follows the same
    // order and then uses the default colour for a default or focused button.
    uint32_t face = !w->enabled ? kButtonDisabledFace : pressed ? kButtonPressedFace : kButtonFace;
    uint32_t border = !w->enabled                                ? kButtonDisabledBorder
                      : pressed                                  ? kButtonPressedBorder
                      : ((w->style & kButtonDefault) || focused) ? kButtonDefaultBorder
                                                                 : kButtonBorder;
    FillRectColour(dc, r, face);
    FrameRectColour(dc, r, border);
    // A second frame one pixel further in makes the default button's border two pixels thick.
    // Focus alone gives just the single coloured line.
    if ((w->style & kButtonDefault) && w->enabled && !pressed)
        FrameRectColour(dc, WindowRectInset(r, 1, 1), kButtonDefaultBorder);
    // A pressed button moves its image or text one pixel right and down.
    int32_t shift = pressed ? 1 : 0;
    if (w->control.image != nullptr) {
        const WindowBitmap *b = w->control.image;
        // An image wider than the button gets a negative x (24 in 20 gives -2), so its middle
        // shows and clipping drops both edges.
        int32_t x = (RectWidthOf(r) - b->width) / 2 + shift;
        int32_t y = (RectHeightOf(r) - b->height) / 2 + shift;
        if (w->enabled)
            DrawBitmap(dc, x, y, b);
        else
            DrawBitmapDisabled(dc, x, y, b);
    } else {
        int32_t tw = TextWidth(w->text.c_str(), -1);
        int32_t x = (RectWidthOf(r) - tw) / 2 + shift;
        int32_t y = (RectHeightOf(r) - TextLineHeight()) / 2 + shift;
        DrawTextAt(dc, x, y, w->text.c_str(), w->enabled ? kColourBlack : 0x838383);
    }
    // The inset of 3 takes 6 pixels from each dimension, so small buttons go without the
    // rectangle; a 9-pixel side still leaves 3.
    if (focused && RectWidthOf(r) > 8 && RectHeightOf(r) > 8)
        DrawFocusRect(dc, WindowRectInset(r, 3, 3));
}

} // namespace

void PaintButton(WindowRecord *w, DrawContext *dc)
{
    // Focus is recorded in the top-level window, not in the control, so it has to be looked up
    // there.
    WindowRecord *top = FindTopLevelRecord(w->id);
    bool focused = top != nullptr && top->focus == w->id;
    if (w->style & kButtonOwnerDraw) {
        // The item is a local variable: the parent may use its address during the message but must
        // not keep it.
        DrawItemRecord item{w->controlId, w->id, dc, WindowClientRect(w->id), 0};
        if (w->control.pressed) item.state |= kItemSelected;
        if (focused) item.state |= kItemFocused;
        if (!w->enabled) item.state |= kItemDisabled;
        SendWindowMessage(w->parent, kMsgDrawItem, (uintptr_t)w->controlId, (intptr_t)&item);
        return;
    }
    if (IsCheck(w) || IsRadio(w))
        PaintCheckOrRadio(w, dc, focused);
    else
        PaintPush(w, dc, focused);
}

// Two flags follow a mouse press: tracking stays set from the press to the release, while pressed
// is set only when the pointer is also inside. The reference s points into the record found here,
// so after a call that may destroy the window the code looks w up again before going on.
intptr_t ButtonClassProc(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    WindowRecord *w = FindWindowRecord(window);
    if (w == nullptr) return 0;
    ControlState &s = w->control;
    switch (message) {
    case kMsgLeftDown:
        if (!w->enabled) return 0;
        SetKeyboardFocus(window);
        w = FindWindowRecord(window);
        if (w == nullptr) return 0;
        w->control.tracking = true;
        w->control.pressed = true;
        // With the capture, moves and the release reach this button even when the pointer has left
        // it; the release must arrive for tracking to end.
        SetMouseCapture(window);
        RedrawRecordNow(w);
        return 0;
    case kMsgMouseMove:
        if (s.tracking) {
            bool inside = WindowRectHolds(WindowClientRect(window), UnpackPoint(lparam));
            // Repaints only when the pointer crosses the edge, not on each move.
            if (inside != s.pressed) {
                s.pressed = inside;
                RedrawRecordNow(w);
            }
        }
        return 0;
    case kMsgLeftUp: {
        if (!s.tracking) return 0;
        bool inside = WindowRectHolds(WindowClientRect(window), UnpackPoint(lparam));
        // Both flags are cleared before the capture is released, so a kMsgCaptureLost that arrives
        // during the release finds nothing to undo.
        s.tracking = false;
        s.pressed = false;
        if (MouseCaptureWindow() == window) ReleaseMouseCapture();
        w = FindWindowRecord(window);
        if (w == nullptr) return 0;
        RedrawRecordNow(w);
        // The button is repainted in its released state first, because the click may open a dialog
        // or destroy the window.
        if (inside) Click(window);
        return 0;
    }
    case kMsgCaptureLost:
        // Losing the capture abandons the press: the button pops up again and no click follows.
        if (s.tracking || s.pressed) {
            s.tracking = false;
            s.pressed = false;
            RedrawRecordNow(w);
        }
        return 0;
    case kMsgClick: Click(window); return 0;
    case kMsgGetCheck: return s.check;
    // Stores the value without notifying the parent and without unchecking other radio buttons,
    // unlike a click.
    case kMsgSetCheck:
        if (s.check != (int32_t)wparam) {
            s.check = (int32_t)wparam;
            RedrawRecordNow(w);
        }
        return 0;
    case kMsgSetImage: {
        const WindowBitmap *old = s.image;
        // The button keeps just the pointer, so the bitmap must outlive its use here. The old
        // pointer is returned so that the caller can restore or release it.
        s.image = (const WindowBitmap *)lparam;
        RedrawRecordNow(w);
        return (intptr_t)old;
    }
    case kMsgSetText:
    case kMsgSetFocus:
    case kMsgKillFocus: RedrawRecordNow(w); return 0;
    default: return 0;
    }
}
