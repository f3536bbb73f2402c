// The colour chooser: the host's colour services, or the program's picker.
#include "ui/colour_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "frame/frame_globals.h"
#include "platform/filter_record.h"
#include "ui/control_table.h"
#include "ui/popups.h"
#include "ui/ui_templates.h"

namespace {

// Runs the colour choice in one of two ways. ChooseColour hands the pick to the host when it
// offers colour services, and otherwise opens a modal dialog whose PickerState sits on its own
// stack and is reached through gPicker. The state holds the colour twice, as RGB for the edits and
// the result and as HSV for the field and the bar. Mouse drags change the HSV side and derive RGB
// from it; typed numbers and custom cells change RGB and derive HSV. Each change ends in a full
// redraw, which paints from the state alone.
enum : int32_t { kField = 30, kValueBar = 31, kSample = 32, kRed = 34, kGreen = 36, kBlue = 38 };
enum : int32_t { kCustom = 40, kAddCustom = 41 };
constexpr int32_t kCustomCount = 16;

// The custom colours, kept for the life of the module (0x00BBGGRR).
uint32_t gCustom[kCustomCount] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                  0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                  0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
// The cell the next added colour goes to. It wraps after the last cell, so a 17th colour replaces
// the first.
int32_t gNextCustom = 0;

// Both forms are stored because RGB cannot give back every HSV: at value 0 it is 0, 0, 0 whatever
// the hue, yet the markers must stay where the user put them.
struct PickerState {
    int32_t original[3];
    int32_t rgb[3];
    double h = 0, s = 0, v = 0;
    int32_t dragging = 0; // kField or kValueBar while the mouse is down on it
    bool writing = false; // the picker writes the edits itself
};
// PickerProc finds its state here, as RunModalDialog is given no pointer to it. Null outside
// ChooseColour's modal run.
PickerState *gPicker = nullptr;

WindowRect AreaOf(WindowId d, int32_t id)
{
    return WindowRectIn(DialogItemOf(d, id), d);
}

// Red in the high byte, for the pixel buffer of DrawPixelWords: 255, 128, 0 gives 0xFF8000.
// ColourRef has the opposite order, so the two must not be swapped.
uint32_t Word(const int32_t rgb[3])
{
    return ((uint32_t)rgb[0] << 16) | ((uint32_t)rgb[1] << 8) | (uint32_t)rgb[2];
}

// Red in the low byte, as the fill calls and gCustom take it: 255, 128, 0 gives 0x0080FF.
uint32_t ColourRef(const int32_t rgb[3])
{
    return (uint32_t)rgb[0] | ((uint32_t)rgb[1] << 8) | ((uint32_t)rgb[2] << 16);
}

// Cells lie in two rows of eight, each cut by 2 pixels a side. In an area of 160 x 40 a cell is 20
// x 20, so k = 10 starts at left + 42, top + 22. Painting and hit testing both use this, so they
// cannot drift apart.
WindowRect CustomCell(WindowId d, int32_t k)
{
    WindowRect a = AreaOf(d, kCustom);
    int32_t w = RectWidthOf(a) / 8, h = RectHeightOf(a) / 2;
    int32_t x = a.left + (k % 8) * w, y = a.top + (k / 8) * h;
    return WindowRect{y + 2, x + 2, y + h - 2, x + w - 2};
}

void PaintPicker(WindowId d, DrawContext *dc, PickerState *p)
{
    WindowRect f = AreaOf(d, kField);
    int32_t fw = RectWidthOf(f), fh = RectHeightOf(f);
    std::vector<uint32_t> px((size_t)fw * fh);
    for (int32_t y = 0; y < fh; y++)
        for (int32_t x = 0; x < fw; x++) {
            // The field is computed at value 1 whatever the current value is, so it stays readable
            // when the chosen colour is dark.
            int32_t c[3];
            HsvToRgb(360.0 * x / std::max(fw - 1, 1), 1.0 - (double)y / std::max(fh - 1, 1), 1.0,
                     c);
            px[(size_t)y * fw + x] = Word(c);
        }
    DrawPixelWords(dc, f.left, f.top, px.data(), fw, fh, fw);
    int32_t mx = f.left + (int32_t)lround(p->h / 360.0 * (fw - 1));
    int32_t my = f.top + (int32_t)lround((1.0 - p->s) * (fh - 1));
    // Four short arms around the chosen point; the middle stays open so that the colour under it
    // can be seen.
    FillRectColour(dc, WindowRect{my - 6, mx, my - 2, mx + 1}, kColourBlack);
    FillRectColour(dc, WindowRect{my + 3, mx, my + 7, mx + 1}, kColourBlack);
    FillRectColour(dc, WindowRect{my, mx - 6, my + 1, mx - 2}, kColourBlack);
    FillRectColour(dc, WindowRect{my, mx + 3, my + 1, mx + 7}, kColourBlack);
    FrameRectColour(dc, WindowRectInset(f, -1, -1), kColourShadow);

    WindowRect b = AreaOf(d, kValueBar);
    int32_t bh = RectHeightOf(b);
    for (int32_t y = 0; y < bh; y++) {
        int32_t c[3];
        HsvToRgb(p->h, p->s, 1.0 - (double)y / std::max(bh - 1, 1), c);
        FillRectColour(dc, WindowRect{b.top + y, b.left, b.top + y + 1, b.right}, ColourRef(c));
    }
    FrameRectColour(dc, WindowRectInset(b, -1, -1), kColourShadow);
    int32_t vy = b.top + (int32_t)lround((1.0 - p->v) * (bh - 1));
    // Four one-pixel columns, 1, 3, 5 and 7 pixels high, form an arrow that points at the bar from
    // its right.
    for (int32_t i = 0; i < 4; i++)
        FillRectColour(dc, WindowRect{vy - i, b.right + 2 + i, vy + i + 1, b.right + 3 + i},
                       kColourBlack);

    WindowRect s = AreaOf(d, kSample);
    // The left half shows the colour the dialog opened with, the right half the current one.
    int32_t half = (s.left + s.right) / 2;
    FillRectColour(dc, WindowRect{s.top, s.left, s.bottom, half}, ColourRef(p->original));
    FillRectColour(dc, WindowRect{s.top, half, s.bottom, s.right}, ColourRef(p->rgb));
    FrameRectColour(dc, s, kColourShadow);
    for (int32_t k = 0; k < kCustomCount; k++) {
        WindowRect c = CustomCell(d, k);
        FillRectColour(dc, c, gCustom[k]);
        FrameRectColour(dc, c, kColourShadow);
    }
}

// The flag makes PickerProc ignore change notices that arrive during these writes. Without it such
// a notice would derive HSV again from rounded RGB, and a drag to black would lose its hue and
// saturation.
void WriteEdits(WindowId d, PickerState *p)
{
    p->writing = true;
    SetEditInt(d, kRed, p->rgb[0]);
    SetEditInt(d, kGreen, p->rgb[1]);
    SetEditInt(d, kBlue, p->rgb[2]);
    p->writing = false;
}

void SetFromHsv(WindowId d, PickerState *p)
{
    HsvToRgb(p->h, p->s, p->v, p->rgb);
    WriteEdits(d, p);
    RedrawWindowNow(d, nullptr);
}

// Pass writeEdits as false while the user types, so that the text being edited is not rewritten
// under the caret.
void SetFromRgb(WindowId d, PickerState *p, bool writeEdits)
{
    RgbToHsv(p->rgb, &p->h, &p->s, &p->v);
    if (writeEdits) WriteEdits(d, p);
    RedrawWindowNow(d, nullptr);
}

// Positions are clamped to the area, so a captured drag that leaves it holds the nearest edge. In
// a bar 101 pixels high, 25 pixels down gives value 0.75.
void Track(WindowId d, PickerState *p, WindowPoint pt)
{
    if (p->dragging == kField) {
        WindowRect f = AreaOf(d, kField);
        p->h = 360.0 * std::clamp(pt.x - f.left, 0, RectWidthOf(f) - 1) /
               std::max(RectWidthOf(f) - 1, 1);
        p->s = 1.0 - (double)std::clamp(pt.y - f.top, 0, RectHeightOf(f) - 1) /
                         std::max(RectHeightOf(f) - 1, 1);
        // At value 0 every hue and saturation is black, so a pick in the field would show no
        // change; full value makes it visible.
        if (p->v == 0) p->v = 1;
    } else if (p->dragging == kValueBar) {
        WindowRect b = AreaOf(d, kValueBar);
        p->v = 1.0 - (double)std::clamp(pt.y - b.top, 0, RectHeightOf(b) - 1) /
                         std::max(RectHeightOf(b) - 1, 1);
    }
    SetFromHsv(d, p);
}

intptr_t PickerProc(WindowId d, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    PickerState *p = gPicker;
    if (p == nullptr) return 0;
    WindowPoint pt = UnpackPoint(lparam);
    int32_t id = (int32_t)(wparam & 0xFFFF);
    uint32_t code = (uint32_t)(wparam >> 16);
    switch (message) {
    case kMsgInitDialog:
        CentreDialog(d);
        WriteEdits(d, p);
        return 1;
    case kMsgPaint: {
        DrawContext *dc = BeginWindowPaint(d);
        PaintPicker(d, dc, p);
        EndWindowPaint(dc);
        return 1;
    }
    case kMsgLeftDown:
        if (WindowRectHolds(AreaOf(d, kField), pt))
            p->dragging = kField;
        else if (WindowRectHolds(WindowRectInset(AreaOf(d, kValueBar), 0, -3), pt))
            p->dragging = kValueBar;
        // Custom cells are tried only when neither the field nor the bar took the press. A cell's
        // colour is applied at once and starts no drag.
        for (int32_t k = 0; k < kCustomCount && p->dragging == 0; k++)
            if (WindowRectHolds(CustomCell(d, k), pt)) {
                uint32_t c = gCustom[k];
                p->rgb[0] = (int32_t)(c & 0xFF), p->rgb[1] = (int32_t)((c >> 8) & 0xFF);
                p->rgb[2] = (int32_t)((c >> 16) & 0xFF);
                SetFromRgb(d, p, true);
                return 1;
            }
        if (p->dragging != 0) {
            SetMouseCapture(d);
            Track(d, p, pt);
        }
        return 1;
    case kMsgMouseMove:
        if (p->dragging != 0) Track(d, p, pt);
        return 1;
    case kMsgLeftUp:
    case kMsgCaptureLost:
        // Capture is given up only on a button release; when the message says it was lost there is
        // nothing left to release.
        if (p->dragging != 0 && message == kMsgLeftUp) ReleaseMouseCapture();
        p->dragging = 0;
        return 1;
    case kMsgCommand:
        if (id == 1 || id == 2) {
            EndModalDialog(d, id);
        } else if (id == kAddCustom) {
            gCustom[gNextCustom] = ColourRef(p->rgb);
            gNextCustom = (gNextCustom + 1) % kCustomCount;
            RedrawWindowNow(d, nullptr);
        } else if ((id == kRed || id == kGreen || id == kBlue) && code == kNotifyEditChange &&
                   !p->writing) {
            int32_t k = id == kRed ? 0 : id == kGreen ? 1 : 2;
            // A typed 300 counts as 255 at once, while the edit keeps showing 300 until it loses
            // the focus.
            p->rgb[k] = std::clamp(GetEditInt(d, id), 0, 255);
            SetFromRgb(d, p, false);
        } else if ((id == kRed || id == kGreen || id == kBlue) && code == kNotifyKillFocus) {
            WriteEdits(d, p); // show the clamped value
        }
        return 1;
    default: return 0;
    }
}

} // namespace

// Hue is split into six sectors of 60 degrees, i the sector and f the place in it. For 210, 0.5,
// 1: i = 3 and f = 0.5, so p = 0.5 and q = 0.75, which gives 128, 191, 255. Hue 360 wraps to 0 and
// a negative hue counts as 0.
void HsvToRgb(double h, double s, double v, int32_t rgb[3])
{
    h = fmod(std::max(h, 0.0), 360.0) / 60.0;
    int32_t i = (int32_t)floor(h);
    double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r, g, b;
    switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
    rgb[0] = (int32_t)lround(r * 255), rgb[1] = (int32_t)lround(g * 255),
    rgb[2] = (int32_t)lround(b * 255);
}

void RgbToHsv(const int32_t rgb[3], double *h, double *s, double *v)
{
    double r = rgb[0] / 255.0, g = rgb[1] / 255.0, b = rgb[2] / 255.0;
    double hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
    *v = hi;
    *s = hi > 0 ? d / hi : 0;
    // Greys have no hue; 0 is used, which also avoids dividing by d.
    if (d <= 0) {
        *h = 0;
        return;
    }
    // The largest channel picks the sector, red first on a tie. For 255, 0, 128 this is about
    // -0.5, so -30 degrees, which the last step turns into 330.
    double hue = hi == r ? (g - b) / d : hi == g ? 2 + (b - r) / d : 4 + (r - g) / d;
    hue *= 60;
    *h = hue < 0 ? hue + 360 : hue;
}

bool ChooseColour(SessionGlobals *, const char *prompt, Rgb16 *colour)
{
    if (colour == nullptr) return false;
    ColorServicesProc services = gFilterRecord != nullptr ? gFilterRecord->colorServices : nullptr;
    if (services != nullptr) {
        ColorServicesInfo info = {};
        info.infoSize = (int32_t)sizeof info;
        info.selector = kColorServicesChooseColor;
        info.sourceSpace = info.resultSpace = kColorSpaceRGB;
        // The high byte undoes the x 257 widening: 0x8080 becomes 0x80.
        info.colorComponents[0] = (int16_t)(colour->red >> 8);
        info.colorComponents[1] = (int16_t)(colour->green >> 8);
        info.colorComponents[2] = (int16_t)(colour->blue >> 8);
        unsigned char text[256];
        size_t n = prompt != nullptr ? std::min(strlen(prompt), (size_t)255) : 0;
        // The prompt goes over as a length byte followed by at most 255 characters, with no
        // closing zero.
        text[0] = (unsigned char)n;
        if (n > 0) memcpy(text + 1, prompt, n);
        info.pickerPrompt = text;
        // A refusal by the host ends the call; the program's own picker is not tried after it.
        if (services(&info) != 0) return false;
        uint16_t c[3];
        for (int32_t k = 0; k < 3; k++)
            c[k] = (uint16_t)(std::clamp<int32_t>(info.colorComponents[k], 0, 255) * 257);
        *colour = Rgb16{c[0], c[1], c[2]};
        return true;
    }
    if (!AttachDialogs(DialogPlatformData())) return false;
    PickerState state;
    state.original[0] = state.rgb[0] = colour->red >> 8;
    state.original[1] = state.rgb[1] = colour->green >> 8;
    state.original[2] = state.rgb[2] = colour->blue >> 8;
    RgbToHsv(state.rgb, &state.h, &state.s, &state.v);
    const DialogTemplate *t = FindDialogTemplate("COLOURPICKER");
    if (t == nullptr) return false;
    // The title is changed in a copy, so the template that was found keeps its own.
    DialogTemplate titled = *t;
    if (prompt != nullptr) titled.title = prompt;
    // The former pointer is put back after the run, since state dies with this call and a picker
    // may have been open already.
    PickerState *outer = gPicker;
    gPicker = &state;
    intptr_t r = RunModalDialog(&titled, 0, PickerProc, 0);
    gPicker = outer;
    // The result is the id PickerProc ended with; only 1 accepts the colour.
    if (r != 1) return false;
    *colour = Rgb16{(uint16_t)(state.rgb[0] * 257), (uint16_t)(state.rgb[1] * 257),
                    (uint16_t)(state.rgb[2] * 257)};
    return true;
}
