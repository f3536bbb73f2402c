// Point accessors of a TiledImage: clamped, wrap-aware and bounded reads and
// writes of single pixels, and the dispatchers by pixel type.
#include <cstring>

#include "images/tile_address.h"
#include "images/tiled_image.h"

namespace {

// Turns a pixel position and level into an address inside a tile, then loads or stores the
// channels there in the layout of one pixel type. Reads first test for tiles and give zeros
// without them, then pull an outside point into the level by clamping, or for Rgba8 by the image's
// wrap mode. Writes go through BoundedAddress, which drops outside points. The typed accessors
// trust the caller to match the pixel type, while the dispatchers at the end choose the accessor
// from image->pixelType. Levels are not checked, so callers must pass one that the image has.
bool HasTiles(const TiledImage *image)
{
    return image && image->tiles;
}

// Clamped address: x and y clamped to the level.
const unsigned char *ClampedAddress(const TiledImage *image, int32_t x, int32_t y, int32_t level)
{
    // Moves the local copies of x and y only. In a level 100 pixels wide, x = -3 becomes 0 and x =
    // 250 becomes 99. The level tables and tiles are used without a test, so callers check
    // HasTiles first.
    ClampPixelIndices(image, level, &x, &y);
    // For example, x = 600, y = 10 in a level 1000 wide falls in tile column 1, which is 488 wide,
    // at column 88 of that tile. The offset is (10 * 488 + 88) * bytesPerPixel.
    return TilePixelAddress(image, x, y, level);
}

// Address after the image's PixelWrapMode.
const unsigned char *WrappedAddress(const TiledImage *image, int32_t x, int32_t y, int32_t level)
{
    // Wrapping shifts by one period at most and then clamps. With wrapping in x and a width of
    // 100, x = -3 becomes 97, while x = 250 becomes 150 and is then clamped to 99.
    WrapPixelIndices(image, level, &x, &y);
    return TilePixelAddress(image, x, y, level);
}

// Address for a bounded write, or null outside the level.
unsigned char *BoundedAddress(TiledImage *image, int32_t x, int32_t y, int32_t level)
{
    // This test comes first because the bounds below are read through image. Writers therefore
    // accept a null image or one without tiles and do nothing.
    if (!HasTiles(image)) return nullptr;
    // levelMaxX and levelMaxY are the last valid indices (size - 1), hence > and not >=. Clamping
    // here instead would smear outside writes onto the border pixels.
    if (x < 0 || y < 0 || x > image->levelMaxX[level] || y > image->levelMaxY[level])
        return nullptr;
    return TilePixelAddress(image, x, y, level);
}

} // namespace

// Gives 0 to 255. A result of 0 can mean either a black pixel or an image without tiles.
int32_t TiledImageGetGray8(int32_t x, int32_t y, const TiledImage *image, int32_t level)
{
    if (!HasTiles(image)) return 0;
    return *ClampedAddress(image, x, y, level);
}

void TiledImagePutGray8(int32_t x, int32_t y, TiledImage *image, int32_t level, int32_t value)
{
    // Keeps the low 8 bits and does not saturate: 300 is stored as 44 and -1 as 255. Callers that
    // want clamping must do it beforehand.
    if (unsigned char *p = BoundedAddress(image, x, y, level)) *p = (unsigned char)(value & 255);
}

int32_t TiledImageGetGray16(int32_t x, int32_t y, const TiledImage *image, int32_t level)
{
    if (!HasTiles(image)) return 0;
    // The load is unsigned, so the result is 0 to 65535 and never negative.
    return LoadU16(ClampedAddress(image, x, y, level));
}

void TiledImagePutGray16(int32_t x, int32_t y, TiledImage *image, int32_t level, int32_t value)
{
    // As in the 8-bit store, the value wraps and is not limited: 65536 is stored as 0.
    if (unsigned char *p = BoundedAddress(image, x, y, level))
        StoreU16(p, (uint16_t)(value & 0xFFFF));
}

// Loads four bytes whatever the pixel type, so it suits types of at least four bytes per pixel.
// *out is written in both cases, which lets GetPixelRgba8 leave its word uninitialised.
void GetPixelWordWrapped(int32_t x, int32_t y, const TiledImage *image, int32_t level,
                         uint32_t *out)
{
    *out = HasTiles(image) ? LoadU32(WrappedAddress(image, x, y, level)) : 0;
}

void GetPixelRgba8(int32_t x, int32_t y, const TiledImage *image, int32_t level, int32_t *outR,
                   int32_t *outG, int32_t *outB, int32_t *outA)
{
    uint32_t word;
    // The channels are taken by shifting the whole word, so the result does not depend on the byte
    // order in memory. The word 0x11223344 gives R 17, G 34, B 51 and A 68.
    GetPixelWordWrapped(x, y, image, level, &word);
    *outR = (int32_t)(word >> 24);
    *outG = (int32_t)((word >> 16) & 255);
    *outB = (int32_t)((word >> 8) & 255);
    *outA = (int32_t)(word & 255);
}

// Same result as GetPixelRgba8. The wrapping comes from the image's pixelWrapMode, so with
// PixelWrapClamp this read clamps too.
void TiledImageGetRgba8Wrapped(int32_t x, int32_t y, const TiledImage *image, int32_t level,
                               int32_t *outR, int32_t *outG, int32_t *outB, int32_t *outA)
{
    GetPixelRgba8(x, y, image, level, outR, outG, outB, outA);
}

static uint32_t PackRgba8(int32_t r, int32_t g, int32_t b, int32_t a)
{
    // The inverse of the unpacking in GetPixelRgba8. Each channel is masked before its shift so
    // that an oversized or negative value cannot spill into its neighbours, and the unsigned cast
    // keeps r << 24 from overflowing a signed int for r above 127.
    return ((uint32_t)(r & 255) << 24) | ((uint32_t)(g & 255) << 16) | ((uint32_t)(b & 255) << 8) |
           (uint32_t)(a & 255);
}

void PutPixelRgba8(int32_t x, int32_t y, TiledImage *image, int32_t level, int32_t r, int32_t g,
                   int32_t b, int32_t a)
{
    if (unsigned char *p = BoundedAddress(image, x, y, level)) StoreU32(p, PackRgba8(r, g, b, a));
}

void GetPixelRgba16(int32_t x, int32_t y, const TiledImage *image, int32_t level, int32_t *outR,
                    int32_t *outG, int32_t *outB, int32_t *outA)
{
    // Outputs are set on this path as well, so callers may pass uninitialised variables.
    if (!HasTiles(image)) {
        *outR = *outG = *outB = *outA = 0;
        return;
    }
    // The channels lie in the order R, G, B, A, two bytes each. Unlike the Rgba8 read, this one
    // ignores pixelWrapMode and clamps.
    const unsigned char *p = ClampedAddress(image, x, y, level);
    *outR = LoadU16(p);
    *outG = LoadU16(p + 2);
    *outB = LoadU16(p + 4);
    *outA = LoadU16(p + 6);
}

static void StoreRgba16(unsigned char *p, int32_t r, int32_t g, int32_t b, int32_t a)
{
    // Low 16 bits only, so 65535 is kept but 65536 becomes 0. The white level of 32768 leaves
    // headroom up to 65535.
    StoreU16(p, (uint16_t)(r & 0xFFFF));
    StoreU16(p + 2, (uint16_t)(g & 0xFFFF));
    StoreU16(p + 4, (uint16_t)(b & 0xFFFF));
    StoreU16(p + 6, (uint16_t)(a & 0xFFFF));
}

void TiledImagePutRgba16(int32_t x, int32_t y, TiledImage *image, int32_t level, int32_t r,
                         int32_t g, int32_t b, int32_t a)
{
    if (unsigned char *p = BoundedAddress(image, x, y, level)) StoreRgba16(p, r, g, b, a);
}

float GetPixelGrayFloat(int32_t x, int32_t y, const TiledImage *image, int32_t level)
{
    if (!HasTiles(image)) return 0.0f;
    // The stored float comes back unscaled and may lie outside 0 to 1.
    return LoadF32(ClampedAddress(image, x, y, level));
}

void TiledImagePutFloatGray(int32_t x, int32_t y, TiledImage *image, int32_t level, float value)
{
    if (unsigned char *p = BoundedAddress(image, x, y, level)) StoreF32(p, value);
}

void TiledImageGetRgb16sFields(int32_t x, int32_t y, const TiledImage *image, int32_t level,
                               int32_t *outFirst, int32_t *outSecond, int32_t *outThird)
{
    if (!HasTiles(image)) {
        *outFirst = *outSecond = *outThird = 0;
        return;
    }
    // Each 16-bit field is cast to int16_t before widening, to restore its sign: the stored
    // pattern 0xFFFE reads as -2, not 65534.
    const unsigned char *p = ClampedAddress(image, x, y, level);
    *outFirst = (int16_t)LoadU16(p);
    *outSecond = (int16_t)LoadU16(p + 2);
    *outThird = (int16_t)LoadU16(p + 4);
}

void TiledImagePutRgb16s(int32_t x, int32_t y, TiledImage *image, int32_t level, int32_t first,
                         int32_t second, int32_t third)
{
    if (unsigned char *p = BoundedAddress(image, x, y, level)) {
        // Masking a negative value keeps its two's complement pattern, so -2 is stored as 0xFFFE
        // and TiledImageGetRgb16sFields reads -2 again. Values outside -32768 to 32767 do not
        // survive the round trip.
        StoreU16(p, (uint16_t)(first & 0xFFFF));
        StoreU16(p + 2, (uint16_t)(second & 0xFFFF));
        StoreU16(p + 4, (uint16_t)(third & 0xFFFF));
    }
}

void GetPixelRgbaFloat(int32_t x, int32_t y, const TiledImage *image, int32_t level, float *outR,
                       float *outG, float *outB, float *outA)
{
    if (!HasTiles(image)) {
        *outR = *outG = *outB = *outA = 0.0f;
        return;
    }
    // Four floats, 16 bytes per pixel, in the order R, G, B, A. They are loaded as they are,
    // without scaling or limiting.
    const unsigned char *p = ClampedAddress(image, x, y, level);
    *outR = LoadF32(p);
    *outG = LoadF32(p + 4);
    *outB = LoadF32(p + 8);
    *outA = LoadF32(p + 12);
}

void TiledImageGetRgbaFloatAlt(int32_t x, int32_t y, const TiledImage *image, int32_t level,
                               float *outR, float *outG, float *outB, float *outA)
{
    GetPixelRgbaFloat(x, y, image, level, outR, outG, outB, outA);
}

void TiledImagePutRgbaFloat(int32_t x, int32_t y, TiledImage *image, int32_t level, float r,
                            float g, float b, float a)
{
    // No channel is clamped, so values below 0 or above 1 are kept for later steps.
    if (unsigned char *p = BoundedAddress(image, x, y, level)) {
        StoreF32(p, r);
        StoreF32(p + 4, g);
        StoreF32(p + 8, b);
        StoreF32(p + 12, a);
    }
}

// Reads each pixel type at its own cell size. Single-channel types come back
// as (g, g, g, opaque) in their own units (float types as bit patterns).
void GetPixelChannels(int32_t x, int32_t y, const TiledImage *image, int32_t level, int32_t *out1,
                      int32_t *out2, int32_t *out3, int32_t *out4)
{
    // The image must not be null, since its type is read before any accessor tests for tiles. A
    // type code without a case leaves the switch and gives four zeros.
    switch (image->pixelType) {
    case PixelType::Rgba8: GetPixelRgba8(x, y, image, level, out1, out2, out3, out4); return;
    case PixelType::Rgba16: GetPixelRgba16(x, y, image, level, out1, out2, out3, out4); return;
    // The ints carry bit patterns, not rounded values: 1.0f arrives as 0x3F800000. Use BitsFloat
    // to get the number back; arithmetic on the ints themselves is meaningless.
    case PixelType::RgbaFloat: {
        float r, g, b, a;
        GetPixelRgbaFloat(x, y, image, level, &r, &g, &b, &a);
        *out1 = (int32_t)FloatBits(r);
        *out2 = (int32_t)FloatBits(g);
        *out3 = (int32_t)FloatBits(b);
        *out4 = (int32_t)FloatBits(a);
        return;
    }
    case PixelType::Rgb16s:
        TiledImageGetRgb16sFields(x, y, image, level, out1, out2, out3);
        *out4 = 0;
        return;
    // Opaque is set apart from the read, so a Gray8 image without tiles gives (0, 0, 0, 255) and
    // not four zeros.
    case PixelType::Gray8:
        *out1 = *out2 = *out3 = TiledImageGetGray8(x, y, image, level);
        *out4 = 255;
        return;
    // Both types share the 16-bit read but differ in what counts as opaque: 32768 is the white
    // level of Gray16, and 65535 is the top of the raw range.
    case PixelType::Gray16:
    case PixelType::Gray16Raw:
        *out1 = *out2 = *out3 = TiledImageGetGray16(x, y, image, level);
        *out4 = image->pixelType == PixelType::Gray16 ? 32768 : 65535;
        return;
    case PixelType::GrayFloat:
        *out1 = *out2 = *out3 = (int32_t)FloatBits(GetPixelGrayFloat(x, y, image, level));
        *out4 = (int32_t)FloatBits(1.0f);
        return;
    }
    *out1 = *out2 = *out3 = *out4 = 0;
}

// The first channel of the pixel, read at the pixel's own cell size: a byte
// for 8-bit types, a 32-bit word for float types, else a 16-bit value.
static int32_t TiledImageGetGray(int32_t x, int32_t y, const TiledImage *image, int32_t level)
{
    if (!HasTiles(image)) return 0;
    const unsigned char *p = ClampedAddress(image, x, y, level);
    switch (image->pixelType) {
    case PixelType::Gray8: return *p;
    // R is the top byte of the word. Shifting the loaded word finds it on any byte order, which
    // reading *p would not.
    case PixelType::Rgba8: return (int32_t)(LoadU32(p) >> 24);
    case PixelType::GrayFloat:
    case PixelType::RgbaFloat: return (int32_t)LoadU32(p);
    default: return LoadU16(p);
    }
}

void PutPixelInts(int32_t x, int32_t y, TiledImage *image, int32_t level, int32_t c1, int32_t c2,
                  int32_t c3, int32_t c4)
{
    // The counterpart of GetPixelChannels. The single-channel types store c1 and ignore c2 to c4.
    switch (image->pixelType) {
    case PixelType::Gray8: TiledImagePutGray8(x, y, image, level, c1); return;
    case PixelType::Rgba8: PutPixelRgba8(x, y, image, level, c1, c2, c3, c4); return;
    case PixelType::Rgba16: TiledImagePutRgba16(x, y, image, level, c1, c2, c3, c4); return;
    // c1 must be a float's bit pattern, as GetPixelChannels delivers it. Passing the plain integer
    // 1 would store a tiny denormal, not 1.0.
    case PixelType::GrayFloat:
        TiledImagePutFloatGray(x, y, image, level, BitsFloat((uint32_t)c1));
        return;
    case PixelType::RgbaFloat:
        TiledImagePutRgbaFloat(x, y, image, level, BitsFloat((uint32_t)c1), BitsFloat((uint32_t)c2),
                               BitsFloat((uint32_t)c3), BitsFloat((uint32_t)c4));
        return;
    default: TiledImagePutGray16(x, y, image, level, c1); return;
    }
}

void GetPixelFloat(int32_t x, int32_t y, const TiledImage *image, int32_t level, float outRgba[4])
{
    switch (image->pixelType) {
    case PixelType::Rgba8:
    case PixelType::Rgba16: {
        int32_t c[4];
        GetPixelChannels(x, y, image, level, &c[0], &c[1], &c[2], &c[3]);
        // scaleToUnit maps the white level to 1: 51 in Rgba8 gives about 0.2, and 16384 in Rgba16
        // gives 0.5. Rgba16 values above 32768 come out above 1.
        for (int i = 0; i < 4; i++) outRgba[i] = (float)c[i] * image->scaleToUnit;
        return;
    }
    case PixelType::RgbaFloat:
        GetPixelRgbaFloat(x, y, image, level, &outRgba[0], &outRgba[1], &outRgba[2], &outRgba[3]);
        return;
    case PixelType::GrayFloat: {
        float g = GetPixelGrayFloat(x, y, image, level);
        outRgba[0] = outRgba[1] = outRgba[2] = g;
        outRgba[3] = 1.0f;
        return;
    }
    default: {
        // Gray16 8192 gives 0.25, but Gray16Raw has a scale of 1 and gives 8192.0.
        float g = (float)TiledImageGetGray(x, y, image, level) * image->scaleToUnit;
        outRgba[0] = outRgba[1] = outRgba[2] = g;
        outRgba[3] = 1.0f;
        return;
    }
    }
}

void PutPixelFloat(int32_t x, int32_t y, TiledImage *image, int32_t level, const float rgba[4])
{
    switch (image->pixelType) {
    case PixelType::Rgba8:
    case PixelType::Rgba16: {
        float s = image->scaleFromUnit;
        // Truncates rather than rounds, so 0.5 in Rgba8 is 127.5 and is stored as 127. The store
        // then masks: 1.5 becomes 382 and wraps to 126, so callers must keep Rgba8 input within 0
        // to 1. NaN fails both comparisons in TruncToInt and is stored as 0.
        PutPixelInts(x, y, image, level, TruncToInt(rgba[0] * s), TruncToInt(rgba[1] * s),
                     TruncToInt(rgba[2] * s), TruncToInt(rgba[3] * s));
        return;
    }
    case PixelType::RgbaFloat:
        TiledImagePutRgbaFloat(x, y, image, level, rgba[0], rgba[1], rgba[2], rgba[3]);
        return;
    // Other types are left unchanged, and the caller gets no sign of it.
    default: return;
    }
}
