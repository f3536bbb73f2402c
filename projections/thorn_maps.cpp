/* The thorns (83 thorn, 87 thorn levo): two six-face nets of a cube in a
   4 x 4 grid of cells, each cell the conformal image of its cube face
   (table 2), the whole net bent by a power of 3/4. */
#include <cmath>

#include "projections/conformal_tables.h"
#include "projections/matrix.h"
#include "projections/output_params.h"
#include "projections/output_point.h"
#include "projections/special_shapes.h"

/* Cell t = 4 x row + column. */
const ThornCell kThornCells[16] = {
    {0, {0, 0, 1}, 0},           {0, {0, 0, 1}, 0},           {2, {-1, 0, 0}, -3.1415927f},
    {0, {0, 0, 1}, 0},           {0, {0, 0, 1}, 0},           {0, {0, 0, 1}, 0},
    {1, {0, 1, 0}, -1.5707964f}, {3, {0, 0, 1}, -1.5707964f}, {3, {-1, 0, 0}, 0},
    {1, {0, 0, -1}, 3.1415927f}, {1, {1, 0, 0}, 0},           {2, {0, 0, 1}, 0},
    {0, {0, 0, 1}, 0},           {2, {0, -1, 0}, 3.1415927f}, {3, {0, -1, 0}, 1.5707964f},
    {0, {0, 0, 1}, 0},
};

void ThornFaceMap(double x, double y, int32_t columns, int32_t rows, Vec3f *direction,
                  uint8_t *outside, TiledImage *slot, int32_t levo)
{
    *outside = 1;
    double xs = x + columns / 2.0, ys = y + rows / 2.0;
    // Written as a negated conjunction so that NaN coordinates, which fail every comparison, are
    // rejected too.
    if (!(xs > 0.0 && xs < columns && ys > 0.0 && ys < rows)) return;
    double fx = std::floor(xs), fy = std::floor(ys);
    // On the 4 x 4 grid, x = 0.3 and y = -0.6 give xs = 2.3 and ys = 1.4, so t = 4 * 1 + 2 = 6.
    int32_t t = ((int32_t)(rows * fy + fx)) % 16;
    const ThornCell &cell = kThornCells[t];
    // Kind 1 cells belong to both nets, kind 2 completes the levo net and kind 3 the other: three
    // shared and three own cells make six faces.
    if (cell.kind != 1 && cell.kind != (levo ? 2 : 3)) return;
    *outside = 0;
    Vec3f h;
    LookupTable2(2.0 * (xs - fx - 0.5), 2.0 * (ys - fy - 0.5), &h, slot);
    // Opposite axes leave the rotation between them without a unique axis, so the half turn about
    // x is written out.
    if (cell.axis.z == -1.0f) {
        *direction = Vec3fMake(h.x, -h.y, -h.z);
    } else {
        Mat4f m;
        MatRotationBetweenSafeF(Vec3fMake(0.0f, 0.0f, 1.0f), cell.axis, &m);
        *direction = Mat3MulVecF(&m, h);
    }
    // The roll comes after the face has reached its axis, so it spins the face in place and leaves
    // its centre there.
    if (cell.roll != 0.0f) {
        Mat4f m;
        MatRotationAxisAngleF(cell.axis, cell.roll, &m);
        *direction = Mat3MulVecF(&m, *direction);
    }
}

void ThornMap(double X, double Y, int32_t columns, int32_t rows, Vec3f *direction, uint8_t *outside,
              TiledImage *slot, int32_t levo, int32_t offset)
{
    if (offset) {
        X += levo ? 0.195 : -0.24;
        Y += levo ? 0.14 : -0.145;
    }
    double x = 0.92918223 * X + 0.3019096 * Y, y = 0.3019096 * X - 0.92918223 * Y;
    // The power shrinks angles to three quarters, so a full turn fills 270 degrees; the quadrant
    // left over matches the empty cells 0, 1, 4 and 5.
    Complex w = ComplexPowReal(ComplexMake(1.365234375 * x, 1.365234375 * y), 0.75);
    ThornFaceMap((w.re + w.im) * 0.70710677, (w.re - w.im) * 0.70710677, columns, rows, direction,
                 outside, slot, levo);
}

/* Thorn (83) and thorn levo (87). */
void MapThorn(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    ThornMap(p->X, p->Y, 4, 4, &r->direction, &r->outside, o->conformalSlot, o->mode == 87, 1);
}
