// Scripting parameters: the settings written into the host's action
// descriptor at Finish and read back at Start, and whether the host's play
// option shows the dialog.
#pragma once
#include <cstdint>

#include "platform/filter_record.h"

struct SessionGlobals;

// The 45 keys handed to the host when a reader opens, ended by 0.
extern const FourCC kScriptKeyList[46];

bool HasScriptParameters(SessionGlobals *globals);
void ReadScriptParameters(SessionGlobals *globals);
int16_t WriteScriptParameters(SessionGlobals *globals);
// The descriptor form of the settings writer: every key in order.
int16_t WriteSettingsDescriptor(SessionGlobals *globals, HostWriteToken token);
