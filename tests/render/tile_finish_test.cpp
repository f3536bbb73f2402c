// Tests of the finishing that the tile shading prepares on the worker: every
// pixel of a tile, a partial one included, gets the prepared colour of its
// cell's final colour, whether it is prepared as the pixel is shaded or in a
// pass after the face outlines; and a tile mapped and shaded row by row
// equals one mapped whole and then shaded.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/job_setup.h"
#include "render/pixel_finish.h"
#include "render/tile_shading.h"
#include "render_fixture.h"

namespace {

void Stripes(float u, float v, float c[4])
{
    c[0] = u;
    c[1] = v;
    c[2] = ((int)(u * 40) & 1) ? 0.9f : 0.1f;
    c[3] = 1.0f;
}

TEST(TileFinish, PreparedColoursMatchTheCellsOfAPartialTile)
{
    struct {
        int32_t mode, edges, glue, planes;
    } kCases[] = {
        {46, 0, 1, 3},  // Mollweide, no outlines: prepared as shaded
        {46, 1, 1, 3},  // with outlines: prepared after them
        {46, 0, 63, 3}, // "starbright" turns brightness into alpha
        {46, 0, 9, 1},  // a glue mode that reads the pixel underneath, grey
        {6, 1, 1, 3},   // a net with face outlines and tabs
    };
    for (const auto &k : kCases) {
        RenderFixture f;
        f.MakeSource(96, 48, 1, Stripes);
        f.settings.outputMode = k.mode;
        f.settings.edges = k.edges;
        f.settings.glueMode = k.glue;
        IntRect job = {5, 3, 26, 40}; // top, left, bottom, right: 37 x 21, off the origin
        int32_t w = job.right - job.left, h = job.bottom - job.top;
        std::vector<PixelSample> grid((size_t)(w + 2) * (h + 2));
        std::vector<float> packed((size_t)w * h * 4, -7.0f);
        std::unique_ptr<RenderLayer> layer(new RenderLayer());
        std::unique_ptr<JobMapping> mapping(new JobMapping());
        JobContext ctx = {&f.globals, &f.settings, &f.host,       f.store.get(),
                          job,        grid.data(), mapping.get(), true};
        PrepareJobLayer(&ctx, layer.get());
        layer->finished = packed.data();
        layer->finishFloat = 0;
        layer->finishPlanes = k.planes;
        layer->finishGlueMode = k.glue;
        RunJobLayer(layer.get(), &job);
        int32_t glued = -1;
        for (int32_t y = job.top; y < job.bottom; y++)
            for (int32_t x = job.left; x < job.right; x++) {
                float want[4];
                glued = PrepareFinishColour(LayerCell(layer.get(), x, y)->colour, 0, k.planes,
                                            k.glue, want);
                const float *got = &packed[((size_t)(y - job.top) * w + (x - job.left)) * 4];
                ASSERT_EQ(0, std::memcmp(want, got, sizeof want))
                    << "mode " << k.mode << " edges " << k.edges << " glue " << k.glue << " at "
                    << x << "," << y;
            }
        EXPECT_EQ(glued, layer->finishedGlued) << k.glue;
    }
}

// A job whose cells and colours come from the mapping pass and ShadeTile,
// and the packed finishing, for comparison with the row-by-row form.
struct TileRun {
    std::vector<PixelSample> grid;
    std::vector<float> packed;
    std::unique_ptr<RenderLayer> layer{new RenderLayer()};
    std::unique_ptr<JobMapping> mapping{new JobMapping()};

    TileRun(RenderFixture &f, IntRect job, bool byRows)
    {
        int32_t w = job.right - job.left, h = job.bottom - job.top;
        grid.resize((size_t)(w + 2) * (h + 2));
        packed.assign((size_t)w * h * 4, -7.0f);
        JobContext ctx = {&f.globals, &f.settings, &f.host,       f.store.get(),
                          job,        grid.data(), mapping.get(), true};
        PrepareJobLayer(&ctx, layer.get());
        layer->finished = packed.data();
        layer->finishPlanes = 3;
        layer->finishGlueMode = 1;
        if (byRows) {
            MapAndShadeTileByRows(layer.get(), &job);
        } else {
            PrecomputeJobMapping(layer.get(), &job);
            ShadeTile(layer.get(), &job);
        }
    }
};

TEST(TileFinish, RowByRowShadingMatchesTheWholeMappingPass)
{
    struct {
        int32_t mode, latitude, graticule, rowByRow; // graticule 1: none
    } kCases[] = {
        {46, 0, 1, 1},   // Mollweide
        {1, 30, 1, 1},   // a rectilinear view
        {16, -90, 1, 1}, // the little planet, its edge inside the tile
        {46, 0, 4, 0},   // a graticule needs the whole grid first
        {6, 0, 1, 0},    // a net: its face lookups keep state from pixel to pixel
    };
    for (const auto &k : kCases) {
        RenderFixture f;
        f.MakeSource(96, 48, 1, Stripes);
        f.settings.outputMode = k.mode;
        SetSettingsAngles(&f.settings, (float)k.latitude, 0.0f, 0.0f);
        f.settings.graticule = k.graticule;
        IntRect job = {5, 3, 41, 60};
        TileRun whole(f, job, false), rows(f, job, true);
        EXPECT_EQ(k.rowByRow != 0, TileShadesRowByRow(whole.layer.get())) << k.mode;
        if (!k.rowByRow) continue;
        for (size_t i = 0; i < whole.grid.size(); i++) {
            const PixelSample &a = whole.grid[i], &b = rows.grid[i];
            ASSERT_EQ(a.code, b.code) << "mode " << k.mode << " cell " << i;
            ASSERT_EQ(0, std::memcmp(&a.sourceU, &b.sourceU, 2 * sizeof(float))) << i;
            ASSERT_EQ(0, std::memcmp(a.colour, b.colour, sizeof a.colour)) << i;
        }
        EXPECT_EQ(0, std::memcmp(whole.packed.data(), rows.packed.data(),
                                 whole.packed.size() * sizeof(float)))
            << k.mode;
    }
}

} // namespace
