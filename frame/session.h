// The session life cycle of one filter run: the selector handlers, locking
// the two host handles, allocating and freeing the run's work buffers and
// WorkStore, and the per-Start initialisation.  All run on the host's thread
// and work on the current records (gSettings, gGlobals, gFilterRecord).
#pragma once
#include <cstdint>

#include "frame/session_globals.h"

// Session life cycle.
void LockHandles();
void ResetSessionState();
bool AllocSessionBuffers(SessionGlobals *globals);
void InitSession(SessionGlobals *globals);
void CloseSession(SessionGlobals *globals);
void ResetRunFlags(SessionGlobals *globals);
void InitFilterRegion(SessionGlobals *globals);
void InitBufferSizes(SessionGlobals *globals);
