// Small images (thumbnails): their levels built on the calling thread, and
// a copy (same size) or resampling (other sizes) of one into another.
#pragma once

struct TiledImage;

void BuildThumbnailPyramid(TiledImage *image);
void CopyThumbnailImage(const TiledImage *source, TiledImage *destination);
