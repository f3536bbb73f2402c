// Which image a render samples, and the pixel type of the host's source.
#pragma once

#include "images/tiled_image.h"

PixelType SourcePixelTypeForHost();
const TiledImage *CurrentSourceImage();
