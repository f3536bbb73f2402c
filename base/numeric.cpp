// Time and numeric helpers: whole-second clock, UTC date fields, square
// roots and not-a-number tests.
#include "base/numeric.h"

#include <cmath>

int64_t NowSeconds()
{
    return PlatformSystemSeconds();
}

int64_t GetTimeSeconds(int64_t *out)
{
    int64_t t = NowSeconds();
    if (out) *out = t;
    return t;
}

// Days from 1970-01-01 of a civil date, and back (proleptic Gregorian).
static int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // Years are counted from March, which puts the leap day at the very end of a year. January and
    // February therefore belong to the year before.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 first to round down to
    // their 400-year era.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 gives the days before that month: 0 for March,
    // 31 for April, 61 for May.
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 moves the zero point to 1970-01-01. That date has y =
    // 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

PlatformDateTime AddSecondsToSystemTime(PlatformDateTime t, int64_t seconds)
{
    // Going through a plain count of seconds leaves all carries to PlatformUtcFields: 23:59:30
    // plus 60 becomes 00:00:30 of the next day.
    int64_t s =
        DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    PlatformDateTime out;
    PlatformUtcFields(s + seconds, &out);
    return out;
}

void UtcDateFields(int32_t *year, int32_t *month, int32_t *day, int32_t *hour,
                   int64_t offsetSeconds)
{
    PlatformDateTime t;
    // The offset is added before the split into fields, so it can roll the day, month and year
    // over.
    PlatformUtcFields(NowSeconds() + offsetSeconds, &t);
    if (year) *year = t.year;
    if (month) *month = t.month;
    if (day) *day = t.day;
    if (hour) *hour = t.hour;
}

void UtcDateTime(int32_t *year, int32_t *month, int32_t *day, int32_t *hour, int32_t *minute,
                 int32_t *second)
{
    PlatformDateTime t;
    PlatformUtcFields(NowSeconds(), &t);
    if (year) *year = t.year;
    if (month) *month = t.month;
    if (day) *day = t.day;
    if (hour) *hour = t.hour;
    if (minute) *minute = t.minute;
    if (second) *second = t.second;
}

float SqrtF(float x)
{
    return std::sqrt(x);
}
double InvSqrt(double x)
{
    // A NaN fails this comparison and comes out as NaN; only zero and negative values are turned
    // into 0.
    return x <= 0 ? 0.0 : 1.0 / std::sqrt(x);
}
float InvSqrtF(float x)
{
    return x <= 0 ? 0.0f : 1.0f / std::sqrt(x);
}
bool IsNanF(float x)
{
    // NaN is the one value that differs from itself. Compiler modes that assume there are no NaNs
    // may fold this test to false.
    return x != x;
}
bool IsNanD(double x)
{
    return IsNanF((float)x);
}
