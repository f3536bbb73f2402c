// The preview, zoom and pan of the main dialog, and thumbnails through displayPixels.
#include "ui/preview.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/rect.h"
#include "frame/frame_globals.h"
#include "frame/host_access.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "images/tiled_image.h"
#include "render/preview_region.h"
#include "ui/control_drawing.h"
#include "ui/control_table.h"

// Draws the preview and thumbnails through the host's pixel callback and keeps the zoom and pan of
// the view. The pan in gSettings counts source pixels, while the preview rectangles count preview
// pixels, and the divisor previewSampling converts between them. A zoom step changes divisor and
// pan, then only marks the picture dirty. A drag goes further: it clamps the pan, sets up the
// region, reloads the pixels and draws at once. Both depend on ClampPreviewPan to keep the view
// inside the filter rectangle.
IntRect PreviewControlRect(WindowId dialog)
{
    return GetDlgItemClientRect(dialog, kIdPreview);
}

void ShowPixelMap(const PSPixelMap *map, const HostRect32 *sourceRect, int32_t destRow,
                  int32_t destColumn, DrawContext *dc)
{
    if (map == nullptr || dc == nullptr) return;
    // The callback gets a copy, so the caller's const map stays unchanged.
    PSPixelMap copy = *map;
    if (copy.baseAddr == nullptr) return;
    DisplayPixelsProc display = HostDisplayPixels();
    if (display == nullptr) return;
    // The target may begin elsewhere than the window, so its offset is added to the destination.
    // An empty clip leaves nothing to draw.
    int32_t ox = 0, oy = 0;
    const HostDrawTarget *target = DrawContextTarget(dc, &ox, &oy);
    if (target == nullptr || target->clipCount == 0) return;
    display(&copy, sourceRect, destRow + oy, destColumn + ox, (void *)target);
}

void DrawPreview(SessionGlobals *g, WindowId dialog, bool fillAround)
{
    if (g == nullptr || gSettings == nullptr) return;
    IntRect c = RectInset(PreviewControlRect(dialog), 2, 2);
    DrawContext *dc = GetWindowDrawContext(dialog);
    if (dc == nullptr) return;
    DrawBevel(dc, IntRect{c.top - 1, c.left - 1, c.bottom, c.right}, 0, 0, 0);
    // The region is set up for the current divisor before previewRect is read for the size and
    // position below.
    SetupImageRegion(g, gSettings->previewSampling);
    int32_t w = RectWidth(g->previewRect), h = RectHeight(g->previewRect);
    // Centres the picture in the control: with edges at 20 and 320 and a width of 200, the column
    // is (340 - 200) / 2 = 70, leaving 50 on either side.
    int32_t col = (c.left + c.right - w) / 2, row = (c.top + c.bottom - h) / 2;
    PSPixelMap map = {};
    map.version = 1;
    map.bounds = HostRect32{g->previewRect.top, g->previewRect.left, g->previewRect.bottom,
                            g->previewRect.right};
    map.imageMode = BaseImageMode(HostImageMode());
    // The buffer is planar: neighbouring pixels of a channel are one byte apart and the next
    // channel starts planeSize bytes later.
    map.rowBytes = g->preview.width;
    map.colBytes = 1;
    map.planeBytes = g->preview.planeSize;
    map.baseAddr = g->preview.data;
    if (g->preview.data != nullptr && w > 0 && h > 0) {
        // The picture has its own context, and its clip is released with it before the surround is
        // filled.
        DrawContext *inner = GetWindowDrawContext(dialog);
        ClipToRect(inner, WindowRect{c.top, c.left, c.bottom, c.right});
        ShowPixelMap(&map, &map.bounds, row, col, inner);
        ReleaseWindowDrawContext(inner);
    }
    if (fillAround) {
        ClipToRect(dc, WindowRect{c.top, c.left, c.bottom, c.right});
        // Leaves the picture just drawn out of the white fill. Without pixel data the whole inside
        // of the control turns white.
        if (g->preview.data != nullptr) ClipExcludeRect(dc, WindowRect{row, col, row + h, col + w});
        FillRectColour(dc, WindowRect{c.top, c.left, c.bottom, c.right}, kColourWhite);
    }
    ReleaseWindowDrawContext(dc);
}

// Samples the image into a temporary interleaved RGB buffer of the rectangle's size and shows
// that. Nothing is drawn for an image without tiles, an empty rectangle or a failed allocation.
void DrawThumbnailImage(WindowId window, IntRect rect, const TiledImage *image, int32_t x0,
                        int32_t y0, int32_t step, SessionGlobals *, DrawContext *context)
{
    if (image == nullptr || image->tiles == nullptr || image->tileCount <= 0) return;
    int32_t w = RectWidth(rect), h = RectHeight(rect);
    if (w <= 0 || h <= 0) return;
    unsigned char *rgb = (unsigned char *)malloc((size_t)w * h * 3);
    if (rgb == nullptr) return;
    int32_t level = 0;
    // Halving the step gives its base 2 logarithm rounded down: step 5 goes 5, 2, 1 and picks
    // level 2. The last level present is the limit.
    for (int32_t s = std::max(step, 1); s > 1; s >>= 1) level++;
    level = std::min(level, image->lastLevel);
    // Positions are kept in 1/256 pixel of the chosen level, so steps that are no power of two
    // still work: step 3 uses level 1 and advances 768 / 2 = 384, or 1.5 pixels.
    int32_t fx0 = (x0 * 256) >> level, fy = (y0 * 256) >> level;
    int32_t advance = (std::max(step, 1) * 256) >> level;
    for (int32_t y = 0; y < h; y++, fy += advance) {
        int32_t fx = fx0;
        for (int32_t x = 0; x < w; x++, fx += advance) {
            int32_t r = 0, g = 0, b = 0, a = 0;
            GetPixelRgba8(fx >> 8, fy >> 8, image, level, &r, &g, &b, &a);
            unsigned char *p = rgb + ((size_t)y * w + x) * 3;
            p[0] = (unsigned char)r, p[1] = (unsigned char)g, p[2] = (unsigned char)b;
        }
    }
    PSPixelMap map = {};
    map.version = 1;
    map.bounds = HostRect32{0, 0, h, w};
    map.imageMode = 3;
    map.rowBytes = 3 * w;
    map.colBytes = 3;
    map.planeBytes = 1;
    map.baseAddr = rgb;
    DrawContext *dc = context != nullptr ? context : GetWindowDrawContext(window);
    ShowPixelMap(&map, &map.bounds, rect.top, rect.left, dc);
    // A context passed in still belongs to the caller; only one taken here is released.
    if (context == nullptr) ReleaseWindowDrawContext(dc);
    free(rgb);
}

void ClampPreviewPan(SessionGlobals *g, int32_t d)
{
    if (gSettings == nullptr || g == nullptr) return;
    d = std::max(d, 1);
    SettingsRecord *s = gSettings;
    s->previewPanX = std::max(s->previewPanX, 0);
    s->previewPanY = std::max(s->previewPanY, 0);
    // Example: a filter 4000 wide at divisor 4 is 1000 preview pixels; with 300 visible the pan
    // may reach 4 * (1000 - 300) = 2800. A picture smaller than the view gets 0.
    int64_t w = RectWidth(g->filterRect) / d, h = RectHeight(g->filterRect) / d;
    int64_t pw = RectWidth(g->previewBounds), ph = RectHeight(g->previewBounds);
    int64_t maxX = std::max<int64_t>(0, d * (w - pw)), maxY = std::max<int64_t>(0, d * (h - ph));
    s->previewPanX = (int32_t)std::min<int64_t>(s->previewPanX, maxX);
    s->previewPanY = (int32_t)std::min<int64_t>(s->previewPanY, maxY);
}

// Compares the centres of the old and new views in source pixels and moves the pan by the
// difference. With both views 300 wide, going from divisor 2 to 1 at pan 0 gives centres 300 and
// 150, so the pan becomes 150 and the middle stays at 300. It must run before SetupImageRegion is
// called for the new divisor, since previewRect has to describe the old view.
void ChangeZoomKeepCentre(SessionGlobals *g, int32_t oldDivisor, int32_t newDivisor)
{
    if (gSettings == nullptr || g == nullptr || oldDivisor < 1 || newDivisor < 1) return;
    SettingsRecord *s = gSettings;
    IntRect shown = RectScale(RectOffset(RectAtOrigin(g->previewRect), s->previewPanX / oldDivisor,
                                         s->previewPanY / oldDivisor),
                              oldDivisor, 1);
    IntRect next = RectScale(RectOffset(RectAtOrigin(g->previewBounds), s->previewPanX / newDivisor,
                                        s->previewPanY / newDivisor),
                             newDivisor, 1);
    s->previewPanX += (int32_t)((shown.left + shown.right) * 0.5) - (next.left + next.right) / 2;
    s->previewPanY += (int32_t)((shown.top + shown.bottom) * 0.5) - (next.top + next.bottom) / 2;
    ClampPreviewPan(g, newDivisor);
}

void OnZoomCommand(SessionGlobals *g, WindowId dialog, int32_t id, bool *dirty)
{
    if (id != kIdZoomIn && id != kIdZoomOut && id != kIdZoom100) return;
    if (HostLacksSampledPreview() || gSettings == nullptr || g == nullptr) return;
    SettingsRecord *s = gSettings;
    int32_t d = s->previewSampling, f = g->fitSamplingFactor;
    // Zooming out stops at the fit divisor, where the pan returns to zero; zooming in stops at
    // divisor 1.
    if (id == kIdZoomOut && d < f) {
        ChangeZoomKeepCentre(g, d, d + 1);
        d++;
        if (d == f) s->previewPanX = s->previewPanY = 0;
    } else if (id == kIdZoomIn && d >= 2) {
        ChangeZoomKeepCentre(g, d, d - 1);
        d--;
    } else if (id == kIdZoom100) {
        ChangeZoomKeepCentre(g, d, 1);
        d = 1;
    }
    s->previewSampling = d;
    SetupImageRegion(g, d);
    // Tells that the label is out of date; UpdateZoomLabel clears it.
    s->mouse.zoomChanged = 1;
    if (dirty != nullptr) *dirty = true;
}

void UpdateZoomLabel(WindowId dialog, SessionGlobals *g)
{
    if (gSettings == nullptr) return;
    for (int32_t id : {kIdZoomIn, kIdZoomOut, kIdZoom100}) ApplyControlEnable(id, dialog);
    char text[16];
    // The percentage is cut to a whole number, so divisor 3 shows 33%.
    snprintf(text, sizeof text, "%d%%", 100 / std::max(gSettings->previewSampling, 1));
    SetItemText(dialog, kIdZoom100, text);
    for (int32_t id : {kIdZoom100, kIdZoomOut, kIdZoomIn}) RedrawControl(dialog, id);
    gSettings->mouse.zoomChanged = 0;
}

// Records the enabled states first, because UpdateZoomLabel then applies them to the controls. The
// limits match those of OnZoomCommand, and the 100% button is off only when the fit divisor and
// the current one are both 1.
void UpdateZoomButtons(WindowId dialog, SessionGlobals *g)
{
    if (gSettings == nullptr || g == nullptr) return;
    int32_t d = gSettings->previewSampling, f = g->fitSamplingFactor;
    bool none = HostLacksSampledPreview();
    SetControlEnabled(kIdZoomOut, !none && d < f);
    SetControlEnabled(kIdZoomIn, !none && d > 1);
    SetControlEnabled(kIdZoom100, !none && !(f == 1 && d == 1));
    UpdateZoomLabel(dialog, g);
}

void UpdatePannedPreview(WindowId dialog)
{
    SessionGlobals *g = gGlobals;
    if (g == nullptr || gSettings == nullptr) return;
    ClampPreviewPan(g, gSettings->previewSampling);
    SetupImageRegion(g, gSettings->previewSampling);
    // The old image copy is dropped before one for the moved region is allocated. If allocating or
    // loading fails, the function returns without drawing.
    FreeImageCopy();
    AllocImageCopy();
    if (GetResult() != kResultOk) return;
    LoadPreviewImage();
    if (GetResult() != kResultOk) return;
    DrawPreview(g, dialog, true);
}

void DragPreview(WindowId dialog, SessionGlobals *g, WindowPoint p)
{
    if (gSettings == nullptr || g == nullptr) return;
    MouseTrack &m = gSettings->mouse;
    m.currentX = (int16_t)p.x;
    m.currentY = (int16_t)p.y;
    int32_t d = std::max(gSettings->previewSampling, 1);
    // Pointer movement is in preview pixels and the pan in source pixels: 10 pixels to the right
    // at divisor 4 lower the pan by 40, so the picture follows the pointer.
    int32_t dx = (m.currentX - m.lastX) * d, dy = (m.currentY - m.lastY) * d;
    if (dx == 0 && dy == 0) {
        m.lastX = m.currentX;
        m.lastY = m.currentY;
        return;
    }
    m.dragInProgress = 1;
    gSettings->panned = 1;
    gSettings->previewPanX -= dx;
    gSettings->previewPanY -= dy;
    ClampPreviewPan(g, d);
    UpdatePannedPreview(dialog);
    // The next movement is measured from here, even if the clamp held the pan back.
    m.lastX = m.currentX;
    m.lastY = m.currentY;
}

// The kept side is multiplied before dividing, and the result is cut to a whole number: for a 3000
// by 2000 source, width 100 gives height 66. A zero source side leaves the other value unchanged.
void LinkAspect(int32_t sw, int32_t sh, int32_t *w, int32_t *h, bool keepWidth)
{
    if (w == nullptr || h == nullptr) return;
    if (keepWidth) {
        if (sw != 0) *h = (int32_t)std::clamp<int64_t>((int64_t)sh * *w / sw, INT32_MIN, INT32_MAX);
    } else {
        if (sh != 0) *w = (int32_t)std::clamp<int64_t>((int64_t)sw * *h / sh, INT32_MIN, INT32_MAX);
    }
}
