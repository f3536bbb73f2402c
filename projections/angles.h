/* Angles and equirectangular coordinates. Equirectangular (u, v) lie in
   [0, 1], u across and v down: u = 0.5 is +z, u = 0.75 is +x, u = 0 and 1
   are -z; v = 0 is straight up (+y), v = 1 straight down. */
#pragma once

#include "projections/vec3.h"

/* Single-precision arc cosine (Abramowitz and Stegun 4.4.45, error about
   5e-5 rad). The argument is clamped to [-1, 1] first. */
float FastAcos(float x);
/* atan2(x, y) + pi in [0, 2 pi]; (0, 0) gives pi / 2. */
float AngleOf(float x, float y);
/* Polar angle from +x toward +y in [0, 2 pi), and radius. */
void CartesianToPolar(float x, float y, float *angle, float *radius);
void PolarToCartesian(float angle, float r, float *x, float *y);

void DirToEquirectF(Vec3f d, float *u, float *v);
/* The u and v of DirToEquirectF, each on its own: u of the direction and v
   of its height y. */
float EquirectUOfF(Vec3f d);
float EquirectVOfHeightF(float y);
Vec3f EquirectToDirF(float u, float v);
/* EquirectToDirF in two steps for a row of equal v: the latitude's cosine
   and sine once, then the direction of each u from them. The two steps give
   the bits of EquirectToDirF (u, v). */
struct EquirectLatitudeF {
    float cosine, sine;
};
EquirectLatitudeF EquirectLatitudeOfF(float v);
Vec3f EquirectLatitudeDirF(float u, EquirectLatitudeF latitude);
void DirToEquirect(Vec3 d, double *u, double *v);
Vec3 EquirectToDir(double u, double v);
