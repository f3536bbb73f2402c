// The preset thumbnail of the session (128 x 128 RGBA8) and its helpers.
#include "frame/preset_thumbnail.h"

#include <vector>

#include "platform/window/draw.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/rect.h"
#include "frame/frame_globals.h"
#include "frame/preset_files.h"
#include "frame/session_globals.h"
#include "images/thumbnail.h"
#include "images/tiled_image.h"

// Keeps a small picture in the session and moves it between the preview buffer, other tiled
// images, preset files and a window. MakeSourceThumbnail copies the centred square of the preview
// into a temporary image and stores that; DrawPresetThumbnail draws the placeholder, lets the
// settings reader replace it and draws again. Both work through globals->presetThumbnail, so a
// call leaves its picture behind for the next copy or draw. Copies and draws are skipped while
// that image has no tiles.
static bool HasImage(const TiledImage *image)
{
    return image->tiles && image->tileCount > 0;
}

// A grey ramp: row r is 255 - r, so the top row is white and the bottom 128.
void FillPlaceholderThumbnail(SessionGlobals *globals)
{
    TiledImage *t = &globals->presetThumbnail;
    if (!HasImage(t)) return;
    for (int32_t y = 0; y < 128; y++)
        for (int32_t x = 0; x < 128; x++) PutPixelRgba8(x, y, t, 0, 255 - y, 255 - y, 255 - y, 255);
    // The levels are derived from the pixels just written, so this has to follow the loops.
    BuildThumbnailPyramid(t);
}

void ReadImageCopyPixel(int32_t x, int32_t y, float out[4])
{
    const PreviewBuffer *p = gGlobals ? &gGlobals->preview : nullptr;
    out[0] = out[1] = out[2] = 0;
    out[3] = 1;
    if (!p || !p->data || p->width <= 0 || p->height <= 0 || p->planes <= 0) return;
    // A point outside takes the nearest edge pixel: with a width of 100, x = -3 reads column 0 and
    // x = 100 reads column 99.
    x = std::clamp(x, 0, p->width - 1);
    y = std::clamp(y, 0, p->height - 1);
    int64_t at = (int64_t)y * p->width + x;
    for (int c = 0; c < 3; c++) {
        // Planes lie one after another: with width 100 and planeSize 5000, the second channel of
        // (2, 1) is at 5000 + 102. A buffer with fewer than three planes repeats plane 0.
        int plane = p->planes >= 3 ? c : 0;
        out[c] = p->data[(int64_t)plane * p->planeSize + at] / 255.0f;
    }
}

static void CopyImageCopyRect(SessionGlobals *globals, IntRect rect, TiledImage *image)
{
    for (int32_t j = 0; j < rect.bottom - rect.top; j++)
        for (int32_t i = 0; i < rect.right - rect.left; i++) {
            float px[4];
            ReadImageCopyPixel(rect.left + i, rect.top + j, px);
            PutPixelFloat(i, j, image, 0, px);
        }
}

void CopyPresetThumbnailTo(SessionGlobals *globals, TiledImage *image)
{
    if (HasImage(&globals->presetThumbnail) && image && HasImage(image))
        CopyThumbnailImage(&globals->presetThumbnail, image);
}

void StorePresetThumbnail(SessionGlobals *globals, const TiledImage *image)
{
    if (HasImage(&globals->presetThumbnail) && image && HasImage(image))
        CopyThumbnailImage(image, &globals->presetThumbnail);
}

void MakeSourceThumbnail(SessionGlobals *globals)
{
    if (!HasImage(&globals->presetThumbnail)) return;
    if (!gFilterRecord || !gFilterRecord->advanceState) return;
    // Filled before the exits below, so that an empty rectangle or a failed allocation leaves the
    // ramp and not an earlier preview.
    FillPlaceholderThumbnail(globals);
    IntRect pr = globals->previewRect;
    int32_t side = std::min(RectWidth(pr), RectHeight(pr));
    if (side <= 0) return;
    IntRect buffer{0, 0, globals->preview.height, globals->preview.width};
    // The side comes from previewRect, the position from the buffer: a side of 200 in a buffer 300
    // wide and 200 high covers columns 50 to 249. A side larger than the buffer reaches outside it
    // and gets repeated edge pixels.
    IntRect square = RectCenterIn(IntRect{0, 0, side, side}, buffer);
    TiledImage temp;
    ResetTiledImage(&temp);
    if (!CreateTiledImage(&temp, side, side, PixelType::Rgba8, PixelWrapClamp)) return;
    CopyImageCopyRect(globals, square, &temp);
    BuildThumbnailPyramid(&temp);
    StorePresetThumbnail(globals, &temp);
    ReleaseTiledImage(&temp);
}

void DrawImageToWindow(SessionGlobals *globals, DrawContext *context, IntRect rect)
{
    if (!HasImage(&globals->presetThumbnail)) return;
    if (globals->presetThumbWidth == 0 || globals->presetThumbHeight == 0) return;
    int32_t w = RectWidth(rect), h = RectHeight(rect);
    if (!context || w <= 0 || h <= 0) return;
    TiledImage temp;
    ResetTiledImage(&temp);
    if (!CreateTiledImage(&temp, w, h, PixelType::Rgba8, PixelWrapClamp)) return;
    CopyThumbnailImage(&globals->presetThumbnail, &temp);
    std::vector<uint32_t> row((size_t)w);
    for (int32_t y = 0; y < h; y++) {
        for (int32_t x = 0; x < w; x++) {
            int32_t r, g, b, a;
            GetPixelRgba8(x, y, &temp, 0, &r, &g, &b, &a);
            // Packed as 0x00RRGGBB with alpha dropped: 255, 128, 0 becomes 0x00FF8000.
            row[(size_t)x] = ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b;
        }
        DrawPixelWords(context, rect.left, rect.top + y, row.data(), w, 1, w);
    }
    ReleaseTiledImage(&temp);
}

static bool ContainsIgnoringCase(const char *text, const char *part)
{
    // The match may start anywhere in the text, not just at its end. The casts below matter
    // because tolower is undefined for negative char values.
    size_t n = strlen(part);
    for (; *text; text++) {
        size_t i = 0;
        while (i < n && text[i] &&
               tolower((unsigned char)text[i]) == tolower((unsigned char)part[i]))
            i++;
        if (i == n) return true;
    }
    return false;
}

bool DrawPresetThumbnail(SessionGlobals *globals, PathRecord *path, DrawContext *window,
                         IntRect rect)
{
    FillPlaceholderThumbnail(globals);
    DrawImageToWindow(globals, window, rect);
    if (!path || !ContainsIgnoringCase(path->path, ".v2v")) return false;
    uint8_t hasThumbnail = 0;
    // A failed read leaves the placeholder in the session, so the second draw then shows the ramp
    // again.
    bool read = ReadSettingsFileAs(globals, path, kReadThumbnailOnly, &hasThumbnail) == 0;
    DrawImageToWindow(globals, window, rect);
    return read;
}
