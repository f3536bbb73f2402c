// Time and numeric helpers.
#pragma once
#include <cstdint>

#include "platform/clock.h"

int64_t NowSeconds();
int64_t GetTimeSeconds(int64_t *out);
// A calendar time moved by a number of seconds.
PlatformDateTime AddSecondsToSystemTime(PlatformDateTime time, int64_t seconds);
void UtcDateFields(int32_t *year, int32_t *month, int32_t *day, int32_t *hour,
                   int64_t offsetSeconds);
void UtcDateTime(int32_t *year, int32_t *month, int32_t *day, int32_t *hour, int32_t *minute,
                 int32_t *second);
float SqrtF(float x);
double InvSqrt(double x);
float InvSqrtF(float x);
bool IsNanF(float x);
bool IsNanD(double x);
