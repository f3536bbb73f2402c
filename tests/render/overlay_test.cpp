// Tests of the overlay tracer: graticule lines, indicatrix circles cut by the
// shape's border, saddle cells and face outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/overlays.h"
#include "render/pixel_shading.h"
#include "render/render_layer.h"

namespace {

// A layer whose grid covers a w x h area as one job, with every cell inside.
struct GridLayer {
    RenderLayer layer = {};
    std::vector<PixelSample> cells;
    GridLayer(int w, int h)
    {
        layer.gridLeft = layer.gridTop = 0;
        layer.gridWidth = w + 2;
        layer.gridHeight = h + 2;
        cells.assign((size_t)(w + 2) * (h + 2), PixelSample{});
        for (auto &c : cells) {
            c.code = kSampleInside;
            c.indicatrixDistance = 1.0f;
        }
        layer.grid = cells.data();
    }
    PixelSample &at(int x, int y) { return *LayerCell(&layer, x, y); }
};

TEST(Overlays, GraticuleBandsAreClamped)
{
    const int32_t kExpect[] = {0, 0, 36, 30, 18, 12, 6, 4, 4};
    for (int s = 0; s <= 8; s++) EXPECT_EQ(GraticuleBands(s), kExpect[s]) << s;
    EXPECT_EQ(GraticuleBands(-5), 0);
}

TEST(Overlays, ThirtyDegreeGraticuleOnAnEquirectangularOutput)
{
    // Cell (x, y) is the lower-right corner of pixel (x, y): on an
    // equirectangular output its longitude and latitude fractions are
    // (x + 1) / W and (y + 1) / H.
    const int W = 96, H = 48;
    GridLayer g(W, H);
    g.layer.graticuleBands = GraticuleBands(6);
    for (int y = -1; y <= H; y++)
        for (int x = -1; x <= W; x++) {
            g.at(x, y).lonFraction = (float)(x + 1) / W;
            g.at(x, y).latFraction = (float)(y + 1) / H;
        }
    for (int y = 0; y <= H; y++)
        for (int x = 0; x <= W; x++) TraceGraticuleCell(x, y, &g.layer);
    // Lines every W / 12 across and H / 6 down lie on corner columns 8k - 1 and
    // rows 8k - 1; within 30 degrees of the poles only every fourth meridian.
    for (int y = 0; y < H; y++) {
        bool parallel = (y + 1) % 8 == 0;
        bool polar = y < 7 || y >= 40;
        for (int x = 0; x < W; x++) {
            float c = g.at(x, y).graticuleCoverage;
            bool meridian = (x + 1) % (polar ? 24 : 8) == 0;
            if (parallel) {
                EXPECT_GT(c, 0.5f) << x << "," << y;
            } else if (meridian) {
                EXPECT_GT(c, 0.5f) << x << "," << y;
            } else {
                EXPECT_LT(c, 1e-3f) << x << "," << y;
            }
        }
    }
}

TEST(Overlays, MeridianAcrossTheSeamNeedsOneBetweenTheCorners)
{
    GridLayer g(2, 2);
    g.layer.graticuleBands = GraticuleBands(6);
    float lat[4] = {0.5f, 0.5f, 0.52f, 0.52f};
    // 0.99 and 0.01 straddle the seam: after the wrap the meridian at 0 lies
    // between them and is drawn once, across the cell.
    float lon[4] = {0.99f, 0.01f, 0.99f, 0.01f};
    DrawGraticuleCell(lon, lat, 1, 1, &g.layer);
    float sum = 0.0f;
    for (auto &c : g.cells) sum += c.graticuleCoverage;
    EXPECT_NEAR(sum, 1.0f, 1e-5f); // one segment of length 1
    // Corners within one meridian band draw nothing.
    GridLayer h(2, 2);
    h.layer.graticuleBands = GraticuleBands(6);
    float near[4] = {0.01f, 0.02f, 0.01f, 0.02f};
    DrawGraticuleCell(near, lat, 1, 1, &h.layer);
    for (auto &c : h.cells) EXPECT_EQ(c.graticuleCoverage, 0.0f);
}

TEST(Overlays, SaddleCellsGetTwoSegments)
{
    // Case 6: upper right and lower left above the level. Each segment cuts a
    // corner at half its edges: length sqrt(0.5), splatted at its midpoint.
    GridLayer g(2, 2);
    TraceCellContour(0.0f, 1.0f, 1.0f, 0.0f, 0.5f, 1, 1, &g.layer, 1.0f, kPlaneMark);
    float len = std::sqrt(0.5f);
    // Upper-to-right segment midpoint (0.75, 0.25); lower-to-left (0.25, 0.75).
    EXPECT_NEAR(g.at(1, 0).markCoverage, len * (0.75f * 0.75f + 0.25f * 0.25f), 1e-6f);
    EXPECT_NEAR(g.at(0, 1).markCoverage, len * (0.75f * 0.75f + 0.25f * 0.25f), 1e-6f);
    EXPECT_NEAR(g.at(0, 0).markCoverage, len * 2 * 0.25f * 0.75f, 1e-6f);
    EXPECT_NEAR(g.at(1, 1).markCoverage, len * 2 * 0.25f * 0.75f, 1e-6f);
}

TEST(Overlays, IndicatrixCircleCutByTheBorderDrawsNoBorderLine)
{
    // Two corners inside a circle (distance below 0.005), two outside the
    // output shape. The empty corners borrow the inside values: no line.
    for (int32_t emptyCode : {kSampleOutside, kSampleTab, kSampleInside}) {
        GridLayer g(2, 2);
        g.at(0, 0).indicatrixDistance = g.at(1, 0).indicatrixDistance = 0.001f;
        g.at(0, 1).code = g.at(1, 1).code = emptyCode;
        DrawMarkCell(1, 1, &g.layer, 0);
        float sum = 0.0f;
        for (auto &c : g.cells) sum += c.markCoverage;
        if (emptyCode == kSampleInside)
            EXPECT_GT(sum, 0.5f); // a real circle edge
        else
            EXPECT_EQ(sum, 0.0f) << emptyCode;
    }
}

TEST(Overlays, FaceOutlineFollowsTheSeamPositions)
{
    // Lower-right corner in another face than the other three (case 7, the
    // other three equal): a segment from the lower seam point to the right one.
    GridLayer g(2, 2);
    ShadingRecord r = {};
    r.code[kCornerLR] = 2;
    r.code[kCornerLL] = r.code[kCornerUR] = r.code[kCornerUL] = 1;
    r.seamUpper = r.seamLeft = 0.5f;
    r.seamLower = 0.5f;
    r.seamRight = 0.5f;
    DrawFaceOutlineCell(&r, 1, 1, 0, &g.layer, kPlaneOutline);
    float len = std::sqrt(0.5f); // (0.5, 1) to (1, 0.5); midpoint (0.75, 0.75)
    EXPECT_NEAR(g.at(1, 1).outlineCoverage, len * 0.5625f, 1e-6f);
    EXPECT_NEAR(g.at(0, 0).outlineCoverage, len * 0.0625f, 1e-6f);
    // A map of faces counts negative codes as 0: no outline between -7 and 0.
    GridLayer h(2, 2);
    ShadingRecord m = {};
    m.code[kCornerLR] = kSampleInside;
    m.seamUpper = m.seamLower = m.seamLeft = m.seamRight = 0.5f;
    DrawFaceOutlineCell(&m, 1, 1, 1, &h.layer, kPlaneOutline);
    for (auto &c : h.cells) EXPECT_EQ(c.outlineCoverage, 0.0f);
}

} // namespace
