// Cell accessors of a job's sample grid, by render-area position.
#include "render/job_cells.h"

#include "render/overlays.h"
#include "render/render_layer.h"

// Reads and writes single fields of one PixelSample in a layer's grid, found by its render-area
// position. The other accessors all go through GetJobCell, which gives null without a layer or a
// grid and otherwise what LayerCell finds, so their one null test covers both a missing grid and a
// position outside it.
PixelSample *GetJobCell(int32_t x, int32_t y, const RenderLayer *layer)
{
    return layer && layer->grid ? LayerCell(layer, x, y) : nullptr;
}

int32_t GetCellCode(int32_t x, int32_t y, const RenderLayer *layer)
{
    const PixelSample *c = GetJobCell(x, y, layer);
    return c ? c->code : -10003;
}

int32_t GetCellSourceRegion(int32_t x, int32_t y, const RenderLayer *layer)
{
    const PixelSample *c = GetJobCell(x, y, layer);
    return c ? c->sourceRegion : -10002;
}

int32_t GetCellOutside(int32_t x, int32_t y, const RenderLayer *layer)
{
    const PixelSample *c = GetJobCell(x, y, layer);
    // 0 is also the value of a sample within the source, so this result alone does not tell
    // whether the cell exists.
    return c ? c->outside : 0;
}

float GetCellSourceU(int32_t x, int32_t y, const RenderLayer *layer)
{
    const PixelSample *c = GetJobCell(x, y, layer);
    return c ? c->sourceU : 0.0f;
}

void SetCellColor(int32_t x, int32_t y, const RenderLayer *layer, const float rgba[4])
{
    if (PixelSample *c = GetJobCell(x, y, layer))
        for (int k = 0; k < 4; k++) c->colour[k] = rgba[k];
}

void GetCellColor(int32_t x, int32_t y, const RenderLayer *layer, float rgba[4])
{
    // Without a cell rgba keeps the caller's values, so give it a default before the call.
    if (const PixelSample *c = GetJobCell(x, y, layer))
        for (int k = 0; k < 4; k++) rgba[k] = c->colour[k];
}

float GetCellOverlay(int32_t x, int32_t y, const RenderLayer *layer, int32_t plane)
{
    PixelSample *c = GetJobCell(x, y, layer);
    // A null from OverlayCoverage reads as no coverage here and makes SetCellOverlay write
    // nothing.
    float *f = c ? OverlayCoverage(c, plane) : nullptr;
    return f ? *f : 0.0f;
}

void SetCellOverlay(int32_t x, int32_t y, const RenderLayer *layer, int32_t plane, float coverage)
{
    PixelSample *c = GetJobCell(x, y, layer);
    if (float *f = c ? OverlayCoverage(c, plane) : nullptr) *f = coverage;
}

void ClearCellOverlays(int32_t x, int32_t y, const RenderLayer *layer)
{
    if (PixelSample *c = GetJobCell(x, y, layer))
        c->graticuleCoverage = c->outlineCoverage = c->markCoverage = 0.0f;
}

int32_t GetCellEdgeValid(int32_t x, int32_t y, const RenderLayer *layer)
{
    const PixelSample *c = GetJobCell(x, y, layer);
    return c ? c->edgeValid : 0;
}
