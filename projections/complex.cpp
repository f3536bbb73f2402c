/* Complex arithmetic for the conformal maps and 2-D point helpers for the net
   geometry. Products use the three-multiplication form and quotients Smith's
   method, so that results match bit for bit wherever they are recomputed. */
#include "projections/complex.h"

#include <cmath>

#include "base/numeric.h"

// Small value functions that build on one another: the arcsine and the disc map are composed of
// the square, root, product and quotient defined here. Rounding in those basic steps therefore
// carries into the results above them, so even an algebraically equal rewrite can change output
// bits. Angles are in radians.
Complex ComplexMake(double re, double im)
{
    return Complex{re, im};
}
Complex ComplexAdd(Complex a, Complex b)
{
    return Complex{a.re + b.re, a.im + b.im};
}
Complex ComplexAdd3(Complex a, Complex b, Complex c)
{
    return Complex{a.re + b.re + c.re, a.im + b.im + c.im};
}
Complex ComplexSub(Complex a, Complex b)
{
    return Complex{a.re - b.re, a.im - b.im};
}
Complex ComplexScale(double s, Complex z)
{
    return Complex{s * z.re, s * z.im};
}

Complex ComplexMul(Complex a, Complex b)
{
    double ac = a.re * b.re, bd = a.im * b.im;
    // The imaginary part is the product of the sums less both real products: (1 + 2i)(3 + 4i) has
    // ac = 3 and bd = 8, giving -5 and 3 * 7 - 11 = 10.
    return Complex{ac - bd, (a.re + a.im) * (b.re + b.im) - (ac + bd)};
}

Complex ComplexSquare(Complex z)
{
    double xx = z.re * z.re, yy = z.im * z.im, s = z.re + z.im;
    return Complex{xx - yy, s * s - (xx + yy)};
}

/* Smith's method; a zero divisor is the caller's business. */
Complex ComplexDiv(Complex a, Complex b)
{
    double c = b.re, d = b.im;
    // Dividing the smaller part by the larger keeps |r| at most 1 and avoids squaring the divisor,
    // which could overflow.
    if (std::fabs(d) <= std::fabs(c)) {
        double r = d / c, s = 1.0 / (c + d * r);
        return Complex{s * (a.re + a.im * r), s * (a.im - a.re * r)};
    }
    double r = c / d, s = 1.0 / (d + c * r);
    return Complex{s * (a.re * r + a.im), s * (a.im * r - a.re)};
}

Complex ComplexSqrt(Complex z)
{
    if (z.re == 0.0 && z.im == 0.0) return Complex{0.0, 0.0};
    // Adding |re| to the magnitude avoids cancellation. The other part follows by dividing by 2 t,
    // which is why zero has returned already. 3 + 4i gives t = 2 and (2, 1); -4 gives (0, 2).
    double t = std::sqrt((ComplexAbs(z) + std::fabs(z.re)) / 2.0);
    if (z.re >= 0.0) return Complex{t, z.im / (2.0 * t)};
    double tp = z.im < 0.0 ? -t : t;
    return Complex{z.im / (2.0 * tp), tp};
}

Complex ComplexExpPolar(double a, double b)
{
    double e = std::exp(a);
    return Complex{e * std::cos(b), e * std::sin(b)};
}

Complex ComplexCis(double a)
{
    return Complex{std::cos(a), std::sin(a)};
}

Complex ComplexPowReal(Complex z, double p)
{
    // log(0) is not finite, so a zero base returns 0 here for every p, p = 0 included.
    if (z.re == 0.0 && z.im == 0.0) return Complex{0.0, 0.0};
    double m = std::exp(std::log(z.re * z.re + z.im * z.im) * p / 2.0);
    return ComplexScale(m, ComplexCis(p * std::atan2(z.im, z.re)));
}

/* arcsin z = -i log(i z + sqrt(1 - z^2)) on the principal branches. */
Complex ComplexArcsin(Complex z)
{
    Complex one_minus = ComplexSub(Complex{1.0, 0.0}, ComplexSquare(z));
    Complex w = ComplexAdd(Complex{-z.im, z.re}, ComplexSqrt(one_minus));
    double lr = std::log(ComplexAbs(w)), li = std::atan2(w.im, w.re);
    return Complex{li, -lr};
}

Complex DiscAutomorphism(Complex z1, Complex z2)
{
    Complex conj2{z2.re, -z2.im};
    // Sends z2 to 0 and, for |z2| < 1, maps the unit disc onto itself. The divisor vanishes where
    // z1 times conj2 is 1.
    return ComplexDiv(ComplexSub(z1, z2), ComplexSub(Complex{1.0, 0.0}, ComplexMul(z1, conj2)));
}

double ComplexArg(Complex z)
{
    return std::atan2(z.im, z.re);
}
double ComplexAbs(Complex z)
{
    return std::sqrt(z.re * z.re + z.im * z.im);
}
double Distance2(Complex a, Complex b)
{
    return ComplexAbs(ComplexSub(a, b));
}
double Dot2(Complex a, Complex b)
{
    return a.re * b.re + a.im * b.im;
}
Complex Normalize2(Complex z)
{
    return ComplexScale(1.0 / ComplexAbs(z), z);
}
Complex Perp2(Complex z)
{
    return Complex{z.im, -z.re};
}

void Normalize2F(float *x, float *y)
{
    float k = InvSqrtF(*x * *x + *y * *y);
    *x *= k;
    *y *= k;
}
