// The plug-in property list: how the host lists the filter and finds its
// entry point.  Kept in the plug-in's ELF section ".pipl".
#pragma once
#include <cstdint>

constexpr int32_t kPiplResourceId = 16000;
constexpr int32_t kTerminologyResourceId = 16000;

// The bytes of the resource as the plug-in file holds them.
extern "C" const unsigned char *const gPiplResource;
extern "C" const int32_t gPiplResourceSize;
