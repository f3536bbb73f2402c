// tile_shading.h: the second half of a tile job on the worker: overlays,
// shading of every pixel, outlines, backdrop.
#pragma once

#include "base/int_rect.h"

struct RenderLayer;

// Overlays, shading, outlines and backdrop of a mapped tile, on its worker.
void ShadeTile(RenderLayer *layer, const IntRect *job);
// True when no overlay needs the whole mapped grid before the shading and a
// pixel's mapping depends on nothing mapped before it (a map of one piece
// without nets): then MapAndShadeTileByRows gives the cells and colours of
// the mapping pass followed by ShadeTile.
bool TileShadesRowByRow(const RenderLayer *layer);
// The mapping pass and ShadeTile of such a layer, one row after another.
void MapAndShadeTileByRows(RenderLayer *layer, const IntRect *job);
void ClearTileOverlays(RenderLayer *layer);
