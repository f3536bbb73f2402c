// Scripting parameters: the settings written into the host's action
// descriptor at Finish and read back at Start, and whether the host's play
// option shows the dialog.  Host's thread only.  Nothing is read or
// written for a host without scripting ("PSP8", "PSP9") or whose descriptor
// procs are missing or too old.
#pragma once
#include <cstdint>

#include "platform/filter_record.h"

struct SessionGlobals;

// The 45 keys handed to the host when a reader opens, ended by 0.
extern const FourCC kScriptKeyList[46];

// True when the host hands the plug-in a descriptor to read.
bool HasScriptParameters(SessionGlobals *globals);
// The defaults, then every known key of the descriptor whose value is in
// range, then the angle upgrade; sets whether Start shows the dialog.  A
// failed close other than "missing parameter" becomes the result word.
void ReadScriptParameters(SessionGlobals *globals);
// Writes every key into a new descriptor that replaces the host's, and
// asks the host to record the dialog as optional: the first failing put,
// else the close's status; 0 when nothing could be written.
int16_t WriteScriptParameters(SessionGlobals *globals);
// The descriptor form of the settings writer: every key in order into the
// open token; the last failing put (0 when all worked).
int16_t WriteSettingsDescriptor(SessionGlobals *globals, HostWriteToken token);
