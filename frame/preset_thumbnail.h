// The session's preset thumbnail: its placeholder picture, the thumbnail made
// from the last preview, copies to and from other images, and its drawing.
// Host's thread only.
#pragma once
#include <cstdint>

#include "base/int_rect.h"
#include "base/path_record.h"

struct DrawContext;
struct SessionGlobals;
struct TiledImage;

// Every function does nothing while the session has no preset thumbnail.
// The placeholder: a grey ramp, row r 255 - r (white at the top, 128 at the
// bottom), with its levels.
void FillPlaceholderThumbnail(SessionGlobals *globals);
// The current session's PreviewBuffer pixel at (x, y), clamped into it, as
// four floats (a grey buffer gives its one plane three times; alpha 1);
// black without a buffer.
void ReadImageCopyPixel(int32_t x, int32_t y, float out[4]);
// The thumbnail from the centred square of the preview buffer (the
// placeholder first); nothing without a host that has advanceState.
void MakeSourceThumbnail(SessionGlobals *globals);
// The thumbnail copied (same size) or resampled into image, and back.
void CopyPresetThumbnailTo(SessionGlobals *globals, TiledImage *image);
void StorePresetThumbnail(SessionGlobals *globals, const TiledImage *image);
// Draws the preset thumbnail stretched to rect (pixels of the context's window)
// through the window layer's context; nothing while its recorded size is 0.
void DrawImageToWindow(SessionGlobals *globals, DrawContext *context, IntRect rect);
// The placeholder, then the thumbnail of a ".v2v" file; true when the file was read.
bool DrawPresetThumbnail(SessionGlobals *globals, PathRecord *path, DrawContext *context,
                         IntRect rect);
