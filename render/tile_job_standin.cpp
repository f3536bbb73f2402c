// Stand-in for the steps of a tile job (JobKind 2) until the job set-up, the
// mapping pass and the tile finishing exist: a tile job allocates nothing,
// maps nothing and writes nothing back.
#include "render/render_pool.h"

bool AllocJobSampleGrids(RenderJob* job, int32_t firstLayer, int32_t layerCount) {
  (void)job;
  (void)firstLayer;
  (void)layerCount;
  return true;
}

void FreeJobSampleGrids(RenderJob* job) { (void)job; }

bool PrepareRenderJob(RenderJob* job) {
  (void)job;
  return true;
}

bool RunJobLayers(RenderJob* job) {
  (void)job;
  return true;
}

void FinishTilePixels(RenderJob* job) { (void)job; }

void FreeJobLists(RenderJob* job) { (void)job; }
