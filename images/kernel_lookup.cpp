// 5 x 5-tap interpolation of one pyramid level with the image's kernel
// tables, the blend of two levels by a fraction, and the bilinear read.
#include <atomic>
#include <cmath>
#include <cstring>

#include "images/filtered_lookup.h"
#include "images/kernel_blocks.h"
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

[[gnu::always_inline]] inline void LocateBlock(const TiledImage *image, int32_t level, int32_t gx,
                                               int32_t gy, BlockSource *block)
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
    block->base = nullptr;
    block->pitch = 0;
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

// Channel readers of the one-channel types, straight from tile memory or
// through the accessors.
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

template <typename Reader, typename T>
void ReadRow(const TiledImage *image, int32_t level, const BlockSource &block, int32_t r, T px[5])
{
    if (block.fast) {
        const unsigned char *row = block.base + r * block.pitch;
        for (int c = 0; c < 5; c++) Reader::Fast(row + c * image->bytesPerPixel, &px[c]);
    } else {
        for (int c = 0; c < 5; c++)
            Reader::Slow(image, block.cols[c], block.rows[r], level, &px[c]);
    }
}

// The one-channel 8-bit type: 11-bit weights, one 32-bit integer sum, times
// 2^-22.
void InterpGray8(const TiledImage *image, int32_t level, float x, float y, float *out)
{
    int32_t gx, gy, px, py;
    PixelAndPhase(x, &gx, &px);
    PixelAndPhase(y, &gy, &py);
    BlockSource block;
    LocateBlock(image, level, gx, gy, &block);
    const int32_t *w = image->kernels.weights11;
    int32_t total = 0;
    for (int r = 0; r < 5; r++) {
        int32_t pix[5];
        ReadRow<Gray8Reader, int32_t>(image, level, block, r, pix);
        int32_t row = 0;
        for (int c = 0; c < 5; c++) row += w[KernelIndex(4 - c, px)] * pix[c];
        total += w[KernelIndex(4 - r, py)] * row;
    }
    *out = (float)total * (1.0f / 4194304.0f);
}

// The one-channel 16-bit type: 15-bit weights; each row divided by 32768
// (truncating toward zero) before the second stage, times 2^-15; 64-bit
// sums, so that values up to 65535 cannot overflow.
void InterpGray16(const TiledImage *image, int32_t level, float x, float y, float *out)
{
    int32_t gx, gy, px, py;
    PixelAndPhase(x, &gx, &px);
    PixelAndPhase(y, &gy, &py);
    BlockSource block;
    LocateBlock(image, level, gx, gy, &block);
    const int32_t *w = image->kernels.weights15;
    int64_t total = 0;
    for (int r = 0; r < 5; r++) {
        int64_t pix[5];
        ReadRow<Gray16Reader, int64_t>(image, level, block, r, pix);
        int64_t row = 0;
        for (int c = 0; c < 5; c++) row += (int64_t)w[KernelIndex(4 - c, px)] * pix[c];
        total += (int64_t)w[KernelIndex(4 - r, py)] * (row / 32768);
    }
    *out = (float)total * (1.0f / 32768.0f);
}

// The block sums of the RGBA types, chosen once, at the first lookup (any
// thread: every thread chooses the same), or set by SetKernelLookupPath.
const BlockSums *ChooseFastestSums()
{
    if (const BlockSums *s = GetBlockSums(BlockSumPath::Avx2)) return s;
    if (const BlockSums *s = GetBlockSums(BlockSumPath::Sse41)) return s;
    return GetBlockSums(BlockSumPath::Scalar);
}

std::atomic<const BlockSums *> gBlockSums{nullptr};

inline const BlockSums *CurrentSums()
{
    const BlockSums *sums = gBlockSums.load(std::memory_order_relaxed);
    if (!sums) {
        sums = ChooseFastestSums();
        gBlockSums.store(sums, std::memory_order_relaxed);
    }
    return sums;
}

// The 25 pixels of a block that is not one piece of one tile, copied into
// a 5 x 5 block of BPP-byte pixels: the pixels the type's accessor would
// read (the Rgba8 reads follow the PixelWrapMode, the others clamp), so the
// block sums give the accessor path's result.
template <int BPP>
void GatherBlock(const TiledImage *image, int32_t level, const BlockSource &block,
                 unsigned char out[25 * BPP])
{
    int32_t cols[5], rows[5];
    for (int i = 0; i < 5; i++) {
        cols[i] = block.cols[i];
        rows[i] = block.rows[i];
        if (BPP == 4)
            WrapPixelIndices(image, level, &cols[i], &rows[i]);
        else
            ClampPixelIndices(image, level, &cols[i], &rows[i]);
    }
    for (int r = 0; r < 5; r++)
        for (int c = 0; c < 5; c++)
            std::memcpy(out + (r * 5 + c) * BPP, TilePixelAddress(image, cols[c], rows[r], level),
                        BPP);
}

// An RGBA type's 5 x 5 block sum at (x, y) of the level: from tile memory
// when the block lies in one tile, else from the gathered block.
template <int BPP, typename W, typename Sum>
void InterpolateRgba(const TiledImage *image, int32_t level, float x, float y, const W *weights,
                     Sum sum, float out[4])
{
    int32_t gx, gy, px, py;
    PixelAndPhase(x, &gx, &px);
    PixelAndPhase(y, &gy, &py);
    BlockSource block;
    LocateBlock(image, level, gx, gy, &block);
    if (block.fast) {
        sum(block.base, block.pitch, weights, px, py, out);
        return;
    }
    unsigned char gathered[25 * BPP];
    GatherBlock<BPP>(image, level, block, gathered);
    sum(gathered, 5 * BPP, weights, px, py, out);
}

void InterpRgba8(const TiledImage *im, int32_t l, float x, float y, float *o)
{
    InterpolateRgba<4>(im, l, x, y, im->kernels.weights11, CurrentSums()->rgba8, o);
}
void InterpRgba16(const TiledImage *im, int32_t l, float x, float y, float *o)
{
    InterpolateRgba<8>(im, l, x, y, im->kernels.weights15, CurrentSums()->rgba16, o);
}
void InterpolateFloat(const TiledImage *im, int32_t l, float x, float y, float *o)
{
    InterpolateRgba<16>(im, l, x, y, im->kernels.weightsFloat, CurrentSums()->rgbaFloat, o);
}

// Level n at (W_n u - 0.5, H_n v - 0.5), blended towards level n + 1 by the
// fraction. Levels beyond last - 1 read last - 1 blended towards the last
// level, except that the last level asked for with no fraction reads the last
// level itself (not the finer one above it).
template <int NCH, void (*interp)(const TiledImage *, int32_t, float, float, float *)>
void BlendLevels(const TiledImage *image, int32_t level, float fraction, float u, float v,
                 float out[NCH])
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

bool SetKernelLookupPath(KernelLookupPath path)
{
    const BlockSums *sums = path == KernelLookupPath::Fastest
                                ? ChooseFastestSums()
                                : GetBlockSums((BlockSumPath)(int32_t)path);
    if (!sums) return false;
    gBlockSums.store(sums, std::memory_order_relaxed);
    return true;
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
    BlendLevels<1, InterpGray8>(image, level, fraction, u, v, &out);
    return out;
}

static float SampleGray16Lod(const TiledImage *image, int32_t level, float fraction, float u,
                             float v)
{
    float out;
    BlendLevels<1, InterpGray16>(image, level, fraction, u, v, &out);
    return out;
}

static void SampleLevelsRgba8(const TiledImage *image, int32_t level, float fraction, float u,
                              float v, float *outR, float *outG, float *outB, float *outA)
{
    float c[4];
    BlendLevels<4, InterpRgba8>(image, level, fraction, u, v, c);
    Split4(c, outR, outG, outB, outA);
}

static void SampleRgba16Lod(const TiledImage *image, int32_t level, float fraction, float u,
                            float v, float *outR, float *outG, float *outB, float *outA)
{
    float c[4];
    BlendLevels<4, InterpRgba16>(image, level, fraction, u, v, c);
    Split4(c, outR, outG, outB, outA);
}

static void SampleRgbaFloatLod(const TiledImage *image, int32_t level, float fraction, float u,
                               float v, float *outR, float *outG, float *outB, float *outA)
{
    float c[4];
    BlendLevels<4, InterpolateFloat>(image, level, fraction, u, v, c);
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
    // The colour is scaled in a local and stored once, all four channels
    // together: a caller that reads them together (the sampler's tap sums)
    // then gets them straight from the store.
    float c[4];
    SampleTiledImage(image, level, fraction, u, v, &c[0], &c[1], &c[2], &c[3]);
    const float scale = image->scaleToUnit;
    for (int i = 0; i < 4; i++) outRgba[i] = c[i] * scale;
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
