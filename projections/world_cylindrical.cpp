/* The equirectangular and cylindrical output maps: equirectangular and cosine
   falloff (1, 299), Mercator (62), equal-area cylinder (138), equi tall (81)
   and the cylindrical perspective map (17). */
#include <cmath>

#include "projections/angles.h"
#include "projections/output_point.h"
#include "projections/world_maps.h"
#include "render/render_layer.h"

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
    *t = (std::atan(std::sinh(2.0 * M_PI * b * aspect)) + M_PI / 2.0) * 0.31830987;
}

void EqualAreaCylinderInverse(double u, double b, double *s, double *t)
{
    *s = -u;
    *t = AsinClamped(2.0 * b) / 3.141592653 + 0.5;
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
    double angle = 2.0 * 3.1415927 * k * Px;
    Vec3 d = Vec3Make(-std::sin(angle), -8.0 * k * Py, std::cos(angle));
    Vec3NormalizeSafe(&d);
    return d;
}

Vec3f CylinderDirection(const RenderLayer *layer, double Px, double Py)
{
    return NarrowVec3(CylinderDirectionD(layer->aspect, Px, Py));
}

int MapCylindricalFamily(int32_t mode, const OutputPoint *p, const RenderLayer *layer,
                         PixelSample *sample, MapState *m)
{
    double s = 0.0, t = 0.0;
    switch (mode) {
    case 1:
    case 299:
        if (EquirectInverse(p->X, p->Y, &s, &t))
            m->outside = 1;
        else
            m->direction = EquirectDirF(s, t);
        return 1;
    case 62:
        MercatorInverse(p->u, p->b, p->A, &s, &t);
        m->direction = EquirectDirF(s, t);
        return 1;
    case 138:
        EqualAreaCylinderInverse(p->u, p->b, &s, &t);
        m->direction = EquirectDirF(s, t);
        return 1;
    case 81: m->direction = NarrowVec3(EquiTallDirection(p->a, p->b)); return 1;
    case 17: m->direction = CylinderDirection(layer, p->Px, p->Py); return 1;
    }
    return 0;
}
