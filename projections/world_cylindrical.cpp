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

void SetupEquirectangularRow(const OutputParams *o, double v, OutputRowTerms *row)
{
    double et = 2.0 * OutputRowY(o, v) + 0.5;
    row->outside = !(et >= 0.0 && et <= 1.0);
    SetRowEquirectT(et, row);
}

/* 1 equirectangular, 299 cosine falloff (the falloff is shading). */
void MapEquirectangular(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    OutputRowTerms own;
    const OutputRowTerms *row = RowTermsOf(p, o, SetupEquirectangularRow, &own);
    double es = p->X + 0.5;
    if (row->outside || !(es >= 0.0 && es <= 1.0))
        r->outside = 1;
    else
        SetRowEquirectResultExactU(1.0 - es, row, r);
}

void SetupMercatorRow(const OutputParams *o, double v, OutputRowTerms *row)
{
    double s, t;
    MercatorInverse(0.0, v - 0.5, (double)o->aspect, &s, &t);
    SetRowEquirectT(t, row);
}

void MapMercator(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    OutputRowTerms own;
    SetRowEquirectResult(1.0 - p->u, RowTermsOf(p, o, SetupMercatorRow, &own), r);
}

void SetupEqualAreaCylinderRow(const OutputParams *o, double v, OutputRowTerms *row)
{
    double s, t;
    EqualAreaCylinderInverse(0.0, v - 0.5, &s, &t);
    SetRowEquirectT(t, row);
}

void MapEqualAreaCylinder(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    OutputRowTerms own;
    SetRowEquirectResultExactU(-p->u, RowTermsOf(p, o, SetupEqualAreaCylinderRow, &own), r);
}

/* EquiTallDirection's height y and its circle's radius c of the row. */
static void EquiTallRow(double b, double *y, double *c)
{
    *y = std::sin(-M_PI * b);
    *c = SqrtClamped(1.0 - *y * *y);
}

static Vec3 EquiTallColumn(double a, double y, double c)
{
    return Vec3Make(-std::sin(2.0 * M_PI * a) * c, y, std::cos(2.0 * M_PI * a) * c);
}

Vec3 EquiTallDirection(double a, double b)
{
    double y, c;
    EquiTallRow(b, &y, &c);
    return EquiTallColumn(a, y, c);
}

void SetupEquiTallRow(const OutputParams *o, double v, OutputRowTerms *row)
{
    EquiTallRow(v - 0.5, &row->k0, &row->k1);
}

void MapEquiTall(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    OutputRowTerms own;
    const OutputRowTerms *row = RowTermsOf(p, o, SetupEquiTallRow, &own);
    r->direction = NarrowVec3(EquiTallColumn(p->a, row->k0, row->k1));
}

void MapCylindrical(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    r->direction = NarrowVec3(CylinderDirectionD(p->A, p->Px, p->Py));
}
