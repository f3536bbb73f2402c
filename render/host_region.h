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

void ClearHostRects();
void RequestOnePixelOut();
void RequestOnePixelMask();
void RequestWholeImage(SessionGlobals *globals);
void RequestHostRegion(SessionGlobals *globals, int32_t factor);

void SetRegionFields(IntRect rect, int32_t factor);
void EnsureRowBuffer(SessionGlobals *globals);
