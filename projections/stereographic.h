/* The stereographic projection between the unit sphere and the complex
   plane, with its Moebius and power maps. The stereographic coordinate of a
   sphere point p is w = -(p.x + i p.y) / (1 + p.z): the view centre (0, 0, 1)
   is w = 0, the front hemisphere the closed unit disc, and the pole
   (0, 0, -1) has no coordinate.
   The power maps take an outside flag that they may set and never clear. */
#pragma once

#include <cstdint>

#include "projections/vec3.h"

/* Returns 1 (and w = 0) for the pole, else 0. */
uint8_t Stereographic(Vec3 p, Complex *w);
Vec3 InverseStereographic(Complex w);
/* The ray from the viewpoint (0, 0, c) through the plane point (-a, -b, 1),
   met with the unit sphere at its far intersection. */
void PlaneToSphereFromViewpoint(double a, double b, Vec3 *out, double c);
void PlaneToSphereFromViewpointF(float a, float b, Vec3f *out, float c);
/* Viewpoint c = -1: equals InverseStereographic(a / 2 + i b / 2). */
void InverseStereographicD(double a, double b, Vec3 *out);
void InverseStereographicF(float a, float b, Vec3f *out);

/* Disc Moebius map of each hemisphere onto itself; 0 leaves the point. */
void SphereMoebius(Vec3 *point, double amount);
/* Moves the stereographic coordinate by t; the pole stays and returns 1. */
uint8_t SphereTranslate(Vec3 *point, Complex t);
/* Raises the stereographic coordinate to 1 / divisor about a turned frame,
   flags points the power cannot reach, then applies SphereMoebius. */
void SphereComplexPower(Vec3 *point, double divisor, uint8_t *outside, double amount);
void SphereComplexPowerYZ(Vec3 *point, double divisor, uint8_t *outside);
void SphereComplexPowerToPlane(Vec3 point, double exponent, uint8_t *outside, Complex *w);
/* The plane point's inverse stereographic image raised to the exponent, on
   the branch that is continuous over the wedge the outside flag keeps. */
void PlaneComplexPowerToSphere(Complex w, double exponent, uint8_t *outside, Vec3 *point,
                               int keep_flag);
void PlaneComplexPowerToSphereF(double a, double b, double exponent, uint8_t *outside, Vec3f *point,
                                int keep_flag);
void SphereComplexPowerF(Vec3f *point, float divisor, uint8_t *outside);
void SphereComplexPowerThunk(Vec3 *point, double divisor, uint8_t *outside);

/* Plane rotations by complex multiplication: (x + i y) and (z + i y)
   multiplied by cis(angle). */
void RotateAboutZ(Vec3 *point, double angle);
void RotateAboutX(Vec3 *point, double angle);
