// input_prep.h: the preparation of the source before every pass of tile
// jobs, on the host's thread: kernel tables, the cube faces of a cross
// input, wrap and edge modes, the soccer-ball input's net and the marks of
// the lazily built projection tables.
#pragma once

#include <cstdint>

struct SessionGlobals;
struct TiledImage;

enum : int32_t { kCrossTagHorizontal = 101, kCrossTagVertical = 102 };

void PrepareRenderInput(SessionGlobals *globals);
// Returns true when all six faces were created.
