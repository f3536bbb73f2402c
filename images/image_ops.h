// Whole-image operations: copying and resampling between TiledImages, the
// push-pull fill of transparent gaps, and a test pattern.
#pragma once

#include <cstdint>

#include "base/int_rect.h"
#include "images/tiled_image.h"

void CopyTiledImage(const TiledImage *source, TiledImage *destination);
void CopyTiledImageLevel(const TiledImage *source, TiledImage *destination, int32_t sourceLevel,
                         int32_t destinationLevel);
void CopyTiledImageRect(const TiledImage *source, IntRect rect, TiledImage *destination, int32_t x,
                        int32_t y, int32_t level);
void FillGapsPushPull(TiledImage *image);
void FillTestPattern(TiledImage *image);
