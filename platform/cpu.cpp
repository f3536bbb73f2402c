/* cpu.cpp: the processor count from the affinity mask, with overrides. */
#include "platform/cpu.h"

#include <sched.h>
#include <stdlib.h>

#include <atomic>

// Chooses the processor count: a positive override wins, then a valid environment value, then the
// affinity mask, and finally 1.
static std::atomic<int32_t> processorOverride{0};

void PlatformSetProcessorCountOverride(int32_t n)
{
    processorOverride = n > 0 ? n : 0;
}

int32_t PlatformProcessorCount(void)
{
    int32_t forced = processorOverride;
    if (forced > 0) return forced;
    const char *text = getenv("PANOREL_THREADS");
    if (text != nullptr && text[0] != 0) {
        char *end = nullptr;
        long n = strtol(text, &end, 10);
        // The whole string must be a number from 1 to 4096; "8x", "0" or "5000" falls through to
        // the mask.
        if (end != nullptr && *end == 0 && n > 0 && n <= 4096) return (int32_t)n;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int32_t count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    return 1;
}
