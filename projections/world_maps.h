/* Double-precision cores of the closed-form world and lens maps. Each takes
   the plane point of the output position and gives either the equirectangular
   arguments (s, t) of E (longitude (s - 0.5) 2 pi, latitude (0.5 - t) pi) or
   a unit direction; the int result is 1 when the point lies outside the map.
   The output maps narrow the result to a float direction; the cores are kept
   apart so that they can be checked on their own. */
#pragma once

#include <cstdint>

#include "projections/vec3.h"

int EquirectInverse(double X, double Y, double *s, double *t);
void MercatorInverse(double u, double b, double aspect, double *s, double *t);
void EqualAreaCylinderInverse(double u, double b, double *s, double *t);
Vec3 EquiTallDirection(double a, double b);
Vec3 CylinderDirectionD(double aspect, double Px, double Py);

int HammerInverse(double X, double Y, double *s, double *t);
int MollweideInverse(double X, double Y, double *s, double *t);
int SinusoidalInverse(double X, double Y, double *s, double *t);
int WernerInverse(double X2, double Y2, double *s, double *t);
int LozengeInverse(double X, double Y2, double *s, double *t);

int MirrorBallInverse(double X2, double Y2, Vec3 *d);
/* Polar (3) before turn A: E (theta / (2 pi), r). */
int PolarInverse(double X, double Y, double *s, double *t);

Vec3 StereographicInverse(double X, double Y, double F);
Vec3 RectilinearDirection(double a, double b, double aspect, double F, double shift);
/* Lagrange 69, 89 and Lagrange 3-4 84: the plane point raised through the
   stereographic plane; keep 0 never reports the wedge as outside. */
int LagrangeInverse(double X, double Y, double exponent, int keep, Vec3 *d);

/* The unit disc (2 Re w, 2 Im w) as the hemisphere about the north pole
   (OutputMode 1042); outside beyond the disc. The table is not used. */
void DiscToHemisphere(double wx, double wy, const void *table, Vec3f *direction, uint8_t *outside);
/* The semicircle's last turn: x and y negated, then (z + i y) turned by
   -pi / 4. */
void TurnSemicircleDirection(Vec3f *direction);
