/* Vector arithmetic, normalisers and the octant fold of the conformal tables. */
#include "projections/vec3.h"

#include <cmath>

#include "base/numeric.h"

// Supplies the small value-type vector operations, in double and in single precision, that the
// maps build directions with. The normalisers scale by a reciprocal length and differ in what they
// make of a zero vector, so the choice between them matters where a degenerate input can occur.
// The octant fold and its inverse work as a pair: the flags written by the first must be handed
// unchanged to the second.
Vec3 Vec3Make(double x, double y, double z)
{
    return Vec3{x, y, z};
}
Vec3 Vec3FromXY(double x, double y)
{
    return Vec3{x, y, 0.0};
}
Vec3 Vec3FromFloat(Vec3f v)
{
    return Vec3{v.x, v.y, v.z};
}
Vec3 Vec3Add(Vec3 a, Vec3 b)
{
    return Vec3{a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 Vec3Add3(Vec3 a, Vec3 b, Vec3 c)
{
    return Vec3{a.x + b.x + c.x, a.y + b.y + c.y, a.z + b.z + c.z};
}
Vec3 Vec3Sub(Vec3 a, Vec3 b)
{
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Vec3Scale(double s, Vec3 v)
{
    return Vec3{s * v.x, s * v.y, s * v.z};
}
Vec3 Vec3Midpoint(Vec3 a, Vec3 b)
{
    return Vec3{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0};
}
Vec3 Vec3Cross(Vec3 a, Vec3 b)
{
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Vec3Dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double Vec3LengthSq(Vec3 v)
{
    return Vec3Dot(v, v);
}
double Vec3Length(Vec3 v)
{
    return std::sqrt(Vec3Dot(v, v));
}
double Vec3Distance(Vec3 a, Vec3 b)
{
    return Vec3Length(Vec3Sub(a, b));
}

Vec3 Vec3Normalize(Vec3 v)
{
    double len = Vec3Length(v);
    if (len == 0.0) return Vec3{0.0, 0.0, 0.0};
    return Vec3Scale(1.0 / len, v);
}
Vec3 Vec3Direction(Vec3 a, Vec3 b)
{
    return Vec3Normalize(Vec3Sub(b, a));
}

Vec3f Vec3fMake(float x, float y, float z)
{
    return Vec3f{x, y, z};
}
float Vec3fDot(Vec3f a, Vec3f b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3f Vec3fCross(Vec3f a, Vec3f b)
{
    return Vec3f{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void Vec3fNormalizeFast(Vec3f *v)
{
    float k = InvSqrtF(Vec3fDot(*v, *v));
    v->x *= k;
    v->y *= k;
    v->z *= k;
}

void Vec3fNormalize(Vec3f *v)
{
    // The squared length is a float, so tiny vectors count as zero too: (1e-23, 0, 0) squares to
    // 1e-46, which underflows to 0 and ends as (0, 0, 1).
    float k = InvSqrtF(Vec3fDot(*v, *v));
    if (k == 0.0f) {
        *v = Vec3f{0.0f, 0.0f, 1.0f};
        return;
    }
    v->x *= k;
    v->y *= k;
    v->z *= k;
}

void Vec3fNormalizeSafe(Vec3f *v)
{
    Vec3fNormalize(v);
}

void Vec3NormalizeZ(Vec3 *v)
{
    double k = InvSqrt(Vec3Dot(*v, *v));
    if (k == 0.0) {
        *v = Vec3{0.0, 0.0, 1.0};
        return;
    }
    *v = Vec3Scale(k, *v);
}

void Vec3NormalizeSafe(Vec3 *v)
{
    Vec3NormalizeZ(v);
}

// The point (-0.2, 0.7) is negated to (0.2, 0.7) and then swapped to (0.7, 0.2), with flags 1 + 4
// = 5.
void FoldToOctant(Complex *p, int *flags)
{
    *flags = 0;
    if (p->re < 0.0) {
        p->re = -p->re;
        *flags |= 1;
    }
    if (p->im < 0.0) {
        p->im = -p->im;
        *flags |= 2;
    }
    // The swap comes after both sign changes, so it compares magnitudes; a point on the diagonal
    // is not swapped.
    if (p->re < p->im) {
        double t = p->re;
        p->re = p->im;
        p->im = t;
        *flags |= 4;
    }
}

void UnfoldFromOctant(Complex *p, int flags)
{
    // Undone in reverse order: the swap first, because the sign flags refer to the axes before it.
    if (flags & 4) {
        double t = p->re;
        p->re = p->im;
        p->im = t;
    }
    if (flags & 2) p->im = -p->im;
    if (flags & 1) p->re = -p->re;
}
