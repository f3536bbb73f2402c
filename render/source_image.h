// The source images of a session: the main source at the host's depth, the
// cube faces, and which image a render samples.  Host's thread.
#pragma once

#include <cstdint>

#include "images/tiled_image.h"

struct SessionGlobals;

// The session's source image, width x height at the host's depth (RGBA 8,
// 16 or float), clamped; false when it cannot be made.
bool CreateSourceImage(int32_t width, int32_t height, SessionGlobals *globals);
// Frees the six cube faces' tiles and forgets what they held.
void FreeCubeFaceImages(SessionGlobals *globals);
// The image a render samples: the WorkStore's export source for an export
// render, else the session's source image; null without a session.
const TiledImage *CurrentSourceImage();
