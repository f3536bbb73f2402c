/* The world maps with an outline: Hammer (11), Mollweide (46), Werner (12),
   sinusoidal (13), lozenge (20), curvy (22) and loop (39). */
#include <cmath>

#include "projections/angles.h"
#include "projections/output_params.h"
#include "projections/output_point.h"
#include "projections/world_maps.h"

/* Hammer and Mollweide share the 2 sqrt 2 by sqrt 2 ellipse. */
static const double kEllipseScale = 5.656854249492384; /* 4 sqrt 2 */

int HammerInverse(double X, double Y, double *s, double *t)
{
    double U = X * kEllipseScale, V = Y * kEllipseScale;
    double c = U * U / 4.0 + V * V;
    if (c > 2.0) return 1;
    double z = std::sqrt(1.0 - c / 4.0);
    if (z * V < -1.0 || z * V > 1.0) return 1;
    double phi = std::asin(z * V);
    double g = AngleOfD(-z * U / 2.0, c / 2.0 - 1.0);
    *s = 1.0 - (2.0 * g + M_PI) / (2.0 * M_PI);
    *t = phi / M_PI + 0.5;
    return 0;
}

/* The Mollweide terms of a row: V squared for the outline, the ellipse's
   half width c at V, and t from the latitude. */
static void MollweideRow(double Y, double *V2, double *c, double *t)
{
    double V = Y * kEllipseScale;
    double theta = AsinClamped(V * 0.7071067811865480168);
    double phi = AsinClamped((std::sin(2.0 * theta) + 2.0 * theta) / M_PI);
    *V2 = V * V;
    *c = 2.82842712474619 * std::cos(theta);
    *t = phi / M_PI + 0.5;
}

/* s of the point X on a row with the terms V2 and c; 1 outside. */
static int MollweideColumn(double X, double V2, double c, double *s)
{
    double U = X * kEllipseScale;
    if (U * U / 4.0 + V2 > 2.0) return 1;
    double lambda = c > 0.0 ? U * M_PI / c + M_PI : 0.0;
    *s = 1.0 - lambda / (2.0 * M_PI);
    return 0;
}

int MollweideInverse(double X, double Y, double *s, double *t)
{
    double V2, c, tt;
    MollweideRow(Y, &V2, &c, &tt);
    if (MollweideColumn(X, V2, c, s)) return 1;
    *t = tt;
    return 0;
}

/* The sinusoidal terms of a row: the latitude phi and its cosine, and
   whether the row lies beyond a pole. */
static int SinusoidalRow(double Y, double *phi, double *cosine)
{
    *phi = 2.0 * M_PI * Y;
    *cosine = std::cos(*phi);
    return (float)*phi >= kHalfPiRoundedF || (float)*phi <= -kHalfPiRoundedF;
}

static int SinusoidalColumn(double X, double cosine, double *s)
{
    double lambda = -2.0 * M_PI * X / cosine;
    if (lambda >= M_PI || lambda <= -M_PI) return 1;
    double l = lambda + M_PI;
    if (l >= M_PI) l -= 2.0 * M_PI;
    *s = l / (2.0 * M_PI);
    return 0;
}

int SinusoidalInverse(double X, double Y, double *s, double *t)
{
    double phi, cosine;
    if (SinusoidalRow(Y, &phi, &cosine) || SinusoidalColumn(X, cosine, s)) return 1;
    *t = phi / M_PI + 0.5;
    return 0;
}

int WernerInverse(double X2, double Y2, double *s, double *t)
{
    double U = 0.6 * X2, V = 0.6 * Y2 + 0.4166666666666667;
    double r = std::sqrt(U * U + V * V);
    double theta = AngleOfD(U, V);
    if (theta < 0.0) theta += 2.0 * M_PI;
    if (theta > 2.0 * M_PI) theta -= 2.0 * M_PI;
    double q = 1.0 - r;
    if (q == 0.0) return 1;
    double c = -(theta - M_PI) / q;
    if (!(c >= -M_PI && c <= M_PI && r >= 0.0 && r <= 1.0)) return 1;
    *s = (c + M_PI) / (2.0 * M_PI);
    *t = r;
    return 0;
}

int LozengeInverse(double X, double Y2, double *s, double *t)
{
    double et = Y2 + 0.5;
    if (!(et > 0.0 && et < 1.0)) return 1;
    double w = 1.0 - std::fabs(Y2);
    if (w <= 0.0) return 1;
    double es = X / w + 0.5;
    if (!(es > 0.0 && es < 1.0)) return 1;
    *s = 1.0 - es;
    *t = et;
    return 0;
}

/* The circle through (1, 0) and (p, q) with its centre on the p axis gives
   the latitude; where the line from (1, 0) through (p, q) meets that centre's
   vertical gives the longitude. */
static int LoopInverse(double X2, double Y2, double *s, double *t)
{
    double p = -Y2, q = X2;
    double h = p * p + q * q;
    if (h > 1.0 || p == 1.0) return 1;
    double c = (h - 1.0) / (2.0 * p - 2.0);
    if (c > 0.5) return 1;
    double rho = std::sqrt(q * q + (p - c) * (p - c)) / 2.0;
    double m = (1.0 - p) / q;
    double yy = q - m * (c - p);
    double dd = std::sqrt((p - 1.0) * (p - 1.0) + (q - yy) * (q - yy));
    if (dd == 0.0)
        *s = 0.0;
    else
        *s = q > 0.0 ? 0.5 - 0.5 / dd : 0.5 + 0.5 / dd;
    *t = 0.5 / rho;
    return 0;
}

/* The outline maps end alike: outside, or the direction E (s, t). */
static void SetEquirect(int outside, double s, double t, MapResult *r)
{
    if (outside)
        r->outside = 1;
    else
        SetEquirectResult(s, t, r);
}

void MapHammer(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double s = 0.0, t = 0.0;
    int outside = HammerInverse(p->X, p->Y, &s, &t);
    SetEquirect(outside, s, t, r);
}

void SetupMollweideRow(const OutputParams *o, double v, OutputRowTerms *row)
{
    double t;
    MollweideRow(OutputRowY(o, v), &row->k0, &row->k1, &t);
    SetRowEquirectT(t, row);
}

void MapMollweide(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    OutputRowTerms own;
    const OutputRowTerms *row = RowTermsOf(p, o, SetupMollweideRow, &own);
    double s = 0.0;
    if (MollweideColumn(p->X, row->k0, row->k1, &s))
        r->outside = 1;
    else
        SetRowEquirectResult(s, row, r);
}

void MapWerner(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double s = 0.0, t = 0.0;
    int outside = WernerInverse(p->X2, p->Y2, &s, &t);
    SetEquirect(outside, s, t, r);
}

void SetupSinusoidalRow(const OutputParams *o, double v, OutputRowTerms *row)
{
    double phi;
    row->outside = (uint8_t)SinusoidalRow(OutputRowY(o, v), &phi, &row->k0);
    SetRowEquirectT(phi / M_PI + 0.5, row);
}

void MapSinusoidal(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    OutputRowTerms own;
    const OutputRowTerms *row = RowTermsOf(p, o, SetupSinusoidalRow, &own);
    double s = 0.0;
    if (row->outside || SinusoidalColumn(p->X, row->k0, &s))
        r->outside = 1;
    else
        SetRowEquirectResult(s, row, r);
}

void MapLozenge(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double s = 0.0, t = 0.0;
    int outside = LozengeInverse(p->X, p->Y2, &s, &t);
    SetEquirect(outside, s, t, r);
}

void MapLoop(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double s = 0.0, t = 0.0;
    int outside = LoopInverse(p->X2, p->Y2, &s, &t);
    SetEquirect(outside, s, t, r);
}

/* The mirror ball's equirectangular position stretched by 7 / 4. */
void MapCurvy(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double s = 0.0, t = 0.0;
    Vec3 d0;
    int outside = MirrorBallInverse(p->X2, p->Y2, &d0);
    if (!outside) {
        float e, n;
        DirToEquirectF(NarrowVec3(d0), &e, &n);
        s = (e - 0.5) * 7.0 / 4.0 + 0.5;
        t = (n - 0.5) * 7.0 / 4.0 + 0.5;
        if (!(s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0)) outside = 1;
    }
    SetEquirect(outside, s, t, r);
}
