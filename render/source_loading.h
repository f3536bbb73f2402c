// Loading the host's image into level 0 of the main source TiledImage, one
// 512 x 512 tile at a time through advance-state, then building its pyramid.
// Host's thread.
#pragma once

#include <cstdint>

#include "images/tiled_image.h"

struct SessionGlobals;

// Loads every tile of level 0 of the session's source image from the host
// (the host and render state put back afterwards, on failure too), sets its
// wrap and edge modes, builds its pyramid and marks the source loaded.  A
// failed load leaves the flag clear and the host's code in the result word.
void LoadSourceImage(SessionGlobals *globals);
// Converts the host's delivered input (interleaved planes at 8, 16 or 32
// bits, grey or RGB, with its transparency plane when the filter case has
// one) into tile n of an image of the matching RGBA type; other images, or
// a missing tile or buffer, are left alone.
void ConvertHostTile(TiledImage *image, int32_t n);
