// 5 x 5-tap interpolation of one pyramid level with the image's kernel
// tables, the blend of two levels by a fraction, and the bilinear read.
#include <atomic>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PANOREL_X86_VECTORS 1
#endif

#include "images/filtered_lookup.h"
#include "images/kernel_tables.h"
#include "images/tile_address.h"

namespace {

// Pixel and phase of a coordinate whose integers are pixel centres. The
// floor keeps the phase in 0..127 for points left of or above pixel 0.
void PixelAndPhase(float x, int32_t *g, int32_t *phase)
{
    float f = x + 0.5f;
    // Far outside the level: held at a distance that still clamps (or wraps)
    // like the true position and fits an int32. NaN reads pixel 0.
    if (f != f)
        f = 0.0f;
    else if (f < -1.0e8f)
        f = -1.0e8f;
    else if (f > 1.0e8f)
        f = 1.0e8f;
    float fl = std::floor(f);
    int32_t p = (int32_t)((f - fl) * 128.0f);
    *g = (int32_t)fl;
    *phase = p > kKernelPhases - 1 ? kKernelPhases - 1 : p;
}

int32_t ModPositive(int32_t a, int32_t m)
{
    int32_t r = a % m;
    return r < 0 ? r + m : r;
}

// The 25 pixel positions of the block: on the fast path one tile address and
// a row pitch, else explicit column and row indices for the accessors.
struct BlockSource {
    bool fast;
    const unsigned char *base;
    int64_t pitch;
    int32_t cols[5];
    int32_t rows[5];
};

void LocateBlock(const TiledImage *image, int32_t level, int32_t gx, int32_t gy, BlockSource *block)
{
    int32_t maxX = image->levelMaxX[level], maxY = image->levelMaxY[level];
    bool nearBorder = gx < 2 || gx > maxX - 2 || gy < 2 || gy > maxY - 2;
    bool crossing =
        ((gx - 2) & kTileMask) > kTileSide - 5 || ((gy - 2) & kTileMask) > kTileSide - 5;
    if (!nearBorder && !crossing) {
        const TileDescriptor &tile =
            image->tiles[image->firstTile[level] +
                         ((gy - 2) >> kTileShift) * image->tilesAcross[level] +
                         ((gx - 2) >> kTileShift)];
        block->fast = true;
        block->pitch = (int64_t)tile.width * image->bytesPerPixel;
        block->base = tile.pixels + ((gy - 2) & kTileMask) * block->pitch +
                      (int64_t)((gx - 2) & kTileMask) * image->bytesPerPixel;
        return;
    }
    block->fast = false;
    int32_t w = image->levelWidth[level], h = image->levelHeight[level];
    bool wrapCols = nearBorder && image->pixelWrapMode != PixelWrapClamp;
    bool wrapRows = nearBorder && image->pixelWrapMode == PixelWrapBoth;
    int32_t cx = wrapCols ? ModPositive(gx, w) : gx;
    int32_t cy = wrapRows ? ModPositive(gy, h) : gy;
    for (int32_t i = 0; i < 5; i++) {
        int32_t c = cx - 2 + i, r = cy - 2 + i;
        if (wrapCols) c = c < 0 ? c + w : (c > w - 1 ? c - w : c);
        if (wrapRows) r = r < 0 ? r + h : (r > h - 1 ? r - h : r);
        block->cols[i] = c;
        block->rows[i] = r;
    }
}

// Channel readers of the block, straight from tile memory or through the
// accessors.
struct Rgba8Reader {
    static void Fast(const unsigned char *p, int32_t out[4])
    {
        uint32_t w = LoadU32(p);
        out[0] = (int32_t)(w >> 24);
        out[1] = (int32_t)((w >> 16) & 255);
        out[2] = (int32_t)((w >> 8) & 255);
        out[3] = (int32_t)(w & 255);
    }
    static void Slow(const TiledImage *im, int32_t x, int32_t y, int32_t l, int32_t out[4])
    {
        TiledImageGetRgba8Wrapped(x, y, im, l, &out[0], &out[1], &out[2], &out[3]);
    }
};

struct Rgba16Reader {
    static void Fast(const unsigned char *p, int64_t out[4])
    {
        for (int i = 0; i < 4; i++) out[i] = LoadU16(p + 2 * i);
    }
    static void Slow(const TiledImage *im, int32_t x, int32_t y, int32_t l, int64_t out[4])
    {
        int32_t c[4];
        GetPixelRgba16(x, y, im, l, &c[0], &c[1], &c[2], &c[3]);
        for (int i = 0; i < 4; i++) out[i] = c[i];
    }
};

struct Gray16Reader {
    static void Fast(const unsigned char *p, int64_t out[1]) { out[0] = LoadU16(p); }
    static void Slow(const TiledImage *im, int32_t x, int32_t y, int32_t l, int64_t out[1])
    {
        out[0] = TiledImageGetGray16(x, y, im, l);
    }
};

struct Gray8Reader {
    static void Fast(const unsigned char *p, int32_t out[1]) { out[0] = *p; }
    static void Slow(const TiledImage *im, int32_t x, int32_t y, int32_t l, int32_t out[1])
    {
        out[0] = TiledImageGetGray8(x, y, im, l);
    }
};

struct RgbaFloatReader {
    static void Fast(const unsigned char *p, float out[4])
    {
        for (int i = 0; i < 4; i++) out[i] = LoadF32(p + 4 * i);
    }
    static void Slow(const TiledImage *im, int32_t x, int32_t y, int32_t l, float out[4])
    {
        TiledImageGetRgbaFloatAlt(x, y, im, l, &out[0], &out[1], &out[2], &out[3]);
    }
};

template <typename Reader, typename T, int NCH>
void ReadRow(const TiledImage *image, int32_t level, const BlockSource &block, int32_t r,
             T px[5][NCH])
{
    if (block.fast) {
        const unsigned char *row = block.base + r * block.pitch;
        for (int c = 0; c < 5; c++) Reader::Fast(row + c * image->bytesPerPixel, px[c]);
    } else {
        for (int c = 0; c < 5; c++) Reader::Slow(image, block.cols[c], block.rows[r], level, px[c]);
    }
}

// The Rgba8 block straight from tile memory, with the same integer sums as
// the general path. Two channels share one 64-bit word, 32 bits apart
// (alpha and green low, blue and red high): the arithmetic is exact modulo
// 2^64, and as each channel's true sum lies within +-2^31 (see below) the low
// lane is the low 32 bits taken as signed and the high lane what remains.
inline void SplitLanes(uint64_t v, int32_t *low, int32_t *high)
{
    int32_t l = (int32_t)(uint32_t)v;
    *low = l;
    *high = (int32_t)((v - (uint64_t)(int64_t)l) >> 32);
}

void InterpolateRgba8Fast(const BlockSource &block, const int32_t *w, int32_t px, int32_t py,
                          float out[4])
{
    uint64_t cw[5], rw[5];
    for (int t = 0; t < 5; t++) {
        cw[t] = (uint64_t)(int64_t)w[KernelIndex(4 - t, px)];
        rw[t] = (uint64_t)(int64_t)w[KernelIndex(4 - t, py)];
    }
    uint64_t agTotal = 0, brTotal = 0;
    for (int r = 0; r < 5; r++) {
        const unsigned char *q = block.base + r * block.pitch;
        uint64_t ag = 0, br = 0;
        for (int c = 0; c < 5; c++) {
            uint32_t word = LoadU32(q + 4 * c);
            uint64_t alphaGreen = (uint64_t)(word & 255) | ((uint64_t)((word >> 16) & 255) << 32);
            uint64_t blueRed = (uint64_t)((word >> 8) & 255) | ((uint64_t)(word >> 24) << 32);
            ag += cw[c] * alphaGreen;
            br += cw[c] * blueRed;
        }
        agTotal += rw[r] * ag;
        brTotal += rw[r] * br;
    }
    int32_t a, g, b, red;
    SplitLanes(agTotal, &a, &g);
    SplitLanes(brTotal, &b, &red);
    const float scale = 1.0f / 4194304.0f;
    out[0] = (float)red * scale;
    out[1] = (float)g * scale;
    out[2] = (float)b * scale;
    out[3] = (float)a * scale;
}

#if PANOREL_X86_VECTORS
// The same sums with SSE4.1: a pixel's four bytes widened to four 32-bit
// lanes (alpha, blue, green, red in memory order), multiplied by its column
// weight and added, then each row by its row weight. 32-bit lanes wrap the
// same way the scalar sums would and the true sums fit them, so the result
// is the scalar one bit for bit.
__attribute__((target("sse4.1"))) void InterpolateRgba8Sse41(const BlockSource &block,
                                                             const int32_t *w, int32_t px,
                                                             int32_t py, float out[4])
{
    // Column weights in pairs (0, 1), (2, 3), (4, none), as 16-bit lanes
    // repeated for the four channels.
    int32_t c[5];
    for (int t = 0; t < 5; t++) c[t] = w[KernelIndex(4 - t, px)];
    const __m128i w01 =
        _mm_set1_epi32((int32_t)((uint32_t)(uint16_t)c[0] | ((uint32_t)c[1] << 16)));
    const __m128i w23 =
        _mm_set1_epi32((int32_t)((uint32_t)(uint16_t)c[2] | ((uint32_t)c[3] << 16)));
    const __m128i w4 = _mm_set1_epi32((int32_t)(uint32_t)(uint16_t)c[4]);
    __m128i total = _mm_setzero_si128();
    for (int r = 0; r < 5; r++) {
        const unsigned char *q = block.base + r * block.pitch;
        __m128i p01 = _mm_loadl_epi64((const __m128i *)q);       // pixels 0 and 1
        __m128i p23 = _mm_loadl_epi64((const __m128i *)(q + 8)); // pixels 2 and 3
        __m128i p4 = _mm_cvtsi32_si128((int)LoadU32(q + 16));
        // a0 a1 b0 b1 g0 g1 r0 r1 as 16-bit lanes
        __m128i i01 = _mm_cvtepu8_epi16(_mm_unpacklo_epi8(p01, _mm_srli_si128(p01, 4)));
        __m128i i23 = _mm_cvtepu8_epi16(_mm_unpacklo_epi8(p23, _mm_srli_si128(p23, 4)));
        __m128i i4 = _mm_cvtepu8_epi16(_mm_unpacklo_epi8(p4, _mm_setzero_si128()));
        __m128i row =
            _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(i01, w01), _mm_madd_epi16(i23, w23)),
                          _mm_madd_epi16(i4, w4));
        total =
            _mm_add_epi32(total, _mm_mullo_epi32(row, _mm_set1_epi32(w[KernelIndex(4 - r, py)])));
    }
    __m128 f = _mm_mul_ps(_mm_cvtepi32_ps(total), _mm_set1_ps(1.0f / 4194304.0f));
    float lanes[4];
    _mm_storeu_ps(lanes, f);
    out[0] = lanes[3];
    out[1] = lanes[2];
    out[2] = lanes[1];
    out[3] = lanes[0];
}
#endif

using Rgba8BlockFn = void (*)(const BlockSource &, const int32_t *, int32_t, int32_t, float *);

// Chosen once, at the first lookup (any thread: every thread chooses the same).
Rgba8BlockFn ChooseRgba8Block(bool vectors)
{
#if PANOREL_X86_VECTORS
    if (vectors && __builtin_cpu_supports("sse4.1")) return InterpolateRgba8Sse41;
#endif
    (void)vectors;
    return InterpolateRgba8Fast;
}

std::atomic<Rgba8BlockFn> gRgba8Block{nullptr};

inline void InterpolateRgba8Block(const BlockSource &block, const int32_t *w, int32_t px,
                                  int32_t py, float out[4])
{
    Rgba8BlockFn fn = gRgba8Block.load(std::memory_order_relaxed);
    if (!fn) {
        fn = ChooseRgba8Block(true);
        gRgba8Block.store(fn, std::memory_order_relaxed);
    }
    fn(block, w, px, py, out);
}

// 8-bit types: 11-bit weights, one 32-bit integer sum, times 2^-22.
template <typename Reader, int NCH>
void Interpolate8(const TiledImage *image, int32_t level, float x, float y, float out[NCH])
{
    int32_t gx, gy, px, py;
    PixelAndPhase(x, &gx, &px);
    PixelAndPhase(y, &gy, &py);
    BlockSource block;
    LocateBlock(image, level, gx, gy, &block);
    const int32_t *w = image->kernels.weights11;
    if constexpr (NCH == 4) {
        if (block.fast) {
            InterpolateRgba8Block(block, w, px, py, out);
            return;
        }
    }
    int32_t total[NCH] = {};
    for (int r = 0; r < 5; r++) {
        int32_t pix[5][NCH];
        ReadRow<Reader, int32_t, NCH>(image, level, block, r, pix);
        int32_t rw = w[KernelIndex(4 - r, py)];
        for (int ch = 0; ch < NCH; ch++) {
            int32_t row = 0;
            for (int c = 0; c < 5; c++) row += w[KernelIndex(4 - c, px)] * pix[c][ch];
            total[ch] += rw * row;
        }
    }
    for (int ch = 0; ch < NCH; ch++) out[ch] = (float)total[ch] * (1.0f / 4194304.0f);
}

// 16-bit types: 15-bit weights; each row divided by 32768 (truncating toward
// zero) before the second stage, times 2^-15. 64-bit sums, so that values up
// to 65535 cannot overflow.
template <typename Reader, int NCH>
void Interpolate16(const TiledImage *image, int32_t level, float x, float y, float out[NCH])
{
    int32_t gx, gy, px, py;
    PixelAndPhase(x, &gx, &px);
    PixelAndPhase(y, &gy, &py);
    BlockSource block;
    LocateBlock(image, level, gx, gy, &block);
    const int32_t *w = image->kernels.weights15;
    int64_t total[NCH] = {};
    if (block.fast) {
        // Straight from tile memory: NCH unsigned 16-bit values per pixel.
        int64_t cw[5];
        for (int c = 0; c < 5; c++) cw[c] = w[KernelIndex(4 - c, px)];
        for (int r = 0; r < 5; r++) {
            const unsigned char *q = block.base + r * block.pitch;
            int64_t row[NCH] = {};
            for (int c = 0; c < 5; c++)
                for (int ch = 0; ch < NCH; ch++) row[ch] += cw[c] * LoadU16(q + 2 * (c * NCH + ch));
            int64_t rw = w[KernelIndex(4 - r, py)];
            for (int ch = 0; ch < NCH; ch++) total[ch] += rw * (row[ch] / 32768);
        }
        for (int ch = 0; ch < NCH; ch++) out[ch] = (float)total[ch] * (1.0f / 32768.0f);
        return;
    }
    for (int r = 0; r < 5; r++) {
        int64_t pix[5][NCH];
        ReadRow<Reader, int64_t, NCH>(image, level, block, r, pix);
        int64_t rw = w[KernelIndex(4 - r, py)];
        for (int ch = 0; ch < NCH; ch++) {
            int64_t row = 0;
            for (int c = 0; c < 5; c++) row += (int64_t)w[KernelIndex(4 - c, px)] * pix[c][ch];
            total[ch] += rw * (row / 32768);
        }
    }
    for (int ch = 0; ch < NCH; ch++) out[ch] = (float)total[ch] * (1.0f / 32768.0f);
}

void InterpolateFloat(const TiledImage *image, int32_t level, float x, float y, float out[4])
{
    int32_t gx, gy, px, py;
    PixelAndPhase(x, &gx, &px);
    PixelAndPhase(y, &gy, &py);
    BlockSource block;
    LocateBlock(image, level, gx, gy, &block);
    const float *w = image->kernels.weightsFloat;
    float total[4] = {};
    if (block.fast) {
        // Straight from tile memory, in the same order of operations.
        float cw[5];
        for (int c = 0; c < 5; c++) cw[c] = w[KernelIndex(4 - c, px)];
        for (int r = 0; r < 5; r++) {
            const unsigned char *q = block.base + r * block.pitch;
            float row[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int c = 0; c < 5; c++)
                for (int ch = 0; ch < 4; ch++) row[ch] += cw[c] * LoadF32(q + 16 * c + 4 * ch);
            float rw = w[KernelIndex(4 - r, py)];
            for (int ch = 0; ch < 4; ch++) total[ch] += rw * row[ch];
        }
        for (int ch = 0; ch < 4; ch++) out[ch] = total[ch];
        return;
    }
    for (int r = 0; r < 5; r++) {
        float pix[5][4];
        ReadRow<RgbaFloatReader, float, 4>(image, level, block, r, pix);
        float rw = w[KernelIndex(4 - r, py)];
        for (int ch = 0; ch < 4; ch++) {
            float row = 0.0f;
            for (int c = 0; c < 5; c++) row += w[KernelIndex(4 - c, px)] * pix[c][ch];
            total[ch] += rw * row;
        }
    }
    for (int ch = 0; ch < 4; ch++) out[ch] = total[ch];
}

using Interpolator = void (*)(const TiledImage *, int32_t, float, float, float *);

void InterpRgba8(const TiledImage *im, int32_t l, float x, float y, float *o)
{
    Interpolate8<Rgba8Reader, 4>(im, l, x, y, o);
}
void InterpGray8(const TiledImage *im, int32_t l, float x, float y, float *o)
{
    Interpolate8<Gray8Reader, 1>(im, l, x, y, o);
}
void InterpRgba16(const TiledImage *im, int32_t l, float x, float y, float *o)
{
    Interpolate16<Rgba16Reader, 4>(im, l, x, y, o);
}
void InterpGray16(const TiledImage *im, int32_t l, float x, float y, float *o)
{
    Interpolate16<Gray16Reader, 1>(im, l, x, y, o);
}

// Level n at (W_n u - 0.5, H_n v - 0.5), blended towards level n + 1 by the
// fraction. Levels beyond last - 1 read last - 1 blended towards the last
// level, except that the last level asked for with no fraction reads the last
// level itself (not the finer one above it).
template <int NCH>
void BlendLevels(Interpolator interp, const TiledImage *image, int32_t level, float fraction,
                 float u, float v, float out[NCH])
{
    int32_t last = image->lastLevel;
    if (last == 0 || (level >= last && fraction == 0.0f)) {
        interp(image, last, (float)image->lookupWidth[last] * u - 0.5f,
               (float)image->lookupHeight[last] * v - 0.5f, out);
        return;
    }
    int32_t n = level < 0 ? 0 : (level > last - 1 ? last - 1 : level);
    interp(image, n, (float)image->lookupWidth[n] * u - 0.5f,
           (float)image->lookupHeight[n] * v - 0.5f, out);
    if (fraction != 0.0f) {
        float c1[NCH];
        interp(image, n + 1, (float)image->lookupWidth[n + 1] * u - 0.5f,
               (float)image->lookupHeight[n + 1] * v - 0.5f, c1);
        for (int ch = 0; ch < NCH; ch++) out[ch] = out[ch] + fraction * (c1[ch] - out[ch]);
    }
}

void Split4(const float c[4], float *r, float *g, float *b, float *a)
{
    *r = c[0];
    *g = c[1];
    *b = c[2];
    *a = c[3];
}

} // namespace

void SetKernelLookupVectors(bool on)
{
    gRgba8Block.store(ChooseRgba8Block(on), std::memory_order_relaxed);
}

float InterpolateGray8(const TiledImage *image, int32_t level, float x, float y)
{
    float out;
    InterpGray8(image, level, x, y, &out);
    return out;
}

float LanczosSampleGray16(const TiledImage *image, int32_t level, float x, float y)
{
    float out;
    InterpGray16(image, level, x, y, &out);
    return out;
}

void LanczosSampleRgba8(const TiledImage *image, int32_t level, float x, float y, float *outR,
                        float *outG, float *outB, float *outA)
{
    float c[4];
    InterpRgba8(image, level, x, y, c);
    Split4(c, outR, outG, outB, outA);
}

void LanczosSampleRgba16(const TiledImage *image, int32_t level, float x, float y, float *outR,
                         float *outG, float *outB, float *outA)
{
    float c[4];
    InterpRgba16(image, level, x, y, c);
    Split4(c, outR, outG, outB, outA);
}

void LanczosSampleRgbaFloat(const TiledImage *image, int32_t level, float x, float y, float *outR,
                            float *outG, float *outB, float *outA)
{
    float c[4];
    InterpolateFloat(image, level, x, y, c);
    Split4(c, outR, outG, outB, outA);
}

static float SampleGray8Lod(const TiledImage *image, int32_t level, float fraction, float u,
                            float v)
{
    float out;
    BlendLevels<1>(InterpGray8, image, level, fraction, u, v, &out);
    return out;
}

static float SampleGray16Lod(const TiledImage *image, int32_t level, float fraction, float u,
                             float v)
{
    float out;
    BlendLevels<1>(InterpGray16, image, level, fraction, u, v, &out);
    return out;
}

static void SampleLevelsRgba8(const TiledImage *image, int32_t level, float fraction, float u,
                              float v, float *outR, float *outG, float *outB, float *outA)
{
    float c[4];
    BlendLevels<4>(InterpRgba8, image, level, fraction, u, v, c);
    Split4(c, outR, outG, outB, outA);
}

static void SampleRgba16Lod(const TiledImage *image, int32_t level, float fraction, float u,
                            float v, float *outR, float *outG, float *outB, float *outA)
{
    float c[4];
    BlendLevels<4>(InterpRgba16, image, level, fraction, u, v, c);
    Split4(c, outR, outG, outB, outA);
}

static void SampleRgbaFloatLod(const TiledImage *image, int32_t level, float fraction, float u,
                               float v, float *outR, float *outG, float *outB, float *outA)
{
    float c[4];
    BlendLevels<4>(InterpolateFloat, image, level, fraction, u, v, c);
    Split4(c, outR, outG, outB, outA);
}

static void SampleTiledImage(const TiledImage *image, int32_t level, float fraction, float u,
                             float v, float *outR, float *outG, float *outB, float *outA)
{
    switch (image->pixelType) {
    case PixelType::Gray8:
        *outR = *outG = *outB = SampleGray8Lod(image, level, fraction, u, v);
        *outA = 255.0f;
        return;
    case PixelType::Gray16:
        *outR = *outG = *outB = SampleGray16Lod(image, level, fraction, u, v);
        *outA = 32768.0f;
        return;
    case PixelType::Rgba8:
        SampleLevelsRgba8(image, level, fraction, u, v, outR, outG, outB, outA);
        return;
    case PixelType::Rgba16:
        SampleRgba16Lod(image, level, fraction, u, v, outR, outG, outB, outA);
        return;
    case PixelType::RgbaFloat:
        SampleRgbaFloatLod(image, level, fraction, u, v, outR, outG, outB, outA);
        return;
    default: *outR = *outG = *outB = *outA = 0.0f; return;
    }
}

void SampleTiledImageNormalised(const TiledImage *image, int32_t level, float fraction, float u,
                                float v, float outRgba[4])
{
    if (!image->tiles) {
        outRgba[0] = outRgba[1] = outRgba[2] = outRgba[3] = 0.0f;
        return;
    }
    SampleTiledImage(image, level, fraction, u, v, &outRgba[0], &outRgba[1], &outRgba[2],
                     &outRgba[3]);
    for (int i = 0; i < 4; i++) outRgba[i] *= image->scaleToUnit;
}

void SampleTiledImageAtPixel(const TiledImage *image, int32_t level, float fraction, float x,
                             float y, float outRgba[4])
{
    SampleTiledImageNormalised(image, level, fraction, (x + 0.5f) * image->recipWidth[level],
                               (y + 0.5f) * image->recipHeight[level], outRgba);
}

void SampleBilinearFloat(float u, float v, const TiledImage *image, int32_t level, float outRgba[4])
{
    float w = (float)image->lookupWidth[level], h = (float)image->lookupHeight[level];
    float du = 1.0f / w, dv = 1.0f / h;
    float cu[4] = {u, u + du, u, u + du};
    float cv[4] = {v, v, v + dv, v + dv};
    float corner[4][4];
    float fx = 0.0f, fy = 0.0f;
    for (int i = 0; i < 4; i++) {
        float dummy = 0.0f;
        ApplyUvEdgeMode(&cu[i], &cv[i], &dummy, image->uvEdgeMode, image);
        float px = w * cu[i] - 0.5f, py = h * cv[i] - 0.5f;
        int32_t col = TruncToInt(px), row = TruncToInt(py);
        if (i == 0) {
            fx = px - (float)col;
            fy = py - (float)row;
        }
        GetPixelFloat(col, row, image, level, corner[i]);
    }
    for (int ch = 0; ch < 4; ch++) {
        float top = corner[0][ch] + fx * (corner[1][ch] - corner[0][ch]);
        float bottom = corner[2][ch] + fx * (corner[3][ch] - corner[2][ch]);
        outRgba[ch] = top + fy * (bottom - top);
    }
}
