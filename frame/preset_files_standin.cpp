// STAND-IN until the preset files land: no settings, cached-settings or
// memory-dot files are written or read.  Delete this file when the real
// preset files land.
#include "frame/frame_calls.h"

int16_t WriteSettingsFile(SessionGlobals *globals, PathRecord *path) { return 99; }
int16_t ReadSettingsFile(SessionGlobals *globals, PathRecord *path) { return 99; }
void WriteCachedSettings(SessionGlobals *globals) {}
void ReadCachedSettings(SessionGlobals *globals) {}
void WriteMemoryDotMap(SessionGlobals *globals) {}
void ReadMemoryDotMap(SessionGlobals *globals) {}
