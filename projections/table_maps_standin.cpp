/* STAND-IN for the table-driven world maps, until the conformal tables and
   the maps built on them exist: every point is reported outside, so these
   modes render transparent. Delete this file when the real maps land. */
#include "projections/table_maps.h"

void PeirceQuincunx(double, double, uint8_t *outside, Vec3f *, TiledImage *, double, double)
{
    *outside = 1;
}
void NCunxMap(double, double, uint8_t *outside, Vec3f *, TiledImage *, double, int32_t, double,
              double, double, double)
{
    *outside = 1;
}
void ChevronMap(double, double, uint8_t *outside, Vec3f *, TiledImage *, double, double)
{
    *outside = 1;
}
void AdamsSquareMap(double, double, uint8_t *outside, Vec3 *, TiledImage *, int32_t,
                    Complex *planeOut)
{
    *outside = 1;
    if (planeOut) *planeOut = ComplexMake(0.0, 0.0);
}
void GuyouMap(double, double, uint8_t *outside, Vec3f *, TiledImage *, Complex *planeOut)
{
    *outside = 1;
    if (planeOut) *planeOut = ComplexMake(0.0, 0.0);
}
void WideRectMap(double, double, uint8_t *outside, Vec3 *, TiledImage *)
{
    *outside = 1;
}
void EllipseMap(double, double, uint8_t *outside, Vec3 *, TiledImage *)
{
    *outside = 1;
}
void EqualSquareaMap(double, double, uint8_t *outside, Vec3f *, TiledImage *)
{
    *outside = 1;
}
void WinkelTripelInverse(double, double, TiledImage *, Vec3f *, uint8_t *outside)
{
    *outside = 1;
}
