/* The mode catalogue's names: the display name of every InputProjection,
   OutputMode and GlueMode and the secondary name (family or solid) of an
   OutputMode. An id without a name gives the empty text, never null. Pure;
   any thread. */
#pragma once

#include <cstdint>

const char *InputProjectionName(int32_t id);
const char *OutputModeName(int32_t id);
const char *OutputModeSubtitle(int32_t id);
const char *GlueModeName(int32_t id);
