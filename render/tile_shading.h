// tile_shading.h: the second half of a tile job on the worker: overlays,
// shading of every pixel, outlines, backdrop.
#ifndef PANOREL_RENDER_TILE_SHADING_H
#define PANOREL_RENDER_TILE_SHADING_H

#include "frame/int_rect.h"

struct RenderLayer;

void ShadeTile(RenderLayer *layer, const IntRect *job);
void ClearTileOverlays(RenderLayer *layer);

#endif
