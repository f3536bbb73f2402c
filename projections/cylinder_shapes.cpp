/* The crossed cylinders: the unrolled surface of the solid common to two
   (159) or three (160) cylinders of radius 1 about the coordinate axes. */
#include <cmath>

#include "projections/output_params.h"
#include "projections/output_point.h"
#include "projections/special_shapes.h"
#include "projections/stereographic.h"

// Turns a point of the flat output into a direction on the solid, by treating x and y there as arc
// length and height on cylinders of radius 1. A candidate point on one cylinder counts only when
// it also lies strictly inside the others, which cuts the unrolled strip down to a petal. The two
// mapping functions at the end pass the output coordinates on and let the direction functions
// write straight into the result.
void TwoCylinderDirection(double Px, double Py, uint8_t *outside, Vec3f *direction)
{
    *outside = 1;
    Complex pq = ComplexMul(ComplexMake(Px, Py), ComplexCis(-0.78539816325));
    double p = pq.re, q = pq.im;
    double alpha = -p, h = -q, beta = -q;
    Vec3 p1 = Vec3Make(std::sin(alpha), h, std::cos(alpha));
    Vec3 p2 = Vec3Make(-p, std::sin(beta), std::cos(beta));
    Vec3 chosen = p1;
    double ca = std::cos(alpha), cb = std::cos(beta);
    // The larger of |h| and |p| picks the cylinder. With p = 0.5 and q = 1, p2 is tested: 0.25 +
    // cos²(1) = 0.54 is below 1, so the point is inside.
    if (h * h >= p * p) {
        if (std::fabs(beta) <= 3.141592653 && p * p + cb * cb < 1.0) {
            chosen = p2;
            *outside = 0;
        }
    } else if (std::fabs(alpha) <= 3.141592653 && ca * ca + h * h < 1.0) {
        *outside = 0;
    }
    RotateAboutZ(&chosen, 0.78539816325);
    *direction = Vec3fMake((float)chosen.x, (float)chosen.y, (float)chosen.z);
    Vec3fNormalize(direction);
}

void ThreeCylinderDirection(double Px, double Py, uint8_t *outside, Vec3f *direction)
{
    const double pi = 3.141592653, half = 1.5707963267948966;
    double alpha = -Px, h = -Py;
    double ch = std::cos(h), sh = std::sin(h), ca = std::cos(alpha), sa = std::sin(alpha);
    bool found = false;
    Vec3 last = Vec3Make(0.0, 0.0, 1.0);
    // A later passing candidate overwrites an earlier one, so the order of the calls sets the
    // priority where strips overlap.
    auto take = [&](bool pass, Vec3 v) {
        if (pass) {
            last = v;
            found = true;
        }
    };
    take(std::fabs(alpha) <= pi && h * h + ca * ca < 1.0 && h * h + sa * sa < 1.0,
         Vec3Make(sa, h, ca));
    if (std::fabs(h) <= half) {
        take(alpha * alpha + ch * ch < 1.0 && alpha * alpha + sh * sh < 1.0,
             Vec3Make(alpha, sh, ch));
        double a = Px - pi;
        take(a * a + ch * ch < 1.0 && sh * sh + a * a < 1.0, Vec3Make(a, sh, -ch));
        double b = half - Px;
        take(b * b + ch * ch < 1.0 && b * b + sh * sh < 1.0, Vec3Make(-ch, sh, b));
        double c = Px + half;
        take(c * c + ch * ch < 1.0 && c * c + sh * sh < 1.0, Vec3Make(ch, sh, c));
    }
    *outside = found ? 0 : 1;
    // The direction stays unwritten here, unlike in TwoCylinderDirection, which fills it for
    // outside points too.
    if (!found) return;
    *direction = Vec3fMake((float)last.x, (float)last.y, (float)last.z);
    Vec3fNormalize(direction);
}

void MapTwoCylinders(const OutputPoint *p, const OutputParams *, MapResult *r)
{
    TwoCylinderDirection(p->Px, p->Py, &r->outside, &r->direction);
}

void MapThreeCylinders(const OutputPoint *p, const OutputParams *, MapResult *r)
{
    ThreeCylinderDirection(p->Px, p->Py, &r->outside, &r->direction);
}
