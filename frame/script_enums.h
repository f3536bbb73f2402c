// The enumeration maps of the scripting descriptor: program numbers of the
// graticule, input projection, glue mode, preview quality and output mode to
// their four-character codes and back.  Tables only: any thread.
#pragma once
#include <cstdint>

#include "resources/terminology_data.h"

constexpr uint32_t kEnumGraticule = FourCharCode("Zgty");
constexpr uint32_t kEnumInput = FourCharCode("Zity");
constexpr uint32_t kEnumGlue = FourCharCode("GLty");
constexpr uint32_t kEnumQuality = FourCharCode("IQty");
constexpr uint32_t kEnumOutput = FourCharCode("Zoty");
constexpr uint32_t kNoEnumCode = FourCharCode("<NO>");

// True and the number; false and 0 for a type or code not in the maps.
bool ScriptEnumToValue(uint32_t type, uint32_t code, int32_t *number);
// The code, or "<NO>" for a number without one.
void ScriptValueToEnum(int32_t number, uint32_t type, uint32_t *code);
