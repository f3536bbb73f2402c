// Loading the host's image into level 0 of the main source TiledImage, one
// 512 x 512 tile at a time through advance-state, then building its pyramid.
#pragma once

#include <cstdint>

#include "images/tiled_image.h"

struct SessionGlobals;

void LoadSourceImage(SessionGlobals *globals);
// False when the host reported an error; the host state is restored then too.
void ConvertHostTile(TiledImage *image, int32_t n);
