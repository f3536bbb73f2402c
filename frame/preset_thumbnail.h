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

void FillPlaceholderThumbnail(SessionGlobals *globals);
void ReadImageCopyPixel(int32_t x, int32_t y, float out[4]);
void MakeSourceThumbnail(SessionGlobals *globals);
void CopyPresetThumbnailTo(SessionGlobals *globals, TiledImage *image);
void StorePresetThumbnail(SessionGlobals *globals, const TiledImage *image);
void DrawImageToWindow(SessionGlobals *globals, ThumbnailCanvas *window, IntRect rect);
bool DrawPresetThumbnail(SessionGlobals *globals, PathRecord *path, ThumbnailCanvas *window,
                         IntRect rect);
