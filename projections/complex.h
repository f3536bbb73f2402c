/* Complex numbers and 2-D points. One record serves both: a plane point or
   vector is a Complex with x = re and y = im. All functions return new values
   and keep no state. */
#pragma once

struct Complex {
    double re;
    double im;
};

Complex ComplexMake(double re, double im);
Complex ComplexAdd(Complex a, Complex b);
Complex ComplexAdd3(Complex a, Complex b, Complex c);
Complex ComplexSub(Complex a, Complex b);
Complex ComplexScale(double s, Complex z);
Complex ComplexMul(Complex a, Complex b);
Complex ComplexSquare(Complex z);
Complex ComplexDiv(Complex a, Complex b);
Complex ComplexSqrt(Complex z);
Complex ComplexExpPolar(double a, double b);
Complex ComplexCis(double a);
Complex ComplexPowReal(Complex z, double p);
Complex ComplexArcsin(Complex z);
Complex DiscAutomorphism(Complex z1, Complex z2);
double ComplexArg(Complex z);
double ComplexAbs(Complex z);
double Distance2(Complex a, Complex b);
double Dot2(Complex a, Complex b);
Complex Normalize2(Complex z);
Complex Perp2(Complex z);

/* In place, single precision: multiplies (x, y) by the reciprocal square root
   of its squared length; a zero vector stays zero. */
void Normalize2F(float *x, float *y);
