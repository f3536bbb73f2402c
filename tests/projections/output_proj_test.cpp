/* The closed-form output maps against PROJ: every mode with a PROJ
   counterpart at 400 random points, double core and float path, with the
   tolerances derived in tools/proj_compare.h. */
#include <gtest/gtest.h>

#include <cstdlib>

#include "tools/proj_compare.h"

TEST(OutputMapsAgainstProj, EveryModeWithACounterpart)
{
    if (!input_vs_proj::ProjAvailable()) GTEST_SKIP() << "proj (proj-bin) is not installed";
    for (const ProjCase &c : kProjCases) {
        ProjErrors e;
        ASSERT_TRUE(CompareWithProj(c, 400, &e)) << c.name;
        EXPECT_EQ(e.points, 400) << c.name;
        EXPECT_EQ(e.coreOutside, 0) << c.name;
        EXPECT_EQ(e.wholeOutside, 0) << c.name;
        EXPECT_LT(e.core, c.coreTolerance) << c.mode << " " << c.name;
        EXPECT_LT(e.whole, c.floatTolerance) << c.mode << " " << c.name;
    }
}
