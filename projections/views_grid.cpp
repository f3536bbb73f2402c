/* The views grids (4, 12, 24, 60 and 72 views): a grid of rectilinear views,
   one onto each face of a solid, column by column. */
#include <cmath>

#include "projections/matrix.h"
#include "projections/output_params.h"
#include "projections/output_point.h"
#include "projections/special_shapes.h"

// Finds the grid cell under a point, treats the cell as a flat picture at distance 1 in front of
// +z, and turns the resulting direction onto the centroid of the cell's face. Points off the grid,
// or in cells without a face, stay outside with codeOverride -1, and direction and gridFace are
// then not written.
void ViewsGridDirection(double Px, double Py, int32_t columns, int32_t rows, float F,
                        int32_t faceCount, const Vec3f *centroids, uint8_t *outside,
                        Vec3f *direction, int32_t *codeOverride, int32_t *gridFace)
{
    *outside = 1;
    *codeOverride = -1;
    double f = columns / 2.0 + Px, l = rows / 2.0 + Py;
    if (!(f > 0.0 && f < columns && l > 0.0 && l < rows)) return;
    double cf = std::floor(f), cl = std::floor(l);
    // Cells count down each column first: with 3 rows, column 2 and row 1 give face 2 * 3 + 1 = 7.
    int32_t i = (int32_t)cf * rows + (int32_t)cl;
    if (i < 0 || i >= faceCount || !centroids) return;
    Mat4f m;
    MatRotationBetweenSafeF(Vec3fMake(0.0f, 0.0f, 1.0f), centroids[i], &m);
    Vec3f local = Vec3fMake((float)(-(f - cf - 0.5) * F), (float)(-(l - cl - 0.5) * F), 1.0f);
    Vec3fNormalize(&local);
    *direction = Mat3MulVecF(&m, local);
    *codeOverride = i;
    *gridFace = i;
    *outside = 0;
}

void MapViewsGrid(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    ViewsGridDirection(p->Px, p->Py, o->gridColumns, o->gridRows, (float)p->F, o->gridFaceCount,
                       o->gridCentroids, &r->outside, &r->direction, &r->codeOverride,
                       &r->gridFace);
}
