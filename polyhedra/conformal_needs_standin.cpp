/* STAND-IN until the net store and the face lookup supply them: the net
   queries the conformal face mappers, the views grids and the panel modes
   need. No net exists yet, so these answer with the neutral values. Delete
   this file when the real ones land. */
#include "polyhedra/output_map_deps.h"

Vec3f InterpolateTrianglePointF(int32_t, float, float, float, const NetModel *)
{
    return Vec3fMake(0.0f, 0.0f, 1.0f);
}

Complex NetVertexPosition(const NetModel *, int32_t)
{
    return ComplexMake(0.0, 0.0);
}

Vec3f NetFaceCentroidDirection(const NetModel *, int32_t)
{
    return Vec3fMake(0.0f, 0.0f, 1.0f);
}

Complex NetFrameOffset(const NetModel *)
{
    return ComplexMake(0.0, 0.0);
}
