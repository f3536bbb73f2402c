// The tiled mip-mapped image: every raster of the program is a TiledImage.
// Each of up to 20 pyramid levels is cut into tiles of at most 512 x 512
// pixels, each tile its own heap block. This header holds the record, the
// pixel types, the level and tile arithmetic, creation and release, and the
// point accessors through which single pixels are read and written.
#pragma once

#include <cstdint>

struct IntRect;

// Pixel type codes; stored in the record and compared throughout the program.
enum class PixelType : int32_t {
    Gray8 = 0,     // one unsigned byte, scale 1/255
    Gray16 = 1,    // one unsigned 16-bit value, white = 32768
    Gray16Raw = 2, // one unsigned 16-bit value taken as it is
    Rgba8 = 3,     // one word: R bits 24-31, G 16-23, B 8-15, A 0-7
    Rgba16 = 4,    // four unsigned 16-bit values, white = 32768
    GrayFloat = 5, // one 32-bit float
    Rgb16s = 7,    // three signed 16-bit values
    RgbaFloat = 9, // four 32-bit floats, nominally 0 to 1
};

// How the wrap-aware point reads treat coordinates outside a level.
enum PixelWrapMode : int32_t {
    PixelWrapClamp = 0, // clamp x and y
    PixelWrapBoth = 1,  // wrap x and y by one period, then clamp
    PixelWrapX = 2,     // wrap x by one period, clamp y
};

// How filtered lookups treat normalised (u, v) outside [0, 1].
enum UvEdgeMode : int32_t {
    UvEdgeOutside = 1,   // report outside (transparent)
    UvEdgeFade = 2,      // clamp and move towards the coarsest level
    UvEdgeClamp = 3,     // clamp (the default)
    UvEdgeWrapU = 4,     // wrap u, clamp v
    UvEdgeWrapBoth = 5,  // wrap u and v
    UvEdgeWrapBoth6 = 6, // wrap u and v
    UvEdgePoles = 7,     // wrap u with a mirrored crossing of the poles
};

constexpr int32_t kMipLevelLimit = 20;
constexpr int32_t kTileSide = 512;
constexpr int32_t kTileShift = 9;
constexpr int32_t kTileMask = 511;

// Interpolation weights: 5 taps x 128 phases, tap-major (all phases of tap 0
// first). Tap t at phase i weights pixel g + 2 - t.
constexpr int32_t kKernelTaps = 5;
constexpr int32_t kKernelPhases = 128;
struct KernelTables {
    int32_t weights11[kKernelTaps * kKernelPhases];  // sum 2048 per phase
    int32_t weights15[kKernelTaps * kKernelPhases];  // sum 32768 per phase
    float weightsFloat[kKernelTaps * kKernelPhases]; // sum 1 per phase
};

struct TileDescriptor {
    int32_t handle;        // always -1: tiles come from the C heap
    unsigned char *pixels; // width x height pixels, rows without padding
    int32_t y0;            // top row in its level
    int32_t x0;            // left column in its level
    int32_t width;         // 512, or less for the last tile column
    int32_t height;        // 512, or less for the last tile row
};

struct TiledImage {
    int32_t levelWidth[kMipLevelLimit];
    int32_t levelHeight[kMipLevelLimit];
    int32_t lookupWidth[kMipLevelLimit]; // same values, read by the lookups
    int32_t lookupHeight[kMipLevelLimit];
    int32_t baseWidth;
    int32_t baseHeight;
    int32_t levelMaxX[kMipLevelLimit]; // level width - 1
    int32_t levelMaxY[kMipLevelLimit]; // level height - 1
    int32_t lastLevel;                 // first level that is 1 x 1, at most 19
    int64_t totalBytes;                // all levels, 64-bit
    int32_t bytesPerPixel;
    int32_t channels;
    int32_t bytesPerChannel;
    PixelType pixelType;
    int32_t tileCount;
    TileDescriptor *tiles; // owned; null when there are no tiles
    int32_t firstTile[kMipLevelLimit];
    int32_t lastTile[kMipLevelLimit];
    int32_t tilesAcross[kMipLevelLimit];
    float recipWidth[kMipLevelLimit];
    float recipHeight[kMipLevelLimit];
    float halfPixelWidth;  // 0.5 / base width
    float halfPixelHeight; // 0.5 / base height
    PixelWrapMode pixelWrapMode;
    UvEdgeMode uvEdgeMode;
    float aspectX;
    float aspectY;
    float scaleToUnit;       // 1/255, 1/32768 or 1
    float scaleFromUnit;     // 255, 32768 or 1
    int32_t contentTag;      // what a lazily filled image holds; 0 nothing
    int32_t floatLevelBuild; // 0 integer level filter, else float filter
    unsigned char heapOwned; // record allocated by NewTiledImage
    KernelTables kernels;
};

// Record life: the thread that owns the image (the host's thread for every
// image of a session); never while another thread reads it.
// An empty record (no tiles, clamp edge mode); nothing is freed.
void ResetTiledImage(TiledImage *image);
// Frees the image's tiles and gives it a full pyramid of width x height in
// pixelType, every tile allocated (pixels not cleared), the Lanczos-2
// kernel, edge mode clamp, integer level filter.  False, the image without
// tiles, for a null image, a size below 1 x 1, an unknown type, a pyramid of
// more than 2^31 tiles or a failed allocation.
bool CreateTiledImage(TiledImage *image, int32_t width, int32_t height, PixelType pixelType,
                      PixelWrapMode pixelWrapMode);
// A heap record created so; null when it cannot be made.
TiledImage *NewTiledImage(int32_t width, int32_t height, PixelType pixelType,
                          PixelWrapMode pixelWrapMode);
// Frees the tiles (the record stays usable); and also frees a heap record
// from NewTiledImage and nulls the pointer.
void ReleaseTiledImage(TiledImage *image);
void DestroyTiledImage(TiledImage **image);

// Geometry: pure, any thread.
// Each coarser level is half the size rounded up, and even when 3 or more;
// the last level is the first that is 1 x 1, at most level 19.
void MipLevelSize(int32_t width, int32_t height, int32_t level, int32_t *outWidth,
                  int32_t *outHeight);
int32_t MipLastLevel(int32_t width, int32_t height);
// Tiles and pixels over all levels (tiles: 0 when past the int32 range).
int32_t CountPyramidTiles(int32_t width, int32_t height);
int64_t PyramidPixelCount(int32_t width, int32_t height);
// A level's rectangle from (0, 0), and tile n's rectangle in its level (all
// zero for a level or tile the image does not have).
void TiledImageLevelRect(IntRect *outRect, const TiledImage *image, int32_t level);
void TiledImageTileRect(IntRect *outRect, const TiledImage *image, int32_t n);
// The pixel bytes of tile n, 0 for a tile the image does not have.
int64_t TileByteCount(const TiledImage *image, int32_t n);
int32_t DivideRoundingUp(int32_t a, int32_t b);
// Tiles of size x size over a width x height level (0 past the int32
// range), and the extent of tile i along an extent (the last is shorter).
int32_t CountTiles(int32_t width, int32_t height, int32_t size);
int32_t GetTileExtent(int32_t i, int32_t extent, int32_t size);
// The normalised position of the centre of pixel (i, j) of a width x height
// picture: ((i + 0.5) / width, (j + 0.5) / height).
void PixelCentreToUnit(int32_t i, int32_t j, float *u, float *v, int32_t width, int32_t height);

// Comparison and copying.
// Same level 0 size; and also the same pixel size and level count.
bool TiledImageSameSize(const TiledImage *a, const TiledImage *b);
bool TiledImageSameShape(const TiledImage *a, const TiledImage *b);
// Every tile's bytes into an image of the same shape (else nothing).
void CopyTiledImageTiles(const TiledImage *source, TiledImage *destination);

// Point accessors: (x, y) in pixels of the level; level in 0..last level.
// Reads clamp to the level (the Rgba8 reads follow PixelWrapMode instead)
// and give zeros for an image without tiles; writes drop points outside
// the level.  Values are the type's own units; float types as floats, or
// as bit patterns in the int forms.  Any thread may read an image no thread
// writes; writers must own the pixels they write.
int32_t TiledImageGetGray8(int32_t x, int32_t y, const TiledImage *image, int32_t level);
void TiledImagePutGray8(int32_t x, int32_t y, TiledImage *image, int32_t level, int32_t value);
int32_t TiledImageGetGray16(int32_t x, int32_t y, const TiledImage *image, int32_t level);
void TiledImagePutGray16(int32_t x, int32_t y, TiledImage *image, int32_t level, int32_t value);
void GetPixelRgba8(int32_t x, int32_t y, const TiledImage *image, int32_t level, int32_t *outR,
                   int32_t *outG, int32_t *outB, int32_t *outA);
void TiledImageGetRgba8Wrapped(int32_t x, int32_t y, const TiledImage *image, int32_t level,
                               int32_t *outR, int32_t *outG, int32_t *outB, int32_t *outA);
void GetPixelWordWrapped(int32_t x, int32_t y, const TiledImage *image, int32_t level,
                         uint32_t *out);
void PutPixelRgba8(int32_t x, int32_t y, TiledImage *image, int32_t level, int32_t r, int32_t g,
                   int32_t b, int32_t a);
void GetPixelRgba16(int32_t x, int32_t y, const TiledImage *image, int32_t level, int32_t *outR,
                    int32_t *outG, int32_t *outB, int32_t *outA);
void TiledImagePutRgba16(int32_t x, int32_t y, TiledImage *image, int32_t level, int32_t r,
                         int32_t g, int32_t b, int32_t a);
float GetPixelGrayFloat(int32_t x, int32_t y, const TiledImage *image, int32_t level);
void TiledImagePutFloatGray(int32_t x, int32_t y, TiledImage *image, int32_t level, float value);
void TiledImageGetRgb16sFields(int32_t x, int32_t y, const TiledImage *image, int32_t level,
                               int32_t *outFirst, int32_t *outSecond, int32_t *outThird);
void TiledImagePutRgb16s(int32_t x, int32_t y, TiledImage *image, int32_t level, int32_t first,
                         int32_t second, int32_t third);
void GetPixelRgbaFloat(int32_t x, int32_t y, const TiledImage *image, int32_t level, float *outR,
                       float *outG, float *outB, float *outA);
void TiledImageGetRgbaFloatAlt(int32_t x, int32_t y, const TiledImage *image, int32_t level,
                               float *outR, float *outG, float *outB, float *outA);
void TiledImagePutRgbaFloat(int32_t x, int32_t y, TiledImage *image, int32_t level, float r,
                            float g, float b, float a);

// Dispatchers by PixelType. GetPixelChannels and PutPixelInts carry float
// channels as their bit patterns in the ints; single-channel types read as
// (g, g, g, opaque).  GetPixelFloat and PutPixelFloat work in units (the
// type's scale; float types as they are; writes to 8- and 16-bit types
// truncate, PutPixelFloat writes only the RGBA types).
void GetPixelChannels(int32_t x, int32_t y, const TiledImage *image, int32_t level, int32_t *out1,
                      int32_t *out2, int32_t *out3, int32_t *out4);
void PutPixelInts(int32_t x, int32_t y, TiledImage *image, int32_t level, int32_t c1, int32_t c2,
                  int32_t c3, int32_t c4);
void GetPixelFloat(int32_t x, int32_t y, const TiledImage *image, int32_t level, float outRgba[4]);
void PutPixelFloat(int32_t x, int32_t y, TiledImage *image, int32_t level, const float rgba[4]);
