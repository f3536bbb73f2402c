/* draw.h: drawing into a window's framebuffer.
 *
 * A DrawContext draws in one window's client pixels, clipped to the window, to its
 * clip region and, inside a paint, to the area being painted. What is drawn outside a
 * paint is shown as soon as the context is released; a paint shows everything it drew
 * when it ends. Colours are 0x00BBGGRR. Host's thread only.
 */
#pragma once

#include <stdint.h>

#include "platform/host_window.h"
#include "platform/window/window.h"

constexpr uint32_t kColourBlack = 0x000000;
constexpr uint32_t kColourWhite = 0xFFFFFF;
constexpr uint32_t kColourFace = 0xF0F0F0;
constexpr uint32_t kColourShadow = 0x808080;
constexpr uint32_t kColourGreyText = 0x8C8C8C;
constexpr uint32_t kColourHighlight = 0xD77800; /* selection background */

/* A paint: the context is clipped to the invalid area. */
DrawContext *BeginWindowPaint(WindowId window);
void EndWindowPaint(DrawContext *context);
/* Drawing outside a paint (null for a dead or hidden window). */
DrawContext *GetWindowDrawContext(WindowId window);
void ReleaseWindowDrawContext(DrawContext *context);

WindowId DrawContextWindow(const DrawContext *context);
/* Clip region operations, in client pixels. */
void ClipToRect(DrawContext *context, WindowRect rect);
void ClipExcludeRect(DrawContext *context, WindowRect rect);
/* The clip region's bounds (empty when nothing can be drawn). */
WindowRect ClipBounds(const DrawContext *context);

void FillRectColour(DrawContext *context, WindowRect rect, uint32_t colour);
/* A one-pixel outline just inside rect. */
void FrameRectColour(DrawContext *context, WindowRect rect, uint32_t colour);
void SetPixelColour(DrawContext *context, int32_t x, int32_t y, uint32_t colour);
/* Pen lines: MoveTo, then LineTo draws from the pen to the point, the end point left
 * out (as pens do). */
void SetPenColour(DrawContext *context, uint32_t colour);
void MoveTo(DrawContext *context, int32_t x, int32_t y);
void LineTo(DrawContext *context, int32_t x, int32_t y);
/* Dotted one-pixel rectangle (focus marks). */
void DrawFocusRect(DrawContext *context, WindowRect rect);

/* Bitmaps, alpha-blended, top-left at (x, y). */
void DrawBitmap(DrawContext *context, int32_t x, int32_t y, const WindowBitmap *bitmap);
/* The same, shown disabled (lightened grey). */
void DrawBitmapDisabled(DrawContext *context, int32_t x, int32_t y, const WindowBitmap *bitmap);
/* Raw 0x00RRGGBB pixels (width x height, stride in words). */
void DrawPixelWords(DrawContext *context, int32_t x, int32_t y, const uint32_t *pixels,
                    int32_t width, int32_t height, int32_t stride);

/* Text in the dialog font (8 points at 96 dpi): the top of the text's line box at y.
 * Returns the width drawn. */
int32_t DrawTextAt(DrawContext *context, int32_t x, int32_t y, const char *text, uint32_t colour);
int32_t DrawTextRun(DrawContext *context, int32_t x, int32_t y, const char *text, int32_t length,
                    uint32_t colour);

/* Text in the dialog font at another size (art, not dialogs). */
int32_t DrawTextAtSize(DrawContext *context, int32_t x, int32_t y, const char *text, int32_t pixels,
                       uint32_t colour);

/* The drawing target that displayPixels gets as its platform context: the framebuffer
 * with the context's clip region. *originX and *originY receive where the window's
 * client (0, 0) lies in the target. Marks the clip bounds as drawn. Valid until the
 * next call or the context's release. */
const HostDrawTarget *DrawContextTarget(DrawContext *context, int32_t *originX, int32_t *originY);

/* Drawing without a window (tools, tests): a context over caller-owned 0x00RRGGBB
 * pixels. Free it with FreeCanvasContext; nothing is presented. */
DrawContext *NewCanvasContext(uint32_t *pixels, int32_t width, int32_t height);
void FreeCanvasContext(DrawContext *context);
