/* The equirectangular and cylindrical output maps: equirectangular and cosine
   falloff (1, 299), Mercator (62), equal-area cylinder (138), equi tall (81)
   and the cylindrical perspective map (17). */
#include <cmath>

#include "projections/angles.h"
#include "projections/output_params.h"
#include "projections/output_point.h"
#include "projections/world_maps.h"

int EquirectInverse(double X, double Y, double *s, double *t)
{
    double es = X + 0.5, et = 2.0 * Y + 0.5;
    if (!(es >= 0.0 && es <= 1.0 && et >= 0.0 && et <= 1.0)) return 1;
    *s = 1.0 - es;
    *t = et;
    return 0;
}

/* Uses the raw offset b (not the window). */
void MercatorInverse(double u, double b, double aspect, double *s, double *t)
{
    *s = 1.0 - u;
    *t = (std::atan(std::sinh(2.0 * M_PI * b * aspect)) + M_PI / 2.0) * kInvPiRounded;
}

void EqualAreaCylinderInverse(double u, double b, double *s, double *t)
{
    *s = -u;
    *t = AsinClamped(2.0 * b) / kPiRounded10 + 0.5;
}

Vec3 EquiTallDirection(double a, double b)
{
    double y = std::sin(-M_PI * b);
    double c = SqrtClamped(1.0 - y * y);
    return Vec3Make(-std::sin(2.0 * M_PI * a) * c, y, std::cos(2.0 * M_PI * a) * c);
}

/* The view of a cylinder about the vertical axis from its centre: the
   angle runs with Px, the height is the tangent of the elevation. */
Vec3 CylinderDirectionD(double aspect, double Px, double Py)
{
    double k = aspect < 1.0 ? aspect : 1.0;
    double angle = 2.0 * kPiRounded8 * k * Px;
    Vec3 d = Vec3Make(-std::sin(angle), -8.0 * k * Py, std::cos(angle));
    Vec3NormalizeSafe(&d);
    return d;
}

/* 1 equirectangular, 299 cosine falloff (the falloff is shading). */
void MapEquirectangular(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double s = 0.0, t = 0.0;
    if (EquirectInverse(p->X, p->Y, &s, &t))
        r->outside = 1;
    else
        r->direction = EquirectDirF(s, t);
}

void MapMercator(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double s = 0.0, t = 0.0;
    MercatorInverse(p->u, p->b, p->A, &s, &t);
    r->direction = EquirectDirF(s, t);
}

void MapEqualAreaCylinder(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    double s = 0.0, t = 0.0;
    EqualAreaCylinderInverse(p->u, p->b, &s, &t);
    r->direction = EquirectDirF(s, t);
}

void MapEquiTall(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    r->direction = NarrowVec3(EquiTallDirection(p->a, p->b));
}

void MapCylindrical(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    r->direction = NarrowVec3(CylinderDirectionD(p->A, p->Px, p->Py));
}
