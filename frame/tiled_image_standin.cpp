// STAND-IN until the tiled image code lands: weak, single-tile versions of
// the six TiledImage operations the frame calls, so that the plug-in links.
// The real definitions override these; this file is dropped when they land.
#include <cstdlib>
#include <cstring>

#include "images/tiled_image.h"

// An image here is one heap tile covering the whole picture. Creation first releases whatever the
// struct holds, so the struct must be zeroed before its first use. Release frees the pixels
// through the tile table; destruction also frees the struct itself when heapOwned is set.
#define STANDIN __attribute__((weak))

// Forgets the tiles without freeing them, so an image that holds pixels must be released first.
STANDIN void ResetTiledImage(TiledImage *image)
{
    if (image)
        memset((void *)image, 0, sizeof *image);
}

STANDIN int64_t TileByteCount(const TiledImage *image, int32_t n)
{
    const TileDescriptor &t = image->tiles[n];
    // Widening before the product matters: 40000 x 40000 x 4 is 6.4 billion, past int32_t.
    return (int64_t)t.width * t.height * image->bytesPerPixel;
}

STANDIN void ReleaseTiledImage(TiledImage *image)
{
    if (!image)
        return;
    if (image->tiles) {
        for (int32_t i = 0; i < image->tileCount; i++)
            free(image->tiles[i].pixels);
        free(image->tiles);
    }
    // With the pointer and count cleared, a second release frees nothing twice.
    image->tiles = nullptr;
    image->tileCount = 0;
    image->contentTag = 0;
}

STANDIN bool CreateTiledImage(TiledImage *image, int32_t width, int32_t height, PixelType pixelType,
                              PixelWrapMode pixelWrapMode)
{
    if (!image || width < 1 || height < 1)
        return false;
    ReleaseTiledImage(image);
    int32_t bpp = pixelType == PixelType::RgbaFloat ? 16 : pixelType == PixelType::Rgba16 ? 8 : 4;
    image->tiles = (TileDescriptor *)calloc(1, sizeof(TileDescriptor));
    if (!image->tiles)
        return false;
    // The pixels start uninitialised, so the caller must fill them before reading.
    image->tiles[0] = TileDescriptor{-1, (unsigned char *)malloc((size_t)width * height * bpp), 0, 0, width, height};
    if (!image->tiles[0].pixels) {
        ReleaseTiledImage(image);
        return false;
    }
    image->tileCount = 1;
    image->bytesPerPixel = bpp;
    image->pixelType = pixelType;
    image->pixelWrapMode = pixelWrapMode;
    image->levelWidth[0] = image->baseWidth = width;
    image->levelHeight[0] = image->baseHeight = height;
    image->heapOwned = 0;
    return true;
}

STANDIN TiledImage *NewTiledImage(int32_t width, int32_t height, PixelType pixelType, PixelWrapMode pixelWrapMode)
{
    TiledImage *image = (TiledImage *)calloc(1, sizeof(TiledImage));
    if (image && !CreateTiledImage(image, width, height, pixelType, pixelWrapMode)) {
        free(image);
        return nullptr;
    }
    // Set last, because CreateTiledImage clears the flag.
    if (image)
        image->heapOwned = 1;
    return image;
}

STANDIN void DestroyTiledImage(TiledImage **image)
{
    if (!image || !*image)
        return;
    ReleaseTiledImage(*image);
    // A struct the caller owns keeps its memory, and the caller's pointer stays valid.
    if ((*image)->heapOwned) {
        free(*image);
        *image = nullptr;
    }
}
