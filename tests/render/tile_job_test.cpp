// Tests of the tile job steps the pool calls: a failed advance-state skips
// its tile and its error outlives later successes.
#include <gtest/gtest.h>

#include <vector>

#include "render/render_pool.h"
#include "render_fixture.h"

namespace {

TEST(TileJob, FailedAdvanceStateSkipsTheTileAndKeepsTheFirstError)
{
    RenderFixture f;
    f.MakeSource(512, 256, 1, [](float, float, float c[4]) { c[0] = c[1] = c[2] = c[3] = 1.0f; });
    f.settings.outputMode = 1;
    std::vector<float> out(256 * 256 * 4, -1.0f); // one tile's buffer
    f.host.outData = out.data();
    f.host.outRowBytes = 256 * 4 * 4;
    f.host.outRect = {0, 0, 256, 256};
    auto runJob = [&](int32_t index, int16_t advanceResult) {
        RenderJob job = {};
        job.jobKind = JobKindRenderTile;
        InitJobPlan(&job.plan, IntRect{0, 0, 256, 512}, 0); // two jobs
        job.plan.jobIndex = index;
        ComputeJobRect(&job.plan);
        job.plan.gridWidth = job.plan.jobRect.right - job.plan.jobRect.left + 2;
        job.plan.gridHeight = 258;
        job.globals = &f.globals;
        job.frameImage = &f.globals.sourceImage;
        EXPECT_TRUE(AllocJobSampleGrids(&job, 0, 1));
        EXPECT_TRUE(PrepareRenderJob(&job));
        EXPECT_TRUE(RunJobLayers(&job));
        f.result = advanceResult; // what the host's advance-state answered
        FinishTilePixels(&job);
        FreeJobSampleGrids(&job);
    };
    runJob(0, -20);
    EXPECT_EQ(out[(128 * 256 + 128) * 4], -1.0f); // nothing written into the stale buffer
    EXPECT_EQ(f.result, -20);
    runJob(1, 0); // the pass goes on: the next tile is written, the error kept
    EXPECT_FLOAT_EQ(out[(128 * 256 + 128) * 4], 1.0f);
    EXPECT_EQ(f.result, -20);
}

} // namespace
