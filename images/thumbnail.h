// Small images (thumbnails): their levels built on the calling thread, and
// a copy (same size) or resampling (other sizes) of one into another.  Any
// thread that owns the images.
#pragma once

struct TiledImage;

// Every coarser level from the one above it with the integer filter.
void BuildThumbnailPyramid(TiledImage *image);
// Copies level 0 and rebuilds the levels when the two have one size and
// pixel type, else resamples (CopyTiledImage).
void CopyThumbnailImage(const TiledImage *source, TiledImage *destination);
