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

// What the shading of one tile's rows reads from the layer, taken once.
struct TileShading {
    float sharpen;
    int32_t quality;
    float factor; // the preview's sampling factor, at least 1
    bool graticule, marks;
    int32_t extra;   // 1: the outlines need the row and column after the tile
    float *prepared; // the packed finishing, filled as each pixel is shaded
    int32_t jobWidth;
    bool opaqueBackdrop;
    float back[4];
    ShadingRecord rec;
};

static void BeginTileShading(RenderLayer *layer, const IntRect *job, TileShading *t)
{
    t->sharpen = layer->sharpen;
    t->quality = layer->quality;
    t->factor = (float)(layer->samplingFactor > 0 ? layer->samplingFactor : 1);
    t->graticule = layer->graticuleBands > 0;
    t->marks = layer->indicatrix || layer->discCaps;
    t->extra = layer->faceOutlines ? 1 : 0;
    // Without face outlines a colour is final as soon as it is shaded, and is
    // prepared for the finishing there, while its cell is still in the cache.
    t->prepared = t->extra ? nullptr : layer->finished;
    t->jobWidth = job->right - job->left;
    t->opaqueBackdrop = !layer->transparentResult;
    for (int c = 0; c < 3; c++) t->back[c] = layer->backdropColour[c];
    t->back[3] = 1.0f;
}

// Shades pixel row y of the tile (and its overlays and backdrop) into the
// cells and the packed finishing.
static void ShadeTileRow(RenderLayer *layer, const IntRect *job, int32_t y, TileShading *t)
{
    RefreshFaceSweepLists(layer, y, job);
    for (int32_t x = job->left; x < job->right + t->extra; x++) {
        float colour[4];
        ShadeOutputPixelRgba(colour, t->sharpen, x, y, layer, t->quality, &t->rec);
        if (layer->faceOutlines)
            DrawFaceOutlineCell(&t->rec, y, x, layer->specialKind == kSpecialFacesMap, layer,
                                kPlaneOutline);
        PixelSample *cell = LayerCell(layer, x, y);
        if (!cell) continue;
        if (t->graticule)
            OverlayOver(layer, Clamp01(cell->graticuleCoverage) * 0.5f / t->factor, colour, true);
        if (t->marks) OverlayOver(layer, Clamp01(cell->markCoverage), colour, true);
        if (t->opaqueBackdrop) {
            float back[4] = {t->back[0], t->back[1], t->back[2], t->back[3]};
            CompositeOver(colour, back);
            std::memcpy(colour, back, sizeof back);
        }
        std::memcpy(cell->colour, colour, sizeof colour);
        if (t->prepared)
            layer->finishedGlued = PrepareFinishColour(
                colour, layer->finishFloat, layer->finishPlanes, layer->finishGlueMode,
                t->prepared + 4 * ((int64_t)(y - job->top) * t->jobWidth + (x - job->left)));
    }
}

// The outlines over the shaded tile and the finishing they held back.
static void EndTileShading(RenderLayer *layer, const IntRect *job, const TileShading *t)
{
    if (layer->faceOutlines)
        for (int32_t y = job->top; y <= job->bottom; y++)
            for (int32_t x = job->left; x <= job->right; x++) {
                PixelSample *cell = LayerCell(layer, x, y);
                if (cell)
                    OverlayOver(layer, Clamp01(cell->outlineCoverage) / t->factor, cell->colour,
                                false);
            }
    if (layer->finished && !t->prepared) {
        float *out = layer->finished;
        for (int32_t y = job->top; y < job->bottom; y++)
            for (int32_t x = job->left; x < job->right; x++, out += 4)
                layer->finishedGlued =
                    PrepareFinishColour(LayerCell(layer, x, y)->colour, layer->finishFloat,
                                        layer->finishPlanes, layer->finishGlueMode, out);
    }
}

void ShadeTile(RenderLayer *layer, const IntRect *job)
{
    TileShading t;
    BeginTileShading(layer, job, &t);
    // Only the tracers below write the overlay planes and only this tile
    // reads them: without an overlay the grid is not walked to clear them.
    if (t.graticule || t.marks || layer->faceOutlines) ClearTileOverlays(layer);
    if (t.graticule || t.marks) {
        for (int32_t y = job->top; y <= job->bottom; y++)
            for (int32_t x = job->left; x <= job->right; x++) {
                if (t.graticule) TraceGraticuleCell(x, y, layer);
                if (t.marks) DrawMarkCell(y, x, layer, 0);
                if (layer->discCaps) DrawMarkCell(y, x, layer, 1);
            }
    }
    for (int32_t y = job->top; y < job->bottom + t.extra; y++) ShadeTileRow(layer, job, y, &t);
    EndTileShading(layer, job, &t);
}

bool TileShadesRowByRow(const RenderLayer *layer)
{
    return !layer->centreMayHideAFace && layer->specialKind == kSpecialNone &&
           layer->graticuleBands <= 0 && !layer->indicatrix && !layer->discCaps &&
           !layer->faceOutlines;
}

void MapAndShadeTileByRows(RenderLayer *layer, const IntRect *job)
{
    TileShading t;
    BeginTileShading(layer, job, &t);
    // Pixel row y reads the cells of rows y - 1 and y only: each row is shaded
    // right after its lower corners are mapped, while they are in the cache.
    MapJobRow(layer, job, job->top - 1);
    for (int32_t y = job->top; y < job->bottom; y++) {
        MapJobRow(layer, job, y);
        ShadeTileRow(layer, job, y, &t);
    }
    MapJobRow(layer, job, job->bottom);
    EndTileShading(layer, job, &t);
}
