// input_prep.h: the preparation of the source before every pass of tile
// jobs, on the host's thread: kernel tables, the cube faces of a cross
// input, wrap and edge modes, the soccer-ball input's net and the marks of
// the lazily built projection tables.
#pragma once

#include <cstdint>

struct SessionGlobals;
struct TiledImage;

enum : int32_t { kCrossTagHorizontal = 101, kCrossTagVertical = 102 };

// Makes sure of the row buffer, builds the kernel tables by the preview
// quality, splits a cross input into its six cube faces (or frees them),
// sets the wrap and edge modes (rebuilding the pyramid when they change),
// builds the soccer input's net, marks the output net and the lazy tables
// not built.  Host's thread, before the workers of a pass start.
void PrepareRenderInput(SessionGlobals *globals);
