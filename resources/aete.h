// The scripting terminology (AETE): the suite, the filter's event with its
// 41 parameters, and the four enumerations.  Kept in the plug-in's ELF
// section ".aete".
#pragma once
#include <cstdint>

constexpr int32_t kAeteParameterCount = 41;

// The bytes of the resource as the plug-in file holds them.
extern "C" const unsigned char *const gAeteResource;
extern "C" const int32_t gAeteResourceSize;
