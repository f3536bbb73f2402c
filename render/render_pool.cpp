// The render pool's pass loop: job plan, slots with their start and done
// events, the first wave, waiting for any finished slot and refilling it.
//
// The worker threads are a crew started once and kept for the life of the
// program: a pass takes as many idle members as it has slots (starting new
// ones only when too few are idle, as for a pass run inside another), hands
// each job to its slot's member and gives the members back when it ends. A
// job runs exactly as it would on a thread of its own: its start event is set
// before the member is woken, and the member sets the job's done event when
// the job is over. The crew is stopped and joined when the program ends.
#include "render/render_pool.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "frame/frame_globals.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "images/mip_pyramid.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/filter_record.h"
#include "platform/threads.h"
#include "render/host_exchange.h"
#include "render/render_driver.h"
#include "render/source_image.h"

// The steps of one job, in the order of its life (defined further down).
static bool StartRenderJob(int32_t jobIndex, int32_t jobKind, const PassParameters *passParameters,
                           PlatformEvent *startEvent, PlatformEvent *doneEvent, int32_t slot);
static void RunRenderWorker(void *slot);
static void FreeRenderJob(RenderJob *job);

namespace {

struct CrewMember;

struct PoolSlot {
    RenderJob *job;
    CrewMember *member; // the crew thread that runs the slot's jobs
    PlatformEvent *startEvent;
    PlatformEvent *doneEvent;
};

// One thread of the crew. The host's thread writes slot and stop before it
// sets wake; the member reads them after its wait on wake returns.
struct CrewMember {
    PlatformThread *thread;
    PlatformEvent *wake;
    PoolSlot *slot;
    bool stop;
    bool busy; // taken by a running pass (host's thread only)
};

// Touched only on the host's thread. Each pass has its own record, so that a
// pass started on the host's thread while another runs (a pyramid built while
// a job's set-up warms a table) leaves the outer pass alone.
struct RenderPool {
    int32_t jobsFinished;
    int32_t jobCount;
    int64_t lastProgressSecond;
    int32_t workerCount;
    bool running;
    int32_t jobsStarted;
    JobPlan plan;
    bool cancelLatch;
    bool jobLost; // a job or its thread could not be started
    PoolSlot slots[kMaxPoolWorkers];
    // Finished level-build jobs kept for the pass's next ones: a job record
    // is large (its face-lookup states), and allocating and clearing one per
    // job on the host's thread held back the workers waiting for their next
    // job. Level builds never touch the lookup states, which stay as calloc
    // left them.
    RenderJob *spareLevelJobs[kMaxPoolWorkers];
    int32_t spareLevelJobCount;
};

RenderPool gIdlePool; // between passes: the last top-level pass's latch
RenderPool *gPool = &gIdlePool;
// The current pass's cancel latch as the workers see it (set with it).
std::atomic<bool> gWorkersStop{false};

void LatchCancel()
{
    gPool->cancelLatch = true;
    gWorkersStop.store(true, std::memory_order_relaxed);
}

PoolJobWork gTestWork = nullptr;
PoolJobFinished gTestFinished = nullptr;
PoolThreadStarter gTestStarter = nullptr;
ExportProgressReport gExportProgress = nullptr;

int64_t ClockSecond()
{
    return PlatformMilliseconds() / 1000;
}

int32_t RenderTargetNow()
{
    return gSettings ? gSettings->renderTarget : RenderTargetPreview;
}

// Passes inside passes take members of their own: room for a few levels.
constexpr int32_t kCrewLimit = 4 * kMaxPoolWorkers;
CrewMember *gCrew[kCrewLimit]; // host's thread only
int32_t gCrewCount;
int64_t gCrewProcess; // the process that started the crew

void RunCrewMember(void *raw)
{
    CrewMember *m = (CrewMember *)raw;
    for (;;) {
        PlatformWaitEvent(m->wake, kPlatformWaitForever);
        if (m->stop) return;
        RunRenderWorker(m->slot);
    }
}

PlatformThread *StartWorkerThread(CrewMember *m)
{
    if (gTestStarter) return (PlatformThread *)gTestStarter(RunCrewMember, m, kWorkerStackBytes);
    return PlatformStartThread(RunCrewMember, m, (size_t)kWorkerStackBytes);
}

// Stops and joins every idle member (all of them between passes).
void RetireIdleCrew()
{
    int32_t kept = 0;
    for (int32_t i = 0; i < gCrewCount; i++) {
        CrewMember *m = gCrew[i];
        if (m->busy) {
            gCrew[kept++] = m;
            continue;
        }
        m->stop = true;
        PlatformSignalEvent(m->wake);
        PlatformJoinThread(m->thread);
        PlatformDestroyEvent(m->wake);
        std::free(m);
    }
    gCrewCount = kept;
}

__attribute__((destructor)) void StopCrewAtExit()
{
    if (gCrewProcess == PlatformProcessId()) RetireIdleCrew();
}

// An idle member, started when none is idle; null when none can be had.
CrewMember *TakeCrewMember()
{
    // A forked child has none of its parent's threads: it starts its own crew.
    if (gCrewProcess != PlatformProcessId()) {
        gCrewCount = 0;
        gCrewProcess = PlatformProcessId();
    }
    for (int32_t i = 0; i < gCrewCount; i++)
        if (!gCrew[i]->busy) {
            gCrew[i]->busy = true;
            return gCrew[i];
        }
    if (gCrewCount >= kCrewLimit) return nullptr;
    CrewMember *m = (CrewMember *)std::calloc(1, sizeof(CrewMember));
    if (!m) return nullptr;
    m->wake = PlatformCreateEvent();
    m->thread = m->wake ? StartWorkerThread(m) : nullptr;
    if (!m->thread) {
        PlatformDestroyEvent(m->wake);
        std::free(m);
        return nullptr;
    }
    m->busy = true;
    gCrew[gCrewCount++] = m;
    return m;
}

void GiveBackCrewMember(CrewMember *m)
{
    if (m) m->busy = false;
}

// A job or thread that cannot be started still ends the pass: the pass
// counts it as finished, leaves its tile unwritten and reports out of memory.
void NoteUnstartedJob()
{
    gPool->jobsStarted++;
    gPool->jobsFinished++;
    gPool->jobLost = true;
    if (GetResult() == 0) SetResult(kResultOutOfMemory);
}

// Starts the next job that can be started in the slot; false when none is.
bool StartNextInSlot(int32_t jobKind, const PassParameters *pass, int32_t slot)
{
    while (gPool->jobsStarted < gPool->jobCount && !gPool->cancelLatch) {
        if (StartRenderJob(gPool->jobsStarted, jobKind, pass, gPool->slots[slot].startEvent,
                           gPool->slots[slot].doneEvent, slot))
            return true;
        NoteUnstartedJob();
    }
    return false;
}

void ReportProgress()
{
    if (!gSettings || gSettings->currentPass < 1) return;
    int64_t second = ClockSecond();
    if (second == gPool->lastProgressSecond) return;
    gPool->lastProgressSecond = second;
    int32_t passCount = gSettings->passCount < 1 ? 1 : gSettings->passCount;
    float f =
        (float)((int64_t)(gSettings->currentPass - 1) * gPool->jobCount + gPool->jobsFinished) /
        (float)((int64_t)passCount * gPool->jobCount);
    int32_t target = RenderTargetNow();
    if (target == RenderTargetHost) {
        // The host sees truncate(f x 1000) + 1 of 1000, never more than 1000.
        int32_t done = (int32_t)(f * 1000.0f);
        ReportHostProgress(done > 999 ? 999 : done, 1000);
    } else if (target == RenderTargetExport) {
        ReportExportLayerProgress(f);
    }
}

} // namespace

void SetRenderPoolTestHooks(PoolJobWork work, PoolJobFinished finished, PoolThreadStarter starter)
{
    gTestWork = work;
    gTestFinished = finished;
    // Idle members were started by the old starter: the next pass starts
    // its members through the new one.
    if (starter != gTestStarter) RetireIdleCrew();
    gTestStarter = starter;
}

void SetExportProgressReport(ExportProgressReport report)
{
    gExportProgress = report;
}

void ReportExportLayerProgress(float fraction)
{
    if (gExportProgress) {
        gExportProgress(fraction);
        return;
    }
    // A host without a progress dialog sees the whole export: the layers
    // done plus this layer's fraction, over the export's layers.
    const SessionGlobals *g = gGlobals;
    int32_t layers = g && g->exportLayerTotal > 0 ? g->exportLayerTotal : 1;
    float done = g ? (float)g->exportLayersDone : 0.0f;
    int32_t part = (int32_t)((done + fraction) / (float)layers * 1000.0f);
    ReportHostProgress(part > 999 ? 999 : part < 0 ? 0 : part, 1000);
}

static bool IsMipLevelKind(int32_t jobKind)
{
    return jobKind == JobKindMipLevel || jobKind == JobKindMipLevelFloat;
}

static bool IsMipLevelJob(const RenderJob *job)
{
    return IsMipLevelKind(job->jobKind);
}

static bool RunMipLevelJob(RenderJob *job, int32_t kind)
{
    IntRect r = job->plan.jobRect;
    const IntRect &area = job->plan.area;
    r.top += area.top;
    r.bottom += area.top;
    r.left += area.left;
    r.right += area.left;
    if (kind == JobKindMipLevel) {
        BuildMipLevel(job->pass.image, job->pass.level, r);
        return true;
    }
    if (kind == JobKindMipLevelFloat) {
        BuildMipLevelFloat(job->pass.image, job->pass.level, r);
        return true;
    }
    return false;
}

void RunMipLevelPass(TiledImage *image, int32_t level)
{
    PassParameters parameters;
    parameters.image = image;
    parameters.level = level;
    parameters.rect = IntRect{0, 0, image->levelHeight[level + 1], image->levelWidth[level + 1]};
    int32_t kind = image->floatLevelBuild ? JobKindMipLevelFloat : JobKindMipLevel;
    RunRenderPass(kind, 0, &parameters);
}

bool RenderPassCancelled()
{
    return gPool->cancelLatch;
}

bool RenderPassStopping()
{
    return gWorkersStop.load(std::memory_order_relaxed);
}

void InitJobPlan(JobPlan *plan, IntRect area, int32_t tilingKind)
{
    plan->width = area.right - area.left;
    plan->height = area.bottom - area.top;
    if (plan->width < 0) plan->width = 0;
    if (plan->height < 0) plan->height = 0;
    plan->tilesAcross = (plan->width + kJobTileSide - 1) / kJobTileSide;
    plan->jobCount = plan->tilesAcross * ((plan->height + kJobTileSide - 1) / kJobTileSide);
    plan->jobIndex = 0;
    plan->gridWidth = plan->gridHeight = 0;
    plan->tilingKind = tilingKind;
    plan->area = area;
    plan->jobRect = IntRect{-1, -1, -1, -1};
}

void ComputeJobRect(JobPlan *plan)
{
    int32_t i = plan->jobIndex;
    int32_t row = i / plan->tilesAcross, column = i % plan->tilesAcross;
    int32_t lastRow = (plan->height + kJobTileSide - 1) / kJobTileSide - 1;
    int32_t lastColumn = plan->tilesAcross - 1;
    IntRect &r = plan->jobRect;
    r.top = kJobTileSide * row;
    r.left = kJobTileSide * column;
    r.bottom = row == lastRow ? r.top + (plan->height + kJobTileSide - 1) % kJobTileSide + 1
                              : r.top + kJobTileSide;
    r.right = column == lastColumn ? r.left + (plan->width + kJobTileSide - 1) % kJobTileSide + 1
                                   : r.left + kJobTileSide;
}

static int32_t ChooseWorkerCount()
{
    int32_t n = PlatformProcessorCount();
    if (n < 1) n = 1;
    if (n > gPool->jobCount) n = gPool->jobCount;
    if (n > kMaxPoolWorkers) n = kMaxPoolWorkers;
    return n;
}

void ResetRenderProgress()
{
    ReportHostProgress(1, 100); // 2 of 100
    gPool->lastProgressSecond = ClockSecond() - 1;
}

static bool FillRenderJob(RenderJob *job, int32_t jobKind, int32_t layerCount,
                          const PassParameters *passParameters)
{
    job->jobKind = jobKind;
    job->globals = gGlobals;
    job->indicatrixCursor = 0;
    job->frameImage = CurrentSourceImage();
    job->pass = *passParameters;
    (void)layerCount;
    if (jobKind == JobKindRenderTile) return PrepareRenderJob(job);
    return true;
}

// A zeroed job record, or a spare level-build record when jobKind is a level
// build (its small fields cleared; the rest are set by the caller).
static RenderJob *NewRenderJob(int32_t jobKind)
{
    if (IsMipLevelKind(jobKind) && gPool->spareLevelJobCount > 0) {
        RenderJob *job = gPool->spareLevelJobs[--gPool->spareLevelJobCount];
        job->layer = nullptr;
        job->workerOk = 0;
        return job;
    }
    return (RenderJob *)std::calloc(1, sizeof(RenderJob));
}

static bool StartRenderJob(int32_t jobIndex, int32_t jobKind, const PassParameters *passParameters,
                           PlatformEvent *startEvent, PlatformEvent *doneEvent, int32_t slot)
{
    RenderJob *job = NewRenderJob(jobKind);
    if (!job) return false;
    job->plan = gPool->plan;
    job->plan.jobIndex = jobIndex;
    ComputeJobRect(&job->plan);
    job->plan.gridWidth = job->plan.jobRect.right - job->plan.jobRect.left + 2;
    job->plan.gridHeight = job->plan.jobRect.bottom - job->plan.jobRect.top + 2;
    job->jobKind = jobKind;
    // Level builds need no sample grid and no tile set-up.
    bool tile = !IsMipLevelJob(job);
    if (tile && !AllocJobSampleGrids(job, 0, 1)) {
        FreeRenderJob(job);
        return false;
    }
    if (!FillRenderJob(job, jobKind, 1, passParameters)) {
        FreeRenderJob(job);
        return false;
    }
    job->startEvent = startEvent;
    job->doneEvent = doneEvent;
    PlatformResetEvent(doneEvent);
    // The start event is set before the member wakes, so the worker's wait
    // returns at once.
    PlatformSignalEvent(startEvent);
    PoolSlot *s = &gPool->slots[slot];
    s->job = job;
    s->member->slot = s;
    PlatformSignalEvent(s->member->wake);
    gPool->jobsStarted++;
    return true;
}

static void RunRenderWorker(void *slotPointer)
{
    PoolSlot *slot = (PoolSlot *)slotPointer;
    RenderJob *job = slot->job;
    PlatformWaitEvent(job->startEvent, kPlatformWaitForever);
    bool ok;
    if (IsMipLevelJob(job))
        ok = RunMipLevelJob(job, job->jobKind);
    else if (job->jobKind == JobKindRenderTile)
        ok = RunJobLayers(job);
    else
        ok = gTestWork ? gTestWork(job) : false;
    job->workerOk = ok ? 1 : 0;
    PlatformSignalEvent(job->doneEvent);
}

static void FreeRenderJob(RenderJob *job)
{
    if (!job) return;
    if (IsMipLevelJob(job) && gPool->spareLevelJobCount < kMaxPoolWorkers) {
        gPool->spareLevelJobs[gPool->spareLevelJobCount++] = job;
        return;
    }
    if (!IsMipLevelJob(job)) FreeJobSampleGrids(job);
    std::free(job);
}

static void FinishRenderJob(RenderJob *job, int32_t slot)
{
    PoolSlot *s = &gPool->slots[slot];
    s->job = nullptr;
    int32_t target = RenderTargetNow();
    if (target == RenderTargetHost) {
        if (TestHostAbort()) {
            SetResult(kResultCancelled);
            LatchCancel();
        }
        if (GetResult() == kResultCancelled) LatchCancel();
    } else if (target == 2) {
        // An export stops on its job's cancel request, which a host abort sets.
        WorkStore *ws = gGlobals ? gGlobals->workStore : nullptr;
        if (ws && !ws->pendingExport.cancelRequest && TestHostAbort())
            ws->pendingExport.cancelRequest = 1;
        if (ws && ws->pendingExport.cancelRequest) LatchCancel();
    }
    if (job->jobKind == JobKindRenderTile && !gPool->cancelLatch && job->workerOk) {
        if (target != RenderTargetExport) {
            RequestHostTile(job->plan.jobRect);
            CallHostAdvanceState();
        }
        FinishTilePixels(job);
    }
    if (gTestFinished) gTestFinished(job, slot);
    if (job->jobKind == JobKindRenderTile) FreeJobLists(job);
    int32_t jobKind = job->jobKind;
    PassParameters pass = job->pass;
    FreeRenderJob(job);
    StartNextInSlot(jobKind, &pass, slot);
    gPool->jobsFinished++;
    if (gPool->jobsFinished >= gPool->jobCount ||
        (gPool->cancelLatch && gPool->jobsFinished >= gPool->jobsStarted))
        gPool->running = false;
    ReportProgress();
}

namespace {

void RunPass(int32_t jobKind, const PassParameters *passParameters, int32_t tilingKind)
{
    gPool->jobsFinished = 0;
    gPool->jobsStarted = 0;
    gPool->cancelLatch = false;
    gWorkersStop.store(false, std::memory_order_relaxed);
    gPool->lastProgressSecond = ClockSecond() - 1;
    IntRect area = SelectJobArea(jobKind, passParameters);
    InitJobPlan(&gPool->plan, area, tilingKind);
    gPool->jobCount = gPool->plan.jobCount;
    if (gPool->jobCount <= 0) return;
    int32_t workers = ChooseWorkerCount();
    int32_t created = 0;
    // A slot needs its two events and a member of the crew; a pass runs on
    // the slots it could get.
    for (; created < workers; created++) {
        PoolSlot *s = &gPool->slots[created];
        s->job = nullptr;
        s->startEvent = PlatformCreateEvent();
        s->doneEvent = PlatformCreateEvent();
        s->member = s->startEvent && s->doneEvent ? TakeCrewMember() : nullptr;
        if (!s->member) {
            PlatformDestroyEvent(s->startEvent);
            PlatformDestroyEvent(s->doneEvent);
            break;
        }
    }
    gPool->workerCount = created;
    if (created == 0) {
        if (GetResult() == 0) SetResult(kResultOutOfMemory);
        return;
    }
    for (int32_t slot = 0; slot < created; slot++) StartNextInSlot(jobKind, passParameters, slot);
    gPool->running = true;
    PlatformEvent *waitEvents[kMaxPoolWorkers];
    int32_t waitSlots[kMaxPoolWorkers];
    while (gPool->running) {
        // Wait only on slots whose job is running: a slot that could not start
        // a job has nobody to signal it.
        int32_t n = 0;
        for (int32_t slot = 0; slot < created; slot++) {
            if (gPool->slots[slot].job) {
                waitEvents[n] = gPool->slots[slot].doneEvent;
                waitSlots[n] = slot;
                n++;
            }
        }
        if (n == 0) break;
        int32_t index = PlatformWaitAny(waitEvents, n, kPlatformWaitForever);
        if (index < 0 || index >= n) continue;
        int32_t slot = waitSlots[index];
        FinishRenderJob(gPool->slots[slot].job, slot);
    }
    for (int32_t slot = 0; slot < created; slot++) {
        PoolSlot *s = &gPool->slots[slot];
        GiveBackCrewMember(s->member);
        s->member = nullptr;
        PlatformDestroyEvent(s->startEvent);
        PlatformDestroyEvent(s->doneEvent);
        s->startEvent = s->doneEvent = nullptr;
    }
    gPool->running = false;
    // Later tiles' advance-state results overwrite the result word: a pass that
    // left a tile unwritten still ends reporting it.
    if (gPool->jobLost && GetResult() == 0) SetResult(kResultOutOfMemory);
}

} // namespace

void RunRenderPool(int32_t jobKind, const PassParameters *passParameters, int32_t tilingKind)
{
    RenderPool *pool = (RenderPool *)std::calloc(1, sizeof(RenderPool));
    if (!pool) {
        if (GetResult() == 0) SetResult(kResultOutOfMemory);
        return;
    }
    RenderPool *outer = gPool;
    gPool = pool;
    RunPass(jobKind, passParameters, tilingKind);
    for (int32_t i = 0; i < pool->spareLevelJobCount; i++) std::free(pool->spareLevelJobs[i]);
    gPool = outer;
    if (outer == &gIdlePool) gIdlePool.cancelLatch = pool->cancelLatch;
    // A pass run inside another (a pyramid level) leaves the outer latch.
    gWorkersStop.store(outer->cancelLatch, std::memory_order_relaxed);
    std::free(pool);
}
