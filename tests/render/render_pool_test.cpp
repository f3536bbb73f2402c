// The render pool: job plans, slots and workers, refilling, the cancel latch,
// progress, passes that cannot start a job, and determinism of level builds.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "frame/frame_globals.h"
#include "frame/settings_record.h"
#include "images/mip_pyramid.h"
#include "images/tiled_image.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/filter_record.h"
#include "platform/threads.h"
#include "render/render_driver.h"
#include "render/render_pool.h"
#include "thread_start_fault.h"

namespace {

const int32_t kTestJobKind = 77;

struct Finished {
    int32_t jobIndex;
    int32_t slot;
};
std::vector<Finished> gFinished;
std::atomic<int32_t> gRunning{0};
std::atomic<int32_t> gMaxRunning{0};

bool CountingWork(RenderJob *job)
{
    int32_t now = ++gRunning;
    int32_t seen = gMaxRunning.load();
    while (now > seen && !gMaxRunning.compare_exchange_weak(seen, now)) {}
    // Some work, so that workers overlap when several exist.
    volatile double x = 0;
    for (int i = 0; i < 200000; i++) x = x + i * 0.5;
    (void)job;
    --gRunning;
    return true;
}

void RecordFinished(const RenderJob *job, int32_t slot)
{
    gFinished.push_back({job->plan.jobIndex, slot});
}

// A test's view of the pool: fresh settings and host record, hooks set.
struct PoolFixture {
    SettingsRecord settings;
    FilterRecord record;
    int16_t result = 0;
    PoolFixture(int32_t processors, int32_t target)
    {
        std::memset(&settings, 0, sizeof(settings));
        std::memset(&record, 0, sizeof(record));
        settings.renderTarget = target;
        settings.currentPass = -1;
        settings.passCount = 1;
        settings.previewSampling = 1;
        gSettings = &settings;
        gFilterRecord = &record;
        gResultSlot = &result;
        PlatformSetProcessorCountOverride(processors);
        gFinished.clear();
        gMaxRunning = 0;
        SetRenderPoolTestHooks(CountingWork, RecordFinished, nullptr);
        SetMipLevelRunner(RunMipLevelPass);
    }
    ~PoolFixture()
    {
        SetMipLevelRunner(nullptr);
        SetRenderPoolTestHooks(nullptr, nullptr, nullptr);
        PlatformSetProcessorCountOverride(0);
        PlatformSetClockSources(nullptr, nullptr);
        gSettings = nullptr;
        gFilterRecord = nullptr;
        gResultSlot = nullptr;
    }
    void RunPass(int32_t width, int32_t height)
    {
        SetRenderRect(IntRect{0, 0, height, width});
        PassParameters p;
        InitPassParameters(&p);
        RunRenderPass(kTestJobKind, 0, &p);
    }
};

TEST(RenderJobPlan, CutsTheAreaIntoTiles)
{
    struct Case {
        int32_t w, h, across, count, job;
        IntRect rect;
    };
    const Case cases[] = {
        {600, 300, 3, 6, 5, {256, 512, 300, 600}}, {600, 300, 3, 6, 1, {0, 256, 256, 512}},
        {256, 256, 1, 1, 0, {0, 0, 256, 256}},     {257, 256, 2, 2, 1, {0, 256, 256, 257}},
        {0, 50, 0, 0, -1, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        JobPlan plan;
        InitJobPlan(&plan, IntRect{10, 20, 10 + c.h, 20 + c.w}, 0);
        EXPECT_EQ(plan.tilesAcross, c.across);
        EXPECT_EQ(plan.jobCount, c.count);
        EXPECT_EQ(plan.jobRect.top, -1);
        if (c.job < 0) continue;
        plan.jobIndex = c.job;
        ComputeJobRect(&plan);
        EXPECT_EQ(plan.jobRect.top, c.rect.top);
        EXPECT_EQ(plan.jobRect.left, c.rect.left);
        EXPECT_EQ(plan.jobRect.bottom, c.rect.bottom);
        EXPECT_EQ(plan.jobRect.right, c.rect.right);
    }
}

TEST(RenderPoolThreaded, OneProcessorRunsJobsInOrderInSlotZero)
{
    PoolFixture f(1, 1);
    f.RunPass(600, 300);
    ASSERT_EQ(gFinished.size(), 6u);
    for (int32_t i = 0; i < 6; i++) {
        EXPECT_EQ(gFinished[i].jobIndex, i);
        EXPECT_EQ(gFinished[i].slot, 0);
    }
    EXPECT_EQ(gMaxRunning.load(), 1);
}

TEST(RenderPoolThreaded, WorkersAreLimitedByJobsAndProcessors)
{
    {
        PoolFixture f(4, 1);
        f.RunPass(400, 200); // two jobs
        std::set<int32_t> slots;
        for (const Finished &x : gFinished) slots.insert(x.slot);
        EXPECT_EQ(gFinished.size(), 2u);
        EXPECT_EQ(slots, (std::set<int32_t>{0, 1}));
    }
    {
        PoolFixture f(200, 1); // more processors than one wait can watch
        f.RunPass(256 * 10, 256 * 10);
        std::set<int32_t> slots, jobs;
        for (const Finished &x : gFinished) {
            slots.insert(x.slot);
            jobs.insert(x.jobIndex);
        }
        EXPECT_EQ(jobs.size(), 100u);
        EXPECT_LE(*slots.rbegin(), 63);
    }
}

int32_t gAbortAfter = 0;
int32_t gAbortCalls = 0;
uint8_t AbortAfterSome()
{
    return ++gAbortCalls > gAbortAfter ? 1 : 0;
}

TEST(RenderPoolThreaded, CancelDrainsThePassAndTheNextPassRuns)
{
    PoolFixture f(2, 0);
    gAbortCalls = 0;
    gAbortAfter = 2;
    f.record.abortProc = AbortAfterSome;
    f.RunPass(256 * 4, 256 * 4); // 16 jobs
    EXPECT_EQ(f.result, -128);
    EXPECT_TRUE(RenderPassCancelled());
    // Two jobs finished before the abort; the jobs already running drain.
    EXPECT_GE(gFinished.size(), 3u);
    EXPECT_LE(gFinished.size(), 4u);
    // The latch is cleared when the next pass starts.
    f.record.abortProc = nullptr;
    f.result = 0;
    gFinished.clear();
    f.RunPass(256 * 4, 256 * 4);
    EXPECT_FALSE(RenderPassCancelled());
    EXPECT_EQ(gFinished.size(), 16u);
    EXPECT_EQ(f.result, 0);
}

void *FailEveryThreadStart(void (*)(void *), void *, int64_t)
{
    return nullptr;
}

// A worker that cannot be started leaves the pass to the others; without any
// worker the pass ends at once, every tile unwritten, reporting out of memory.
TEST(RenderPoolThreaded, APassEndsWhenAThreadCannotStart)
{
    PoolFixture f(4, 1);
    gThreadStarts = 0;
    SetRenderPoolTestHooks(CountingWork, RecordFinished, FailThirdThreadStart);
    f.RunPass(256 * 3, 256 * 2); // 6 jobs on the two workers before the refused one
    std::set<int32_t> slots;
    for (const Finished &x : gFinished) slots.insert(x.slot);
    EXPECT_EQ(gFinished.size(), 6u);
    EXPECT_EQ(slots, (std::set<int32_t>{0, 1}));
    EXPECT_EQ(f.result, 0);
    SetRenderPoolTestHooks(CountingWork, RecordFinished, FailEveryThreadStart);
    gFinished.clear();
    f.RunPass(256 * 3, 256 * 2);
    EXPECT_TRUE(gFinished.empty());
    EXPECT_EQ(f.result, -108);
}

void *CountThreadStart(void (*fn)(void *), void *argument, int64_t stackBytes)
{
    ++gThreadStarts;
    return PlatformStartThread(fn, argument, (size_t)stackBytes);
}

// The workers are kept from pass to pass: a pass starts only the workers that
// no earlier pass left.
TEST(RenderPoolThreaded, WorkersAreStartedOnceForManyPasses)
{
    PoolFixture f(3, 1);
    gThreadStarts = 0;
    SetRenderPoolTestHooks(CountingWork, RecordFinished, CountThreadStart);
    f.RunPass(256 * 2, 256); // two jobs: two workers
    EXPECT_EQ(gThreadStarts, 2);
    for (int pass = 0; pass < 5; pass++) f.RunPass(256 * 3, 256 * 3);
    EXPECT_EQ(gThreadStarts, 3);
    EXPECT_EQ(gFinished.size(), 2u + 5 * 9u);
    EXPECT_EQ(f.result, 0);
}

std::vector<Finished> gInnerFinished;
bool gNested = false;
bool gInInner = false;
// Host's thread only. The worker hook stays the same throughout, since the
// outer pass's workers read it.
void StartInnerPassOnce(const RenderJob *job, int32_t slot)
{
    if (gInInner) {
        gInnerFinished.push_back({job->plan.jobIndex, slot});
        return;
    }
    gFinished.push_back({job->plan.jobIndex, slot});
    if (gNested || job->plan.jobIndex != 1) return;
    gNested = true;
    // A pass run on the host's thread while the outer one is in progress.
    gInInner = true;
    IntRect outerRect = GetRenderRect();
    SetRenderRect(IntRect{0, 0, 256 * 2, 256 * 3});
    PassParameters p;
    InitPassParameters(&p);
    RunRenderPass(kTestJobKind, 0, &p);
    SetRenderRect(outerRect);
    gInInner = false;
}

TEST(RenderPoolThreaded, APassInsideAPassLeavesTheOuterOneWhole)
{
    PoolFixture f(3, 1);
    gNested = false;
    gInnerFinished.clear();
    SetRenderPoolTestHooks(CountingWork, StartInnerPassOnce, nullptr);
    f.RunPass(256 * 4, 256 * 2);
    EXPECT_EQ(gInnerFinished.size(), 6u);
    std::set<int32_t> jobs;
    for (const Finished &x : gFinished) jobs.insert(x.jobIndex);
    EXPECT_EQ(gFinished.size(), 8u);
    EXPECT_EQ(jobs.size(), 8u);
}

int64_t gFakeMs = 0;
int64_t FakeMilliseconds()
{
    return gFakeMs += 1000;
} // a new second at every look
int64_t FrozenMilliseconds()
{
    return 5000;
} // the same second throughout
std::vector<std::pair<int32_t, int32_t>> gProgress;
void RecordProgress(int32_t done, int32_t total)
{
    gProgress.push_back({done, total});
}

TEST(RenderPoolThreaded, ProgressOncePerSecondNeverPastTheEnd)
{
    PoolFixture f(3, 0);
    f.record.progressProc = RecordProgress;
    gProgress.clear();
    PlatformSetClockSources(FakeMilliseconds, nullptr);
    f.settings.currentPass = 1;
    f.RunPass(256 * 3, 256 * 3);
    ASSERT_EQ(gProgress.size(), 9u); // the clock moves a second between looks
    EXPECT_EQ(gProgress.front().first, (int32_t)(1000.0f / 9) + 1);
    for (const auto &p : gProgress) {
        EXPECT_LE(p.first, 1000);
        EXPECT_EQ(p.second, 1000);
    }
    EXPECT_EQ(gProgress.back().first, 1000);
    // Within one second only the first finished job reports, and at once.
    gProgress.clear();
    PlatformSetClockSources(FrozenMilliseconds, nullptr);
    f.RunPass(256 * 3, 256 * 3);
    ASSERT_EQ(gProgress.size(), 1u);
    EXPECT_EQ(gProgress[0].first, (int32_t)(1000.0f / 9) + 1);
    // Without a current pass (a preview) nothing is reported.
    gProgress.clear();
    f.settings.currentPass = -1;
    f.RunPass(256 * 3, 256 * 3);
    EXPECT_TRUE(gProgress.empty());
}

TEST(RenderPoolThreaded, LevelBuildsAreByteIdenticalForAnyWorkerCount)
{
    struct Holder {
        TiledImage image;
        Holder() { ResetTiledImage(&image); }
        ~Holder() { ReleaseTiledImage(&image); }
    };
    for (PixelType type : {PixelType::Rgba8, PixelType::RgbaFloat}) {
        Holder a, b, c;
        for (Holder *h : {&a, &b, &c})
            ASSERT_TRUE(CreateTiledImage(&h->image, 1000, 700, type, PixelWrapX));
        std::mt19937 rng(5);
        for (int y = 0; y < 700; y++)
            for (int x = 0; x < 1000; x++) {
                float px[4] = {(rng() % 256) / 255.0f, (rng() % 256) / 255.0f,
                               (rng() % 256) / 255.0f, 1.0f};
                for (Holder *h : {&a, &b, &c}) PutPixelFloat(x, y, &h->image, 0, px);
            }
        c.image.floatLevelBuild = 0;
        {
            PoolFixture f(1, 1);
            BuildImagePyramid(&a.image);
        }
        {
            PoolFixture f(15, 1);
            BuildImagePyramid(&b.image);
        }
        // The same levels built directly, one whole level at a time.
        for (int32_t l = 0; l < c.image.lastLevel; l++)
            BuildMipLevel(&c.image, l,
                          IntRect{0, 0, c.image.levelHeight[l + 1], c.image.levelWidth[l + 1]});
        for (int32_t n = 0; n < a.image.tileCount; n++) {
            size_t bytes = (size_t)TileByteCount(&a.image, n);
            ASSERT_EQ(std::memcmp(a.image.tiles[n].pixels, b.image.tiles[n].pixels, bytes), 0) << n;
            ASSERT_EQ(std::memcmp(a.image.tiles[n].pixels, c.image.tiles[n].pixels, bytes), 0) << n;
        }
    }
}

} // namespace
