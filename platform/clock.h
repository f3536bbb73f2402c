/* clock.h: time, injectable for tests.
 *
 * PlatformMilliseconds is a monotonic tick count (for once-a-second progress and
 * timers); PlatformSystemSeconds is the calendar time in seconds since 1970 (UTC).
 * Tests replace either source with PlatformSetClockSources; null restores the real one.
 */
#pragma once

#include <stdint.h>

typedef int64_t (*PlatformTimeSource)(void);

int64_t PlatformMilliseconds(void);
int64_t PlatformSystemSeconds(void);
void PlatformSetClockSources(PlatformTimeSource milliseconds, PlatformTimeSource seconds);

/* Calendar fields of a time in UTC (month 1..12, day 1..31). */
typedef struct PlatformDateTime {
    int32_t year, month, day, hour, minute, second;
} PlatformDateTime;
void PlatformUtcFields(int64_t seconds, PlatformDateTime *out);
