/* Gore inputs: G gores side by side, each the ordinary polyconic projection
   about its own central meridian; the radial layout stands the northern
   halves around the centre of the source like petals. */
#include <cmath>

#include "projections/input_internal.h"

void MapGoresInput(int32_t projection, const InputPoint *p, InputResult *res)
{
    const int32_t gores = projection == kInputGores6 ? 6 : 12;
    const double c0 = (gores - 1) / 2.0;
    const double two_pi = 6.283185307179586;
    /* At the seam (ue exactly 1) floor would give one past the last gore. */
    float kf = std::floor(gores * p->ue);
    if (kf > gores - 1) kf = (float)(gores - 1);
    if (!(kf >= 0.0f)) kf = 0.0f; /* also a NaN direction */
    int32_t k = (int32_t)kf;
    float lam = (p->ue - 0.5f) * 2.0f * kPiF;
    double lam_c = (two_pi / gores) * (k - c0);
    float phi = p->phi;
    float u, v;
    if (phi == 0.0f) {
        /* The formula is 0 * infinity on the equator; its limit. */
        u = (float)((lam_c + (lam - lam_c)) / two_pi + 0.5);
        v = 0.5f;
    } else {
        /* E and ct in double: near the equator ct is large and multiplies
       1 - cos E, which a float E would leave with only a few digits. */
        double e = (lam - lam_c) * std::sin(phi);
        double ct = 1.0 / std::tan((double)phi);
        u = (float)((lam_c + std::sin(e) * ct) / two_pi + 0.5);
        v = (float)((phi + (1.0 - std::cos(e)) * ct) / 3.141592653589793 + 0.5);
    }
    if (projection == kInputGores12Radial) {
        if (v > 0.5f) {
            SetOutside(res);
            res->region = -1;
            return;
        }
        float j = std::floor(gores * u);
        float du = 2.0f * (gores * u - j - 0.5f) / gores;
        float rho = (float)(-two_pi * (k - c0 + 0.5) / gores);
        float ur = 0.5f + du * std::cos(rho) - v * std::sin(rho);
        float vr = 0.5f + du * std::sin(rho) + v * std::cos(rho);
        u = ur;
        v = vr;
    }
    res->u = u;
    res->v = v;
    res->region = k;
    if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f) {
        SetOutside(res);
        res->region = -1;
    }
}
