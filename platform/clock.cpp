/* clock.cpp: monotonic milliseconds and calendar seconds, replaceable by tests. */
#include "platform/clock.h"

#include <time.h>

#include <atomic>

// Supplies tick and calendar time and splits seconds into UTC fields. Each reader uses its
// replacement source when one is set, else the system clock. The two sources are stored
// separately, so a concurrent reader can see one changed before the other.
static std::atomic<PlatformTimeSource> millisecondSource{nullptr};
static std::atomic<PlatformTimeSource> secondSource{nullptr};

void PlatformSetClockSources(PlatformTimeSource milliseconds, PlatformTimeSource seconds)
{
    millisecondSource = milliseconds;
    secondSource = seconds;
}

int64_t PlatformMilliseconds(void)
{
    // Loaded once, so the pointer tested is the pointer called even if another thread replaces it.
    PlatformTimeSource source = millisecondSource;
    if (source != nullptr) return source();
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 2 s and 345678901 ns give 2345.
    return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

int64_t PlatformSystemSeconds(void)
{
    PlatformTimeSource source = secondSource;
    if (source != nullptr) return source();
    return (int64_t)time(nullptr);
}

void PlatformUtcFields(int64_t seconds, PlatformDateTime *out)
{
    if (out == nullptr) return;
    time_t t = (time_t)seconds;
    struct tm fields;
    if (gmtime_r(&t, &fields) == nullptr) {
        *out = PlatformDateTime{1970, 1, 1, 0, 0, 0};
        return;
    }
    out->year = fields.tm_year + 1900;
    out->month = fields.tm_mon + 1;
    out->day = fields.tm_mday;
    out->hour = fields.tm_hour;
    out->minute = fields.tm_min;
    out->second = fields.tm_sec;
}
