/* cpu.h: how many processors this process may run on.
 *
 * Counted from the affinity mask (sched_getaffinity), so a process pinned to two cores
 * sees 2. $PANOREL_THREADS (a positive number; the host's --threads sets it) or a
 * test's PlatformSetProcessorCountOverride take precedence. Always at least 1.
 */
#pragma once

#include <stdint.h>

int32_t PlatformProcessorCount(void);
/* n > 0 forces the count; 0 removes the override. */
void PlatformSetProcessorCountOverride(int32_t n);
