// The main dialog's drawing kit: the controls the dialog draws itself, its hit test,
// cursors and drop-down contents.
#include "ui/control_drawing.h"

#include <algorithm>
#include <cstring>

#include "base/rect.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "platform/window/text.h"
#include "projections/mode_names.h"
#include "ui/control_table.h"
#include "ui/memory_dots.h"
#include "ui/preview.h"

// Paints the dialog's controls from the values in gControlTable, finds the control under the mouse
// and ties drop-down rows to control values. DrawControl picks the routine by id first and by kind
// after that; the routines fetch the control's rectangle and a drawing context, and release what
// they fetched. Since the background is one picture for the whole dialog, sliders and labels
// restore their part of it through a clip before they draw. FillDropDowns must run before
// SelectItemCommand can find anything, as it fills this table, where last = -1 means empty.
DropDownItemTable gDropDownItems = {{}, -1};

namespace {

// The cursor last set through the functions below; cursors set by other means are not noticed.
CursorState gCursor = CursorArrow;

// The position in this table is the label index held by the controls, so an entry put in the
// middle shifts all labels after it.
const char *const kLabelTexts[] = {
    "",
    "E",
    "Auto preview",
    "Flip",
    "Preview",
    "Faces",
    "FOV",
    "Grid",
    "Edges ",
    "Input",
    "Transparent gaps",
    "Latitude",
    "Spin",
    "Glue",
    "De-halo",
    "u9",
    "Lines",
    "Output",
    "Tabs",
    "Tab",
    "Sharpen",
    "Indicatrix",
    "Background",
    "*Brilliance",
    "Anamorph",
    "u14",
    "u15",
    "Size",
    "Longitude",
    "Pano",
    "Pano",
    "An error occurred while translating a document on a locked disk.",
    "An error occurred while translating a document.",
    "random settings",
    "u16",
    "Choose the tab color.",
    "Choose the backdrop color.",
    "Choose the color for lines.",
    "u20",
    "u21",
    "u23",
    "u24",
    "u25",
    "u26",
    "u27"};

const char *const kGridNames[] = {"none", "5'", "6'", "10'", "15'", "30'", "45'"};
const char *const kQualityNames[] = {"good", "better", "best"};

// Callers in this file pass 0xFFFFFF, which leaves a 24-bit colour as it is.
uint32_t ColourOf(uint32_t c, uint32_t mask)
{
    return c & mask;
}

// A drawing context of the dialog (null when it cannot draw).
DrawContext *Context(WindowId dialog)
{
    return GetWindowDrawContext(dialog);
}

} // namespace

// Indices count from 1: 2 is "Auto preview". Index 0 and those past the end give the marker text,
// never null.
const char *LabelText(int32_t index)
{
    if (index < 1 || index >= (int32_t)(sizeof kLabelTexts / sizeof kLabelTexts[0]))
        return "-undef string-";
    return kLabelTexts[index];
}

// A missing item gives an empty rectangle, which no point can hit because the hit tests leave out
// the right and bottom edges.
IntRect GetDlgItemClientRect(WindowId dialog, int32_t id)
{
    WindowId item = DialogItemOf(dialog, id);
    if (item == 0) return IntRect{0, 0, 0, 0};
    return RECTToHostRect(WindowRectIn(item, dialog));
}

WindowRect HostRectToRECT(IntRect r)
{
    return WindowRect{r.top, r.left, r.bottom, r.right};
}

IntRect RECTToHostRect(WindowRect r)
{
    return IntRect{r.top, r.left, r.bottom, r.right};
}

// Keeps the high byte of each 16-bit channel and puts red lowest.
uint32_t HostColorToColorRef(Rgb16 c)
{
    return (uint32_t)(c.red >> 8) | ((uint32_t)(c.green >> 8) << 8) |
           ((uint32_t)(c.blue >> 8) << 16);
}

// c x 257 repeats the byte, so 0x80 becomes 0x8080 and 255 becomes 65535. HostColorToColorRef gets
// the same byte back, so a round trip loses nothing.
Rgb16 ColorRefToHostColor(uint32_t c)
{
    return Rgb16{(uint16_t)((c & 0xFF) * 257), (uint16_t)(((c >> 8) & 0xFF) * 257),
                 (uint16_t)(((c >> 16) & 0xFF) * 257)};
}

void BlitBitmap(DrawContext *dc, int32_t x, int32_t y, int32_t bitmapId)
{
    DrawBitmap(dc, x, y, LookUpWindowBitmap(bitmapId));
}

// The picture is always placed at the dialog's corner. To refresh one control, set the clip first;
// otherwise the other controls are painted over.
void PaintBackground(WindowId dialog, DrawContext *dc, bool fillWhite)
{
    if (dc == nullptr) return;
    WindowRect all = WindowClientRect(dialog);
    if (fillWhite) FillRectColour(dc, all, kColourWhite);
    BlitBitmap(dc, 0, 0, 239);
}

// Erases a control by painting the dialog's picture through a clip of the control's rectangle,
// which keeps the pattern in line with its surroundings.
void RepaintControlBackground(WindowId dialog, int32_t id)
{
    DrawContext *dc = Context(dialog);
    if (dc == nullptr) return;
    ClipToRect(dc, HostRectToRECT(GetDlgItemClientRect(dialog, id)));
    PaintBackground(dialog, dc, false);
    ReleaseWindowDrawContext(dc);
}

// Colour a runs up the left side and along the top, colour b down the right side and back along
// the bottom. The second part goes on from where the first left the pen, so the order of the lines
// matters. The lines lie on r.right and r.bottom themselves, unlike fills, so callers pass both
// less 1: a control 20 wide from 0 has its edge in column 19.
void DrawBevel(DrawContext *dc, IntRect r, uint32_t a, uint32_t b, uint32_t mask)
{
    SetPenColour(dc, ColourOf(a, mask));
    MoveTo(dc, r.left, r.bottom);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right, r.top);
    LineTo(dc, r.right, r.top + 1);
    SetPenColour(dc, ColourOf(b, mask));
    LineTo(dc, r.right, r.bottom);
    LineTo(dc, r.left, r.bottom);
}

void DrawButtonFace(DrawContext *dc, IntRect r)
{
    FillRectColour(dc, HostRectToRECT(r), kKitRaised);
    DrawBevel(dc, IntRect{r.top, r.left, r.bottom - 1, r.right - 1}, kColourWhite, kKitShadow,
              0xFFFFFF);
}

// The pressed look is a black face with the same shadow colour on all four sides, so the raised
// effect goes.
void DrawPressedButtonFace(DrawContext *dc, IntRect r)
{
    FillRectColour(dc, HostRectToRECT(r), kColourBlack);
    DrawBevel(dc, IntRect{r.top, r.left, r.bottom - 1, r.right - 1}, kKitShadow, kKitShadow,
              0xFFFFFF);
}

// Maps a value to the thumb's left edge. With a width of 115 and a range of 0 to 200, value 50
// gives 50 * 100 / 200 = 25, so left + 26. An empty range counts as 1 to avoid dividing by zero.
// The value is not clamped: one out of range lands off the track, where DrawSlider's clip cuts it.
int32_t SliderThumbLeft(IntRect r, int32_t minimum, int32_t maximum, int32_t value)
{
    int32_t range = std::max(maximum - minimum, 1);
    return (value - minimum) * (RectWidth(r) - 15) / range + r.left + 1;
}

// Turns a position into a value, rounding toward zero. With a width of 114 and a range of 0 to
// 200, x = left + 51 gives 50 * 200 / 100 = 100. Positions beyond either end give the minimum or
// maximum, so a drag may leave the control.
int32_t SliderValueAt(IntRect r, int32_t minimum, int32_t maximum, int32_t x)
{
    int32_t range = std::max(maximum - minimum, 1);
    int32_t v = (x - r.left - 1) * range / (RectWidth(r) - 14) + minimum;
    return std::clamp(v, minimum, maximum);
}

void DrawSlider(WindowId dialog, int32_t id)
{
    IntRect r = GetDlgItemClientRect(dialog, id);
    DrawContext *dc = Context(dialog);
    if (dc == nullptr) return;
    ClipToRect(dc, HostRectToRECT(r));
    PaintBackground(dialog, dc, false); // the old thumb goes
    bool enabled = ControlEnabled(id);
    // A track number of 0 or more names a ready-made bitmap, used only while enabled; otherwise
    // the track is drawn by hand, 11 pixels high.
    int32_t track = gControlTable.trackBitmap[id];
    if (enabled && track >= 0) {
        BlitBitmap(dc, r.left, r.top, track);
    } else {
        IntRect t{r.top, r.left, r.top + 11, r.right - 2};
        if (enabled) {
            FillRectColour(dc, HostRectToRECT(t), kKitTrack);
            DrawBevel(dc, t, kColourBlack, kColourWhite, 0xFFFFFF);
            DrawBevel(dc, IntRect{t.top + 1, t.left + 1, t.bottom - 1, t.right - 1}, kKitGrey,
                      kColourWhite, 0xFFFFFF);
        } else {
            FillRectColour(dc, HostRectToRECT(t), kKitFace);
            DrawBevel(dc, t, kKitGrey, kKitGrey, 0xFFFFFF);
        }
    }
    // The thumb comes last, over the track; a disabled slider shows none.
    if (enabled) {
        int32_t x = SliderThumbLeft(r, gControlTable.minimum[id], gControlTable.maximum[id],
                                    gControlTable.value[id]);
        BlitBitmap(dc, x, r.top + 1, 120);
    }
    ReleaseWindowDrawContext(dc);
}

// Sets the value from the mouse, redraws the slider and copies the number to its partner edit, if
// it has one.
void DragSlider(WindowId dialog, SessionGlobals *, WindowPoint point, int32_t id)
{
    if (gSettings == nullptr) return;
    MouseTrack &m = gSettings->mouse;
    // The shift comes before the comparison because lastX holds the shifted position; comparing
    // the raw x would miss a mouse that has not moved.
    point.x -= 4;
    if (point.x == m.lastX && point.y == m.lastY) return;
    IntRect r = GetDlgItemClientRect(dialog, id);
    int32_t v = SliderValueAt(r, gControlTable.minimum[id], gControlTable.maximum[id], point.x);
    // Both copies of the value are set, and before DrawSlider, which reads value to place the
    // thumb.
    gControlTable.value[id] = v;
    gControlTable.sliderValue[id] = v;
    DrawSlider(dialog, id);
    int32_t partner = DescribeControl(id).editPartner;
    if (partner >= 0) SetEditNumber(dialog, partner, v);
    m.lastX = (int16_t)point.x;
    m.lastY = (int16_t)point.y;
}

// Alignment 0 is right, 1 is left and anything else centred: text 60 wide in 100 starts at 40, 0
// or 20. Text wider than the rectangle has negative slack and starts left of it unless left
// aligned, so callers that need it cut must set a clip.
void DrawLabelText(IntRect r, int32_t alignment, const char *text, int32_t dy, uint32_t colour,
                   DrawContext *dc)
{
    if (dc == nullptr || text == nullptr) return;
    r.bottom -= 2;
    r.top += dy;
    r.bottom += dy;
    // Centres a band 14 pixels high. For a rectangle from 0 to 20 and dy = -2 the steps give -2 to
    // 16, then top = -2 + (18 - 14) / 2 = 0.
    r.top += (RectHeight(r) - 14) / 2;
    int32_t width = TextWidth(text, -1);
    int32_t slack = RectWidth(r) - width;
    int32_t x = r.left;
    if (alignment == 0)
        x += slack;
    else if (alignment != 1)
        x += slack / 2;
    DrawTextAt(dc, x, r.top, text, colour);
}

void DrawControlLabel(WindowId dialog, int32_t id, int32_t alignment, const char *text, int32_t dy,
                      bool enabled)
{
    // Text is drawn without a backing, so the old label must go first or the two would overlap.
    RepaintControlBackground(dialog, id);
    DrawContext *dc = Context(dialog);
    if (dc == nullptr) return;
    DrawLabelText(GetDlgItemClientRect(dialog, id), alignment, text, dy,
                  enabled ? kColourBlack : kKitGrey, dc);
    ReleaseWindowDrawContext(dc);
}

void DrawLabelControl(WindowId dialog, int32_t id)
{
    DrawControlLabel(dialog, id, ControlAlignment(id), LabelText(ControlLabelIndex(id)), -2,
                     ControlEnabled(id));
}

// Cuts the text at the control's edge but does not erase what was there; DrawControl repaints the
// background before it calls this for the status line.
void DrawClippedText(WindowId dialog, int32_t id, int32_t alignment, const char *text, int32_t dy)
{
    DrawContext *dc = Context(dialog);
    if (dc == nullptr) return;
    IntRect r = GetDlgItemClientRect(dialog, id);
    ClipToRect(dc, HostRectToRECT(r));
    DrawLabelText(r, alignment, text, dy, kColourBlack, dc);
    ReleaseWindowDrawContext(dc);
}

// Serves two cases: with a context in item it draws there, in the item's rectangle; without one it
// takes the dialog's context and looks the rectangle up. Selected and focused looks come only from
// item, so a null item draws the plain state. A disabled swatch still shows its colour, inside a
// flat grey frame.
void DrawColourSwatch(WindowId dialog, int32_t id, const DrawItemRecord *item, Rgb16 colour)
{
    DrawContext *own = nullptr;
    DrawContext *dc = item != nullptr ? item->context : nullptr;
    IntRect r{0, 0, 0, 0};
    if (dc != nullptr) {
        r = RECTToHostRect(item->rect);
    } else {
        own = dc = Context(dialog);
        r = GetDlgItemClientRect(dialog, id);
    }
    if (dc == nullptr) return;
    bool selected = item != nullptr && (item->state & kItemSelected);
    bool focused = item != nullptr && (item->state & kItemFocused);
    IntRect edge{r.top, r.left, r.bottom - 1, r.right - 1};
    if (!ControlEnabled(id)) {
        FillRectColour(dc, HostRectToRECT(r), kKitFace);
        DrawBevel(dc, edge, kKitGrey, kKitGrey, 0xFFFFFF);
    } else {
        FillRectColour(dc, HostRectToRECT(r), selected ? kColourBlack : kKitRaised);
        if (selected)
            DrawBevel(dc, edge, kKitShadow, kKitShadow, 0xFFFFFF);
        else
            DrawBevel(dc, edge, kColourWhite, kKitShadow, 0xFFFFFF);
        // Covers all but the one-pixel bevel, so of the fill above only the edge stays visible,
        // even when selected.
        FillRectColour(dc, WindowRect{r.top + 1, r.left + 1, r.bottom - 1, r.right - 1}, kKitFace);
    }
    // With the focus the colour shrinks by a pixel a side.
    int32_t inset = focused ? 3 : 2;
    FillRectColour(
        dc, WindowRect{r.top + inset, r.left + inset, r.bottom - inset + 1, r.right - inset + 1},
        HostColorToColorRef(colour));
    if (focused) DrawFocusRect(dc, WindowRect{r.top + 4, r.left + 4, r.bottom - 4, r.right - 4});
    // Only a context taken here is released; one that came with item belongs to the caller.
    if (own != nullptr) ReleaseWindowDrawContext(own);
}

void DrawProgressBar(WindowId dialog, int32_t id, int32_t percent)
{
    DrawContext *dc = Context(dialog);
    if (dc == nullptr) return;
    IntRect r = GetDlgItemClientRect(dialog, id);
    DrawBevel(dc, IntRect{r.top, r.left, r.bottom - 1, r.right - 1}, kColourBlack, kColourBlack,
              0xFFFFFF);
    IntRect inner{r.top + 1, r.left + 1, r.bottom - 1, r.right - 1};
    // The extra pixel is lost to rounding except at the top: with an inner width of 100, 50
    // percent gives 50, 99 gives 99 and 100 gives 101, which the next line cuts to 100.
    int32_t filled = std::clamp(percent, 0, 100) * (RectWidth(inner) + 1) / 100;
    filled = std::min(filled, RectWidth(inner));
    FillRectColour(dc, WindowRect{inner.top, inner.left, inner.bottom, inner.left + filled},
                   kColourBlack);
    // The rest is painted white, so the bar can also go back without the background being
    // restored.
    FillRectColour(dc, WindowRect{inner.top, inner.left + filled, inner.bottom, inner.right},
                   kColourWhite);
    ReleaseWindowDrawContext(dc);
}

// Puts the bitmap at the control's top left corner; nothing here clips it to the control.
void DrawControlBitmap(WindowId dialog, int32_t id, int32_t bitmapId)
{
    DrawContext *dc = Context(dialog);
    if (dc == nullptr) return;
    IntRect r = GetDlgItemClientRect(dialog, id);
    BlitBitmap(dc, r.left, r.top, bitmapId);
    ReleaseWindowDrawContext(dc);
}

void OnDrawItem(WindowId dialog, int32_t id, const DrawItemRecord *item, SessionGlobals *)
{
    if (IsSwatchKind(DescribeControl(id).kind))
        DrawColourSwatch(dialog, id, item, GetSwatchColour(id));
}

// The ids with a drawing of their own are handled before the kind is looked at. The id indexes
// gControlTable unchecked, so it must be from 0 to kMaxControls - 1; RedrawControl checks this for
// its callers.
void DrawControl(int32_t id, WindowId dialog, SessionGlobals *globals)
{
    if (id == kIdZoom100) return;
    if (id == kIdStatus) {
        RepaintControlBackground(dialog, id);
        if (gSettings != nullptr) DrawClippedText(dialog, id, 2, gSettings->presetName, -2);
        return;
    }
    if (id == kIdGallery) {
        IntRect r = GetDlgItemClientRect(dialog, id);
        DrawControlBitmap(dialog, id, 217);
        WorkStore *ws = globals != nullptr ? globals->workStore : nullptr;
        // Until there is an image with tiles, only the frame bitmap is shown. The thumbnail's
        // square is 88 pixels a side, 4 in from the frame's corner.
        if (ws != nullptr && ws->memoryDotImage != nullptr && ws->memoryDotImage->tiles != nullptr)
            DrawThumbnailImage(dialog, IntRect{r.top + 4, r.left + 4, r.top + 92, r.left + 92},
                               ws->memoryDotImage, 0, 0, 1, globals, nullptr);
        return;
    }
    int32_t kind = gControlTable.kind[id];
    switch (kind) {
    case ControlKindSlider: DrawSlider(dialog, id); break;
    case ControlKindLabel: DrawLabelControl(dialog, id); break;
    case ControlKindBackgroundPatch: RepaintControlBackground(dialog, id); break;
    case ControlKindBitmapToggle:
        DrawControlBitmap(dialog, id, gControlTable.trackBitmap[id]);
        break;
    case ControlKindMemoryDot: DrawMemoryDot(dialog, id, gControlTable.value[id]); break;
    case ControlKindProgressBar: DrawProgressBar(dialog, id, gControlTable.value[id]); break;
    default: break;
    }
    if (id > 0 && IsSwatchKind(kind)) {
        // The null context makes DrawColourSwatch use the dialog's own context and look up the
        // rectangle, so the zeros given here are not used.
        DrawItemRecord item{id, DialogItemOf(dialog, id), nullptr, {0, 0, 0, 0}, 0};
        OnDrawItem(dialog, id, &item, globals);
    }
}

void DrawAllControls(WindowId dialog, SessionGlobals *globals)
{
    for (int32_t id = 0; id < kMaxControls; id++) DrawControl(id, dialog, globals);
}

void RedrawControl(WindowId dialog, int32_t id)
{
    if (!IsWindowAlive(dialog) || id < 0 || id >= kMaxControls) return;
    // Controls with a window of their own are redrawn through that window; swatches are the
    // exception and are painted by DrawControl.
    if (IsWindowedKind(ControlKindOf(id)) && !IsSwatchKind(ControlKindOf(id))) {
        RedrawWindowNow(DialogItemOf(dialog, id), nullptr);
        return;
    }
    DrawControl(id, dialog, gGlobals);
}

// Finds the enabled control that takes the mouse, or -1. Where rectangles overlap, the lowest id
// wins.
int32_t HitTestControls(WindowId dialog, WindowPoint p)
{
    for (int32_t id = 0; id < kMaxControls; id++) {
        if (!ControlEnabled(id)) continue;
        int32_t kind = gControlTable.kind[id];
        bool takes = id == kIdPreview || kind == 0 || kind == 18 || kind == 25 || kind == 26 ||
                     kind == 9 || kind == 10 || kind == 14 || kind == 17 || kind == 19 ||
                     kind == 23;
        if (!takes) continue;
        IntRect r = GetDlgItemClientRect(dialog, id);
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return id;
    }
    return -1;
}

// Unlike HitTestControls this also finds disabled controls and those of any kind, as long as the
// dialog has an item for the id.
int32_t ControlAtPoint(WindowId dialog, WindowPoint p)
{
    for (int32_t id = 0; id < kMaxControls; id++) {
        if (DialogItemOf(dialog, id) == 0) continue;
        IntRect r = GetDlgItemClientRect(dialog, id);
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return id;
    }
    return -1;
}

// Keeps bit 2 of the value word equal to "mouse is inside" and leaves the other bits alone: 1
// becomes 3 inside and 1 again outside.
void UpdateHover(WindowId dialog, SessionGlobals *globals, WindowPoint p, int32_t id,
                 int32_t *valueWord)
{
    if (gSettings == nullptr || valueWord == nullptr) return;
    MouseTrack &m = gSettings->mouse;
    m.currentX = (int16_t)p.x;
    m.currentY = (int16_t)p.y;
    IntRect r = GetDlgItemClientRect(dialog, id);
    *valueWord &= ~2;
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) *valueWord |= 2;
    // The bit is already up to date here; only the redraw is skipped when the mouse has not moved.
    // DragSlider shares lastX and lastY, but stores x less 4.
    if (m.currentX == m.lastX && m.currentY == m.lastY) return;
    DrawControl(id, dialog, globals);
    m.lastX = m.currentX;
    m.lastY = m.currentY;
}

void SetDragCursor()
{
    WindowSetCursorImage(LookUpWindowBitmap(107), 8, 8);
    gCursor = CursorDrag;
}

void SetHoverCursor()
{
    WindowSetCursorImage(LookUpWindowBitmap(108), 8, 8);
    gCursor = CursorHover;
}

void DialogWaitCursor()
{
    WindowSetCursor(kHostCursorWait);
    gCursor = CursorWait;
}

// Does nothing when the arrow was the last cursor set here, so it may be called freely.
void DialogRestoreCursor()
{
    if (gCursor == CursorArrow) return;
    WindowSetCursor(kHostCursorArrow);
    gCursor = CursorArrow;
}

CursorState CurrentCursorState()
{
    return gCursor;
}

// Grid and quality values count from 1, so grid 3 is "6'". Values outside their tables, and other
// controls, give "*".
const char *DropDownItemText(int32_t controlId, int32_t value)
{
    switch (controlId) {
    case kIdGlue: return GlueModeName(value);
    case kIdInput: return InputProjectionName(value);
    case kIdOutput: return OutputModeName(value);
    case kIdGrid: return value >= 1 && value <= 7 ? kGridNames[value - 1] : "*";
    case kIdQuality: return value >= 1 && value <= 3 ? kQualityNames[value - 1] : "*";
    default: return "*";
    }
}

// Adds one row to the table and to the control's list. When the table is full the row is dropped
// from both, so the two stay in step.
void AddDropDownItem(WindowId dialog, int32_t controlId, int32_t value)
{
    if (gDropDownItems.last + 1 >= kDropDownItemCount) return;
    int32_t n = ++gDropDownItems.last;
    // Item ids run on from 2001 across all the drop-downs, so an id alone tells both the control
    // and the value.
    gDropDownItems.items[n] = DropDownItem{2001 + n, controlId, value};
    char text[256];
    strncpy(text, DropDownItemText(controlId, value), 255);
    // strncpy writes no closing zero when the name fills all 255 characters.
    text[255] = 0;
    SendWindowMessage(DialogItemOf(dialog, controlId), kMsgAddString, 0, (intptr_t)text);
}

// Empties the table and the lists together, so a second call does not double the rows. With room
// for all 441 rows, glue gets ids 2001 to 2063, input 2064 to 2095, output 2096 to 2431, grid 2432
// to 2438 and quality 2439 to 2441.
void FillDropDowns(WindowId dialog)
{
    gDropDownItems.last = -1;
    for (int32_t id : {kIdGlue, kIdInput, kIdOutput, kIdGrid, kIdQuality})
        SendWindowMessage(DialogItemOf(dialog, id), kMsgResetContent, 0, 0);
    for (int32_t v = 1; v <= 63; v++) AddDropDownItem(dialog, kIdGlue, v);
    for (int32_t v = 1; v <= 32; v++) AddDropDownItem(dialog, kIdInput, v);
    for (int32_t v = 1; v <= 336; v++) AddDropDownItem(dialog, kIdOutput, v);
    for (int32_t v = 1; v <= 7; v++) AddDropDownItem(dialog, kIdGrid, v);
    for (int32_t v = 1; v <= 3; v++) AddDropDownItem(dialog, kIdQuality, v);
}

// Stores the value behind an item id in its control and returns the control's id, or -1 for an
// unknown item. Nothing is redrawn here.
int32_t SelectItemCommand(int32_t itemId)
{
    for (int32_t n = 0; n <= gDropDownItems.last; n++) {
        const DropDownItem &e = gDropDownItems.items[n];
        if (e.itemId != itemId) continue;
        if (e.controlId >= 0 && e.controlId < kMaxControls)
            gControlTable.value[e.controlId] = e.value;
        return e.controlId;
    }
    return -1;
}

// An id out of range reads as black.
Rgb16 GetSwatchColour(int32_t id)
{
    if (id < 0 || id >= kMaxControls) return Rgb16{0, 0, 0};
    return Rgb16{gControlTable.swatch[id][0], gControlTable.swatch[id][1],
                 gControlTable.swatch[id][2]};
}

// With dialog 0 the colour is only stored, which allows setting it without a window to redraw.
void SetSwatchColour(int32_t id, WindowId dialog, Rgb16 c)
{
    if (id < 0 || id >= kMaxControls) return;
    gControlTable.swatch[id][0] = c.red;
    gControlTable.swatch[id][1] = c.green;
    gControlTable.swatch[id][2] = c.blue;
    if (dialog != 0) RedrawWindowNow(DialogItemOf(dialog, id), nullptr);
}
