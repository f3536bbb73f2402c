// Time and numeric helpers.  Every function is pure or reads only the
// platform clock, so any thread may call them.
#pragma once
#include <cstdint>

#include "platform/clock.h"

// Seconds since 1970-01-01 UTC from the platform clock.
int64_t NowSeconds();
// The same, also stored in *out when out is not null.
int64_t GetTimeSeconds(int64_t *out);
// The calendar time that lies the given seconds (any sign) after time.
PlatformDateTime AddSecondsToSystemTime(PlatformDateTime time, int64_t seconds);
// The UTC date and hour of now + offsetSeconds; null outputs are skipped.
void UtcDateFields(int32_t *year, int32_t *month, int32_t *day, int32_t *hour,
                   int64_t offsetSeconds);
// The UTC date and time of now; null outputs are skipped.
void UtcDateTime(int32_t *year, int32_t *month, int32_t *day, int32_t *hour, int32_t *minute,
                 int32_t *second);
// The square root in single precision.
float SqrtF(float x);
// 1 / sqrt(x), and 0 for x <= 0 (never inf or NaN from a non-positive x).
double InvSqrt(double x);
float InvSqrtF(float x);
// True for a NaN (a double is tested in its float form).
bool IsNanF(float x);
bool IsNanD(double x);
