/* static_control.cpp: static text (wrapped at spaces, "\n" breaks lines, aligned
 * left, centred or right) and static bitmaps, drawn over their parent's background;
 * and PaintControl, which draws a control of any class. */
#include <string.h>

#include "platform/window/draw.h"
#include "platform/window/text.h"
#include "platform/window/window_internal.h"

namespace {

/* Calls line(start, length) for each line of text wrapped to width. */
template <typename Line>
void WrapText(const char *text, int32_t width, Line line)
{
    int32_t n = (int32_t)strlen(text);
    int32_t start = 0;
    // The bound is inclusive, so empty text or a trailing newline still yields a final line of
    // length 0: "a\n" gives (0, 1), then (2, 0).
    while (start <= n) {
        int32_t end = start;
        while (end < n && text[end] != '\n') end++;
        /* One paragraph: start..end. */
        int32_t from = start;
        while (true) {
            int32_t fit = from, lastSpace = -1;
            while (fit < end && TextWidth(text + from, fit - from + 1) <= width) {
                if (text[fit] == ' ') lastSpace = fit;
                fit++;
            }
            if (fit >= end) {
                line(from, end - from);
                break;
            }
            // Cuts at the last space that fitted. Without one after from it splits the word,
            // taking at least one character even if that is too wide, so the loop always advances.
            // With equal characters and room for six, "abcd efg" stops at fit 6 with lastSpace 4:
            // line(0, 4), then from skips to 5 and line(5, 3) follows.
            int32_t cut = lastSpace > from ? lastSpace : (fit > from ? fit : from + 1);
            line(from, cut - from);
            from = cut;
            while (from < end && text[from] == ' ') from++;
            if (from >= end) break;
        }
        start = end + 1;
    }
}

void PaintStatic(WindowRecord *w, DrawContext *dc)
{
    WindowRect r = WindowClientRect(w->id);
    if (w->style & kStaticFrame) {
        FrameRectColour(dc, r, kColourShadow);
        FrameRectColour(dc, WindowRectInset(r, 1, 1), kColourWhite);
    }
    // Returns even when no image is set, so a bitmap control never draws its text.
    if (w->style & kStaticBitmap) {
        if (w->control.image != nullptr) DrawBitmap(dc, 0, 0, w->control.image);
        return;
    }
    uint32_t ink = w->enabled ? kColourBlack : kColourGreyText;
    int32_t width = RectWidthOf(r), y = 0, lineHeight = TextLineHeight();
    const char *text = w->text.c_str();
    WrapText(text, width, [&](int32_t start, int32_t length) {
        int32_t tw = TextWidth(text + start, length);
        // Right is tested first, so it wins if both bits are set. With width 100 and tw 40, x is
        // 60 for right and 30 for centre.
        int32_t x = (w->style & kStaticRight)    ? width - tw
                    : (w->style & kStaticCentre) ? (width - tw) / 2
                                                 : 0;
        DrawTextRun(dc, x, y, text + start, length, ink);
        y += lineHeight;
    });
}

} // namespace

intptr_t StaticClassProc(WindowId window, uint32_t message, uintptr_t, intptr_t lparam)
{
    WindowRecord *w = FindWindowRecord(window);
    if (w == nullptr) return 0;
    if (message == kMsgSetText) RedrawRecordNow(w);
    if (message == kMsgSetImage) {
        // Only the pointer is kept, so the bitmap must outlive its use by this control. Null
        // clears the image, and the sender gets the previous pointer back.
        const WindowBitmap *old = w->control.image;
        w->control.image = (const WindowBitmap *)lparam;
        RedrawRecordNow(w);
        return (intptr_t)old;
    }
    return 0;
}

void PaintControl(WindowRecord *window, DrawContext *context)
{
    // Dialogs, popups, placeholders, tooltips and open drop lists reach the default and paint
    // nothing here.
    switch (window->windowClass) {
    case kClassButton: PaintButton(window, context); break;
    case kClassStatic: PaintStatic(window, context); break;
    case kClassEdit: PaintEdit(window, context); break;
    case kClassDropDown: PaintDropDown(window, context); break;
    case kClassList: PaintList(window, context); break;
    default: break;
    }
}
