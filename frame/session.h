// The session life cycle of one filter run: locking the two host handles,
// allocating and freeing the run's work buffers and WorkStore, and the
// per-Start initialisation (the selector handlers that call them are in
// selectors.cpp).  All run on the host's thread and work on the current
// records (gSettings, gGlobals, gFilterRecord).
#pragma once
#include <cstdint>

#include "frame/session_globals.h"

// Locks the parameters and data handles and makes them the current records;
// the result word becomes -30100 when a handle is missing, -108 when one
// cannot be locked.
void LockHandles();
// The head of the session record: no preview rectangle or buffer, scale 1,
// the dialog shown at the next Start.
void ResetSessionState();
// Allocates the row buffer, the three small blocks and the cleared
// WorkStore with its memory-dot image; false (everything freed, result 3,
// empty host rectangles) when a required block is missing.
bool AllocSessionBuffers(SessionGlobals *globals);
// The per-Start state of a fresh WorkStore and session: the control cells
// unset, the preset thumbnail, the cached settings (unless the host has
// scripting parameters), the lazy tables and nets marked not built, both
// undo slots empty, the memory-dot map read, the conformal table raster.
void InitSession(SessionGlobals *globals);
// Writes the memory-dot map back when this run read it, then frees every
// buffer, image and net of the run.
void CloseSession(SessionGlobals *globals);
// Clears the dialog and converter flags of the last run and seeds the
// project's generator.
void ResetRunFlags(SessionGlobals *globals);
// The filter rectangle from the host, the region fields and row geometry.
void InitFilterRegion(SessionGlobals *globals);
// The sizes of the work buffers that AllocSessionBuffers allocates.
void InitBufferSizes(SessionGlobals *globals);
