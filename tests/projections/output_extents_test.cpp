/* The output-plane window and the mode parameters that SetOutputExtents
   takes from the mode's row: fixed windows, the gores and the folding
   sphere, the views grids. */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/projections/output_test_util.h"

TEST(OutputExtents, ViewsGridWindow)
{
    struct Case {
        int32_t mode, faces, columns, rows;
    } cases[] = {
        {75, 6, 3, 2}, {76, 20, 5, 4}, {77, 7, 4, 2},
        {79, 1, 1, 1}, {78, 0, 10, 6}, /* fixed grid */
        {75, 0, 1, 1},                 /* a net without faces must not divide by zero */
    };
    for (const Case &c : cases) {
        auto t = MakeTestOutput(c.mode, 1.0f, 90.0f, c.faces);
        EXPECT_EQ(t->out.gridColumns, c.columns) << c.mode << " " << c.faces;
        EXPECT_EQ(t->out.gridRows, c.rows) << c.mode << " " << c.faces;
        EXPECT_DOUBLE_EQ(t->out.view.x1 - t->out.view.x0, c.columns);
    }
}

TEST(OutputExtents, FixedAndGoreWindows)
{
    struct Case {
        int32_t mode;
        double x0, y0, x1, y1;
    } cases[] = {
        {1, -0.5, -0.25, 0.5, 0.25},
        {69, -1, -1, 1, 1},
        {35, -2.570796326312263, -1.5707963267948966, 2.570796326312263, 1.5707963267948966},
        {14, -0.5, -0.5, 0.5, 0.5},
        {36, -0.5, -0.25, 0.5, 0.25},
        {53, -0.5, -0.5, 0.5, 0.5},
        {61, -0.5, -1, 0.5, 1},
        {300, -1, -1, 1, 1},
        {22, -0.391, -0.298, 0.391, 0.298},
    };
    for (const Case &c : cases) {
        auto t = MakeTestOutput(c.mode, 0.5f, 100.0f);
        EXPECT_DOUBLE_EQ(t->out.view.x0, c.x0) << c.mode;
        EXPECT_DOUBLE_EQ(t->out.view.y0, c.y0) << c.mode;
        EXPECT_DOUBLE_EQ(t->out.view.x1, c.x1) << c.mode;
        EXPECT_DOUBLE_EQ(t->out.view.y1, c.y1) << c.mode;
    }
    auto g = MakeTestOutput(38, 0.5f, 12.0f);
    EXPECT_EQ(g->out.goreCount, 3.0f); /* floor(12 / 5) = 2, at least 3 */
    EXPECT_NEAR(g->out.goreFactor, std::pow(2.0, 12.0 / 90.0 - 1.0), 1e-6);
    auto g2 = MakeTestOutput(288, 0.5f, 60.0f);
    EXPECT_EQ(g2->out.goreCount, 12.0f);
    double r = 1.0 / (3.0 * 12.0), s = 0.5 / 3.0 + 0.037;
    EXPECT_NEAR(g2->out.view.x0, -(r + 0.5), 1e-12);
    EXPECT_NEAR(g2->out.view.y1, s / 2.0, 1e-12);
}
