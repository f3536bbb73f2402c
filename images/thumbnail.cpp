// Small images: their levels built on the calling thread, and copies or
// resamplings of one small image into another.
#include "images/thumbnail.h"

#include "base/int_rect.h"
#include "images/image_ops.h"
#include "images/mip_pyramid.h"
#include "images/tiled_image.h"

// Thumbnails are small: their levels are built here on the host's thread,
// level by level, rather than as passes of the render pool (which belong to
// renders and poll the host's abort).
void BuildThumbnailPyramid(TiledImage *image)
{
    for (int32_t level = 0; level < image->lastLevel; level++)
        BuildMipLevel(image, level,
                      IntRect{0, 0, image->levelHeight[level + 1], image->levelWidth[level + 1]});
}

// Copies when both have the same size, resamples otherwise.
void CopyThumbnailImage(const TiledImage *source, TiledImage *destination)
{
    if (TiledImageSameSize(source, destination) && source->pixelType == destination->pixelType) {
        CopyTiledImageLevel(source, destination, 0, 0);
        BuildThumbnailPyramid(destination);
    } else {
        CopyTiledImage(source, destination);
    }
}
