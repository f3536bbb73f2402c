// The host calls of a render: requesting one tile of the host's image,
// advance-state, the abort test and the progress report.  Host's thread,
// on the current FilterRecord (nothing without one).
#pragma once

#include <cstdint>

#include "base/int_rect.h"

// Asks for tileRect (render-area pixels) of the input, output and mask,
// moved by the host's float coordinate and the preview pan, every plane, at
// the preview sampling rate.
void RequestHostTile(IntRect tileRect);
// advanceState; its result becomes the result word.
void CallHostAdvanceState();
// True when the host's abort proc says the user cancelled.
bool TestHostAbort();
// The host's progress proc with done + 1 of total.
void ReportHostProgress(int32_t done, int32_t total);
