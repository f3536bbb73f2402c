// Host region requests: which rectangles of the host's image the next
// advanceState delivers, at which planes, rate and padding; and the region
// fields of the session record that follow the render area.  Host's thread.
#pragma once
#include <cstdint>

#include "base/int_rect.h"
#include "frame/session_globals.h"
#include "render/render_layer.h"

// One cell of the row buffer: one PixelSample.
constexpr int32_t kRowBufferCellBytes = (int32_t)sizeof(PixelSample);

// Empties the input, output and mask requests.
void ClearHostRects();
// Asks for the one output (or mask) pixel at the filter area's origin, so
// that the host prepares no buffer for it.
void RequestOnePixelOut();
void RequestOnePixelMask();
// The filter area as the render area at factor 1, then RequestHostRegion.
void RequestWholeImage(SessionGlobals *globals);
// Asks for the render area as input, output and (when the render wants the
// host's mask and there is one) mask, every plane at factor, with the
// region fields and the local rows set from it.
void RequestHostRegion(SessionGlobals *globals, int32_t factor);

// The render area becomes rect at the sampling factor, and the session's
// region size and rows follow it.
void SetRegionFields(IntRect rect, int32_t factor);
// The row buffer holds at least render width + 4 cells (reallocated when
// smaller; result -128 when that fails); records the render size.
void EnsureRowBuffer(SessionGlobals *globals);
