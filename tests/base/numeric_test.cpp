// Time and numeric helpers, on an injected clock.
#include <gtest/gtest.h>

#include <cmath>

#include "base/numeric.h"

// Checks the date functions at calendar edges and the roots at inputs without a real result.
// FixedSeconds replaces the system clock, so the expected fields do not depend on when the test
// runs.
static int64_t FixedSeconds()
{
    return 1735689599;
} // 2024-12-31 23:59:59 UTC

TEST(Numeric, ClockAndDates)
{
    PlatformSetClockSources(nullptr, FixedSeconds);
    int64_t t = 0;
    EXPECT_EQ(GetTimeSeconds(&t), 1735689599);
    EXPECT_EQ(t, 1735689599);
    int32_t y, mo, d, h, mi, s;
    UtcDateTime(&y, &mo, &d, &h, &mi, &s);
    EXPECT_EQ(y, 2024);
    EXPECT_EQ(mo, 12);
    EXPECT_EQ(d, 31);
    EXPECT_EQ(s, 59);
    UtcDateFields(&y, &mo, &d, &h, 1); // one second later is a new year
    EXPECT_EQ(y, 2025);
    EXPECT_EQ(mo, 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(h, 0);
    // The clock sources outlive this test, so the fixed one is taken out again.
    PlatformSetClockSources(nullptr, nullptr);

    // 2024 is a leap year: an hour after 23:00 on 28 February is the 29th, not 1 March.
    PlatformDateTime leap{2024, 2, 28, 23, 0, 0};
    PlatformDateTime next = AddSecondsToSystemTime(leap, 3600);
    EXPECT_EQ(next.month, 2);
    EXPECT_EQ(next.day, 29);
    PlatformDateTime back = AddSecondsToSystemTime(PlatformDateTime{2000, 3, 1, 0, 0, 0}, -1);
    EXPECT_EQ(back.day, 29);
    EXPECT_EQ(back.hour, 23);
}

TEST(Numeric, RootsAndNan)
{
    // Zero and negative inputs give 0 instead of infinity or NaN.
    EXPECT_EQ(InvSqrt(0.0), 0.0);
    EXPECT_EQ(InvSqrtF(-4.0f), 0.0f);
    EXPECT_EQ(InvSqrt(4.0), 0.5);
    EXPECT_EQ(SqrtF(9.0f), 3.0f);
    EXPECT_TRUE(IsNanF(std::nanf("")));
    EXPECT_TRUE(IsNanD(std::nan("")));
    EXPECT_FALSE(IsNanD(1e300)); // converted to single precision: infinity, not NaN
}
