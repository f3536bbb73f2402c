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
