// Which image a render samples, and the pixel type of the host's source.
#pragma once

#include <cstdint>

#include "images/tiled_image.h"

struct SessionGlobals;

bool CreateSourceImage(int32_t width, int32_t height, SessionGlobals *globals);
void FreeCubeFaceImages(SessionGlobals *globals);
const TiledImage *CurrentSourceImage();
