// Pyramid building: every coarser level of a TiledImage computed from the
// level above it, with the integer 6 x 6 filter or the float filter that
// reads through the image's UvEdgeMode.  A whole pyramid is built level by
// level through the installed MipLevelRunner (the plug-in runs each level as
// one pass of the render pool), else on the calling thread.
#pragma once

#include <cstdint>

#include "base/int_rect.h"
#include "images/tiled_image.h"

typedef void (*MipLevelRunner)(TiledImage *image, int32_t level);
void SetMipLevelRunner(MipLevelRunner runner);

void BuildImagePyramid(TiledImage *image);
// Level + 1 whole, from level, with the image's filter, on the calling thread.
// Pixels of level + 1 inside rect, from level.
void BuildMipLevel(TiledImage *image, int32_t level, IntRect rect);
void BuildMipLevelFloat(TiledImage *image, int32_t level, IntRect rect);
