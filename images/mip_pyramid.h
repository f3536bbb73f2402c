// Pyramid building: every coarser level of a TiledImage computed from the
// level above it, one pool pass per level, with the integer 6 x 6 filter or
// the float filter that reads through the image's UvEdgeMode.
#pragma once

#include <cstdint>

#include "frame/int_rect.h"
#include "images/tiled_image.h"

struct RenderJob;

void BuildImagePyramid(TiledImage *image);
void BuildMipLevelsFrom(TiledImage *image, int32_t n);
void SubmitMipLevelJob(TiledImage *image, int32_t level);
bool IsMipLevelJob(const RenderJob *job);
bool RunMipLevelJob(RenderJob *job, int32_t kind);
// Pixels of level + 1 inside rect, from level.
void BuildMipLevel(TiledImage *image, int32_t level, IntRect rect);
void BuildMipLevelFloat(TiledImage *image, int32_t level, IntRect rect);
