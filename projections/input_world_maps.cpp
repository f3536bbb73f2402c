/* World-map inputs: cylindrical, Mercator and equal-area cylinder strips,
   Mollweide, Robinson, Hammer, Winkel Tripel, Lagrange, Nicolosi and the
   Ortelius oval. Single precision except where a map needs double. */
#include <cmath>

#include "projections/angles.h"
#include "projections/input_internal.h"
#include "projections/stereographic.h"

Complex WinkelTripelForward(double lambda, double phi)
{
    double c = std::cos(phi);
    double ca = c * std::cos(lambda / 2.0);
    if (ca > 1.0) ca = 1.0;
    if (ca < -1.0) ca = -1.0;
    double alpha = std::acos(ca);
    double q = alpha == 0.0 ? 1.0 : alpha / std::sin(alpha);
    double x = (2.0 * q * c * std::sin(lambda / 2.0) + lambda * 2.0 / 3.141592653589793) / 2.0;
    double y = (phi + q * std::sin(phi)) / 2.0;
    return Complex{x, y};
}

void KeepInsideInputOutline(int32_t projection, int32_t width, int32_t height, float marginPx,
                            float *u, float v)
{
    if (projection != kInputMollweide && projection != kInputHammer) return;
    if (width <= 0 || height <= 0 || *u < 0.0f || *u > 1.0f || v < 0.0f || v > 1.0f) return;
    float a = 0.5f * (float)width, b = 0.5f * (float)height; /* semi-axes in pixels */
    float y = std::fabs(v - 0.5f) * (float)height;
    float x = (*u - 0.5f) * (float)width;
    auto halfWidth = [&](float row) {
        float q = 1.0f - (row / b) * (row / b);
        return q > 0.0f ? a * std::sqrt(q) : 0.0f;
    };
    /* The filter's rows reach marginPx above and below: the one farther from
       the equator, where the ellipse is narrower, decides. Toward the poles,
       where the outline runs nearly along the rows, no move along the row
       keeps the filter off it: the move stops at three margins, and at half
       the row, so that the longitudes of a polar row are not squeezed. */
    float own = halfWidth(y);
    float limit = halfWidth(y + marginPx) - marginPx;
    if (limit < own - 3.0f * marginPx) limit = own - 3.0f * marginPx;
    if (limit < 0.5f * own) limit = 0.5f * own;
    if (x > limit)
        *u = 0.5f + limit / (float)width;
    else if (x < -limit)
        *u = 0.5f - limit / (float)width;
}

/* Meridians are circular arcs through the poles (0, +-1) and
   (2 lambda / pi, 0); latitude is spaced evenly by angle along each arc. */
static void MapNicolosi(const InputPoint *p, InputResult *res)
{
    if (p->U < 0.25f || p->U > 0.75f) {
        SetOutside(res);
        return;
    }
    float true_l = std::fabs(p->lambda), l = true_l < 0.01f ? 0.01f : true_l;
    float pp = 2.0f * l / kPiF;
    float c = pp / 2.0f - 1.0f / (2.0f * pp);
    float r = std::fabs(c - pp);
    Vec3f to_pole{-c, -1.0f, 0.0f}, to_rim{pp - c, 0.0f, 0.0f};
    Vec3fNormalizeFast(&to_pole);
    Vec3fNormalizeFast(&to_rim);
    float alpha = FastAcos(Vec3fDot(to_pole, to_rim));
    float beta = 2.0f * alpha * p->phi / kPiF;
    float x = c + r * std::cos(beta), y = r * std::sin(beta);
    res->u = 0.5f - x / 2.0f;
    res->v = 0.5f + y / 2.0f;
    if (true_l < 0.01f) res->u = 0.5f + (res->u - 0.5f) * true_l / 0.01f;
    if (p->lambda < 0.0f) res->u = 1.0f - res->u;
}

static void MapOrtelius(const InputPoint *p, InputResult *res)
{
    const float quarter_pi_sq = 2.46740110027234f; /* pi^2 / 4 */
    float l = std::fabs(p->lambda), phi2 = p->phi * p->phi, x;
    if (l == 0.0f) {
        res->u = 0.5f;
    } else {
        if (l < kPiF / 2.0f) {
            float f = (l + quarter_pi_sq / l) / 2.0f;
            x = std::sqrt(std::fmax(f * f - phi2, 0.0f)) + l - f;
        } else {
            /* The float pi / 2 squared exceeds the float pi^2 / 4: clamp. */
            x = std::sqrt(std::fmax(quarter_pi_sq - phi2, 0.0f)) + l - 1.5707963705062866f;
        }
        if (p->lambda < 0.0f) x = -x;
        res->u = 0.5f - x * 0.15915493667125702f;
    }
    res->v = p->ve;
    res->region = HalfRegion(res->u);
}

void MapWorldInput(int32_t projection, const InputPoint *p, InputResult *res)
{
    const float lam = p->lambda, phi = p->phi;
    switch (projection) {
    case kInputCylindrical:
        res->u = p->ue;
        res->v = 0.5f + std::tan(phi) * 0.125f / p->aspect;
        res->region = HalfRegion(res->u);
        if (res->v < 0.0f || res->v > 1.0f) SetOutside(res);
        break;
    case kInputMollweide: {
        if (!p->mollweide) { /* no theta table: nothing can be placed */
            SetOutside(res);
            break;
        }
        float theta = MollweideTheta(phi, p->mollweide);
        res->u = 0.5f - lam * std::cos(theta) / (2.0f * kPiF);
        res->v = 0.5f + std::sin(theta) / 2.0f;
        res->region = HalfRegion(res->u);
        break;
    }
    case kInputNicolosi: MapNicolosi(p, res); break;
    case kInputRobinson: {
        float px = 2.0f * (p->ue - 0.5f), py = 2.0f * (p->ve - 0.5f);
        RobinsonForward(&px, &py, &res->outside);
        res->u = 0.5f + px / 2.0f;
        res->v = 0.5f + py / 2.0f;
        res->region = HalfRegion(res->u);
        break;
    }
    case kInputMercator: {
        res->u = p->ue;
        /* ln(t + sqrt(t^2 + 1)), evaluated on |t| so that the northern half
         does not lose digits to cancellation. */
        float t = std::tan(phi), at = std::fabs(t);
        float y = std::log(at + std::sqrt(at * at + 1.0f));
        res->v = 0.5f + (t < 0.0f ? -y : y) / (2.0f * kPiF * p->aspect);
        if (res->v < 0.0f || res->v > 1.0f) res->outside = 1;
        break;
    }
    case kInputLagrange: {
        uint8_t discarded = 0;
        Complex w;
        SphereComplexPowerToPlane(Vec3FromFloat(p->d), 0.5, &discarded, &w);
        res->u = (float)(0.5 + w.re / 2.0);
        res->v = (float)(0.5 + w.im / 2.0);
        res->region = HalfRegion(res->u);
        break;
    }
    case kInputWinkelTripel: {
        Complex w = WinkelTripelForward(lam, phi);
        res->u = (float)(0.5 - w.re / (2.0 * 2.570796326312263));
        res->v = (float)(0.5 + w.im / (2.0 * 1.5707963267948966));
        res->region = HalfRegion(res->u);
        break;
    }
    case kInputHammer: {
        float cp = std::cos(phi), d = std::sqrt(1.0f + cp * std::cos(lam / 2.0f));
        res->u = 0.5f - std::sin(lam / 2.0f) * cp / (2.0f * d);
        res->v = 0.5f + std::sin(phi) / (2.0f * d);
        res->region = HalfRegion(res->u);
        break;
    }
    case kInputEqualAreaCylinder:
        res->u = p->ue;
        res->v = 0.5f + std::sin(phi) / 2.0f;
        break;
    case kInputOrteliusOval: MapOrtelius(p, res); break;
    default: break;
    }
}
