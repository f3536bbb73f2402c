// Pyramid building: every coarser level of a TiledImage computed from the
// level above it, with the integer 6 x 6 filter or the float filter that
// reads through the image's UvEdgeMode.  A whole pyramid is built level by
// level through the installed MipLevelRunner (the plug-in runs each level as
// one pass of the render pool), else on the calling thread.
#pragma once

#include <cstdint>

#include "base/int_rect.h"
#include "images/tiled_image.h"

// The runner computes level + 1 whole from level (with the integer filter,
// or the float one when the image's floatLevelBuild is set); null builds
// on the calling thread.  Installed once by the module (host's thread).
typedef void (*MipLevelRunner)(TiledImage *image, int32_t level);
void SetMipLevelRunner(MipLevelRunner runner);

// Every coarser level of the image from level 0, level by level through the
// runner; nothing for a null image or one without tiles.  The thread that
// owns the image (host's thread when the runner is the pool).
void BuildImagePyramid(TiledImage *image);
// The pixels of level + 1 inside rect (clamped to the level) from level,
// with the integer or the float filter.  Workers may build disjoint
// rectangles of one level at once; level itself must not change meanwhile.
void BuildMipLevel(TiledImage *image, int32_t level, IntRect rect);
void BuildMipLevelFloat(TiledImage *image, int32_t level, IntRect rect);
