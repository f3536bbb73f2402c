/* 3-D vectors in double (Vec3, the geometry builders) and single precision
   (Vec3f, the per-pixel direction). A unit vector is a direction on the
   sphere: y up, +z the centre of the view, +x to the left of the picture. */
#pragma once

#include "projections/complex.h"

struct Vec3 {
    double x;
    double y;
    double z;
};

struct Vec3f {
    float x;
    float y;
    float z;
};

Vec3 Vec3Make(double x, double y, double z);
Vec3 Vec3FromXY(double x, double y);
Vec3 Vec3FromFloat(Vec3f v);
Vec3 Vec3Add(Vec3 a, Vec3 b);
Vec3 Vec3Add3(Vec3 a, Vec3 b, Vec3 c);
Vec3 Vec3Sub(Vec3 a, Vec3 b);
Vec3 Vec3Scale(double s, Vec3 v);
Vec3 Vec3Midpoint(Vec3 a, Vec3 b);
Vec3 Vec3Cross(Vec3 a, Vec3 b);
double Vec3Dot(Vec3 a, Vec3 b);
double Vec3LengthSq(Vec3 v);
double Vec3Length(Vec3 v);
double Vec3Distance(Vec3 a, Vec3 b);
Vec3 Vec3Normalize(Vec3 v);         /* zero gives zero */
Vec3 Vec3Direction(Vec3 a, Vec3 b); /* normalised b - a */

Vec3f Vec3fMake(float x, float y, float z);
float Vec3fDot(Vec3f a, Vec3f b);
Vec3f Vec3fCross(Vec3f a, Vec3f b);

/* In-place normalisers: each multiplies by the reciprocal square root of the
   squared length. The Fast form leaves a zero vector zero; the others turn it
   into (0, 0, 1). Vec3fNormalizeSafe serves every output mapping,
   Vec3NormalizeZ the geometry code. */
void Vec3fNormalizeFast(Vec3f *v);
void Vec3fNormalize(Vec3f *v);
void Vec3fNormalizeSafe(Vec3f *v);
void Vec3NormalizeZ(Vec3 *v);
void Vec3NormalizeSafe(Vec3 *v);

/* Octant fold of a plane point: afterwards 0 <= y <= x. Flags: 1 x was
   negated, 2 y was negated, 4 x and y were swapped. */
void FoldToOctant(Complex *p, int *flags);
void UnfoldFromOctant(Complex *p, int flags);
