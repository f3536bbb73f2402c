/* draw_target.cpp: a PSPixelMap drawn into a HostDrawTarget, clip by clip. */
#include "platform/draw_target.h"

#include <algorithm>

// Copies 8-bit map pixels into the target's 32-bit pixels. The source rectangle is first limited
// to the map's bounds, then each clip is intersected with the placed image and the target's edges,
// and every remaining target pixel is traced back to its map byte. Both strides are applied in
// 64-bit arithmetic, with the target's counted in pixels and the map's in bytes.
int16_t DrawPixelMapToTarget(const PSPixelMap *map, const HostRect32 *srcRect, int32_t dstRow,
                             int32_t dstCol, const HostDrawTarget *target)
{
    if (map == nullptr || target == nullptr || target->magic != kHostDrawTargetMagic ||
        target->pixels == nullptr || map->baseAddr == nullptr)
        return -50;
    HostRect32 src = srcRect != nullptr ? *srcRect : map->bounds;
    src.top = std::max(src.top, map->bounds.top);
    src.left = std::max(src.left, map->bounds.left);
    src.bottom = std::min(src.bottom, map->bounds.bottom);
    src.right = std::min(src.right, map->bounds.right);
    // An empty area counts as success, with nothing drawn.
    if (src.bottom <= src.top || src.right <= src.left) return 0;
    bool grey = map->imageMode == 1 || map->imageMode == 10 || map->imageMode == 17;
    const unsigned char *base = static_cast<const unsigned char *>(map->baseAddr);
    int64_t planeBytes = map->planeBytes;
    for (int32_t c = 0; c < target->clipCount; c++) {
        HostRect32 clip = target->clips[c];
        int32_t top = std::max({clip.top, dstRow, 0});
        int32_t left = std::max({clip.left, dstCol, 0});
        int32_t bottom = std::min({clip.bottom, dstRow + (src.bottom - src.top), target->height});
        int32_t right = std::min({clip.right, dstCol + (src.right - src.left), target->width});
        for (int32_t y = top; y < bottom; y++) {
            // With src.top 12, dstRow 5 and bounds.top 10, target row 7 reads map row 4.
            int32_t my = src.top + (y - dstRow) - map->bounds.top;
            const unsigned char *row = base + (int64_t)my * map->rowBytes;
            uint32_t *out = target->pixels + (int64_t)y * target->stride;
            for (int32_t x = left; x < right; x++) {
                int32_t mx = src.left + (x - dstCol) - map->bounds.left;
                const unsigned char *p = row + (int64_t)mx * map->colBytes;
                // Grey maps never touch the second and third planes, which a one-plane map does
                // not have.
                uint32_t r = p[0], g = grey ? r : p[planeBytes], b = grey ? r : p[2 * planeBytes];
                out[x] = (r << 16) | (g << 8) | b;
            }
        }
    }
    return 0;
}
