/* The curved polyhedra: every face of a base solid drawn on a curved
   template becomes a flat centre piece and two folded strips per edge; the
   pieces are numbered by slot, grouped where they touch, and carry disc caps
   for the net builder. Host's thread only. */
#pragma once

#include <cstdint>

#include "platform/filter_record.h"
#include "polyhedra/edge_curves.h"

struct NetModel;

/* One build's state: the target model, the work allocator, the fold angles
   solved so far (one per cache slot) and the curve mode. */
struct GeneratorContext {
    NetModel *model;
    BufferProcs *allocator;
    double foldAngle[kFoldCacheSlots];
    uint8_t foldAngleValid[kFoldCacheSlots];
    int32_t curveMode;
};
