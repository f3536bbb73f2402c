// A TiledImage for a test: reset at construction, released at the end.
#pragma once

#include "images/tiled_image.h"

struct ImageHolder {
    TiledImage image;
    ImageHolder() { ResetTiledImage(&image); }
    ~ImageHolder() { ReleaseTiledImage(&image); }
    ImageHolder(const ImageHolder &) = delete;
    ImageHolder &operator=(const ImageHolder &) = delete;
};
