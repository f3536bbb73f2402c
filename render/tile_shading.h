// tile_shading.h: the second half of a tile job on the worker: overlays,
// shading of every pixel, outlines, backdrop.
#pragma once

#include "base/int_rect.h"

struct RenderLayer;

void ShadeTile(RenderLayer *layer, const IntRect *job);
void ClearTileOverlays(RenderLayer *layer);
