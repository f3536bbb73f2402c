// Cell accessors: the cell index from the job rectangle and its margin, and
// the values outside the grid.
#include <gtest/gtest.h>

#include <vector>

#include "render/job_cells.h"
#include "render/overlays.h"
#include "render/render_layer.h"

namespace {

// Builds a small grid by hand and drives the cell accessors with absolute pixel coordinates, which
// they map to cells through the grid's left, top, width and height. Reads outside the grid must
// give a fixed neutral value for each accessor, and writes there must leave the cells untouched.
// Colour and overlay values written inside are then read back, and the overlays cleared.
TEST(JobCells, FindCellsInsideTheMarginAndNeutralValuesOutside)
{
    // Job rectangle left 512, top 256, 3 x 2 pixels: grid 5 x 4 cells.
    std::vector<PixelSample> grid(5 * 4, PixelSample{});
    RenderLayer layer{};
    layer.grid = grid.data();
    layer.gridLeft = 512;
    layer.gridTop = 256;
    layer.gridWidth = 5;
    layer.gridHeight = 4;
    // Each code is its cell's own index, so GetCellCode reveals which cell was picked: (515, 258)
    // gives 3 x 5 + 4 = 19, the last one.
    for (size_t i = 0; i < grid.size(); i++) grid[i].code = (int32_t)i;
    // Cell index = (y + 1 - top) x grid width + (x + 1 - left).
    EXPECT_EQ(GetCellCode(511, 255, &layer), 0);
    EXPECT_EQ(GetCellCode(512, 256, &layer), 6);
    EXPECT_EQ(GetCellCode(515, 258, &layer), 19);
    struct Outside {
        int32_t x, y;
    };
    // One step past each side: valid x runs from 511 to 515 and y from 255 to 258. The coordinates
    // themselves must be checked, since (510, 256) would otherwise work out as 5 - 1 = 4, a real
    // cell of the row above.
    for (Outside o : {Outside{510, 256}, Outside{516, 256}, Outside{512, 254}, Outside{512, 259}}) {
        EXPECT_EQ(GetJobCell(o.x, o.y, &layer), nullptr);
        EXPECT_EQ(GetCellCode(o.x, o.y, &layer), -10003);
        EXPECT_EQ(GetCellSourceRegion(o.x, o.y, &layer), -10002);
        EXPECT_EQ(GetCellOutside(o.x, o.y, &layer), 0);
        EXPECT_EQ(GetCellSourceU(o.x, o.y, &layer), 0.0f);
        EXPECT_EQ(GetCellOverlay(o.x, o.y, &layer, kPlaneMark), 0.0f);
        EXPECT_EQ(GetCellEdgeValid(o.x, o.y, &layer), 0);
        const float c[4] = {1, 2, 3, 4};
        SetCellColor(o.x, o.y, &layer, c); // dropped
        SetCellOverlay(o.x, o.y, &layer, kPlaneOutline, 1.0f);
    }
    // A stray write from the loop would leave 1 in either term.
    for (const PixelSample &s : grid) EXPECT_EQ(s.colour[0] + s.outlineCoverage, 0.0f);
    const float c[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    SetCellColor(513, 257, &layer, c);
    float back[4] = {};
    GetCellColor(513, 257, &layer, back);
    EXPECT_EQ(back[3], 0.4f);
    SetCellOverlay(513, 257, &layer, kPlaneGraticule, 0.5f);
    SetCellOverlay(513, 257, &layer, kPlaneMark, 0.25f);
    EXPECT_EQ(GetCellOverlay(513, 257, &layer, kPlaneGraticule), 0.5f);
    ClearCellOverlays(513, 257, &layer);
    EXPECT_EQ(GetCellOverlay(513, 257, &layer, kPlaneMark), 0.0f);
}

} // namespace
