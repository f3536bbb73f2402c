// The preview control (id 18): the reprojected picture drawn from the planar 8-bit
// preview buffer through the host's displayPixels, the zoom divisor changed while the
// view keeps its centre, panning by dragging; thumbnails drawn the same way; and the
// width-height link of the PSD size dialog. Host's thread.
#pragma once
#include <cstdint>

#include "base/int_rect.h"
#include "platform/filter_record.h"
#include "platform/window/draw.h"
#include "platform/window/window.h"

struct SessionGlobals;
struct TiledImage;

void DrawPreview(SessionGlobals *globals, WindowId dialog, bool fillAround);
// Draws the map's source rectangle at (destRow, destColumn) of the context's window
// through the host's displayPixels; nothing for a map without pixels or a host without
// the callback.
void ShowPixelMap(const PSPixelMap *map, const HostRect32 *sourceRect, int32_t destRow,
                  int32_t destColumn, DrawContext *context);
// Draws level log2(step) of an RGBA8 image into rect of window from (x0, y0) on, step
// source pixels a pixel; context may be null (one is taken).
void DrawThumbnailImage(WindowId window, IntRect rect, const TiledImage *image, int32_t x0,
                        int32_t y0, int32_t step, SessionGlobals *globals, DrawContext *context);
IntRect PreviewControlRect(WindowId dialog);

// Zoom: 32 in, 33 out, 34 100 %; sets *dirty (the preview re-renders).
void OnZoomCommand(SessionGlobals *globals, WindowId dialog, int32_t id, bool *dirty);
void ChangeZoomKeepCentre(SessionGlobals *globals, int32_t oldDivisor, int32_t newDivisor);
void ClampPreviewPan(SessionGlobals *globals, int32_t divisor);
void UpdateZoomButtons(WindowId dialog, SessionGlobals *globals);
void UpdateZoomLabel(WindowId dialog, SessionGlobals *globals);

// Panning while the preview is captured: the host's own pixels of the moved region.
void DragPreview(WindowId dialog, SessionGlobals *globals, WindowPoint point);
void UpdatePannedPreview(WindowId dialog);

// The other side of a size that keeps the source's proportions (64-bit arithmetic).
void LinkAspect(int32_t sourceWidth, int32_t sourceHeight, int32_t *width, int32_t *height,
                bool keepWidth);
