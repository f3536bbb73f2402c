// The session's preset thumbnail: its placeholder picture, the thumbnail made
// from the last preview, copies to and from other images, and its drawing.
// Host's thread only.
#pragma once
#include <cstdint>

#include "base/int_rect.h"
#include "base/path_record.h"

struct SessionGlobals;
struct TiledImage;

// STAND-IN for the dialog's window until its drawing layer exists: the
// thumbnail is drawn into this RGB pixel buffer (3 bytes a pixel).
struct ThumbnailCanvas {
    unsigned char *rgb;
    int32_t width, height;
};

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
// The thumbnail stretched into rect of the canvas (parts outside the canvas
// are skipped); nothing while the recorded thumbnail size is 0.
void DrawImageToWindow(SessionGlobals *globals, ThumbnailCanvas *window, IntRect rect);
// Draws the placeholder, then for a ".v2v" path the file's thumbnail;
// true when the file's thumbnail was read.
bool DrawPresetThumbnail(SessionGlobals *globals, PathRecord *path, ThumbnailCanvas *window,
                         IntRect rect);
