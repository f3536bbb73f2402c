/* The two world maps read from tables of their own: the equal-area square
   ("equal squarea", table 12) and the inverse of the Winkel Tripel
   (table 10), each mirrored from its table's quadrant into the others. */
#include <cmath>

#include "projections/angles.h"
#include "projections/conformal_tables.h"
#include "projections/table_maps.h"

void EqualSquareaMap(double a, double b, uint8_t *outside, Vec3f *direction, TiledImage *slot)
{
    if (a < -1.0 || a > 1.0 || b < -1.0 || b > 1.0) {
        *outside = 1;
        *direction = Vec3fMake(0.0f, 0.0f, 1.0f);
        return;
    }
    float sx = a < 0.0 ? -1.0f : 1.0f, sy = b < 0.0 ? -1.0f : 1.0f;
    Vec3 p = EqualSquareaTable(std::fabs(a), std::fabs(b), slot);
    Vec3f d = Vec3fMake((float)p.x, (float)p.y, (float)p.z);
    Vec3fNormalize(&d);
    *direction = Vec3fMake(sx * d.x, sy * d.y, d.z);
}

void WinkelTripelInverse(double a, double b, TiledImage *slot, Vec3f *direction, uint8_t *outside)
{
    double f = a / 2.570796326312263, g = b / 1.5707963267948966;
    if (f < -1.0 || f > 1.0 || g < -1.0 || g > 1.0) {
        *outside = 1;
        return;
    }
    double sx = f < 0.0 ? -1.0 : 1.0, sy = g < 0.0 ? -1.0 : 1.0;
    Complex lp = WinkelInverseTable(std::fabs(f), std::fabs(g), slot);
    double lambda = -sx * lp.re;
    /* the table continues beyond the outline with longitudes above pi */
    if (std::fabs(lambda) > 3.141592653) {
        *outside = 1;
        return;
    }
    *direction = EquirectToDirF((float)(lambda / 6.283185307179586 + 0.5),
                                (float)(sy * lp.im / 3.141592653589793 + 0.5));
    *outside = 0;
}
