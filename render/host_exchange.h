// The host calls of a render: requesting one tile of the host's image,
// advance-state, the abort test and the progress report.
#pragma once

#include <cstdint>

#include "base/int_rect.h"

void RequestHostTile(IntRect tileRect);
void CallHostAdvanceState();
bool TestHostAbort();
void ReportHostProgress(int32_t done, int32_t total);
