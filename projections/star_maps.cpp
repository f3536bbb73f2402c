/* The stars (star 3, star 5): a disc-shaped centre and lobes that each open
   a strip of longitudes down to the south pole. */
#include <cmath>

#include "projections/angles.h"
#include "projections/output_params.h"
#include "projections/output_point.h"
#include "projections/special_shapes.h"

// Works in polar form about the star's centre: r becomes the latitude fraction, and the angle,
// restretched within its lobe, the longitude. Early returns leave outside at 1 and direction
// unwritten.
void StarDirection(int32_t mode, double X, double Y, uint8_t *outside, Vec3f *direction)
{
    const double pi = 3.141592653589793, turn = 6.283185307;
    double n = mode == 48 ? 3.0 : 5.0, e = mode == 48 ? 0.616 : 0.81, c = mode == 48 ? 1.0 : 2.0;
    *outside = 1;
    // Shifts the centre by 0.192 for three lobes, 0.095 for five.
    double p = 2.0 * X, q = 2.0 * Y + (e - 1.0) / 2.0;
    double r = std::sqrt(p * p + q * q);
    double theta = AngleOf((float)p, (float)q) + pi / n;
    double k = std::floor(n * theta / turn);
    bool disc = r <= 0.4;
    // W is the lobe's relative width: 1 at the disc's rim, 0.5 at r = 0.7, 0 at the tip.
    double w = disc ? 0.0 : (k - c) * turn / n, W = disc ? 1.0 : 1.0 - (r - 0.4) / (1.0 - 0.4);
    // The tip would divide by zero below.
    if (W == 0.0) return;
    double A = theta - w;
    for (int32_t i = 0; i < 2; i++) {
        if (A < 0.0) A += 2.0 * pi;
        if (A > 2.0 * pi) A -= 2.0 * pi;
    }
    double C = -(w + (A - pi) / W);
    // In a lobe this means |A - pi| <= W * pi / n.
    bool inside = disc ? (C >= -pi && C <= pi) : (C >= -pi / n - w && C <= pi / n - w);
    if (!inside || r < 0.0 || r > 1.0) return;
    *direction = TurnA(EquirectDirF((pi / n + C + pi) / (2.0 * pi), r));
    *outside = 0;
}

void MapStar(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    StarDirection(o->mode, p->X, p->Y, &r->outside, &r->direction);
}
