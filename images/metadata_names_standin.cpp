// STAND-IN for the mode catalogue's names, so that the keyword rules link
// before the catalogue exists.  The definitions are weak: the catalogue's
// own definitions replace them.  Delete this file when the catalogue lands.
#include <cstdint>

__attribute__((weak)) const char* OutputModeName(int32_t id) { return ""; }
__attribute__((weak)) const char* OutputModeSubtitle(int32_t id) { return ""; }
__attribute__((weak)) const char* GlueModeName(int32_t id) { return ""; }
