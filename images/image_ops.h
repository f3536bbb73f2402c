// Whole-image operations: copying and resampling between TiledImages, the
// push-pull fill of transparent gaps, and a test pattern.  On the calling
// thread, which must own the destination; a rebuilt pyramid goes through
// BuildImagePyramid (host's thread when the pool builds it).  Null images
// and images without tiles are ignored.
#pragma once

#include <cstdint>

#include "base/int_rect.h"
#include "images/tiled_image.h"

// Level 0 copied and the pyramid rebuilt when both have one size and pixel
// type; otherwise resampled through the filtered lookup (converting the
// pixel type) half a level finer than the size ratio, and the pyramid
// rebuilt.
void CopyTiledImage(const TiledImage *source, TiledImage *destination);
// The common part of two levels of images of one pixel type, pixel by pixel.
void CopyTiledImageLevel(const TiledImage *source, TiledImage *destination, int32_t sourceLevel,
                         int32_t destinationLevel);
// rect of the source's level to (x, y) of the destination's, through floats.
void CopyTiledImageRect(const TiledImage *source, IntRect rect, TiledImage *destination, int32_t x,
                        int32_t y, int32_t level);
// Fills the transparent pixels of level 0 from the coarser levels (pull:
// alpha-weighted averages up the pyramid; push: coarser pixels down into
// pixels with alpha at most 0.02), leaving every pixel opaque.
void FillGapsPushPull(TiledImage *image);
// Level 0 as the x xor y pattern, opaque, in the image's pixel type.
void FillTestPattern(TiledImage *image);
