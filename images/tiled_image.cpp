// TiledImage record life and geometry: level sizes, tile layout, creation,
// release and whole-tile copying.
#include "images/tiled_image.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/int_rect.h"
#include "images/kernel_tables.h"

namespace {

// Builds and tears down the pyramid of a tiled image and answers questions about its geometry.
// Level sizes come from NextLevelExtent, and the loops that count, allocate and fill tables all
// step through it in the same order, so tile indices, level tables and totals agree. The tile
// array is flat: level 0 row by row, then the coarser levels. A record must pass through
// ResetTiledImage before its first CreateTiledImage, because creation begins by freeing the tiles
// the record names. ReleaseTiledImage drops the tiles, and DestroyTiledImage also frees a record
// that NewTiledImage made.
struct PixelTypeInfo {
    // Equals channels * channelBytes in each row of the table. TileByteCount relies on this, since
    // it multiplies the two parts while the pixel addressing uses the whole.
    int32_t bytes;
    int32_t channels;
    int32_t channelBytes;
};

// Indexed by PixelType code; codes 6 and 8 are not pixel types.
const PixelTypeInfo kPixelTypeInfo[10] = {
    {1, 1, 1}, {2, 1, 2}, {2, 1, 2}, {4, 4, 1}, {8, 4, 2},
    {4, 1, 4}, {0, 0, 0}, {6, 3, 2}, {0, 0, 0}, {16, 4, 4},
};

const PixelTypeInfo *InfoOf(PixelType type)
{
    int32_t code = (int32_t)type;
    // The range check guards the table against codes outside 0 to 9. Codes 6 and 8 pass it and
    // find a row of zeros, so they too end up with 0 bytes per pixel, which AllocPyramidTiles
    // refuses.
    if (code < 0 || code > 9) return nullptr;
    return &kPixelTypeInfo[code];
}

int32_t NextLevelExtent(int32_t v)
{
    // An extent of 1 stays 1, so the shorter side waits while the longer one goes on halving.
    if (v <= 1) return v;
    // Rounds the half up. The 64-bit sum keeps v + 1 from overflowing at the largest int32.
    int32_t next = (int32_t)(((int64_t)v + 1) / 2);
    // Odd results from 3 up are made even: 5 halves to 3 and becomes 4, and 50 halves to 25 and
    // becomes 26. The result is still smaller than v, so repeated steps reach 1.
    if (next >= 3 && (next & 1)) next += 1;
    return next;
}

} // namespace

static int32_t PixelTypeBytes(PixelType pixelType)
{
    const PixelTypeInfo *info = InfoOf(pixelType);
    return info ? info->bytes : 0;
}

static int32_t PixelTypeChannels(PixelType pixelType)
{
    const PixelTypeInfo *info = InfoOf(pixelType);
    return info ? info->channels : 0;
}

static int32_t PixelTypeChannelBytes(PixelType pixelType)
{
    const PixelTypeInfo *info = InfoOf(pixelType);
    return info ? info->channelBytes : 0;
}

int32_t DivideRoundingUp(int32_t a, int32_t b)
{
    // The sum is 64-bit so that a large a cannot overflow. With b = 512, 1000 gives 2 and 1024
    // also gives 2. b must be positive.
    return (int32_t)(((int64_t)a + b - 1) / b);
}

// Tiles of a width x height level, or 0 when the count does not fit in 32 bits.
int32_t CountTiles(int32_t width, int32_t height, int32_t size)
{
    // Both factors may be large, so the product is formed in 64 bits and tested before it is
    // narrowed.
    int64_t count = (int64_t)DivideRoundingUp(width, size) * DivideRoundingUp(height, size);
    return count > INT32_MAX ? 0 : (int32_t)count;
}

int32_t GetTileExtent(int32_t i, int32_t extent, int32_t size)
{
    int32_t count = DivideRoundingUp(extent, size);
    // The last tile takes what is left: an extent of 1000 with size 512 gives tiles of 512 and
    // 488, and 1024 gives two full ones. i is not checked; any index past the end gets the last
    // tile's extent.
    return i < count - 1 ? size : extent - size * (count - 1);
}

int32_t MipLastLevel(int32_t width, int32_t height)
{
    int32_t level = 0;
    // Stops at 1 x 1 or at level 19, the last slot of the per-level arrays. For example, 5 x 3
    // goes to 4 x 2, 2 x 1 and 1 x 1, so the last level is 3.
    while ((width > 1 || height > 1) && level < kMipLevelLimit - 1) {
        width = NextLevelExtent(width);
        height = NextLevelExtent(height);
        level++;
    }
    return level;
}

void MipLevelSize(int32_t width, int32_t height, int32_t level, int32_t *outWidth,
                  int32_t *outHeight)
{
    int32_t last = MipLastLevel(width, height);
    // A level outside the pyramid reports 0 x 0, which callers can tell from a real level of a
    // non-empty image.
    if (level < 0 || level > last) {
        *outWidth = 0;
        *outHeight = 0;
        return;
    }
    // Sizes must be stepped level by level. Shifting the base size right by level would miss the
    // rounding up and the even rule: 5 at level 1 is 4, not 2.
    for (int32_t i = 0; i < level; i++) {
        width = NextLevelExtent(width);
        height = NextLevelExtent(height);
    }
    *outWidth = width;
    *outHeight = height;
}

// Tiles over all levels, or 0 when the count does not fit in 32 bits (the
// tile array is indexed by int32), so that such an image is refused rather
// than given a tile array shorter than its tiles.
int32_t CountPyramidTiles(int32_t width, int32_t height)
{
    int32_t last = MipLastLevel(width, height);
    int64_t count = 0;
    for (int32_t level = 0; level <= last; level++) {
        // For 1000 x 600, level 0 needs 2 x 2 tiles and each of the ten coarser levels fits in
        // one, which makes 14. AllocPyramidTiles walks the same sizes, so it fills exactly this
        // many descriptors.
        count += (int64_t)DivideRoundingUp(width, kTileSide) * DivideRoundingUp(height, kTileSide);
        width = NextLevelExtent(width);
        height = NextLevelExtent(height);
    }
    return count > INT32_MAX ? 0 : (int32_t)count;
}

int64_t PyramidPixelCount(int32_t width, int32_t height)
{
    int32_t last = MipLastLevel(width, height);
    int64_t count = 0;
    for (int32_t level = 0; level <= last; level++) {
        // Summed in 64 bits, as a large pyramid can pass the int32 range. For 4 x 2 the levels
        // hold 8, 2 and 1 pixels, 11 in all.
        count += (int64_t)width * height;
        width = NextLevelExtent(width);
        height = NextLevelExtent(height);
    }
    return count;
}

// For raw or unused memory. Calling it on an image that still has tiles would lose their only
// pointer and leak them.
void ResetTiledImage(TiledImage *image)
{
    if (!image) return;
    // Zero the whole record so that an image that is never created has empty
    // level tables and no tiles.
    std::memset(image, 0, sizeof(*image));
    // Must follow the memset, which would wipe it; zero is not one of the UvEdgeMode values.
    image->uvEdgeMode = UvEdgeClamp;
    // The kernel tables are part of the record and CreateTiledImage does not fill them, so this
    // call supplies them for each later creation.
    BuildLanczosKernel(&image->kernels);
}

static void FreeTiledImageTiles(TiledImage *image)
{
    if (image->tileCount > 0 && image->tiles) {
        // Pixel pointers may be null when an allocation stopped half way; free accepts null.
        for (int32_t i = 0; i < image->tileCount; i++) std::free(image->tiles[i].pixels);
    }
    std::free(image->tiles);
    // Clearing the pointer and the count makes a second release harmless and makes the point
    // accessors see an image without tiles.
    image->tiles = nullptr;
    image->tileCount = 0;
}

static bool AllocTileArray(TiledImage *image, int32_t count)
{
    // CountPyramidTiles reports a pyramid with too many tiles as 0, which is refused here.
    if (count < 1) return false;
    TileDescriptor *tiles = (TileDescriptor *)std::malloc(sizeof(TileDescriptor) * (size_t)count);
    if (!tiles) return false;
    for (int32_t i = 0; i < count; i++) {
        tiles[i].handle = 0;
        // Null pixels let FreeTiledImageTiles run over the whole array even when only some tiles
        // have received their memory.
        tiles[i].pixels = nullptr;
        tiles[i].y0 = tiles[i].x0 = tiles[i].width = tiles[i].height = -1;
    }
    // The record takes ownership only once the array is fully initialised. Any earlier array must
    // already have been freed, since its pointer is overwritten here.
    image->tiles = tiles;
    image->tileCount = count;
    return true;
}

static bool AllocPyramidTiles(TiledImage *image, PixelType pixelType, int32_t width, int32_t height)
{
    int32_t bytesPerPixel = PixelTypeBytes(pixelType);
    // Tested before anything is allocated, so an unknown type leaves nothing to undo.
    if (bytesPerPixel <= 0) return false;
    if (!AllocTileArray(image, CountPyramidTiles(width, height))) return false;
    // Set here because the loop below runs on it; TiledImageSetupLevels later stores the same
    // value again.
    image->lastLevel = MipLastLevel(width, height);
    int32_t index = 0;
    int32_t w = width, h = height;
    for (int32_t level = 0; level <= image->lastLevel; level++) {
        // index runs on across levels, so firstTile is the level's offset in the flat array.
        // TilePixelAddress adds row * tilesAcross + column to it, which is why the loops below
        // must go row by row.
        image->firstTile[level] = index;
        int32_t across = DivideRoundingUp(w, kTileSide);
        int32_t down = DivideRoundingUp(h, kTileSide);
        image->tilesAcross[level] = across;
        for (int32_t j = 0; j < down; j++) {
            for (int32_t k = 0; k < across; k++) {
                TileDescriptor &tile = image->tiles[index];
                tile.x0 = k * kTileSide;
                tile.y0 = j * kTileSide;
                // Edge tiles are allocated at their real size, so their row stride is tile.width
                // and not kTileSide.
                tile.width = GetTileExtent(k, w, kTileSide);
                tile.height = GetTileExtent(j, h, kTileSide);
                tile.handle = -1;
                // Zero-filled, so that a tile the host never delivered reads as
                // transparent black rather than leftover heap contents.
                tile.pixels = (unsigned char *)std::calloc((size_t)tile.width * (size_t)tile.height,
                                                           (size_t)bytesPerPixel);
                if (!tile.pixels) {
                    // Frees the tiles made so far together with the array, so a failed creation
                    // leaves an image without tiles and not a partial pyramid.
                    FreeTiledImageTiles(image);
                    image->contentTag = 0;
                    return false;
                }
                // Overwritten for each tile, so it ends on the level's bottom right one.
                image->lastTile[level] = index;
                index++;
            }
        }
        w = NextLevelExtent(w);
        h = NextLevelExtent(h);
    }
    return true;
}

static void TiledImageSetupLevels(TiledImage *image, int32_t width, int32_t height)
{
    int32_t last = MipLastLevel(width, height);
    int32_t w = width, h = height;
    // Goes through all the slots, not just the existing levels, so that re-creating an image at a
    // smaller size leaves no sizes from the earlier pyramid behind.
    for (int32_t level = 0; level < kMipLevelLimit; level++) {
        bool exists = level <= last;
        image->levelWidth[level] = image->lookupWidth[level] = exists ? w : 0;
        image->levelHeight[level] = image->lookupHeight[level] = exists ? h : 0;
        image->levelMaxX[level] = exists ? w - 1 : 0;
        image->levelMaxY[level] = exists ? h - 1 : 0;
        image->recipWidth[level] = exists ? 1.0f / (float)w : 0.0f;
        image->recipHeight[level] = exists ? 1.0f / (float)h : 0.0f;
        // The tile tables of existing levels were already filled by AllocPyramidTiles and must be
        // kept; only the unused slots are zeroed.
        if (!exists) {
            image->firstTile[level] = image->lastTile[level] = image->tilesAcross[level] = 0;
        }
        w = NextLevelExtent(w);
        h = NextLevelExtent(h);
    }
    image->lastLevel = last;
    image->baseWidth = width;
    image->baseHeight = height;
    image->halfPixelWidth = 0.5f / (float)width;
    image->halfPixelHeight = 0.5f / (float)height;
    // The longer side is expressed relative to the shorter, so neither factor is below 1: 1000 x
    // 500 gives 2 and 1, and 500 x 1000 gives 1 and 2.
    if (width > height) {
        image->aspectX = (float)width / (float)height;
        image->aspectY = 1.0f;
    } else if (height > width) {
        image->aspectX = 1.0f;
        image->aspectY = (float)height / (float)width;
    } else {
        image->aspectX = image->aspectY = 1.0f;
    }
}

bool CreateTiledImage(TiledImage *image, int32_t width, int32_t height, PixelType pixelType,
                      PixelWrapMode pixelWrapMode)
{
    if (!image || width < 1 || height < 1) return false;
    // The old tiles go before the new ones are requested, which keeps peak memory down but means
    // that a failed re-creation has lost the old pixels. The record must have been reset or
    // created before, or this would free garbage pointers.
    FreeTiledImageTiles(image);
    image->contentTag = 0;
    if (!AllocPyramidTiles(image, pixelType, width, height)) return false;
    image->bytesPerPixel = PixelTypeBytes(pixelType);
    image->channels = PixelTypeChannels(pixelType);
    image->bytesPerChannel = PixelTypeChannelBytes(pixelType);
    image->pixelType = pixelType;
    TiledImageSetupLevels(image, width, height);
    // Needs bytesPerPixel from above. A 4 x 2 Rgba8 image has 11 pixels over its levels, so 44
    // bytes.
    image->totalBytes = PyramidPixelCount(width, height) * image->bytesPerPixel;
    image->pixelWrapMode = pixelWrapMode;
    image->uvEdgeMode = UvEdgeClamp;
    image->floatLevelBuild = 0;
    // The scales convert between stored values and units, with white as 1. The 16-bit types use
    // 32768 and not 65535; Gray16Raw, Rgb16s and the float types keep their values unchanged.
    switch (pixelType) {
    case PixelType::Gray8:
    case PixelType::Rgba8:
        image->scaleToUnit = 1.0f / 255.0f;
        image->scaleFromUnit = 255.0f;
        break;
    case PixelType::Gray16:
    case PixelType::Rgba16:
        image->scaleToUnit = 1.0f / 32768.0f;
        image->scaleFromUnit = 32768.0f;
        break;
    default:
        image->scaleToUnit = 1.0f;
        image->scaleFromUnit = 1.0f;
        break;
    }
    image->contentTag = 0;
    // The heap-owned flag is left as it is: a record from NewTiledImage stays
    // heap-owned when it is re-created, so DestroyTiledImage still frees it.
    return true;
}

TiledImage *NewTiledImage(int32_t width, int32_t height, PixelType pixelType,
                          PixelWrapMode pixelWrapMode)
{
    TiledImage *image = (TiledImage *)std::malloc(sizeof(TiledImage));
    if (!image) return nullptr;
    // malloc leaves the record undefined, and CreateTiledImage reads its tile pointer and count,
    // so the reset has to come first.
    ResetTiledImage(image);
    if (!CreateTiledImage(image, width, height, pixelType, pixelWrapMode)) {
        // Freeing the record is enough, because a failed CreateTiledImage leaves no tiles behind.
        std::free(image);
        return nullptr;
    }
    // Set after the reset, which zeroes it. This flag is what allows DestroyTiledImage to free the
    // record itself.
    image->heapOwned = 1;
    return image;
}

void ReleaseTiledImage(TiledImage *image)
{
    if (!image) return;
    FreeTiledImageTiles(image);
    // With the tiles gone, a tag describing the old content must not survive, or a lazily filled
    // image would look filled.
    image->contentTag = 0;
}

void DestroyTiledImage(TiledImage **image)
{
    if (!image || !*image) return;
    ReleaseTiledImage(*image);
    // A record that is embedded or on the stack loses its tiles but stays in place, and the
    // caller's pointer is then not nulled.
    if ((*image)->heapOwned) {
        std::free(*image);
        *image = nullptr;
    }
}

void TiledImageLevelRect(IntRect *outRect, const TiledImage *image, int32_t level)
{
    // Zeroed before the checks, so an invalid level gives an empty rectangle. Bottom and right are
    // exclusive.
    outRect->top = outRect->left = outRect->bottom = outRect->right = 0;
    if (!image || level < 0 || level > image->lastLevel || level >= kMipLevelLimit) return;
    outRect->bottom = image->levelHeight[level];
    outRect->right = image->levelWidth[level];
}

void TiledImageTileRect(IntRect *outRect, const TiledImage *image, int32_t n)
{
    outRect->top = outRect->left = outRect->bottom = outRect->right = 0;
    if (!image || !image->tiles || n < 0 || n >= image->tileCount) return;
    const TileDescriptor &tile = image->tiles[n];
    // Coordinates are relative to the tile's own level, not to level 0. In a level 1000 wide, the
    // second tile of a row runs from left 512 to right 1000, exclusive.
    outRect->top = tile.y0;
    outRect->left = tile.x0;
    outRect->bottom = tile.y0 + tile.height;
    outRect->right = tile.x0 + tile.width;
}

int64_t TileByteCount(const TiledImage *image, int32_t n)
{
    if (!image || !image->tiles || n < 0 || n >= image->tileCount) return 0;
    const TileDescriptor &tile = image->tiles[n];
    // The 64-bit cast comes first so that the whole product is 64-bit. A 488 x 512 Rgba8 tile has
    // 999424 bytes.
    return (int64_t)tile.width * tile.height * image->bytesPerChannel * image->channels;
}

bool TiledImageSameSize(const TiledImage *a, const TiledImage *b)
{
    return a->baseWidth == b->baseWidth && a->baseHeight == b->baseHeight;
}

bool TiledImageSameShape(const TiledImage *a, const TiledImage *b)
{
    // Compares the pixel size and not the type, so an Rgba8 and a GrayFloat image, both 4 bytes
    // per pixel, count as the same shape.
    return TiledImageSameSize(a, b) && a->bytesPerPixel == b->bytesPerPixel &&
           a->lastLevel == b->lastLevel;
}

void CopyTiledImageTiles(const TiledImage *source, TiledImage *destination)
{
    // Equal shape means equal tile layout, so tile n has the same extent in both images and can be
    // copied whole. The bytes are not converted, so matching pixel types are up to the caller.
    if (!source || !destination || !TiledImageSameShape(source, destination)) return;
    if (!source->tiles || !destination->tiles) return;
    if (source->totalBytes != destination->totalBytes) return;
    // Tile indices run without gaps from level 0 to the last level, so one loop covers the whole
    // pyramid and no levels need rebuilding afterwards.
    int32_t first = source->firstTile[0];
    int32_t last = source->lastTile[source->lastLevel];
    for (int32_t n = first; n <= last && n < destination->tileCount; n++) {
        std::memcpy(destination->tiles[n].pixels, source->tiles[n].pixels,
                    (size_t)TileByteCount(source, n));
    }
}

// Doubling both parts keeps the half pixel in integers until the division: for width 4, i = 0
// gives 1/8 = 0.125 and i = 3 gives 7/8 = 0.875. Width and height must not be zero.
void PixelCentreToUnit(int32_t i, int32_t j, float *u, float *v, int32_t width, int32_t height)
{
    *u = (float)(2 * i + 1) / (float)(2 * width);
    *v = (float)(2 * j + 1) / (float)(2 * height);
}
