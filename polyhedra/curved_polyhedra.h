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

/* A base solid of the curved polyhedra (curved_base_tables.inc): faces are
   runs of `corners` one-based vertex ids, each ended by 0, counter-clockwise
   seen from outside. */
struct CurvedBaseSolid {
    int32_t baseType; /* 0 tetrahedron .. 4 icosahedron; 5, 6, 8 the two-faced polygons */
    int32_t vertexCount;
    int32_t faceCount;
    int32_t corners;
    const double *vertices; /* x, y, z per vertex */
    const uint16_t *faces;
    double edge;
    double radius; /* of the vertices */
};

/* The table of a base type; null for any other value. */
const CurvedBaseSolid *CurvedBaseSolidFor(int32_t baseType);
