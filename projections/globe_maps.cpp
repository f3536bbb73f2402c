/* The globes (orthographic 5, Gilbert 134, Quick globe 139, Gilbert globe
   143): the front hemisphere seen from afar. The Gilbert forms differ only in
   the view rotation, the lit ones only in their shading. */
#include <cmath>

#include "projections/output_params.h"
#include "projections/output_point.h"
#include "projections/special_shapes.h"

void OrthoHemisphereDirection(double Px, double Py, uint8_t *outside, Vec3f *direction,
                              Vec3f *globeNormal)
{
    double x = -2.0 * Px, y = -2.0 * Py, e = 1.0 - x * x - y * y;
    if (e < 0.0) {
        *outside = 1;
        return;
    }
    *direction = Vec3fMake((float)x, (float)y, (float)std::sqrt(e));
    *globeNormal = *direction;
}

/* Orthographic, Gilbert, Quick globe and Gilbert globe. */
void MapOrthographic(const OutputPoint *p, const OutputParams *, MapResult *r)
{
    OrthoHemisphereDirection(p->Px, p->Py, &r->outside, &r->direction, &r->globeNormal);
}
