/* A ConformalTableSlot for the tests of the table-driven maps: created
   50 x 50 as at the start of every run, released at the end. */
#pragma once

#include "images/tiled_image.h"

struct ConformalSlot {
    TiledImage image;
    ConformalSlot()
    {
        ResetTiledImage(&image);
        CreateTiledImage(&image, 50, 50, PixelType::RgbaFloat, PixelWrapClamp);
    }
    ~ConformalSlot() { ReleaseTiledImage(&image); }
    ConformalSlot(const ConformalSlot &) = delete;
    ConformalSlot &operator=(const ConformalSlot &) = delete;
};
