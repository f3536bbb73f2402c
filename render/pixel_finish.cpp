// pixel_finish.cpp: finishing of shaded pixels and the exchange of pixels with
// the host's interleaved tile buffers, the planar preview buffer and the
// export surface. Host values are 0..255 for 8-bit images, 0..32768 for
// 16-bit images and floats as they are for 32-bit images.
#include "render/pixel_finish.h"

#include <cstring>

#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "images/tiled_image.h"
#include "platform/filter_record.h"
#include "render/colour_ops.h"
#include "render/glue.h"
#include "render/render_layer.h"

// Takes shaded float colours through a fixed chain to the written pixels: PrepareFinishColour does
// what needs nothing from below, ResultBeforeMask adds glue and compositing, then come the mask
// blend and WriteOutputPixel. The FinishTarget from InitFinishTarget carries buffers and layout
// through all of it. A tile goes through FinishLayerPixels as a whole, or for host output first
// through FinishTileOnWorker and, once the host's buffers are there, through FinishTileFromValues.
// Packed colours are read in row order of the job without coordinates, so the target's job must be
// the rectangle they were packed for.
static float HostScale(int32_t depth)
{
    return depth == 8 ? 255.0f : depth == 16 ? 32768.0f : 1.0f;
}

void HostPixelLayout(const FilterRecord *host, int32_t *depth, int32_t *planes)
{
    *depth = host && (host->depth == 16 || host->depth == 32) ? host->depth : 8;
    *planes = host && host->planes > 0 ? host->planes : 1;
}

int32_t FinishOutputIsFloat(const FilterRecord *host, int32_t renderTarget,
                            const TiledImage *exportSurface)
{
    if (renderTarget == RenderTargetPreview) return 0;
    if (renderTarget == RenderTargetExport)
        return exportSurface && (exportSurface->pixelType == PixelType::GrayFloat ||
                                 exportSurface->pixelType == PixelType::RgbaFloat);
    int32_t depth, planes;
    HostPixelLayout(host, &depth, &planes);
    return depth == 32;
}

void InitFinishTarget(FinishTarget *t, const FilterRecord *host, int32_t renderTarget,
                      int32_t glueMode, const IntRect *job, PreviewBuffer *preview,
                      TiledImage *exportSurface)
{
    IntRect rect = *job; // job may point into t
    // The export's early return below relies on this: its host pointers stay null and its output
    // size 0.
    std::memset(t, 0, sizeof *t);
    t->renderTarget = renderTarget;
    t->glueMode = glueMode;
    t->job = rect;
    t->preview = preview;
    t->exportSurface = exportSurface;
    // Zero would name the first colour plane, so "no transparency" needs its own value after the
    // clearing.
    t->alphaPlane = -1;
    HostPixelLayout(host, &t->depth, &t->planes);
    t->floatOutput = FinishOutputIsFloat(host, renderTarget, exportSurface);
    if (!host) return;
    if (host->filterCase == kFilterCaseEditableTransparencyNoSelection ||
        host->filterCase == kFilterCaseEditableTransparencyWithSelection)
        if (host->inLayerPlanes >= 0 && host->inLayerPlanes < t->planes)
            t->alphaPlane = host->inLayerPlanes;
    if (renderTarget == RenderTargetExport)
        return; // exports make no host callback and read no host buffer
    t->inData = (const unsigned char *)host->inData;
    t->inRowBytes = host->inRowBytes;
    t->outData = (unsigned char *)host->outData;
    t->outRowBytes = host->outRowBytes;
    if (host->haveMask && host->maskData) {
        t->maskData = (const unsigned char *)host->maskData;
        t->maskRowBytes = host->maskRowBytes;
    }
    const BigDocumentData *big = host->bigDocumentData;
    // Hosts that use 32-bit coordinates give the output rectangle in the big-document record, and
    // the size must come from the same set.
    if (big && big->hostUses32BitCoordinates) {
        t->outWidth = big->outRect32.right - big->outRect32.left;
        t->outHeight = big->outRect32.bottom - big->outRect32.top;
    } else {
        t->outWidth = host->outRect.right - host->outRect.left;
        t->outHeight = host->outRect.bottom - host->outRect.top;
    }
}

static bool InsideJob(int32_t x, int32_t y, const FinishTarget *t)
{
    return x >= t->job.left && x < t->job.right && y >= t->job.top && y < t->job.bottom;
}

static float HostValue(const unsigned char *p, int32_t index, int32_t depth)
{
    if (depth == 8) return (float)p[index];
    if (depth == 16) {
        uint16_t v;
        // Copied bytewise, so the host's rows need no particular alignment.
        std::memcpy(&v, p + 2 * (int64_t)index, 2);
        return (float)v;
    }
    float f;
    std::memcpy(&f, p + 4 * (int64_t)index, 4);
    return f;
}

static void ReadHostPixel(int32_t x, int32_t y, float out[4], const FinishTarget *t)
{
    if (!t->inData) {
        out[0] = out[1] = out[2] = out[3] = 0.0f;
        return;
    }
    // Outside the job out is left untouched, so a caller must set it beforehand;
    // FinishPreparedPixel starts it at zero.
    if (!InsideJob(x, y, t)) return;
    int32_t bytes = t->depth / 8;
    const unsigned char *p = t->inData + (int64_t)(y - t->job.top) * t->inRowBytes +
                             (int64_t)(x - t->job.left) * t->planes * bytes;
    float scale = HostScale(t->depth);
    // One or two planes mean grey, which is repeated in all three channels so that glue and
    // compositing need no grey case.
    if (t->planes < 3) {
        out[0] = out[1] = out[2] = HostValue(p, 0, t->depth) / scale;
    } else {
        for (int c = 0; c < 3; c++) out[c] = HostValue(p, c, t->depth) / scale;
    }
    // Without a transparency plane the image counts as opaque.
    out[3] = t->alphaPlane >= 0 ? HostValue(p, t->alphaPlane, t->depth) / scale : 1.0f;
}

static void ReadUnderlyingPixel(int32_t x, int32_t y, float out[4], const FinishTarget *t)
{
    if (t->renderTarget == RenderTargetExport) {
        // For an export, glue and compositing work on what the surface already holds.
        if (t->exportSurface)
            GetPixelFloat(x, y, t->exportSurface, 0, out);
        else
            out[0] = out[1] = out[2] = out[3] = 0.0f;
        return;
    }
    ReadHostPixel(x, y, out, t);
}

float ReadMaskValue(int32_t x, int32_t y, const FinishTarget *t)
{
    // An export has no mask of its own: the host's buffers belong to another tile.
    if (t->renderTarget == RenderTargetExport || !t->maskData) return 1.0f;
    if (!InsideJob(x, y, t)) return 0.0f;
    return (float)t->maskData[(int64_t)(y - t->job.top) * t->maskRowBytes + (x - t->job.left)] /
           255.0f;
}

static inline __attribute__((always_inline)) void SpillColour(float c[4])
{
    int over = (c[0] > 1.0f) + (c[1] > 1.0f) + (c[2] > 1.0f);
    // With no channel over there is nothing to spread, and with all three over there is no channel
    // left to take it.
    if (over == 0 || over == 3) return;
    float excess = 0.0f;
    for (int i = 0; i < 3; i++)
        if (c[i] > 1.0f) excess += c[i] - 1.0f;
    float s = excess * 60.0f / 256.0f;
    // Two channels over: the third takes all of s. For (1.5, 1.5, 0) the excess is 1, s is 0.234,
    // and the result is (1.5, 1.5, 0.234).
    if (over == 2) {
        for (int i = 0; i < 3; i++)
            if (c[i] <= 1.0f) c[i] += s;
        return;
    }
    // One channel over: the other two share s, then pass on overflow once.
    static const int kFirst[3] = {1, 0, 0}, kSecond[3] = {2, 2, 1};
    // The hot channel keeps its value; the cut to 1 comes later, in ResultBeforeMask. For (3, 0.9,
    // 0.2) s is 0.469, the others become 1.134 and 0.434, and the 0.134 above 1 is passed on to
    // give 0.569.
    int hot = c[0] > 1.0f ? 0 : c[1] > 1.0f ? 1 : 2;
    int a = kFirst[hot], b = kSecond[hot];
    c[a] += s / 2.0f;
    c[b] += s / 2.0f;
    float aAfterShare = c[a];
    if (c[a] > 1.0f) c[b] += c[a] - 1.0f;
    // Starts from the value saved after sharing, so the overflow goes back at most once and does
    // not circulate.
    if (c[b] > 1.0f) c[a] = aAfterShare + (c[b] - 1.0f);
}

void SpillOverRange(float c[4])
{
    SpillColour(c);
}

static void CheckerboardColor(int32_t x, int32_t y, float out[4])
{
    // Squares of 8 by 8 pixels: (0, 0) and (8, 8) are white, (8, 0) is 0.8. Render-area
    // coordinates keep the pattern continuous across tiles.
    float g = ((x ^ y) & 8) == 0 ? 1.0f : 0.8f;
    out[0] = out[1] = out[2] = g;
    out[3] = 1.0f;
}

int32_t PrepareFinishColour(const float colour[4], int32_t floatOutput, int32_t planes,
                            int32_t glueMode, float out[4])
{
    bool floatOut = floatOutput != 0;
    float c[4] = {colour[0], colour[1], colour[2], colour[3]};
    // Lifts nearly full alpha to opaque before the clamp: from about 0.993 upward the result is 1,
    // which also spares the pixel the read of what lies underneath.
    if (!floatOut) c[3] *= 1.007f;
    if (c[3] < 0.0f) c[3] = 0.0f;
    if (c[3] > 1.0f) c[3] = 1.0f;
    // Negative channels go before the spill and the grey sum, where they would take light away
    // from the others.
    for (int i = 0; i < 3; i++)
        if (c[i] < 0.0f) c[i] = 0.0f;
    if (!floatOut) SpillColour(c);
    // The weights sum to 1, so a neutral colour keeps its value. It follows the spill, so spread
    // excess counts in the grey.
    if (planes < 3) c[0] = c[1] = c[2] = 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2];
    if (floatOut) { // no glue; over-range colour is kept up to 65535
        for (int i = 0; i < 3; i++) out[i] = c[i] > 65535.0f ? 65535.0f : c[i];
        out[3] = c[3];
        return 1;
    }
    // The colour goes out unglued and the 0 tells ResultBeforeMask to call ApplyGlue once the
    // pixel underneath can be read.
    if (GlueReadsUnderneath(glueMode)) {
        std::memcpy(out, c, sizeof c);
        return 0;
    }
    // This mode still needs the full glue function, but with an empty pixel underneath the worker
    // can run it.
    if (glueMode == kGlueStarbright) {
        static const float kNothing[4] = {0, 0, 0, 0};
        ApplyGlue(c, kNothing, out, glueMode);
    } else {
        ApplyGlueSourceOnly(c, out);
    }
    return 1;
}

// The finished colour before the selection mask. The pixel underneath is
// read into under (and haveUnder set) only where something uses it: the glue
// modes that mix with it and a half-transparent result over an image without
// transparency. Without mayReadUnder such a pixel is left: false.
static bool ResultBeforeMask(int32_t x, int32_t y, const float prepared[4], int32_t glued,
                             const FinishTarget *t, bool mayReadUnder, float under[4],
                             bool *haveUnder, float result[4])
{
    auto underneath = [&]() {
        // At most one read per pixel: glue, compositing and, through haveUnder, the mask blend
        // share the same values.
        if (*haveUnder) return true;
        if (!mayReadUnder) return false;
        ReadUnderlyingPixel(x, y, under, t);
        *haveUnder = true;
        return true;
    };
    if (glued) {
        std::memcpy(result, prepared, 4 * sizeof(float));
    } else {
        // On false the result is incomplete and must not be used; the worker then marks the pixel
        // as not ready.
        if (!underneath()) return false;
        ApplyGlue(prepared, under, result, t->glueMode);
    }
    if (!t->floatOutput) {
        // A host image without a transparency plane cannot store alpha, so the colour is mixed
        // with the image here. With such a plane the alpha is written instead.
        if (result[3] < 1.0f && t->renderTarget == RenderTargetHost && t->alphaPlane < 0) {
            if (!underneath()) return false;
            float below[4] = {under[0], under[1], under[2], under[3]};
            // CompositeOver leaves its outcome in the second argument, hence the copy back; the
            // local copy keeps under intact for the mask blend.
            CompositeOver(result, below);
            std::memcpy(result, below, sizeof below);
        }
        for (int i = 0; i < 3; i++)
            if (result[i] > 1.0f) result[i] = 1.0f;
    }
    if (t->renderTarget == RenderTargetPreview) {
        float check[4];
        CheckerboardColor(x, y, check);
        CompositeOver(result, check);
        std::memcpy(result, check, sizeof check);
    }
    return true;
}

static void FinishPreparedPixel(int32_t x, int32_t y, const float prepared[4], int32_t glued,
                                const FinishTarget *t)
{
    // The selection mask reads the pixel underneath too, where it is below 1.
    float under[4] = {0, 0, 0, 0}, result[4];
    bool haveUnder = false;
    // The return value can be ignored, since with reading allowed it is always true.
    ResultBeforeMask(x, y, prepared, glued, t, true, under, &haveUnder, result);
    float m = ReadMaskValue(x, y, t), final[4];
    if (m < 1.0f) {
        if (!haveUnder) ReadUnderlyingPixel(x, y, under, t);
        // The preview's result already lies on the checkerboard, so the masked part must fade to
        // the same pattern and not to the host's pixel.
        if (t->renderTarget == RenderTargetPreview) CheckerboardColor(x, y, under);
        // Alpha is blended like the colours. Mask 0.25 over 0.8 with a result of 0.4 gives 0.8 +
        // 0.25 * (0.4 - 0.8) = 0.7.
        for (int i = 0; i < 4; i++) final[i] = under[i] + m * (result[i] - under[i]);
    } else {
        std::memcpy(final, result, sizeof final);
    }
    WriteOutputPixel(x, y, final, t);
}

void FinishPixel(int32_t x, int32_t y, const float colour[4], const FinishTarget *t)
{
    float prepared[4];
    int32_t glued = PrepareFinishColour(colour, t->floatOutput, t->planes, t->glueMode, prepared);
    FinishPreparedPixel(x, y, prepared, glued, t);
}

static inline __attribute__((always_inline)) void PutHostValue(unsigned char *p, int32_t index,
                                                               int32_t depth, float v)
{
    if (depth == 8) {
        // Clamped before the cast, because converting an out-of-range float to an integer type is
        // undefined. The cast truncates: 0.5 * 255 = 127.5 is stored as 127.
        p[index] = (unsigned char)(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v);
    } else if (depth == 16) {
        uint16_t w = (uint16_t)(v < 0.0f ? 0.0f : v > 65535.0f ? 65535.0f : v);
        std::memcpy(p + 2 * (int64_t)index, &w, 2);
    } else {
        std::memcpy(p + 4 * (int64_t)index, &v, 4);
    }
}

// One pixel's values in the host's layout and depth at p.
static inline void PutHostPixel(unsigned char *p, const float c[4], const FinishTarget *t)
{
    float scale = HostScale(t->depth);
    if (t->planes < 3) { // grey: the green channel, as grey has it in all three
        PutHostValue(p, 0, t->depth, c[1] * scale);
    } else {
        for (int i = 0; i < 3; i++) PutHostValue(p, i, t->depth, c[i] * scale);
    }
    // Planes other than the colours and this one are left as the host had them, which
    // HostPixelWrittenWhole must take into account.
    if (t->alphaPlane >= 0) PutHostValue(p, t->alphaPlane, t->depth, c[3] * scale);
}

void WriteOutputPixel(int32_t x, int32_t y, const float c[4], const FinishTarget *t)
{
    if (t->renderTarget == RenderTargetExport) {
        if (t->exportSurface) PutPixelFloat(x, y, t->exportSurface, 0, c);
        return;
    }
    if (t->renderTarget == RenderTargetPreview) {
        PreviewBuffer *pb = t->preview;
        if (!pb || !pb->data || pb->width <= 0 || pb->height <= 0) return;
        int32_t px = x < 0 ? 0 : x >= pb->width ? pb->width - 1 : x;
        int32_t py = y < 0 ? 0 : y >= pb->height ? pb->height - 1 : y;
        // The buffer is planar: plane i starts i * planeSize bytes in, and a pixel has the same
        // offset in each plane.
        int64_t at = (int64_t)py * pb->width + px, stride = pb->planeSize;
        // Float images keep colour above 1, which the 8-bit preview cuts to 255.
        if (t->planes >= 3 && pb->planes >= 3) {
            for (int i = 0; i < 3; i++)
                PutHostValue(pb->data + i * stride + at, 0, 8, c[i] * 255.0f);
        } else {
            PutHostValue(pb->data + at, 0, 8, c[1] * 255.0f);
        }
        return;
    }
    if (!t->outData || !InsideJob(x, y, t)) return;
    int32_t lx = x - t->job.left, ly = y - t->job.top;
    // The host's output rectangle can be smaller than the job; pixels beyond it would land outside
    // the buffer's rows.
    if (lx >= t->outWidth || ly >= t->outHeight) return;
    PutHostPixel(
        t->outData + (int64_t)ly * t->outRowBytes + (int64_t)lx * t->planes * (t->depth / 8), c, t);
}

void FinishLayerPixels(const RenderLayer *layer, const FinishTarget *t)
{
    const float *packed = layer->finished;
    for (int32_t y = t->job.top; y < t->job.bottom; y++)
        for (int32_t x = t->job.left; x < t->job.right; x++) {
            if (packed) { // prepared by the worker for this depth, layout and glue
                // Advances by four floats per pixel whatever happens to the pixel, so colours and
                // coordinates stay in step.
                FinishPreparedPixel(x, y, packed, layer->finishedGlued, t);
                packed += 4;
                continue;
            }
            const PixelSample *cell = LayerCell(layer, x, y);
            if (cell) FinishPixel(x, y, cell->colour, t);
        }
}

// True when PutHostPixel writes every value of a pixel, so that a pixel's
// values made ahead can be copied whole over the host's.
static bool HostPixelWrittenWhole(const FinishTarget *t)
{
    int32_t colours = t->planes < 3 ? 1 : 3;
    // RGB with 3 planes passes, as does RGB with transparency as plane 3 of 4. A fifth plane
    // fails: the copy would overwrite it with bytes nobody set.
    if (t->alphaPlane < 0) return t->planes == colours;
    return t->planes == colours + 1 && t->alphaPlane == colours;
}

int32_t FinishTileOnWorker(const RenderLayer *layer, const FinishTarget *t, unsigned char *values,
                           unsigned char *ready)
{
    if (!layer->finished) return 0;
    int32_t width = t->job.right - t->job.left, height = t->job.bottom - t->job.top;
    if (t->renderTarget == RenderTargetExport) {
        // The surface is reached without the host, so the whole job is written here and the 2
        // tells the caller that nothing remains.
        FinishLayerPixels(layer, t);
        return 2;
    }
    if (t->renderTarget != RenderTargetHost || !HostPixelWrittenWhole(t)) return 0;
    // values must hold width * height * pixelBytes bytes and ready one byte per pixel. Both are
    // indexed over the full job, even if the host's rectangle later proves smaller.
    int32_t pixelBytes = t->planes * (t->depth / 8);
    const float *packed = layer->finished;
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++, packed += 4) {
            int64_t i = (int64_t)y * width + x;
            float under[4] = {0, 0, 0, 0}, result[4];
            bool haveUnder = false;
            // The selection mask is not looked at here; FinishTileFromValues tests it when the
            // tile has been delivered.
            ready[i] = ResultBeforeMask(x + t->job.left, y + t->job.top, packed,
                                        layer->finishedGlued, t, false, under, &haveUnder, result);
            // Bytes of pixels that are not ready stay unset, so ready must be checked before they
            // are used.
            if (ready[i]) PutHostPixel(values + i * pixelBytes, result, t);
        }
    return 1;
}

void FinishTileFromValues(const RenderLayer *layer, const FinishTarget *t,
                          const unsigned char *values, const unsigned char *ready)
{
    // Nothing is written without an output buffer, or outside the host's
    // output rectangle, and nothing else of a pixel's finishing shows.
    if (!t->outData || !layer->finished) return;
    int32_t width = t->job.right - t->job.left, height = t->job.bottom - t->job.top;
    // Clipping the loop here replaces the bounds test of WriteOutputPixel for the copied pixels.
    int32_t rows = height < t->outHeight ? height : t->outHeight;
    int32_t columns = width < t->outWidth ? width : t->outWidth;
    int32_t pixelBytes = t->planes * (t->depth / 8);
    for (int32_t y = 0; y < rows; y++) {
        unsigned char *row = t->outData + (int64_t)y * t->outRowBytes;
        // Steps by the job's width, not by the clipped column count, to match the worker's
        // indexing.
        int64_t first = (int64_t)y * width;
        for (int32_t x = 0; x < columns;) {
            int64_t i = first + x;
            // Pixels that need the one underneath, for glue, compositing or a mask below 1, take
            // the full path from the packed colour.
            if (!ready[i] ||
                (t->maskData && ReadMaskValue(x + t->job.left, y + t->job.top, t) < 1.0f)) {
                FinishPreparedPixel(x + t->job.left, y + t->job.top, layer->finished + 4 * i,
                                    layer->finishedGlued, t);
                x++;
                continue;
            }
            int32_t end = x + 1;
            // Without a mask a whole run of ready pixels goes in one copy. With a mask the run
            // stays at one pixel, as the next one's mask value has not been tested yet.
            if (!t->maskData)
                while (end < columns && ready[first + end]) end++;
            std::memcpy(row + (int64_t)x * pixelBytes, values + i * pixelBytes,
                        (size_t)(end - x) * pixelBytes);
            x = end;
        }
    }
}
