// Scripting parameters: the settings written into the host's action
// descriptor at Finish and read back at Start, and whether the host's play
// option shows the dialog.
#pragma once
#include <cstdint>

#include "platform/filter_record.h"

struct SessionGlobals;

// The 45 keys handed to the host when a reader opens, ended by 0.
extern const FourCC kScriptKeyList[46];

bool IsScriptlessHost(SessionGlobals *globals);
bool DescriptorProcsUsable();
bool HasScriptParameters(SessionGlobals *globals);
void ReadScriptParameters(SessionGlobals *globals);
int16_t WriteScriptParameters(SessionGlobals *globals);
// The descriptor form of the settings writer: every key in order.
int16_t WriteSettingsDescriptor(SessionGlobals *globals, HostWriteToken token);

HostReadToken ScriptOpenReader(SessionGlobals *globals, const FourCC *keys);
HostWriteToken ScriptOpenWriter();
bool ScriptGetKey(HostReadToken token, FourCC *key, FourCC *type, int32_t *flags);
int16_t ScriptGetInteger(HostReadToken token, int32_t *value);
int16_t ScriptGetFloat(HostReadToken token, double *value);
int16_t ScriptGetBoolean(HostReadToken token, uint8_t *value);
int16_t ScriptGetEnum(HostReadToken token, FourCC *value);
int16_t ScriptPutInteger(HostWriteToken token, FourCC key, int32_t value);
int16_t ScriptPutFloat(HostWriteToken token, FourCC key, const double *value);
int16_t ScriptPutBoolean(HostWriteToken token, FourCC key, uint8_t value);
int16_t ScriptPutEnum(HostWriteToken token, FourCC key, FourCC type, FourCC code);
