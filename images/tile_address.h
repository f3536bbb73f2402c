// Inline helpers shared by the image code: the address of a pixel inside its
// tile, clamping, the wrap-aware coordinate rule and unaligned loads/stores.
// Pure: any thread.
#pragma once

#include <cstdint>
#include <cstring>

#include "images/tiled_image.h"

// The address of pixel (x, y) of the level; (x, y) must lie inside it.
inline unsigned char *TilePixelAddress(const TiledImage *image, int32_t x, int32_t y, int32_t level)
{
    const TileDescriptor &tile =
        image->tiles[image->firstTile[level] + (y >> kTileShift) * image->tilesAcross[level] +
                     (x >> kTileShift)];
    return tile.pixels +
           ((int64_t)(y & kTileMask) * tile.width + (x & kTileMask)) * image->bytesPerPixel;
}

// v clamped to 0..maxValue.
inline int32_t ClampIndex(int32_t v, int32_t maxValue)
{
    return v < 0 ? 0 : (v > maxValue ? maxValue : v);
}

// One period of wrap, then clamp: the rule of the wrap-aware reads.
inline int32_t WrapIndexOnce(int32_t v, int32_t extent)
{
    if (v < 0) {
        v += extent;
        if (v < 0) v = 0;
    } else if (v >= extent) {
        v -= extent;
        if (v > extent - 1) v = extent - 1;
    }
    return v;
}

// The pixel the clamped reads take for (x, y) of the level.
inline void ClampPixelIndices(const TiledImage *image, int32_t level, int32_t *x, int32_t *y)
{
    *x = ClampIndex(*x, image->levelMaxX[level]);
    *y = ClampIndex(*y, image->levelMaxY[level]);
}

// The pixel the wrap-aware reads take for (x, y) of the level, after the
// image's PixelWrapMode.
inline void WrapPixelIndices(const TiledImage *image, int32_t level, int32_t *x, int32_t *y)
{
    int32_t w = image->levelWidth[level];
    int32_t h = image->levelHeight[level];
    switch (image->pixelWrapMode) {
    case PixelWrapX:
        *x = WrapIndexOnce(*x, w);
        *y = ClampIndex(*y, h - 1);
        break;
    case PixelWrapBoth:
        *x = WrapIndexOnce(*x, w);
        *y = WrapIndexOnce(*y, h);
        break;
    default:
        *x = ClampIndex(*x, w - 1);
        *y = ClampIndex(*y, h - 1);
        break;
    }
}

// Native-order loads and stores at any alignment, and a float's bits.
inline uint32_t LoadU32(const unsigned char *p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void StoreU32(unsigned char *p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}
inline uint16_t LoadU16(const unsigned char *p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void StoreU16(unsigned char *p, uint16_t v)
{
    std::memcpy(p, &v, 2);
}
inline float LoadF32(const unsigned char *p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void StoreF32(unsigned char *p, float v)
{
    std::memcpy(p, &v, 4);
}

inline uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
inline float BitsFloat(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Float to int truncating toward zero; values an int32 cannot hold give 0.
inline int32_t TruncToInt(float v)
{
    return (v > -2147483520.0f && v < 2147483520.0f) ? (int32_t)v : 0;
}
