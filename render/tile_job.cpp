// tile_job.cpp: the steps of a tile job (JobKind 2) that the render pool
// calls: the job's layer, face lookups and sample grid; the layer's set-up on
// the host's thread; the mapping and shading on the worker; and writing the
// finished tile back on the host's thread. The worker finishes what needs
// nothing of the host's tile: the whole tile of an export, the values of
// most pixels of the host's image, which the host's thread then copies.
//
// Sample grids are about 9 MB each (258 x 258 cells). A finished job hands
// its block (layer, lookups, grid) back to a small free list that the next
// job of the pass takes it from, so a large render allocates only one per
// worker. The list is
// touched only on the host's thread (jobs are allocated and freed there) and
// released when the pass is over.
#include <cstdlib>
#include <new>

#include "frame/frame_globals.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "platform/filter_record.h"
#include "render/job_setup.h"
#include "render/pixel_finish.h"
#include "render/render_job.h"
#include "render/render_layer.h"
#include "render/render_pool.h"
#include "render/tile_shading.h"

namespace {

// A grid and, behind it, room for the job's packed finished colours (16
// bytes a cell).
struct GridBlock {
    PixelSample *cells;
    int64_t count;
};

float *PackedColours(const GridBlock &g)
{
    return (float *)(g.cells + g.count);
}

// Once the worker has packed the tile's colours the cells are done with:
// the host values it makes ahead (at most 16 bytes a pixel, four planes of
// floats) and their ready flags take their room. Null when it is too small.
constexpr int64_t kValueBytes = 16;
unsigned char *HostValues(const GridBlock &g, int64_t pixels)
{
    if ((int64_t)sizeof(PixelSample) * g.count < (kValueBytes + 1) * pixels) return nullptr;
    return (unsigned char *)g.cells;
}

unsigned char *ReadyFlags(const GridBlock &g, int64_t pixels)
{
    return (unsigned char *)g.cells + kValueBytes * pixels;
}

int64_t JobPixels(const RenderJob *job)
{
    const IntRect &r = job->plan.jobRect;
    return (int64_t)(r.right - r.left) * (r.bottom - r.top);
}

// Everything a tile job owns besides its RenderJob record: its layer, the
// face lookups and indicatrix cursor that its mapping keeps, and its grid.
struct TileJobData {
    RenderLayer layer;
    JobMapping mapping;
    GridBlock grid;
    FinishTarget workerTarget; // the finishing its worker does (no host buffers)
    int32_t workerFinished;    // FinishTileOnWorker's result
};

// Finished jobs' blocks, grids included, for the next jobs of the pass.
TileJobData *gFreeBlocks[kMaxPoolWorkers];
int32_t gFreeBlockCount;
int32_t gGridsTaken;     // jobs of the current pass that got a grid
int32_t gGridsReturned;  // and those whose grid came back
int16_t gFirstTileError; // the first failed advance-state of the current pass

void FreeBlock(TileJobData *d)
{
    std::free(d->grid.cells);
    delete d;
}

// A block whose grid holds cells, everything but the grid and the face
// lookups' sweep events cleared (the job set-up resets the lookups, and an
// empty sweep list reads none of its events): clearing the 380 KB of events
// for every job would cost the host's thread more than setting the job up.
TileJobData *TakeBlock(int64_t cells)
{
    TileJobData *d = nullptr;
    while (!d && gFreeBlockCount > 0) {
        d = gFreeBlocks[--gFreeBlockCount];
        if (d->grid.count < cells) {
            FreeBlock(d);
            d = nullptr;
        }
    }
    if (!d) {
        d = new (std::nothrow) TileJobData;
        if (!d) return nullptr;
        d->grid = {(PixelSample *)std::malloc((size_t)cells * (sizeof(PixelSample) + 16)), cells};
        if (!d->grid.cells) {
            delete d;
            return nullptr;
        }
    }
    d->layer = RenderLayer{};
    ResetFaceLookupState(&d->mapping.output);
    ResetFaceLookupState(&d->mapping.input);
    d->mapping.indicatrixDot = 0;
    d->mapping.row = OutputRowTerms{};
    d->workerTarget = FinishTarget{};
    d->workerFinished = 0;
    return d;
}

void ReturnBlock(TileJobData *d)
{
    if (gFreeBlockCount < kMaxPoolWorkers)
        gFreeBlocks[gFreeBlockCount++] = d;
    else
        FreeBlock(d);
}

TileJobData *DataOf(RenderJob *job)
{
    // The layer is the first member of the job's data block.
    return reinterpret_cast<TileJobData *>(job->layer);
}

} // namespace

static void ReleaseJobGridCache()
{
    while (gFreeBlockCount > 0) FreeBlock(gFreeBlocks[--gFreeBlockCount]);
}

bool AllocJobSampleGrids(RenderJob *job, int32_t firstLayer, int32_t layerCount)
{
    if (job->plan.jobIndex == 0) {
        gGridsTaken = gGridsReturned = 0;
        gFirstTileError = 0;
    }
    int64_t cells = (int64_t)job->plan.gridWidth * job->plan.gridHeight;
    TileJobData *d = TakeBlock(cells);
    if (!d) return false;
    gGridsTaken++;
    d->layer.layerNumber = firstLayer;
    d->layer.layerId = firstLayer + 1000;
    d->layer.grid = d->grid.cells;
    d->layer.finished = PackedColours(d->grid);
    d->layer.gridHandle = d->grid.cells;
    d->layer.job = job;
    job->layer = &d->layer;
    (void)layerCount;
    return true;
}

void FreeJobSampleGrids(RenderJob *job)
{
    if (!job->layer) return;
    ReturnBlock(DataOf(job));
    job->layer = nullptr;
    // The pass is over when every job has been freed, or, after a cancel (no
    // further job starts), every job that was started.
    ++gGridsReturned;
    if (gGridsReturned >= job->plan.jobCount ||
        (RenderPassCancelled() && gGridsReturned >= gGridsTaken))
        ReleaseJobGridCache();
}

bool PrepareRenderJob(RenderJob *job)
{
    if (!job->layer || !gSettings || !job->globals) return false;
    TileJobData *d = DataOf(job);
    JobContext ctx;
    ctx.globals = job->globals;
    ctx.settings = gSettings;
    ctx.host = gFilterRecord;
    ctx.store = job->globals->workStore;
    ctx.job = job->plan.jobRect;
    ctx.grid = d->grid.cells;
    ctx.mapping = &d->mapping;
    ctx.firstOfPass = job->plan.jobIndex == 0;
    PrepareJobLayer(&ctx, &d->layer);
    d->layer.job = job;
    if (job->frameImage && job->frameImage->baseWidth > 0) d->layer.frameImage = job->frameImage;
    // What the worker finishes needs the target's layout, not the buffers of
    // the host's tile, which belong to the tile requested last.
    SessionGlobals *g = job->globals;
    InitFinishTarget(&d->workerTarget, gFilterRecord, gSettings->renderTarget, gSettings->glueMode,
                     &job->plan.jobRect, &g->preview,
                     g->workStore ? &g->workStore->exportSurface : nullptr);
    d->workerTarget.inData = nullptr;
    d->workerTarget.outData = nullptr;
    d->workerTarget.maskData = nullptr;
    d->workerFinished = 0;
    // The worker prepares the finishing of its tile for the host's pixels,
    // in the target's layout.
    d->layer.finished = PackedColours(d->grid);
    d->layer.finishPlanes = d->workerTarget.planes;
    d->layer.finishFloat = d->workerTarget.floatOutput;
    d->layer.finishGlueMode = d->workerTarget.glueMode;
    return true;
}

bool RunJobLayers(RenderJob *job)
{
    if (!job->layer) return false;
    RunJobLayer(job->layer, &job->plan.jobRect);
    // A cancelled pass writes no further tiles.
    TileJobData *d = DataOf(job);
    int64_t pixels = JobPixels(job);
    unsigned char *values = HostValues(d->grid, pixels);
    if (!RenderPassStopping() && values)
        d->workerFinished =
            FinishTileOnWorker(&d->layer, &d->workerTarget, values, ReadyFlags(d->grid, pixels));
    return true;
}

void FinishTilePixels(RenderJob *job)
{
    if (!job->layer || !gSettings) return;
    TileJobData *d = DataOf(job);
    if (d->workerFinished == 2) return; // written by the worker
    int32_t target = gSettings->renderTarget;
    if (target != RenderTargetExport) {
        // A failed advance-state delivered no buffers for this tile: leave the
        // tile, and keep that first error in the result word even when a later
        // tile's advance-state succeeds (the pass goes on; only a cancel stops it).
        int16_t r = GetResult();
        if (r != 0) {
            if (gFirstTileError == 0) gFirstTileError = r;
            return;
        }
        if (gFirstTileError != 0) SetResult(gFirstTileError);
    }
    SessionGlobals *g = job->globals;
    TiledImage *surface = g && g->workStore ? &g->workStore->exportSurface : nullptr;
    FinishTarget t;
    InitFinishTarget(&t, gFilterRecord, target, gSettings->glueMode, &job->plan.jobRect,
                     g ? &g->preview : nullptr, surface);
    int64_t pixels = JobPixels(job);
    if (d->workerFinished == 1)
        FinishTileFromValues(job->layer, &t, HostValues(d->grid, pixels),
                             ReadyFlags(d->grid, pixels));
    else
        FinishLayerPixels(job->layer, &t);
}

void FreeJobLists(RenderJob *) {}
