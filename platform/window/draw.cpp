/* draw.cpp: drawing contexts and the drawing primitives over a framebuffer. Every
 * primitive clips against the context's region, rectangle by rectangle. */
#include "platform/window/draw.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "platform/window/text.h"
#include "platform/window/window_internal.h"

namespace {

// Swaps the red and blue bytes and drops the top byte: 0x995400 becomes 0x005499. Colours passed
// to the primitives need this; bitmap pixels are in framebuffer order already.
uint32_t ToFramebuffer(uint32_t colour)
{
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

// Mixes two pixels channel by channel, with alpha from 0 (under) to 255 (over). The early returns
// give exact results at both ends.
uint32_t Blend(uint32_t under, uint32_t over, int32_t alpha)
{
    if (alpha >= 255) return over & 0xFFFFFFu;
    if (alpha <= 0) return under;
    uint32_t out = 0;
    for (int32_t shift = 0; shift <= 16; shift += 8) {
        int32_t a = (int32_t)((under >> shift) & 0xFF), b = (int32_t)((over >> shift) & 0xFF);
        // Adding 127 before the division rounds to the nearest value: 100 under 200 at alpha 128
        // gives (12700 + 25600 + 127) / 255 = 150.
        int32_t c = (a * (255 - alpha) + b * alpha + 127) / 255;
        out |= (uint32_t)c << shift;
    }
    return out;
}

// Grows the single box of what has been drawn, which ReleaseWindowDrawContext presents. Two dots
// in opposite corners therefore present everything between them.
void Mark(DrawContext *dc, WindowRect r)
{
    dc->drawn = WindowRectUnion(dc->drawn, r);
}

bool Holds(const DrawContext *dc, int32_t x, int32_t y)
{
    for (const WindowRect &r : dc->clip.rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

// Takes framebuffer coordinates, with the origin already added. The clip is the only bounds check
// before the write, so it must never reach outside the buffer; NewWindowContext and
// NewCanvasContext start it within the buffer and later steps only shrink it.
void PutClipped(DrawContext *dc, int32_t fx, int32_t fy, uint32_t rgb)
{
    if (!Holds(dc, fx, fy)) return;
    dc->pixels[(size_t)fy * dc->stride + fx] = rgb;
    Mark(dc, WindowRect{fy, fx, fy + 1, fx + 1});
}

struct TextPaint {
    DrawContext *dc;
    uint32_t rgb;
};

// Receives the text rasterizer's pixels one at a time and uses the coverage as alpha, which gives
// smooth edges over whatever is already there.
void PutTextPixel(void *self, int32_t x, int32_t y, int32_t coverage)
{
    TextPaint *t = static_cast<TextPaint *>(self);
    DrawContext *dc = t->dc;
    if (!Holds(dc, x, y)) return;
    uint32_t &p = dc->pixels[(size_t)y * dc->stride + x];
    p = Blend(p, t->rgb, coverage);
    Mark(dc, WindowRect{y, x, y + 1, x + 1});
}

// Runs pixel over the part of the area that the clip lets through. It gets the old pixel and the
// column and row counted from the area's unclipped corner: with an area from x = 10 and a clip
// from x = 14 the first column is 4, so a partly hidden bitmap still shows the right part.
template <typename Pixel>
void BlitEach(DrawContext *dc, int32_t x, int32_t y, int32_t w, int32_t h, Pixel pixel)
{
    WindowRect area{dc->originY + y, dc->originX + x, dc->originY + y + h, dc->originX + x + w};
    // Blending gives the right result only while the clip's rectangles do not overlap; a pixel in
    // two of them would be blended twice.
    for (const WindowRect &c : dc->clip.rects) {
        WindowRect r = WindowRectIntersect(area, c);
        if (WindowRectEmpty(r)) continue;
        for (int32_t fy = r.top; fy < r.bottom; fy++) {
            uint32_t *row = dc->pixels + (size_t)fy * dc->stride;
            for (int32_t fx = r.left; fx < r.right; fx++)
                row[fx] = pixel(row[fx], fx - area.left, fy - area.top);
        }
        Mark(dc, r);
    }
}

} // namespace

// Makes a context that draws into the top-level window's buffer, with the origin at the window's
// corner; free it with ReleaseWindowDrawContext. It holds a raw pointer into the pixel vector, so
// the buffer must not be resized while the context is in use.
DrawContext *NewWindowContext(WindowRecord *window, const Region *clip, bool inPaint)
{
    WindowRecord *top = FindTopLevelRecord(window->id);
    if (top == nullptr || top->pixels.empty()) return nullptr;
    DrawContext *dc = new DrawContext;
    dc->window = window->id;
    dc->top = top->id;
    dc->pixels = top->pixels.data();
    dc->width = RectWidthOf(top->rect);
    dc->height = RectHeightOf(top->rect);
    dc->stride = dc->width;
    WindowPoint o = OriginInTopLevel(window);
    dc->originX = o.x;
    dc->originY = o.y;
    dc->inPaint = inPaint;
    /* The window's area, inside each of its parents. */
    WindowRect area{0, 0, dc->height, dc->width};
    bool shown = true;
    // Cuts the area by the window and each parent below the top level, so a child cannot paint
    // outside its container. One hidden window in the chain leaves the clip empty: the context is
    // still valid, but drawing has no effect.
    for (WindowRecord *w = window; w != nullptr && w->parent != 0;
         w = FindWindowRecord(w->parent)) {
        WindowPoint wo = OriginInTopLevel(w);
        area = WindowRectIntersect(area, WindowRect{wo.y, wo.x, wo.y + RectHeightOf(w->rect),
                                                    wo.x + RectWidthOf(w->rect)});
        shown = shown && w->shown;
    }
    if (shown && !WindowRectEmpty(area)) RegionAddRect(&dc->clip, area);
    // A given clip decides alone. Without one, a context made during a paint pass is held to the
    // region being painted, so it cannot disturb the rest.
    if (clip != nullptr)
        RegionIntersectRegion(&dc->clip, clip);
    else if (top->painting > 0)
        RegionIntersectRegion(&dc->clip, &top->paintRegion);
    return dc;
}

void FreeDrawContext(DrawContext *dc)
{
    delete dc;
}

DrawContext *BeginWindowPaint(WindowId window)
{
    WindowRecord *w = FindWindowRecord(window);
    WindowRecord *top = FindTopLevelRecord(window);
    if (w == nullptr || top == nullptr) return nullptr;
    // Within a paint pass the context shares the region of that pass. The inPaint flag stops its
    // release from presenting.
    if (top->painting > 0) return NewWindowContext(w, &top->paintRegion, true);
    /* A paint outside the layer's own: the invalid area, now validated. */
    Region region = top->invalid;
    // The region has to be copied before this, or the clip would be empty and nothing would be
    // drawn.
    RegionClear(&top->invalid);
    DrawContext *dc = NewWindowContext(w, &region, false);
    return dc;
}

void EndWindowPaint(DrawContext *dc)
{
    ReleaseWindowDrawContext(dc);
}

DrawContext *GetWindowDrawContext(WindowId window)
{
    WindowRecord *w = FindWindowRecord(window);
    if (w == nullptr || !IsWindowShown(window)) return nullptr;
    return NewWindowContext(w, nullptr, false);
}

// Frees the context and first sends what it drew to the host. Canvas contexts have no surface, and
// drawing done during a paint pass is not presented from here.
void ReleaseWindowDrawContext(DrawContext *dc)
{
    if (dc == nullptr) return;
    if (!dc->canvas && !dc->inPaint && !WindowRectEmpty(dc->drawn)) {
        // Looked up by id, because the window may have been destroyed while the context was held.
        WindowRecord *top = FindWindowRecord(dc->top);
        if (top != nullptr && top->painting == 0) PresentTopLevel(top, dc->drawn);
    }
    if (dc->canvas) {
        FreeCanvasContext(dc);
        return;
    }
    FreeDrawContext(dc);
}

WindowId DrawContextWindow(const DrawContext *dc)
{
    return dc != nullptr ? dc->window : 0;
}

void ClipToRect(DrawContext *dc, WindowRect rect)
{
    if (dc == nullptr) return;
    // Callers use window coordinates, while the clip is in those of the top-level window, hence
    // the offset. The clip can only shrink; there is no way to widen it again for this context.
    RegionIntersectRect(&dc->clip, WindowRectOffset(rect, dc->originX, dc->originY));
}

void ClipExcludeRect(DrawContext *dc, WindowRect rect)
{
    if (dc == nullptr) return;
    RegionSubtractRect(&dc->clip, WindowRectOffset(rect, dc->originX, dc->originY));
}

// The bounding box of the clip in window coordinates. It may include excluded parts, so it suits
// skipping work, not deciding what is visible.
WindowRect ClipBounds(const DrawContext *dc)
{
    if (dc == nullptr || RegionEmpty(&dc->clip)) return WindowRect{0, 0, 0, 0};
    return WindowRectOffset(RegionBounds(&dc->clip), -dc->originX, -dc->originY);
}

void FillRectColour(DrawContext *dc, WindowRect rect, uint32_t colour)
{
    if (dc == nullptr) return;
    uint32_t rgb = ToFramebuffer(colour);
    BlitEach(dc, rect.left, rect.top, RectWidthOf(rect), RectHeightOf(rect),
             [rgb](uint32_t, int32_t, int32_t) { return rgb; });
}

// Draws four strips one pixel thick, inside the rectangle. The corners are painted twice, which
// does not show because fills are opaque.
void FrameRectColour(DrawContext *dc, WindowRect r, uint32_t colour)
{
    if (WindowRectEmpty(r)) return;
    FillRectColour(dc, WindowRect{r.top, r.left, r.top + 1, r.right}, colour);
    FillRectColour(dc, WindowRect{r.bottom - 1, r.left, r.bottom, r.right}, colour);
    FillRectColour(dc, WindowRect{r.top, r.left, r.bottom, r.left + 1}, colour);
    FillRectColour(dc, WindowRect{r.top, r.right - 1, r.bottom, r.right}, colour);
}

void SetPixelColour(DrawContext *dc, int32_t x, int32_t y, uint32_t colour)
{
    if (dc == nullptr) return;
    PutClipped(dc, x + dc->originX, y + dc->originY, ToFramebuffer(colour));
}

void SetPenColour(DrawContext *dc, uint32_t colour)
{
    if (dc) dc->pen = colour;
}

void MoveTo(DrawContext *dc, int32_t x, int32_t y)
{
    if (dc == nullptr) return;
    dc->penX = x;
    dc->penY = y;
}

// Draws from the pen position up to, but not including, the end point, then moves the pen there.
// Joined lines thus do not paint their corners twice, and a line of no length draws nothing.
void LineTo(DrawContext *dc, int32_t x, int32_t y)
{
    if (dc == nullptr) return;
    int32_t x0 = dc->penX, y0 = dc->penY;
    int32_t dx = abs(x - x0), dy = -abs(y - y0);
    // An integer Bresenham line: err decides whether the next step goes in x, in y or both. From
    // (0,0) to (3,1) it starts at 2 and paints (0,0), (1,0) and (2,1).
    int32_t sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1, err = dx + dy;
    uint32_t rgb = ToFramebuffer(dc->pen);
    while (x0 != x || y0 != y) {
        PutClipped(dc, x0 + dc->originX, y0 + dc->originY, rgb);
        int32_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    dc->penX = x;
    dc->penY = y;
}

void DrawFocusRect(DrawContext *dc, WindowRect r)
{
    if (dc == nullptr || WindowRectEmpty(r)) return;
    uint32_t rgb = ToFramebuffer(kColourBlack);
    // Paints every second pixel for a dotted line: a width of 5 from x = 0 gives 0, 2 and 4.
    for (int32_t x = r.left; x < r.right; x += 2) {
        PutClipped(dc, x + dc->originX, r.top + dc->originY, rgb);
        PutClipped(dc, x + dc->originX, r.bottom - 1 + dc->originY, rgb);
    }
    for (int32_t y = r.top; y < r.bottom; y += 2) {
        PutClipped(dc, r.left + dc->originX, y + dc->originY, rgb);
        PutClipped(dc, r.right - 1 + dc->originX, y + dc->originY, rgb);
    }
}

void DrawBitmap(DrawContext *dc, int32_t x, int32_t y, const WindowBitmap *b)
{
    if (dc == nullptr || b == nullptr || b->pixels == nullptr) return;
    const uint32_t *px = b->pixels;
    int32_t w = b->width;
    BlitEach(dc, x, y, b->width, b->height, [px, w](uint32_t under, int32_t bx, int32_t by) {
        uint32_t p = px[(size_t)by * w + bx];
        // The top byte of a bitmap pixel is its alpha, so 0 leaves the background and 255 replaces
        // it. The colour is not premultiplied.
        return Blend(under, p & 0xFFFFFFu, (int32_t)(p >> 24));
    });
}

void DrawBitmapDisabled(DrawContext *dc, int32_t x, int32_t y, const WindowBitmap *b)
{
    if (dc == nullptr || b == nullptr || b->pixels == nullptr) return;
    const uint32_t *px = b->pixels;
    int32_t w = b->width;
    BlitEach(dc, x, y, b->width, b->height, [px, w](uint32_t under, int32_t bx, int32_t by) {
        uint32_t p = px[(size_t)by * w + bx];
        // A weighted average of red, green and blue, with green counting most.
        int32_t grey =
            (int32_t)(((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
        // Keeps 45 percent of the distance from white, so the picture fades: black becomes 255 -
        // 114 = 141 and white stays 255. The alpha is kept, so the shape does not change.
        uint32_t v = (uint32_t)(255 - (255 - grey) * 45 / 100);
        return Blend(under, (v << 16) | (v << 8) | v, (int32_t)(p >> 24));
    });
}

// Copies pixels without blending and ignores their top byte. The stride counts pixels, not bytes,
// and may exceed the width when the source is part of a larger image.
void DrawPixelWords(DrawContext *dc, int32_t x, int32_t y, const uint32_t *pixels, int32_t width,
                    int32_t height, int32_t stride)
{
    if (dc == nullptr || pixels == nullptr) return;
    BlitEach(dc, x, y, width, height, [pixels, stride](uint32_t, int32_t bx, int32_t by) {
        return pixels[(size_t)by * stride + bx] & 0xFFFFFFu;
    });
}

int32_t DrawTextRun(DrawContext *dc, int32_t x, int32_t y, const char *text, int32_t length,
                    uint32_t colour)
{
    if (dc == nullptr || text == nullptr) return 0;
    TextPaint paint{dc, ToFramebuffer(colour)};
    RasterizeText(text, length, x + dc->originX, y + dc->originY, PutTextPixel, &paint);
    // The full width of the text, even when clipping hid some of it, so callers can place what
    // follows.
    return TextWidth(text, length);
}

int32_t DrawTextAt(DrawContext *dc, int32_t x, int32_t y, const char *text, uint32_t colour)
{
    return DrawTextRun(dc, x, y, text, -1, colour);
}

int32_t DrawTextAtSize(DrawContext *dc, int32_t x, int32_t y, const char *text, int32_t pixels,
                       uint32_t colour)
{
    if (dc == nullptr || text == nullptr) return 0;
    TextPaint paint{dc, ToFramebuffer(colour)};
    return RasterizeTextAtSize(text, pixels, x + dc->originX, y + dc->originY, PutTextPixel,
                               &paint);
}

// Describes the buffer, clip and origin for drawing code that writes the pixels itself. The result
// points into the context: it ends with the context, and another call rebuilds the clip list.
const HostDrawTarget *DrawContextTarget(DrawContext *dc, int32_t *originX, int32_t *originY)
{
    if (dc == nullptr) return nullptr;
    dc->targetClips.clear();
    for (const WindowRect &r : dc->clip.rects)
        dc->targetClips.push_back(HostRect32{r.top, r.left, r.bottom, r.right});
    dc->target.magic = kHostDrawTargetMagic;
    dc->target.pixels = dc->pixels;
    dc->target.width = dc->width;
    dc->target.height = dc->height;
    dc->target.stride = dc->stride;
    dc->target.clipCount = (int32_t)dc->targetClips.size();
    dc->target.clips = dc->targetClips.empty() ? nullptr : dc->targetClips.data();
    if (originX) *originX = dc->originX;
    if (originY) *originY = dc->originY;
    // What the receiver will draw cannot be seen from here, so the whole clip is marked as drawn
    // and will be presented.
    if (!RegionEmpty(&dc->clip)) Mark(dc, RegionBounds(&dc->clip));
    return &dc->target;
}

// Makes a context over the caller's own pixels, which are not copied and must outlive it. Rows
// follow each other without padding, so the buffer needs width times height pixels.
DrawContext *NewCanvasContext(uint32_t *pixels, int32_t width, int32_t height)
{
    if (pixels == nullptr || width <= 0 || height <= 0) return nullptr;
    DrawContext *dc = new DrawContext;
    dc->pixels = pixels;
    dc->width = dc->stride = width;
    dc->height = height;
    // Tells ReleaseWindowDrawContext that there is no window to present to.
    dc->canvas = true;
    RegionAddRect(&dc->clip, WindowRect{0, 0, height, width});
    return dc;
}

void FreeCanvasContext(DrawContext *dc)
{
    delete dc;
}
