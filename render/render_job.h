// Job records of the render pool: the cut of a pass area into job
// rectangles (JobPlan), the parameters handed into every job of a pass and
// the RenderJob that one worker thread owns from start to finish.
#pragma once

#include <cstdint>

#include "base/int_rect.h"
#include "polyhedra/face_lookup_state.h"

struct TiledImage;
struct SessionGlobals;
struct RenderLayer;
struct PlatformEvent;

enum JobKind : int32_t {
    JobKindRenderTile = 2,        // render one 256 x 256 tile of the output
    JobKindMipLevel = -1000,      // build one pyramid level, integer filter
    JobKindMipLevelFloat = -1001, // build one pyramid level, float filter
};

constexpr int32_t kJobTileSide = 256;
constexpr int32_t kMaxPoolWorkers = 64;
// Stack of a worker thread (the platform gives at least its own minimum).
constexpr int32_t kWorkerStackBytes = 200000;

struct JobPlan {
    int32_t width;       // area right - left
    int32_t height;      // area bottom - top
    int32_t tilesAcross; // (width + 255) / 256
    int32_t jobCount;
    int32_t jobIndex;   // 0 in the global plan
    int32_t gridWidth;  // job width + 2, in a job's copy
    int32_t gridHeight; // job height + 2
    int32_t tilingKind; // always 0: 256 x 256 tiles, row-major
    IntRect area;
    IntRect jobRect; // relative to the area's top-left; -1s in the global plan
};

struct PassParameters {
    TiledImage *image; // the image whose level is built; none for tile renders
    int32_t level;     // -1 for tile renders
    IntRect rect;      // the area of a level-build pass; empty for tile renders
};

struct RenderJob {
    int32_t jobKind;
    JobPlan plan;
    SessionGlobals *globals;
    PlatformEvent *startEvent;
    PlatformEvent *doneEvent;
    FaceLookupState outputLookup; // per-job state of the output net's face lookup
    FaceLookupState inputLookup;  // and of the input polyhedron's
    int32_t indicatrixCursor;
    const TiledImage *frameImage;
    RenderLayer *layer;
    PassParameters pass;
    unsigned char workerOk; // set by the worker when its job ran to the end
};

// The global plan of a pass over area (negative sizes count as 0).  Host's
// thread.
void InitJobPlan(JobPlan *plan, IntRect area, int32_t tilingKind);
// The rectangle of job plan->jobIndex, relative to the area (the last row
// and column are shorter).  Any thread.
void ComputeJobRect(JobPlan *plan);
