// The main dialog's drawing kit: its own sliders, labels, status line, memory dots,
// gallery image and colour swatches over the background bitmap, the hit test of its own
// controls, its cursors, and the drop-downs filled with the mode names. Each draw takes
// a drawing context of its own (shown at once outside a paint). Host's thread.
#pragma once
#include <cstdint>

#include "base/int_rect.h"
#include "platform/window/draw.h"
#include "platform/window/window.h"

struct SessionGlobals;

// Colours (0x00BBGGRR).
constexpr uint32_t kKitGrey = 0x8C8C8C;
constexpr uint32_t kKitFace = 0xDEDEDE;
constexpr uint32_t kKitTrack = 0xFFDEDE;
constexpr uint32_t kKitRaised = 0xF0F0F0;
constexpr uint32_t kKitShadow = 0x808080;

enum CursorState : int32_t { CursorArrow = 0, CursorHover = 1, CursorDrag = 2, CursorWait = 4 };

// An RGB16 colour: three 16-bit channels.
struct Rgb16 {
    uint16_t red, green, blue;
};

// The drop-down items: item command id 2001 + n, owning control, value.
struct DropDownItem {
    int32_t itemId;
    int32_t controlId;
    int32_t value;
};
constexpr int32_t kDropDownItemCount = 63 + 32 + 336 + 7 + 3;
struct DropDownItemTable {
    DropDownItem items[kDropDownItemCount];
    int32_t last; // index of the last entry, -1 empty
};
extern DropDownItemTable gDropDownItems;

const char *LabelText(int32_t index);

void DrawControl(int32_t id, WindowId dialog, SessionGlobals *globals);
void DrawAllControls(WindowId dialog, SessionGlobals *globals);
void RedrawControl(WindowId dialog, int32_t id);

void PaintBackground(WindowId dialog, DrawContext *context, bool fillWhite);
void RepaintControlBackground(WindowId dialog, int32_t id);

void DrawSlider(WindowId dialog, int32_t id);
// Moves a captured slider to the pointer (client pixels); writes the edit box.
void DragSlider(WindowId dialog, SessionGlobals *globals, WindowPoint point, int32_t id);
// The slider value at a pointer x and the thumb's left edge at a value.
int32_t SliderValueAt(IntRect rect, int32_t minimum, int32_t maximum, int32_t x);
int32_t SliderThumbLeft(IntRect rect, int32_t minimum, int32_t maximum, int32_t value);

void DrawLabelControl(WindowId dialog, int32_t id);
void DrawControlLabel(WindowId dialog, int32_t id, int32_t alignment, const char *text, int32_t dy,
                      bool enabled);
void DrawLabelText(IntRect rect, int32_t alignment, const char *text, int32_t dy, uint32_t colour,
                   DrawContext *context);
void DrawClippedText(WindowId dialog, int32_t id, int32_t alignment, const char *text, int32_t dy);

void DrawBevel(DrawContext *context, IntRect rect, uint32_t topLeft, uint32_t bottomRight,
               uint32_t mask);
void DrawButtonFace(DrawContext *context, IntRect rect);
void DrawPressedButtonFace(DrawContext *context, IntRect rect);
void DrawColourSwatch(WindowId dialog, int32_t id, const DrawItemRecord *item, Rgb16 colour);
void DrawProgressBar(WindowId dialog, int32_t id, int32_t percent);
void DrawControlBitmap(WindowId dialog, int32_t id, int32_t bitmapId);
void BlitBitmap(DrawContext *context, int32_t x, int32_t y, int32_t bitmapId);

// kMsgDrawItem: the swatches.
void OnDrawItem(WindowId dialog, int32_t id, const DrawItemRecord *item, SessionGlobals *globals);

// The first enabled control of a capture kind (or the preview) under the point; -1.
int32_t HitTestControls(WindowId dialog, WindowPoint point);
// The first control of any kind under the point (tooltips); -1.
int32_t ControlAtPoint(WindowId dialog, WindowPoint point);
// Shows a captured dot or toggle pressed while the pointer is inside it.
void UpdateHover(WindowId dialog, SessionGlobals *globals, WindowPoint point, int32_t id,
                 int32_t *valueWord);

void SetDragCursor();
void SetHoverCursor();
void DialogWaitCursor();
void DialogRestoreCursor();
CursorState CurrentCursorState();

void FillDropDowns(WindowId dialog);
void AddDropDownItem(WindowId dialog, int32_t controlId, int32_t value);
const char *DropDownItemText(int32_t controlId, int32_t value);
// Sets the owning control's value word from an item command; the control id, or -1 for
// an item id that is not in the table (nothing changes then).
int32_t SelectItemCommand(int32_t itemId);

Rgb16 GetSwatchColour(int32_t id);
void SetSwatchColour(int32_t id, WindowId dialog, Rgb16 colour);

IntRect GetDlgItemClientRect(WindowId dialog, int32_t id);
WindowRect HostRectToRECT(IntRect rect);
IntRect RECTToHostRect(WindowRect rect);
// 0x00BBGGRR from the high bytes; and back, each 8-bit channel c as c x 257.
uint32_t HostColorToColorRef(Rgb16 colour);
Rgb16 ColorRefToHostColor(uint32_t colour);
