/* 4x4 matrices and rotations. Matrices are stored row by row: element (i, j)
   is m[4 * i + j]. Rotations fill the upper-left 3x3 block with row 3 and
   column 3 (0, 0, 0, 1).
   The operations use different conventions on purpose:
   - MatRotationAxisAngle builds R for the column form: R p turns p by +angle
     about the axis (right-hand rule).
   - Mat3MulVec / Mat3MulVecF multiply the ROW vector by the 3x3 block
     (x' = M00 x + M10 y + M20 z, ...), which with such an R turns by -angle.
   - Mat4TransformPoint is the column form with translation.
   - MatrixMultiply / Mat3Multiply are the ordinary product A B. */
#pragma once

#include "projections/vec3.h"

struct Mat4 {
    double m[16];
};

struct Mat4f {
    float m[16];
};

void Mat4Identity(Mat4 *out);
void MatrixTranslate(double tx, double ty, double tz, Mat4 *out);
/* Translation t and three axes: the axes become columns 0..2, t column 3. */
void MatrixFromValues(Vec3 t, Vec3 x_axis, Vec3 y_axis, Vec3 z_axis, Mat4 *out);
void MatrixMultiply(const Mat4 *a, const Mat4 *b, Mat4 *out);
void Mat3Multiply(const Mat4 *a, const Mat4 *b, Mat4 *out); /* 3x3 block only */
Vec3 Mat3MulVec(const Mat4 *m, Vec3 v);
Vec3f Mat3MulVecF(const Mat4f *m, Vec3f v);
Vec3 Mat4TransformPoint(const Mat4 *m, Vec3 p);

void MatRotationAxisAngle(Vec3 axis, double angle, Mat4 *out);
void MatRotationAxisAngleF(Vec3f axis, float angle, Mat4f *out);
/* Mat3MulVec with the result takes unit a to unit b; only the 3x3 block is
   written. The Safe forms also handle nearly opposite a and b. */
void MatRotationBetween(Vec3 a, Vec3 b, Mat4 *out);
void MatRotationBetweenSafe(Vec3 a, Vec3 b, Mat4 *out);
void MatRotationBetweenSafeF(Vec3f a, Vec3f b, Mat4f *out);
void MatRotationByAngle(Vec3 a, Vec3 b, Mat4 *out);

Vec3 RotatePointAboutAxis(Vec3 pivot, Vec3 axis, double angle, Vec3 p);
void RotateAboutY(Vec3 *p, double angle); /* turns +z toward +x */
Vec3 SlerpDirection(Vec3 a, Vec3 b, double f);

/* Clamped arc cosine in double: arguments a hair outside [-1, 1] (rounding
   of dot products of unit vectors) give 0 or pi rather than NaN. */
double AcosClamped(double c);
