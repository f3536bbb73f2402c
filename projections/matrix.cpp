/* Matrix products and the rotation builders of the view rotation, the net
   geometry and the shape generators. */
#include "projections/matrix.h"

#include <cmath>

// Builds rotation matrices from an axis and angle or from two directions, multiplies them and
// applies them to vectors. The builders and products reach elements through the two accessors,
// while the vector functions index the array directly and must agree on the storage order. Float
// builders work in double and narrow at the end. Mat3MulVec applies the transpose of a matrix,
// which for a rotation is its inverse.
static double &At(Mat4 *m, int i, int j)
{
    return m->m[4 * i + j];
}
static double Get(const Mat4 *m, int i, int j)
{
    return m->m[4 * i + j];
}

void Mat4Identity(Mat4 *out)
{
    for (int i = 0; i < 16; i++) out->m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

void MatrixTranslate(double tx, double ty, double tz, Mat4 *out)
{
    Mat4Identity(out);
    At(out, 0, 3) = tx;
    At(out, 1, 3) = ty;
    At(out, 2, 3) = tz;
}

void MatrixFromValues(Vec3 t, Vec3 x_axis, Vec3 y_axis, Vec3 z_axis, Mat4 *out)
{
    const Vec3 cols[4] = {x_axis, y_axis, z_axis, t};
    for (int j = 0; j < 4; j++) {
        At(out, 0, j) = cols[j].x;
        At(out, 1, j) = cols[j].y;
        At(out, 2, j) = cols[j].z;
        At(out, 3, j) = (j == 3) ? 1.0 : 0.0;
    }
}

static void MultiplyBlock(const Mat4 *a, const Mat4 *b, Mat4 *out, int n)
{
    // Starting from a copy of out keeps whatever lies beyond the n x n block, so with n = 3 the
    // caller must have filled row 3 and column 3. Collecting in r also lets out be a or b.
    Mat4 r = *out;
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            double s = 0.0;
            for (int k = 0; k < n; k++) s += Get(a, i, k) * Get(b, k, j);
            At(&r, i, j) = s;
        }
    *out = r;
}

void MatrixMultiply(const Mat4 *a, const Mat4 *b, Mat4 *out)
{
    MultiplyBlock(a, b, out, 4);
}
void Mat3Multiply(const Mat4 *a, const Mat4 *b, Mat4 *out)
{
    MultiplyBlock(a, b, out, 3);
}

Vec3 Mat3MulVec(const Mat4 *m, Vec3 v)
{
    const double *a = m->m;
    return Vec3{a[0] * v.x + a[4] * v.y + a[8] * v.z, a[1] * v.x + a[5] * v.y + a[9] * v.z,
                a[2] * v.x + a[6] * v.y + a[10] * v.z};
}

Vec3f Mat3MulVecF(const Mat4f *m, Vec3f v)
{
    const float *a = m->m;
    return Vec3f{a[0] * v.x + a[4] * v.y + a[8] * v.z, a[1] * v.x + a[5] * v.y + a[9] * v.z,
                 a[2] * v.x + a[6] * v.y + a[10] * v.z};
}

Vec3 Mat4TransformPoint(const Mat4 *m, Vec3 p)
{
    const double *a = m->m;
    return Vec3{a[0] * p.x + a[1] * p.y + a[2] * p.z + a[3],
                a[4] * p.x + a[5] * p.y + a[6] * p.z + a[7],
                a[8] * p.x + a[9] * p.y + a[10] * p.z + a[11]};
}

/* Quaternion (w, q) = (cos angle/2, sin angle/2 * axis); the axis is used as
   given (callers pass unit axes). */
void MatRotationAxisAngle(Vec3 axis, double angle, Mat4 *out)
{
    // A quarter turn about z gives w = qz = 0.7071, hence M01 = -1 and M10 = 1: as a column, x
    // goes to y.
    double s = std::sin(angle / 2.0), w = std::cos(angle / 2.0);
    double qx = s * axis.x, qy = s * axis.y, qz = s * axis.z;
    Mat4Identity(out);
    At(out, 0, 0) = 1.0 - 2.0 * (qy * qy + qz * qz);
    At(out, 0, 1) = 2.0 * (qx * qy - w * qz);
    At(out, 0, 2) = 2.0 * (qx * qz + w * qy);
    At(out, 1, 0) = 2.0 * (qx * qy + w * qz);
    At(out, 1, 1) = 1.0 - 2.0 * (qx * qx + qz * qz);
    At(out, 1, 2) = 2.0 * (qy * qz - w * qx);
    At(out, 2, 0) = 2.0 * (qx * qz - w * qy);
    At(out, 2, 1) = 2.0 * (qy * qz + w * qx);
    At(out, 2, 2) = 1.0 - 2.0 * (qx * qx + qy * qy);
}

static void StoreFloat(const Mat4 *m, Mat4f *out)
{
    for (int i = 0; i < 16; i++) out->m[i] = (float)m->m[i];
}

void MatRotationAxisAngleF(Vec3f axis, float angle, Mat4f *out)
{
    Mat4 m;
    MatRotationAxisAngle(Vec3FromFloat(axis), (double)angle, &m);
    StoreFloat(&m, out);
}

// Needs no trigonometry: c is the cosine, and v = b x a carries the sine with the sign that row
// vectors need. For a = x and b = y, v is (0, 0, -1) and M01 = 1, so the row (1, 0, 0) becomes (0,
// 1, 0). h grows without bound as c nears -1.
void MatRotationBetween(Vec3 a, Vec3 b, Mat4 *out)
{
    double c = Vec3Dot(a, b);
    Vec3 v = Vec3Cross(b, a);
    double h = 1.0 / (1.0 + c);
    At(out, 0, 0) = c + v.x * v.x * h;
    At(out, 0, 1) = v.x * v.y * h - v.z;
    At(out, 0, 2) = v.x * v.z * h + v.y;
    At(out, 1, 0) = v.x * v.y * h + v.z;
    At(out, 1, 1) = c + v.y * v.y * h;
    At(out, 1, 2) = v.y * v.z * h - v.x;
    At(out, 2, 0) = v.x * v.z * h - v.y;
    At(out, 2, 1) = v.y * v.z * h + v.x;
    At(out, 2, 2) = c + v.z * v.z * h;
}

/* Any unit vector perpendicular to a: a crossed with the axis of its
   smallest component. */
static Vec3 Perpendicular(Vec3 a)
{
    double ax = std::fabs(a.x), ay = std::fabs(a.y), az = std::fabs(a.z);
    Vec3 e = (ax <= ay && ax <= az) ? Vec3{1, 0, 0} : (ay <= az ? Vec3{0, 1, 0} : Vec3{0, 0, 1});
    return Vec3Normalize(Vec3Cross(a, e));
}

void MatRotationBetweenSafe(Vec3 a, Vec3 b, Mat4 *out)
{
    const double limit = 0.9999999;
    // Closer than about 0.026 degrees to parallel or opposite, the turn is made in two steps
    // through a third direction m.
    if (std::fabs(Vec3Dot(a, b)) <= limit) {
        MatRotationBetween(a, b, out);
        return;
    }
    Vec3 m = Vec3Midpoint(a, b);
    // A midpoint of almost unit length means that a and b nearly coincide, so m is taken from a
    // with its components shifted round.
    if (Vec3LengthSq(m) > limit) m = Vec3{a.y, a.z, a.x};
    Vec3NormalizeZ(&m);
    /* Opposite a and b whose midpoint vanished and fell back onto a or b
     (the z axis): go round through a perpendicular direction instead. */
    if (std::fabs(Vec3Dot(m, a)) > limit || std::fabs(Vec3Dot(m, b)) > limit)
        if (Vec3Dot(a, b) < 0.0) m = Perpendicular(a);
    Mat4 first, second;
    Mat4Identity(&first);
    Mat4Identity(&second);
    MatRotationBetween(a, m, &first);
    MatRotationBetween(m, b, &second);
    /* Row-vector use: v first second = v taken to m, then to b. */
    Mat3Multiply(&first, &second, out);
}

void MatRotationBetweenSafeF(Vec3f a, Vec3f b, Mat4f *out)
{
    Mat4 m;
    // MatRotationBetweenSafe writes the 3x3 block only, but StoreFloat reads all 16 entries.
    Mat4Identity(&m);
    MatRotationBetweenSafe(Vec3FromFloat(a), Vec3FromFloat(b), &m);
    StoreFloat(&m, out);
}

double AcosClamped(double c)
{
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    return std::acos(c);
}

void MatRotationByAngle(Vec3 a, Vec3 b, Mat4 *out)
{
    Vec3 axis = Vec3Normalize(Vec3Cross(a, b));
    // The axis a x b makes the column form take a to b; used with Mat3MulVec the turn is reversed,
    // unlike MatRotationBetween.
    MatRotationAxisAngle(axis, AcosClamped(Vec3Dot(Vec3Normalize(a), Vec3Normalize(b))), out);
}

Vec3 RotatePointAboutAxis(Vec3 pivot, Vec3 axis, double angle, Vec3 p)
{
    Mat4 r;
    MatRotationAxisAngle(axis, angle, &r);
    // Mat3MulVec turns by -angle: about z through the origin, a quarter turn takes (1, 0, 0) to
    // (0, -1, 0).
    return Vec3Add(Mat3MulVec(&r, Vec3Sub(p, pivot)), pivot);
}

void RotateAboutY(Vec3 *p, double angle)
{
    double c = std::cos(angle), s = std::sin(angle);
    double z = p->z * c - p->x * s;
    double x = p->x * c + p->z * s;
    p->z = z;
    p->x = x;
}

Vec3 SlerpDirection(Vec3 a, Vec3 b, double f)
{
    if (f == 0.0) return a;
    Mat4 r;
    // The axis b x a offsets the reversed sense of Mat3MulVec, so a moves toward b. Both must be
    // unit vectors for the arc cosine.
    MatRotationAxisAngle(Vec3Normalize(Vec3Cross(b, a)), f * AcosClamped(Vec3Dot(a, b)), &r);
    return Vec3Normalize(Mat3MulVec(&r, a));
}
