/* The base solids of the curved polyhedra, from the generated tables. */
#include <cstdint>

#include "polyhedra/curved_polyhedra.h"

#include "polyhedra/curved_base_tables.inc"

const CurvedBaseSolid *CurvedBaseSolidFor(int32_t baseType)
{
    for (const CurvedBaseSolid &solid : kCurvedBaseSolids)
        if (solid.baseType == baseType) return &solid;
    return nullptr;
}
