// tile_job.h: what the tile jobs keep beyond a single job.
#ifndef PANOREL_RENDER_TILE_JOB_H
#define PANOREL_RENDER_TILE_JOB_H

// Frees the sample grids kept for reuse between the jobs of a pass.
void ReleaseJobGridCache();

#endif
