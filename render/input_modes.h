// The source's PixelWrapMode and UvEdgeMode for each InputProjection
// (clamp for any other number).  Pure: any thread.
#pragma once

#include <cstdint>

#include "images/tiled_image.h"

PixelWrapMode SelectInputWrapMode(int32_t input);
UvEdgeMode SelectInputEdgeMode(int32_t input);
