// The render pool: runs one pass of jobs over a rectangular area, one worker
// thread per RenderJob, at most min(processors, jobs, 64) at once; each job is
// set up on the host's thread before its worker starts and finished there as
// soon as its worker signals. Also progress, host abort and the cancel latch.
// The functions here run on the host's thread unless they say otherwise.
#pragma once

#include <cstdint>

#include "render/render_job.h"

// Runs one pass to its end (or its cancel): the area cut into 256 x 256
// jobs, each set up, run on a worker and finished.  A pass may start while
// another runs (a pyramid built during a job's set-up): it has its own
// record.  A job or thread that cannot start leaves its tile unwritten and
// the result word -108.
void RunRenderPool(int32_t jobKind, const PassParameters *passParameters, int32_t tilingKind);
// Reports 2 of 100 to the host and lets the next progress report go out.
void ResetRenderProgress();

// True while the cancel latch of the current (or last) pass is set.
bool RenderPassCancelled();
// The same latch for the workers of the current pass: true once it is set.
// Any thread.
bool RenderPassStopping();

// The progress report of an export render (RenderTarget 2): the progress
// dialog sets it while it runs an export job and clears it afterwards; the
// pool calls it on the host's thread with the finished fraction of the job's
// passes, at most once a second.  Null (the default) reports nothing.
typedef void (*ExportProgressReport)(float fraction);
void SetExportProgressReport(ExportProgressReport report);
// The progress of an export layer made without a render (a brick plan's):
// the fraction of the layer done, reported as a render of it reports.
void ReportExportLayerProgress(float fraction);

// Pyramid levels as passes of the pool (JobKind -1000 and -1001), one pass
// per level.  RunMipLevelPass is the MipLevelRunner that the plug-in gives
// BuildImagePyramid (images/mip_pyramid.h); host's thread.
void RunMipLevelPass(TiledImage *image, int32_t level);

// The steps of a tile job (JobKind 2), which the job set-up provides: grid
// allocation and set-up on the host's thread, the mapping and shading on the
// worker, writing the finished tile back on the host's thread.
// The job's layer and sample grid (grids are reused within a pass and
// freed when it ends); false when they cannot be allocated.
bool AllocJobSampleGrids(RenderJob *job, int32_t firstLayer, int32_t layerCount);
void FreeJobSampleGrids(RenderJob *job);
// The layer's set-up from the current records; false when it cannot run.
bool PrepareRenderJob(RenderJob *job);
// On the job's worker: maps and shades the tile; false without a layer.
bool RunJobLayers(RenderJob *job);
// Writes the finished tile to the host (after a successful advance-state,
// keeping the pass's first tile error in the result word) or to the export
// surface.
void FinishTilePixels(RenderJob *job);
// Frees the job's face lists.
void FreeJobLists(RenderJob *job);

// Seams for tests: the work of job kinds the pool does not know (run on the
// worker), a note on the host's thread as each job is finished, and the
// thread starter (so that a test can make starting fail).
typedef bool (*PoolJobWork)(RenderJob *job);
typedef void (*PoolJobFinished)(const RenderJob *job, int32_t slot);
typedef void *(*PoolThreadStarter)(void (*fn)(void *), void *argument, int64_t stackBytes);
void SetRenderPoolTestHooks(PoolJobWork work, PoolJobFinished finished, PoolThreadStarter starter);
