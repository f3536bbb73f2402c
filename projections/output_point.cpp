/* The plane point of an output position and the small helpers that the
   closed-form output maps share. */
#include <cmath>

#include "projections/angles.h"
#include "projections/output_params.h"
#include "projections/output_point.h"

void SetOutputPoint(float u, float v, const OutputParams *o, OutputPoint *p)
{
    const PlaneView *view = &o->view;
    p->u = u;
    p->v = v;
    p->a = p->u - 0.5;
    p->b = p->v - 0.5;
    p->S = view->span;
    p->Cx = view->centre_x;
    p->A = o->aspect;
    p->X = (p->a - p->Cx) * p->S;
    p->Y = p->b * p->S * p->A;
    p->X2 = 2.0 * p->X;
    p->Y2 = 2.0 * p->Y;
    Complex plane;
    PixelToPlane(u, v, view, &plane);
    p->Px = plane.re;
    p->Py = plane.im;
    p->F = o->viewFactor;
    p->F4 = o->halfViewFactor;
    p->row = nullptr;
}

const OutputRowTerms *RowTermsOf(const OutputPoint *p, const OutputParams *o,
                                 OutputRowSetupFn setup, OutputRowTerms *own)
{
    if (p->row) return p->row;
    setup(o, p->v, own);
    return own;
}

double OutputRowY(const OutputParams *o, double v)
{
    return (v - 0.5) * o->view.span * (double)o->aspect;
}

double AngleOfD(double x, double y)
{
    if (y == 0.0) return x <= 0.0 ? M_PI / 2.0 : 1.5 * M_PI;
    return std::atan2(x, y) + M_PI;
}

double AsinClamped(double s)
{
    if (s > 1.0) s = 1.0;
    if (s < -1.0) s = -1.0;
    return std::asin(s);
}

double SqrtClamped(double s)
{
    return s > 0.0 ? std::sqrt(s) : 0.0;
}

Vec3f EquirectDirF(double s, double t)
{
    return EquirectToDirF((float)s, (float)t);
}

/* DirToEquirectF of E (s, t) is u = s taken into [0, 1] and v from the
   direction's height, for s at most a period outside and t inside (0, 1):
   at the poles the rounded latitude's cosine can turn negative, which turns
   the longitude, so there the round trip stays. That happens where 0.5 - t
   rounds to 0.5 (t below about 3e-8, a tall Mercator's top rows): the
   latitude is then the float pi / 2, a little more than a right angle. */
static void KnownEquirect(float s, float t, float v, MapResult *r)
{
    if (s < 0.0f) s += 1.0f;
    if (s > 1.0f) s -= 1.0f;
    if (!(s >= 0.0f && s <= 1.0f && 0.5f - t < 0.5f && t < 1.0f)) return;
    r->equirect[0] = s;
    r->equirect[1] = v;
    r->equirectKnown = 1;
}

void SetRowEquirectT(double t, OutputRowTerms *row)
{
    row->t = t;
    row->latitude = EquirectLatitudeOfF((float)t);
    row->equirectV = EquirectVOfHeightF(row->latitude.sine);
}

void SetRowEquirectResult(double s, const OutputRowTerms *row, MapResult *r)
{
    float sf = (float)s;
    r->direction = EquirectLatitudeDirF(sf, row->latitude);
    KnownEquirect(sf, (float)row->t, row->equirectV, r);
}

void SetRowEquirectResultExactU(double s, const OutputRowTerms *row, MapResult *r)
{
    SetRowEquirectResult(s, row, r);
    r->equirect[0] = EquirectUOfF(r->direction);
}

void SetEquirectResult(double s, double t, MapResult *r)
{
    r->direction = EquirectDirF(s, t);
    KnownEquirect((float)s, (float)t, EquirectVOfHeightF(r->direction.y), r);
}

Vec3f TurnA(Vec3f d)
{
    return Vec3fMake(d.x, -d.z, d.y);
}

Vec3 TurnAD(Vec3 d)
{
    return Vec3Make(d.x, -d.z, d.y);
}

Vec3f NarrowVec3(Vec3 d)
{
    return Vec3fMake((float)d.x, (float)d.y, (float)d.z);
}
