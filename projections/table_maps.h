/* The table-driven world maps: conformal and equal-area maps whose inverse
   is read from the conformal lookup tables through the ConformalTableSlot.
   Each takes a point (a, b) of the output plane (X to the right, Y down)
   and answers a direction or sets the outside flag. */
#pragma once

#include <cstdint>

#include "projections/vec3.h"

struct TiledImage;

/* The conformal map of the unit square [0, 1]^2 onto the unit disc: the
   corners go to the axes, the side midpoints to the diagonals (table 1). */
Complex QuincuncialCore(Complex z, TiledImage *slot);

void PeirceQuincunx(double a, double b, uint8_t *outside, Vec3f *direction, TiledImage *slot,
                    double exponent, double angle);
void NCunxMap(double a, double b, uint8_t *outside, Vec3f *direction, TiledImage *slot,
              double exponent, int32_t kind, double turn, double scale, double offsetX,
              double offsetY);
void ChevronMap(double a, double b, uint8_t *outside, Vec3f *direction, TiledImage *slot,
                double offsetX, double offsetY);
/* planeOut, where given, receives the intermediate disc point, (0, 0) when
   outside. */
void AdamsSquareMap(double a, double b, uint8_t *outside, Vec3 *direction, TiledImage *slot,
                    int32_t variant, Complex *planeOut);
void GuyouMap(double a, double b, uint8_t *outside, Vec3f *direction, TiledImage *slot,
              Complex *planeOut);
void WideRectMap(double a, double b, uint8_t *outside, Vec3 *direction, TiledImage *slot);
void EllipseCore(double a, double b, uint8_t *outside, Vec3 *direction, TiledImage *slot);
void EllipseMap(double a, double b, uint8_t *outside, Vec3 *direction, TiledImage *slot);
void EqualSquareaMap(double a, double b, uint8_t *outside, Vec3f *direction, TiledImage *slot);
void WinkelTripelInverse(double a, double b, TiledImage *slot, Vec3f *direction, uint8_t *outside);
