// A thread starter for the render pool's test seam that refuses the third
// start of a pass and starts every other thread normally.
#pragma once

#include <cstdint>

#include "platform/threads.h"

inline int32_t gThreadStarts = 0;

inline void *FailThirdThreadStart(void (*fn)(void *), void *argument, int64_t stackBytes)
{
    if (++gThreadStarts == 3) return nullptr;
    return PlatformStartThread(fn, argument, (size_t)stackBytes);
}
