/* list_view.cpp: the scrolling list shared by list boxes and open drop-down lists:
 * rows of text, a highlighted row, a scroll bar (page by clicking the track, drag the
 * thumb), wheel steps of three rows, and the keys that move in a list. */
#include <algorithm>
#include <ctype.h>

#include "platform/window/draw.h"
#include "platform/window/text.h"
#include "platform/window/window_internal.h"

namespace {

// Holds the geometry, painting and movement of a scrolling list, working on the items, top row and
// typed prefix kept in the window's ControlState. Painting, hit testing and the scroll bar all
// derive their layout from the row count and ListVisibleRows, so they agree on where a row lies.
// Whatever moves the top row passes through ClampTop before the list is drawn again. The key and
// letter functions only return a row, and the caller does the selecting.
int32_t Count(const WindowRecord *w)
{
    return (int32_t)w->control.items.size();
}

bool HasScrollBar(const WindowRecord *w)
{
    return Count(w) > ListVisibleRows(w);
}

WindowRect TrackRect(const WindowRecord *w)
{
    // Rectangles are written top, left, bottom, right. The track lies inside the one-pixel frame
    // at the right edge.
    WindowRect r = WindowClientRect(w->id);
    return WindowRect{1, r.right - 1 - kScrollBarWidth, r.bottom - 1, r.right - 1};
}

WindowRect ThumbRect(const WindowRecord *w)
{
    WindowRect t = TrackRect(w);
    int32_t count = Count(w), rows = ListVisibleRows(w);
    int32_t h = RectHeightOf(t);
    // The thumb's share of the track is the visible share of the rows, but at least 12 pixels.
    // With a track of 100, 40 rows and 10 visible, the thumb is 25 high; at top row 15 it starts
    // 75 * 15 / 30 = 37 pixels down.
    int32_t thumb = std::max(12, h * rows / std::max(count, 1));
    thumb = std::min(thumb, h);
    int32_t range = std::max(count - rows, 1);
    int32_t y = t.top + (h - thumb) * w->control.top / range;
    return WindowRect{y, t.left + 1, y + thumb, t.right - 1};
}

void ClampTop(WindowRecord *w)
{
    // The limit is kept at 0 or more, since std::clamp needs its bounds in order when all rows
    // fit.
    int32_t limit = std::max(Count(w) - ListVisibleRows(w), 0);
    w->control.top = std::clamp(w->control.top, 0, limit);
}

} // namespace

int32_t ListVisibleRows(const WindowRecord *w)
{
    // Two pixels go to the frame and only whole rows count. The result is at least 1, even for a
    // very low window.
    return std::max((RectHeightOf(w->rect) - 2) / kListItemHeight, 1);
}

void ListEnsureVisible(WindowRecord *w, int32_t item)
{
    if (item < 0) return;
    int32_t rows = ListVisibleRows(w);
    // Scrolls no further than needed: with 5 rows visible from row 0, item 7 makes row 3 the top.
    if (item < w->control.top) w->control.top = item;
    if (item >= w->control.top + rows) w->control.top = item - rows + 1;
    ClampTop(w);
}

void PaintListItems(WindowRecord *w, DrawContext *dc, bool focused)
{
    WindowRect r = WindowClientRect(w->id);
    const ControlState &s = w->control;
    bool open = w->windowClass == kClassDropList;
    FillRectColour(dc, r, w->enabled ? kColourWhite : kColourFace);
    FrameRectColour(dc, r, open ? kColourBlack : 0x908782);
    int32_t right = HasScrollBar(w) ? r.right - 1 - kScrollBarWidth : r.right - 1;
    int32_t rows = ListVisibleRows(w);
    // An open drop-down list marks the row in hot, while a list box marks its selection.
    int32_t mark = open ? s.hot : s.selected;
    for (int32_t i = s.top; i < Count(w) && i < s.top + rows; i++) {
        int32_t y = 1 + (i - s.top) * kListItemHeight;
        WindowRect row{y, 1, y + kListItemHeight, right};
        bool marked = i == mark;
        if (marked) FillRectColour(dc, row, kColourHighlight);
        int32_t ty = y + (kListItemHeight - TextLineHeight()) / 2;
        DrawTextAt(dc, 3, ty, s.items[(size_t)i].c_str(),
                   marked ? kColourWhite : (w->enabled ? kColourBlack : kColourGreyText));
        if (marked && focused && !open) DrawFocusRect(dc, row);
    }
    if (HasScrollBar(w)) {
        FillRectColour(dc, TrackRect(w), kColourFace);
        FillRectColour(dc, ThumbRect(w), s.thumbDrag ? 0xA6A6A6 : 0xCDCDCD);
    }
}

int32_t ListItemAtPoint(const WindowRecord *w, WindowPoint p)
{
    WindowRect r = WindowClientRect(w->id);
    int32_t right = HasScrollBar(w) ? r.right - 1 - kScrollBarWidth : r.right - 1;
    if (p.x < 1 || p.x >= right || p.y < 1 || p.y >= r.bottom - 1) return -1;
    int32_t item = w->control.top + (p.y - 1) / kListItemHeight;
    return item < Count(w) ? item : -1;
}

bool ListScrollBarMouse(WindowRecord *w, uint32_t message, WindowPoint p)
{
    ControlState &s = w->control;
    if (message == kMsgWheel) return false;
    if (s.thumbDrag) {
        if (message == kMsgMouseMove) {
            WindowRect t = TrackRect(w), th = ThumbRect(w);
            int32_t span = RectHeightOf(t) - RectHeightOf(th);
            int32_t range = std::max(Count(w) - ListVisibleRows(w), 0);
            // Keeps the grabbed point of the thumb under the mouse, and half the span is added to
            // round to the nearest row. With span 75, range 30 and y 38 the top row is 1177 / 75 =
            // 15. ClampTop takes care of a mouse beyond either end.
            int32_t y = p.y - s.thumbGrab - t.top;
            s.top = span > 0 ? (y * range + span / 2) / span : 0;
            ClampTop(w);
            RedrawRecordNow(w);
        } else if (message == kMsgLeftUp) {
            s.thumbDrag = false;
            // Only a list box gives the capture back here; a window of another class keeps it
            // after the drag.
            if (MouseCaptureWindow() == w->id && w->windowClass == kClassList)
                ReleaseMouseCapture();
            RedrawRecordNow(w);
        }
        return true;
    }
    if (message != kMsgLeftDown || !HasScrollBar(w) || !WindowRectHolds(TrackRect(w), p))
        return false;
    WindowRect th = ThumbRect(w);
    int32_t rows = ListVisibleRows(w);
    if (p.y < th.top)
        s.top -= rows;
    else if (p.y >= th.bottom)
        s.top += rows;
    else {
        s.thumbDrag = true;
        // The distance from the thumb's upper edge is remembered so that the thumb does not jump
        // on the first move.
        s.thumbGrab = p.y - th.top;
        SetMouseCapture(w->id);
    }
    ClampTop(w);
    RedrawRecordNow(w);
    return true;
}

void ListWheel(WindowRecord *w, int32_t steps)
{
    // Positive steps move towards the first row.
    w->control.top -= steps * 3;
    ClampTop(w);
    RedrawRecordNow(w);
}

int32_t ListKeyTarget(const WindowRecord *w, int32_t key, int32_t current)
{
    int32_t count = Count(w), rows = ListVisibleRows(w);
    if (count == 0) return -1;
    int32_t to;
    switch (key) {
    case kHostKeyUp: to = current - 1; break;
    case kHostKeyDown: to = current + 1; break;
    // A page is one row less than is visible, so one row stays in view as context: with 10 rows
    // visible, Page Down from row 4 goes to row 13.
    case kHostKeyPageUp: to = current - (rows - 1); break;
    case kHostKeyPageDown: to = current + (rows - 1); break;
    case kHostKeyHome: to = 0; break;
    case kHostKeyEnd: to = count - 1; break;
    default: return -1;
    }
    if (current < 0 && key == kHostKeyUp) to = 0;
    // Movement stops at the ends and does not wrap around.
    return std::clamp(to, 0, count - 1);
}

bool ListTakesLetter(const WindowRecord *w, char letter)
{
    // A space is part of a name only while one is being typed ("gores 3 of 12").
    if ((unsigned char)letter > 32) return true;
    const ControlState &st = w->control;
    return letter == ' ' && !st.typedPrefix.empty() && WindowClockMs() - st.typedMs <= 1000;
}

int32_t ListFindByLetter(WindowRecord *w, char letter, int32_t current)
{
    // Letters typed within a second of each other spell a prefix, as in every list.
    ControlState &st = w->control;
    // The typed state is updated even when no row matches, so a failed letter still becomes part
    // of the prefix until a second passes.
    uint32_t now = WindowClockMs();
    if (st.typedPrefix.empty() || now - st.typedMs > 1000) st.typedPrefix.clear();
    st.typedMs = now;
    st.typedPrefix += (char)tolower((unsigned char)letter);
    int32_t count = (int32_t)st.items.size();
    if (count == 0) return -1;
    // A repeated first letter steps on to the next match; a longer prefix may stay.
    bool sameLetter = st.typedPrefix.size() > 1 &&
                      st.typedPrefix.find_first_not_of(st.typedPrefix[0]) == std::string::npos;
    // Typing "aaa" searches for "a" again and again, while "ab" is searched for as a whole.
    const std::string prefix = sameLetter ? st.typedPrefix.substr(0, 1) : st.typedPrefix;
    // A single letter starts after the current row and comes back to it last: from row 2 of 5 the
    // order is 3, 4, 0, 1, 2. A longer prefix tries the current row first, so the selection stays
    // while it still fits.
    int32_t first = (prefix.size() > 1 && current >= 0) ? current : current + 1;
    for (int32_t k = 0; k < count; k++) {
        int32_t i = ((first < 0 ? 0 : first) + k) % count;
        const std::string &item = st.items[(size_t)i];
        // Leading spaces are skipped, so indented rows are found by their first visible letter.
        size_t from = item.find_first_not_of(' ');
        if (from == std::string::npos || item.size() - from < prefix.size()) continue;
        bool match = true;
        for (size_t j = 0; j < prefix.size() && match; j++)
            match = tolower((unsigned char)item[from + j]) == (unsigned char)prefix[j];
        if (match) return i;
    }
    return -1;
}
