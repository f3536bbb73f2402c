// tile_job.h: what the tile jobs keep beyond a single job.
#pragma once

// Frees the sample grids kept for reuse between the jobs of a pass.
