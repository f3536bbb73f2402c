/* Stereographic projection, Moebius maps and complex powers on the sphere. */
#include "projections/stereographic.h"

#include <cmath>

#include "projections/angles.h"

uint8_t Stereographic(Vec3 p, Complex *w)
{
    double d = 1.0 + p.z;
    if (d <= 0.0) {
        *w = Complex{0.0, 0.0};
        return 1;
    }
    *w = Complex{-p.x / d, -p.y / d};
    return 0;
}

Vec3 InverseStereographic(Complex w)
{
    double c = w.re * w.re + w.im * w.im;
    return Vec3{-2.0 * w.re / (1.0 + c), -2.0 * w.im / (1.0 + c), (1.0 - c) / (1.0 + c)};
}

void PlaneToSphereFromViewpoint(double a, double b, Vec3 *out, double c)
{
    Vec3 d = Vec3Normalize(Vec3{-a, -b, 1.0 - c});
    double f = -c * d.z;
    double m = c * c - f * f;
    double t = f + std::sqrt(1.0 - m);
    *out = Vec3{t * d.x, t * d.y, t * d.z + c};
}

void PlaneToSphereFromViewpointF(float a, float b, Vec3f *out, float c)
{
    Vec3f d{-a, -b, 1.0f - c};
    Vec3fNormalizeFast(&d);
    float f = -c * d.z;
    float m = c * c - f * f;
    float t = f + std::sqrt(1.0f - m);
    *out = Vec3f{t * d.x, t * d.y, t * d.z + c};
}

void InverseStereographicD(double a, double b, Vec3 *out)
{
    PlaneToSphereFromViewpoint(a, b, out, -1.0);
}

void InverseStereographicF(float a, float b, Vec3f *out)
{
    PlaneToSphereFromViewpointF(a, b, out, -1.0f);
}

void SphereMoebius(Vec3 *point, double amount)
{
    if (amount == 0.0) return;
    double sign = 1.0;
    Vec3 p = *point;
    if (p.z < 0.0) {
        p.z = -p.z;
        sign = -1.0;
    }
    Complex w;
    Stereographic(p, &w);
    Vec3 q = InverseStereographic(DiscAutomorphism(w, Complex{0.0, amount}));
    q.z *= sign;
    *point = q;
}

uint8_t SphereTranslate(Vec3 *point, Complex t)
{
    Complex w;
    if (Stereographic(*point, &w)) return 1;
    *point = InverseStereographic(ComplexAdd(w, t));
    return 0;
}

/* The power of w on one of two branches: the principal one (cut on the
   negative real axis), or the one whose cut lies on the wedge test's seam,
   the positive imaginary axis, so that the power is continuous over every
   point the wedge test keeps. The two agree for whole powers. */
static Complex PowerOnBranch(Complex w, double r, int wedgeBranch)
{
    if (!wedgeBranch) return ComplexPowReal(w, r);
    Complex turned = ComplexPowReal(Complex{-w.im, w.re}, r); /* (i w)^r */
    return ComplexMul(ComplexCis(-M_PI / 2.0 * r), turned);
}

static void ComplexPowerOnSphere(Vec3 *point, double divisor, uint8_t *outside, double amount,
                                 int wedgeBranch)
{
    double r = 1.0 / divisor;
    Vec3 p{point->x, point->z, -point->y};
    double s = 1.0;
    if (p.z < 0.0) {
        p.z = -p.z;
        s = -1.0;
    }
    Complex w;
    Stereographic(p, &w);
    /* Wedge test: v is minus the angle of w from the negative imaginary axis,
     in units of pi, wrapped into [-1, 1) and divided by the divisor. */
    float theta = AngleOf((float)-w.im, (float)w.re);
    double m = theta * 0.15915494309189535 + 0.75;
    double k = std::floor(m);
    double v = 2.0 * (m - k - 0.5) * r;
    if (v < -1.0 || v > 1.0) *outside = 1;
    Vec3 q = InverseStereographic(PowerOnBranch(w, r, wedgeBranch));
    *point = Vec3{q.y, -s * q.z, -q.x};
    SphereMoebius(point, amount);
}

void SphereComplexPower(Vec3 *point, double divisor, uint8_t *outside, double amount)
{
    ComplexPowerOnSphere(point, divisor, outside, amount, 0);
}

void SphereComplexPowerYZ(Vec3 *point, double divisor, uint8_t *outside)
{
    Vec3 p{point->x, -point->z, point->y};
    SphereComplexPower(&p, divisor, outside, 0.0);
    *point = Vec3{p.x, p.z, -p.y};
}

void SphereComplexPowerToPlane(Vec3 point, double exponent, uint8_t *outside, Complex *w)
{
    SphereComplexPower(&point, 1.0 / exponent, outside, 0.0);
    Stereographic(point, w);
}

/* The power runs on the branch that is continuous over the wedge the flag
   keeps: for a fractional exponent such as 4/3 the principal branch would
   show a slice of the wedge turned by a third of a turn. Whole exponents
   give the same point on either branch. */
void PlaneComplexPowerToSphere(Complex w, double exponent, uint8_t *outside, Vec3 *point,
                               int keep_flag)
{
    *point = InverseStereographic(w);
    ComplexPowerOnSphere(point, 1.0 / exponent, outside, 0.0, 1);
    if (keep_flag == 0) *outside = 0;
}

void PlaneComplexPowerToSphereF(double a, double b, double exponent, uint8_t *outside, Vec3f *point,
                                int keep_flag)
{
    Vec3 p;
    PlaneComplexPowerToSphere(Complex{a, b}, exponent, outside, &p, keep_flag);
    *point = Vec3f{(float)p.x, (float)p.y, (float)p.z};
}

void SphereComplexPowerThunk(Vec3 *point, double divisor, uint8_t *outside)
{
    SphereComplexPower(point, divisor, outside, 0.0);
}

void SphereComplexPowerF(Vec3f *point, float divisor, uint8_t *outside)
{
    Vec3 p = Vec3FromFloat(*point);
    SphereComplexPower(&p, divisor, outside, 0.0);
    *point = Vec3f{(float)p.x, (float)p.y, (float)p.z};
}

void RotateAboutZ(Vec3 *point, double angle)
{
    Complex c = ComplexMul(Complex{point->x, point->y}, ComplexCis(angle));
    point->x = c.re;
    point->y = c.im;
}

void RotateAboutX(Vec3 *point, double angle)
{
    Complex c = ComplexMul(Complex{point->z, point->y}, ComplexCis(angle));
    point->z = c.re;
    point->y = c.im;
}
