// pixel_finish.h: turns the shaded colours of a finished tile into the values
// that are written: alpha boost, clamping, spreading of over-range colour,
// grey conversion, glue with the pixel underneath, the preview's
// checkerboard, the selection mask, and the host's depth. Host's thread only,
// but for PrepareFinishColour, SpillOverRange and FinishTileOnWorker, which
// workers run too.
#pragma once

#include <cstdint>

#include "base/int_rect.h"

struct FilterRecord;
struct PreviewBuffer;
struct TiledImage;
struct RenderLayer;

// Where one tile's finished pixels go and what lies underneath them.
struct FinishTarget {
    int32_t renderTarget; // 0 host, 1 preview buffer, 2 export surface
    int32_t glueMode;
    IntRect job; // the job rectangle, render-area pixels
    // Host buffers of the tile (targets 0 and 1), addressed from the job's top-left.
    const unsigned char *inData;
    int64_t inRowBytes;
    unsigned char *outData;
    int64_t outRowBytes;
    const unsigned char *maskData; // null: no mask (the mask is 1)
    int64_t maskRowBytes;
    int32_t outWidth, outHeight; // size of the host's output rectangle
    int32_t planes;              // values per pixel in the host buffers
    int32_t depth;               // 8, 16 or 32 bits per value
    int32_t floatOutput;         // values are floats, kept above 1 (FinishOutputIsFloat)
    int32_t alphaPlane;          // transparency plane index, -1 without editable transparency
    PreviewBuffer *preview;      // target 1
    TiledImage *exportSurface;   // target 2
};

// Fills the target from the host's record after advance-state delivered the
// tile: buffers, planes, depth and editable transparency.
void InitFinishTarget(FinishTarget *t, const FilterRecord *host, int32_t renderTarget,
                      int32_t glueMode, const IntRect *job, PreviewBuffer *preview,
                      TiledImage *exportSurface);

// Depth (8, 16 or 32) and values per pixel of the host's image.
void HostPixelLayout(const FilterRecord *host, int32_t *depth, int32_t *planes);
// 1 when the finished values are floats (no alpha boost, spill, glue or clamp
// to 1): a 32-bit host image, an export into a float surface; never the
// 8-bit preview.
int32_t FinishOutputIsFloat(const FilterRecord *host, int32_t renderTarget,
                            const TiledImage *exportSurface);

// Every pixel of the target's job from the layer: its packed colours when
// the worker prepared them, else each cell's colour through FinishPixel.
void FinishLayerPixels(const RenderLayer *layer, const FinishTarget *t);
// The finishing of a tile job that its worker can do, from the layer's
// prepared colours, with nothing of the host's tile: for the export surface
// all of it (FinishLayerPixels; returns 2); for the host's image, when each
// pixel's values are written whole, every pixel whose finishing reads
// nothing underneath gets its values in the host's layout and depth in
// values (job width x values a pixel per row) and ready[i] = 1, the others
// ready[i] = 0 (returns 1); else nothing (0: the preview, no prepared
// colours). t's host buffers are not read. On the job's worker.
int32_t FinishTileOnWorker(const RenderLayer *layer, const FinishTarget *t, unsigned char *values,
                           unsigned char *ready);
// After advance-state delivered the tile, on the host's thread: what
// FinishLayerPixels writes, taking the worker's values where they are ready
// and the selection mask is full, and finishing the other pixels here.
void FinishTileFromValues(const RenderLayer *layer, const FinishTarget *t,
                          const unsigned char *values, const unsigned char *ready);
// One pixel (render-area coordinates): prepared, glued with the pixel
// underneath, masked and written.
void FinishPixel(int32_t x, int32_t y, const float colour[4], const FinishTarget *t);
// FinishPixel in two halves. The first reads nothing of the host, so the
// workers can run it: alpha boost, clamping, spill, grey, and the glue of
// the modes that ignore the pixel underneath; it returns 1 when the glue is
// done. The second, on the host's thread, does the rest.
int32_t PrepareFinishColour(const float colour[4], int32_t floatOutput, int32_t planes,
                            int32_t glueMode, float out[4]);
// The selection mask at (x, y) in 0..1: 1 without a mask or for an export,
// 0 outside the job.
float ReadMaskValue(int32_t x, int32_t y, const FinishTarget *t);
// When one or two of red, green and blue pass 1, 60/256 of the excess is
// spread over the channels below 1, in place.
void SpillOverRange(float colour[4]);
// Writes a finished colour (host units) to the export surface, the preview
// buffer (clamped into it; grey from green) or the host's output buffer at
// its depth (points outside the job are dropped).
void WriteOutputPixel(int32_t x, int32_t y, const float colour[4], const FinishTarget *t);
