// Pyramid level filters, and the level-by-level build of a whole pyramid.
//
// Integer filter: destination pixel (x, y) of level L + 1 takes the 6 x 6
// block of level L at columns 2x - 2 .. 2x + 3 and rows 2y - 2 .. 2y + 3 with
// weights a_i x a_j / 16, a = (1, 16, 64, 64, 16, 1), the four corner taps
// (1/16 each) left out; the 32 integer weights sum to 1640, and every type
// divides the exact sum by 1640, so that a level keeps the brightness of the
// one below (integer types truncate).
//
// The weights are separable apart from the corners, so each source row is
// filtered horizontally once (H = p0 + p5 + 16 (p1 + p4) + 64 (p2 + p3)) and
// six such rows are combined vertically: 16 x sum = sum_j a_j H_j minus the
// four corner pixels. This gives exactly the direct 32-tap sum.
#include "images/mip_pyramid.h"

#include <cstdlib>
#include <vector>

#include "images/filtered_lookup.h"
#include "images/tile_address.h"

namespace {

// Column and row rules of the integer filter's taps: the wrap-aware read for
// Rgba8, clamped reads for every other type.
struct TapRules {
    bool wrapColumns;
    bool wrapRows;
};

TapRules RulesFor(const TiledImage *image)
{
    TapRules rules = {false, false};
    if (image->pixelType == PixelType::Rgba8) {
        rules.wrapColumns =
            image->pixelWrapMode == PixelWrapX || image->pixelWrapMode == PixelWrapBoth;
        rules.wrapRows = image->pixelWrapMode == PixelWrapBoth;
    }
    return rules;
}

int32_t MapIndex(int32_t v, int32_t extent, bool wrap)
{
    return wrap ? WrapIndexOnce(v, extent) : ClampIndex(v, extent - 1);
}

template <typename T, int NCH>
void DecodePixel(PixelType type, const unsigned char *p, T *out)
{
    switch (type) {
    case PixelType::Rgba8: {
        uint32_t w = LoadU32(p);
        out[0] = (T)(w >> 24);
        out[1] = (T)((w >> 16) & 255);
        out[2] = (T)((w >> 8) & 255);
        out[3] = (T)(w & 255);
        return;
    }
    case PixelType::Rgba16:
        for (int c = 0; c < 4; c++) out[c] = (T)LoadU16(p + 2 * c);
        return;
    case PixelType::Gray8: out[0] = (T)*p; return;
    case PixelType::Gray16:
    case PixelType::Gray16Raw: out[0] = (T)LoadU16(p); return;
    case PixelType::GrayFloat: out[0] = (T)LoadF32(p); return;
    case PixelType::RgbaFloat:
        for (int c = 0; c < 4; c++) out[c] = (T)LoadF32(p + 4 * c);
        return;
    default:
        for (int c = 0; c < NCH; c++) out[c] = 0;
        return;
    }
}

// Calls visit(i, pixel address) for columns c0 .. c0 + count - 1 of one
// source row (already mapped), applying the column rule outside the level.
template <typename Visit>
void ForRowPixels(const TiledImage *image, int32_t level, int32_t row, int32_t c0, int32_t count,
                  bool wrapColumns, Visit visit)
{
    int32_t w = image->levelWidth[level];
    int32_t bpp = image->bytesPerPixel;
    int32_t i = 0;
    // Left of the level.
    for (; i < count && c0 + i < 0; i++)
        visit(i, TilePixelAddress(image, MapIndex(c0 + i, w, wrapColumns), row, level));
    // Inside: straight along each tile's row.
    while (i < count && c0 + i < w) {
        int32_t c = c0 + i;
        const unsigned char *p = TilePixelAddress(image, c, row, level);
        int32_t run = kTileSide - (c & kTileMask);
        if (run > w - c) run = w - c;
        if (run > count - i) run = count - i;
        for (int32_t k = 0; k < run; k++) visit(i + k, p + k * bpp);
        i += run;
    }
    // Right of the level.
    for (; i < count; i++)
        visit(i, TilePixelAddress(image, MapIndex(c0 + i, w, wrapColumns), row, level));
}

template <typename T, int NCH, PixelType TYPE>
void FetchRow(const TiledImage *image, int32_t level, int32_t row, int32_t c0, int32_t count,
              bool wrapColumns, T *out)
{
    ForRowPixels(
        image, level, row, c0, count, wrapColumns,
        [out](int32_t i, const unsigned char *p) { DecodePixel<T, NCH>(TYPE, p, out + i * NCH); });
}

// Rgba8 with all four channels in one 64-bit word. A source row is spread to
// 16-bit lanes (A, B, G, R from the low end), where the horizontal sums fit
// (at most 255 x 162); the vertical sums (at most 255 x 1640 x 16) use two
// words of 32-bit lanes, (A, G) and (B, R). Every lane sum is non-negative at
// every step, so no lane borrows from or carries into its neighbour, and the
// results equal the general path's.
inline uint64_t SpreadRgba8(uint32_t word)
{
    uint64_t x = word;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    return (x | (x << 8)) & 0x00FF00FF00FF00FFull;
}

constexpr uint64_t kLow32Lanes = 0x0000FFFF0000FFFFull;

inline uint32_t LevelByte(uint64_t lanes, int shift)
{
    uint32_t v = (uint32_t)(lanes >> shift) / 26240u;
    return v > 255u ? 255u : v;
}

void BuildLevelRgba8Packed(TiledImage *image, int32_t level, IntRect rect)
{
    TapRules rules = RulesFor(image);
    int32_t srcH = image->levelHeight[level];
    int32_t width = rect.right - rect.left;
    int32_t c0 = 2 * rect.left - 2;
    int32_t count = 2 * width + 4;
    std::vector<uint64_t> row((size_t)count);
    // Per ring row (source row modulo 6) and column: H and E in 32-bit lanes,
    // (A, G) then (B, R).
    std::vector<uint64_t> ring((size_t)6 * width * 4);
    int32_t firstRow = 2 * rect.top - 2;
    int32_t nextRow = firstRow;
    for (int32_t y = rect.top; y < rect.bottom; y++) {
        for (; nextRow <= 2 * y + 3; nextRow++) {
            int32_t r = MapIndex(nextRow, srcH, rules.wrapRows);
            uint64_t *rowData = row.data();
            ForRowPixels(image, level, r, c0, count, rules.wrapColumns,
                         [rowData](int32_t i, const unsigned char *p) {
                             rowData[i] = SpreadRgba8(LoadU32(p));
                         });
            uint64_t *out = ring.data() + (size_t)((nextRow - firstRow) % 6) * width * 4;
            for (int32_t x = 0; x < width; x++) {
                const uint64_t *q = rowData + 2 * x;
                uint64_t e = q[0] + q[5];
                uint64_t h = e + ((q[1] + q[4]) << 4) + ((q[2] + q[3]) << 6);
                out[4 * x] = h & kLow32Lanes;
                out[4 * x + 1] = (h >> 16) & kLow32Lanes;
                out[4 * x + 2] = e & kLow32Lanes;
                out[4 * x + 3] = (e >> 16) & kLow32Lanes;
            }
        }
        int32_t base = 2 * y - 2 - firstRow;
        const uint64_t *h[6];
        for (int k = 0; k < 6; k++) h[k] = ring.data() + (size_t)((base + k) % 6) * width * 4;
        int32_t x = rect.left;
        while (x < rect.right) {
            unsigned char *out = TilePixelAddress(image, x, y, level + 1);
            int32_t run = kTileSide - (x & kTileMask);
            if (run > rect.right - x) run = rect.right - x;
            for (int32_t k = 0; k < run; k++) {
                size_t i = (size_t)(x - rect.left + k) * 4;
                uint64_t s[2];
                for (int half = 0; half < 2; half++) {
                    size_t j = i + half;
                    s[half] = (h[0][j] + h[5][j]) + ((h[1][j] + h[4][j]) << 4) +
                              ((h[2][j] + h[3][j]) << 6) - h[0][j + 2] - h[5][j + 2];
                }
                uint32_t a = LevelByte(s[0], 0), g = LevelByte(s[0], 32);
                uint32_t b = LevelByte(s[1], 0), red = LevelByte(s[1], 32);
                StoreU32(out + 4 * k, (red << 24) | (g << 16) | (b << 8) | a);
            }
            x += run;
        }
    }
}

template <typename T, int NCH, PixelType TYPE>
void StorePixel(unsigned char *p, const T *s);

// Integer sums S are 16 x the weighted sum; S / 26240 = (sum / 1640) truncated.
template <>
void StorePixel<int32_t, 4, PixelType::Rgba16>(unsigned char *p, const int32_t *s)
{
    for (int k = 0; k < 4; k++) {
        int32_t v = s[k] / 26240;
        StoreU16(p + 2 * k, (uint16_t)(v > 32768 ? 32768 : v));
    }
}
template <>
void StorePixel<int32_t, 1, PixelType::Gray8>(unsigned char *p, const int32_t *s)
{
    int32_t v = s[0] / 26240;
    *p = (unsigned char)(v > 255 ? 255 : v);
}
template <>
void StorePixel<int32_t, 1, PixelType::Gray16>(unsigned char *p, const int32_t *s)
{
    int32_t v = s[0] / 26240;
    StoreU16(p, (uint16_t)(v < 0 ? 0 : (v > 32768 ? 32768 : v)));
}
// Raw 16-bit values have no white point: capped at the largest 16-bit value.
template <>
void StorePixel<int32_t, 1, PixelType::Gray16Raw>(unsigned char *p, const int32_t *s)
{
    int32_t v = s[0] / 26240;
    StoreU16(p, (uint16_t)(v > 65535 ? 65535 : v));
}
float ClampFloatLevel(float v)
{
    return v < 0.0f ? 0.0f : (v > 65535.0f ? 65535.0f : v);
}
template <>
void StorePixel<float, 1, PixelType::GrayFloat>(unsigned char *p, const float *s)
{
    StoreF32(p, ClampFloatLevel(s[0] * (1.0f / 16.0f) * (1.0f / 1640.0f)));
}
template <>
void StorePixel<float, 4, PixelType::RgbaFloat>(unsigned char *p, const float *s)
{
    for (int k = 0; k < 4; k++)
        StoreF32(p + 4 * k, ClampFloatLevel(s[k] * (1.0f / 16.0f) * (1.0f / 1640.0f)));
}

template <typename T, int NCH, PixelType TYPE>
void BuildLevelSeparable(TiledImage *image, int32_t level, IntRect rect)
{
    TapRules rules = RulesFor(image);
    int32_t srcW = image->levelWidth[level], srcH = image->levelHeight[level];
    (void)srcW;
    int32_t width = rect.right - rect.left;
    int32_t c0 = 2 * rect.left - 2;
    int32_t count = 2 * width + 4;
    std::vector<T> rowBuffer((size_t)count * NCH);
    // Six horizontally filtered rows and their corner pairs, indexed by source
    // row modulo 6.
    std::vector<T> hRows((size_t)6 * width * NCH), eRows((size_t)6 * width * NCH);
    int32_t firstRow = 2 * rect.top - 2;
    int32_t nextRow = firstRow; // next source row to filter
    int32_t bpp = image->bytesPerPixel;
    for (int32_t y = rect.top; y < rect.bottom; y++) {
        int32_t needLast = 2 * y + 3;
        for (; nextRow <= needLast; nextRow++) {
            int32_t row = MapIndex(nextRow, srcH, rules.wrapRows);
            FetchRow<T, NCH, TYPE>(image, level, row, c0, count, rules.wrapColumns,
                                   rowBuffer.data());
            int32_t ring = (nextRow - firstRow) % 6;
            T *h = hRows.data() + (size_t)ring * width * NCH;
            T *e = eRows.data() + (size_t)ring * width * NCH;
            const T *p = rowBuffer.data();
            for (int32_t x = 0; x < width; x++) {
                const T *q = p + 2 * x * NCH;
                for (int ch = 0; ch < NCH; ch++) {
                    T p0 = q[ch], p1 = q[NCH + ch], p2 = q[2 * NCH + ch];
                    T p3 = q[3 * NCH + ch], p4 = q[4 * NCH + ch], p5 = q[5 * NCH + ch];
                    h[x * NCH + ch] = (p0 + p5) + (T)16 * (p1 + p4) + (T)64 * (p2 + p3);
                    e[x * NCH + ch] = p0 + p5;
                }
            }
        }
        int32_t base = 2 * y - 2 - firstRow;
        const T *h[6];
        for (int k = 0; k < 6; k++) h[k] = hRows.data() + (size_t)((base + k) % 6) * width * NCH;
        const T *eTop = eRows.data() + (size_t)(base % 6) * width * NCH;
        const T *eBottom = eRows.data() + (size_t)((base + 5) % 6) * width * NCH;
        int32_t x = rect.left;
        while (x < rect.right) {
            unsigned char *out = TilePixelAddress(image, x, y, level + 1);
            int32_t run = kTileSide - (x & kTileMask);
            if (run > rect.right - x) run = rect.right - x;
            for (int32_t k = 0; k < run; k++) {
                int32_t i = (x - rect.left + k) * NCH;
                T s[NCH];
                for (int ch = 0; ch < NCH; ch++) {
                    s[ch] = (h[0][i + ch] + h[5][i + ch]) + (T)16 * (h[1][i + ch] + h[4][i + ch]) +
                            (T)64 * (h[2][i + ch] + h[3][i + ch]) - eTop[i + ch] - eBottom[i + ch];
                }
                StorePixel<T, NCH, TYPE>(out + (int64_t)k * bpp, s);
            }
            x += run;
        }
    }
}

// Rgb16s: a 2 x 2 box; first and second values halved, the third quartered.
void BuildLevelRgb16s(TiledImage *image, int32_t level, IntRect rect)
{
    for (int32_t y = rect.top; y < rect.bottom; y++) {
        for (int32_t x = rect.left; x < rect.right; x++) {
            int32_t sum[3] = {0, 0, 0};
            for (int32_t k = 0; k < 4; k++) {
                int32_t v[3];
                TiledImageGetRgb16sFields(2 * x + (k & 1), 2 * y + (k >> 1), image, level, &v[0],
                                          &v[1], &v[2]);
                for (int c = 0; c < 3; c++) sum[c] += v[c];
            }
            int32_t out[3] = {sum[0] / 2, sum[1] / 2, sum[2] / 4};
            for (int c = 0; c < 3; c++)
                out[c] = out[c] < -32767 ? -32767 : (out[c] > 32767 ? 32767 : out[c]);
            TiledImagePutRgb16s(x, y, image, level + 1, out[0], out[1], out[2]);
        }
    }
}

// The 32 weights of the level filter, row by row; the corners are 0.
const float kLevelWeights[6][6] = {
    {0, 1, 4, 4, 1, 0},       {1, 16, 64, 64, 16, 1}, {4, 64, 256, 256, 64, 4},
    {4, 64, 256, 256, 64, 4}, {1, 16, 64, 64, 16, 1}, {0, 1, 4, 4, 1, 0},
};

bool ClampLevelRect(const TiledImage *image, int32_t level, IntRect *rect)
{
    if (!image || !image->tiles || level < 0 || level + 1 > image->lastLevel) return false;
    if (rect->left < 0) rect->left = 0;
    if (rect->top < 0) rect->top = 0;
    if (rect->right > image->levelWidth[level + 1]) rect->right = image->levelWidth[level + 1];
    if (rect->bottom > image->levelHeight[level + 1]) rect->bottom = image->levelHeight[level + 1];
    return rect->right > rect->left && rect->bottom > rect->top;
}

} // namespace

void BuildMipLevel(TiledImage *image, int32_t level, IntRect rect)
{
    if (!ClampLevelRect(image, level, &rect)) return;
    switch (image->pixelType) {
    case PixelType::Rgba8: BuildLevelRgba8Packed(image, level, rect); return;
    case PixelType::Rgba16:
        BuildLevelSeparable<int32_t, 4, PixelType::Rgba16>(image, level, rect);
        return;
    case PixelType::Gray8:
        BuildLevelSeparable<int32_t, 1, PixelType::Gray8>(image, level, rect);
        return;
    case PixelType::Gray16:
        BuildLevelSeparable<int32_t, 1, PixelType::Gray16>(image, level, rect);
        return;
    case PixelType::Gray16Raw:
        BuildLevelSeparable<int32_t, 1, PixelType::Gray16Raw>(image, level, rect);
        return;
    case PixelType::GrayFloat:
        BuildLevelSeparable<float, 1, PixelType::GrayFloat>(image, level, rect);
        return;
    case PixelType::RgbaFloat:
        BuildLevelSeparable<float, 4, PixelType::RgbaFloat>(image, level, rect);
        return;
    case PixelType::Rgb16s: BuildLevelRgb16s(image, level, rect); return;
    }
}

namespace {

// One pixel of the level as GetPixelFloat gives it, for a pixel known to lie
// inside the level (so that no clamping or wrapping applies).
template <PixelType TYPE>
inline void ReadInside(const TiledImage *image, int32_t x, int32_t y, int32_t level, float out[4])
{
    const unsigned char *p = TilePixelAddress(image, x, y, level);
    float s = image->scaleToUnit;
    if constexpr (TYPE == PixelType::Rgba8) {
        uint32_t w = LoadU32(p);
        out[0] = (float)(int32_t)(w >> 24) * s;
        out[1] = (float)(int32_t)((w >> 16) & 255) * s;
        out[2] = (float)(int32_t)((w >> 8) & 255) * s;
        out[3] = (float)(int32_t)(w & 255) * s;
    } else if constexpr (TYPE == PixelType::Rgba16) {
        for (int c = 0; c < 4; c++) out[c] = (float)(int32_t)LoadU16(p + 2 * c) * s;
    } else if constexpr (TYPE == PixelType::RgbaFloat) {
        for (int c = 0; c < 4; c++) out[c] = LoadF32(p + 4 * c);
    } else {
        GetPixelFloat(x, y, image, level, out);
    }
}

// Positions of the six taps along one axis of destination pixel d: the two
// bilinear corners' pixel indices and the fraction, exactly as the bilinear
// read computes them. False when a corner lies outside [0, 1] (or at v = 1),
// where the edge mode would move it.
bool TapAxis(int32_t d, float destExtent, float srcExtent, bool isV, int32_t i0[6], int32_t i1[6],
             float frac[6])
{
    float step = 1.0f / srcExtent;
    for (int32_t k = 0; k < 6; k++) {
        float a = ((float)d + 0.5f + ((float)k - 2.5f) / 2.0f) / destExtent;
        float b = a + step;
        if (a < 0.0f || b < 0.0f || a > 1.0f || b > 1.0f || (isV && (a >= 1.0f || b >= 1.0f)))
            return false;
        float pa = srcExtent * a - 0.5f, pb = srcExtent * b - 0.5f;
        i0[k] = TruncToInt(pa);
        i1[k] = TruncToInt(pb);
        frac[k] = pa - (float)i0[k];
    }
    return true;
}

void FinishFloatLevelPixel(TiledImage *image, int32_t level, int32_t x, int32_t y,
                           const float sum[4])
{
    float out[4];
    for (int c = 0; c < 3; c++) out[c] = ClampFloatLevel(sum[c] * (1.0f / 1640.0f));
    float a = sum[3] * (1.0f / 1640.0f);
    out[3] = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
    PutPixelFloat(x, y, image, level + 1, out);
}

// The float filter: 32 bilinear taps through the image's UvEdgeMode. Where
// every corner of every tap lies inside the level the corners are read
// straight from the tiles, with the same arithmetic as SampleBilinearFloat.
template <PixelType TYPE>
void BuildFloatLevelRect(TiledImage *image, int32_t level, IntRect rect)
{
    float w = (float)image->levelWidth[level + 1], h = (float)image->levelHeight[level + 1];
    float sw = (float)image->lookupWidth[level], sh = (float)image->lookupHeight[level];
    for (int32_t y = rect.top; y < rect.bottom; y++) {
        int32_t r0[6], r1[6];
        float fy[6];
        bool rowsInside = TapAxis(y, h, sh, true, r0, r1, fy);
        for (int32_t x = rect.left; x < rect.right; x++) {
            int32_t c0[6], c1[6];
            float fx[6];
            float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            if (rowsInside && TapAxis(x, w, sw, false, c0, c1, fx)) {
                for (int32_t j = 0; j < 6; j++) {
                    for (int32_t i = 0; i < 6; i++) {
                        if (kLevelWeights[j][i] == 0.0f) continue;
                        float p00[4], p10[4], p01[4], p11[4];
                        ReadInside<TYPE>(image, c0[i], r0[j], level, p00);
                        ReadInside<TYPE>(image, c1[i], r0[j], level, p10);
                        ReadInside<TYPE>(image, c0[i], r1[j], level, p01);
                        ReadInside<TYPE>(image, c1[i], r1[j], level, p11);
                        for (int c = 0; c < 4; c++) {
                            float top = p00[c] + fx[i] * (p10[c] - p00[c]);
                            float bottom = p01[c] + fx[i] * (p11[c] - p01[c]);
                            sum[c] += kLevelWeights[j][i] * (top + fy[j] * (bottom - top));
                        }
                    }
                }
            } else {
                for (int32_t j = 0; j < 6; j++) {
                    float v = ((float)y + 0.5f + ((float)j - 2.5f) / 2.0f) / h;
                    for (int32_t i = 0; i < 6; i++) {
                        if (kLevelWeights[j][i] == 0.0f) continue;
                        float u = ((float)x + 0.5f + ((float)i - 2.5f) / 2.0f) / w;
                        float tap[4];
                        SampleBilinearFloat(u, v, image, level, tap);
                        for (int c = 0; c < 4; c++) sum[c] += kLevelWeights[j][i] * tap[c];
                    }
                }
            }
            FinishFloatLevelPixel(image, level, x, y, sum);
        }
    }
}

} // namespace

void BuildMipLevelFloat(TiledImage *image, int32_t level, IntRect rect)
{
    if (!ClampLevelRect(image, level, &rect)) return;
    switch (image->pixelType) {
    case PixelType::Rgba8: BuildFloatLevelRect<PixelType::Rgba8>(image, level, rect); return;
    case PixelType::Rgba16: BuildFloatLevelRect<PixelType::Rgba16>(image, level, rect); return;
    case PixelType::RgbaFloat:
        BuildFloatLevelRect<PixelType::RgbaFloat>(image, level, rect);
        return;
    default:
        BuildFloatLevelRect<PixelType::Gray8>(image, level, rect); // through GetPixelFloat
        return;
    }
}

namespace {
MipLevelRunner gLevelRunner = nullptr; // host's thread only
}

void SetMipLevelRunner(MipLevelRunner runner)
{
    gLevelRunner = runner;
}

static void BuildMipLevelHere(TiledImage *image, int32_t level)
{
    IntRect whole{0, 0, image->levelHeight[level + 1], image->levelWidth[level + 1]};
    if (image->floatLevelBuild)
        BuildMipLevelFloat(image, level, whole);
    else
        BuildMipLevel(image, level, whole);
}

static void BuildMipLevelsFrom(TiledImage *image, int32_t n)
{
    if (!image || !image->tiles) return;
    for (int32_t level = n < 0 ? 0 : n; level < image->lastLevel; level++) {
        if (gLevelRunner)
            gLevelRunner(image, level);
        else
            BuildMipLevelHere(image, level);
    }
}

void BuildImagePyramid(TiledImage *image)
{
    BuildMipLevelsFrom(image, 0);
}
