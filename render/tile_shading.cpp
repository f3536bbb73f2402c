// tile_shading.cpp: the worker's second half of a tile job, after the
// mapping pass: trace the line overlays from the mapped grid, shade every
// pixel, draw the face outlines along the seams the shading found, composite
// the overlays in the overlay colour, put the result over the backdrop, and
// leave each pixel's colour in its grid cell for the finishing.
#include "render/tile_shading.h"

#include <cstring>

#include "render/colour_ops.h"
#include "render/job_setup.h"
#include "render/overlays.h"
#include "render/pixel_finish.h"
#include "render/pixel_shading.h"
#include "render/render_layer.h"

static float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

// Clears the overlay planes of every cell, the one-pixel margin included:
// the grid is reused from job to job, and the outline pass reads the margin.
void ClearTileOverlays(RenderLayer *layer)
{
    int64_t n = (int64_t)layer->gridWidth * layer->gridHeight;
    for (int64_t i = 0; i < n; i++) {
        PixelSample *c = layer->grid + i;
        c->outlineCoverage = c->graticuleCoverage = c->markCoverage = 0.0f;
    }
}

static void OverlayOver(const RenderLayer *layer, float alpha, float colour[4], bool opaque)
{
    float top[4] = {layer->overlayColour[0], layer->overlayColour[1], layer->overlayColour[2],
                    alpha};
    if (opaque)
        CompositeOverOpaque(top, colour);
    else
        CompositeOver(top, colour);
}

void ShadeTile(RenderLayer *layer, const IntRect *job)
{
    float sharpen = layer->sharpen;
    int32_t quality = layer->quality;
    float factor = (float)(layer->samplingFactor > 0 ? layer->samplingFactor : 1);
    bool graticule = layer->graticuleBands > 0;
    bool marks = layer->indicatrix || layer->discCaps;
    // Only the tracers below write the overlay planes and only this tile
    // reads them: without an overlay the grid is not walked to clear them.
    if (graticule || marks || layer->faceOutlines) ClearTileOverlays(layer);
    if (graticule || marks) {
        for (int32_t y = job->top; y <= job->bottom; y++)
            for (int32_t x = job->left; x <= job->right; x++) {
                if (graticule) TraceGraticuleCell(x, y, layer);
                if (marks) DrawMarkCell(y, x, layer, 0);
                if (layer->discCaps) DrawMarkCell(y, x, layer, 1);
            }
    }
    int32_t extra = layer->faceOutlines ? 1 : 0;
    // Without face outlines a colour is final as soon as it is shaded, and is
    // prepared for the finishing there, while its cell is still in the cache.
    float *prepared = extra ? nullptr : layer->finished;
    int32_t jobWidth = job->right - job->left;
    bool opaqueBackdrop = !layer->transparentResult;
    float back0[4] = {layer->backdropColour[0], layer->backdropColour[1], layer->backdropColour[2],
                      1.0f};
    ShadingRecord rec;
    for (int32_t y = job->top; y < job->bottom + extra; y++) {
        RefreshFaceSweepLists(layer, y, job);
        for (int32_t x = job->left; x < job->right + extra; x++) {
            float colour[4];
            ShadeOutputPixelRgba(colour, sharpen, x, y, layer, quality, &rec);
            if (layer->faceOutlines)
                DrawFaceOutlineCell(&rec, y, x, layer->specialKind == kSpecialFacesMap, layer,
                                    kPlaneOutline);
            PixelSample *cell = LayerCell(layer, x, y);
            if (!cell) continue;
            if (graticule)
                OverlayOver(layer, Clamp01(cell->graticuleCoverage) * 0.5f / factor, colour, true);
            if (marks) OverlayOver(layer, Clamp01(cell->markCoverage), colour, true);
            if (opaqueBackdrop) {
                float back[4] = {back0[0], back0[1], back0[2], back0[3]};
                CompositeOver(colour, back);
                std::memcpy(colour, back, sizeof back);
            }
            std::memcpy(cell->colour, colour, sizeof colour);
            if (prepared)
                layer->finishedGlued = PrepareFinishColour(
                    colour, layer->finishFloat, layer->finishPlanes, layer->finishGlueMode,
                    prepared + 4 * ((int64_t)(y - job->top) * jobWidth + (x - job->left)));
        }
    }
    if (layer->faceOutlines)
        for (int32_t y = job->top; y <= job->bottom; y++)
            for (int32_t x = job->left; x <= job->right; x++) {
                PixelSample *cell = LayerCell(layer, x, y);
                if (cell)
                    OverlayOver(layer, Clamp01(cell->outlineCoverage) / factor, cell->colour,
                                false);
            }
    if (layer->finished && !prepared) {
        float *out = layer->finished;
        for (int32_t y = job->top; y < job->bottom; y++)
            for (int32_t x = job->left; x < job->right; x++, out += 4)
                layer->finishedGlued =
                    PrepareFinishColour(LayerCell(layer, x, y)->colour, layer->finishFloat,
                                        layer->finishPlanes, layer->finishGlueMode, out);
    }
}
