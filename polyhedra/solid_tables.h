/* The stored solids' static tables: the flat net (2-D vertices and faces),
   the solid (3-D vertices and faces) and the optional maps, one set per
   stored SolidId (some sets are shared by several ids). The data is made by
   tools/solids/gen_solid_tables.py into solid_tables.cpp. Read-only; any
   thread. */
#pragma once

#include <cstdint>

struct StaticSolidTables {
    int32_t solidId;
    int32_t faceCount;
    int32_t netVertexCount;    /* entries of netXY: the largest id of the net face list */
    int32_t solidVertexCount;  /* the largest id of the solid face list, 0 without one */
    int32_t solidPointCount;   /* entries of solidXYZ */
    const double *netXY;       /* pairs x, y */
    const double *solidXYZ;    /* triples x, y, z */
    const int16_t *netFaces;   /* runs of 1-based ids ended by 0; an empty run ends the list */
    const int16_t *solidFaces; /* the same over the 3-D vertices; null without a solid */
    const int16_t *netToSolid; /* 0-based solid point of each net vertex; may be null */
    const int16_t *faceLayer;  /* layer of each face; may be null */
};

/* The tables of a stored SolidId, or null. */
const StaticSolidTables *FindStaticSolidTables(int32_t solidId);
/* The stored SolidIds in ascending order, for the tools and tests. */
int32_t StaticSolidTableCount();
const StaticSolidTables *StaticSolidTableAt(int32_t i);
