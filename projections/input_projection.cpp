/* MapDirectionToSource: the dispatcher over the 32 input projections, with
   the lens and equirectangular-strip inputs that need nothing but the
   direction. The world maps, the cube inputs and the gores live in their own
   files. */
#include "projections/input_projection.h"

#include <cmath>

#include "base/numeric.h"
#include "projections/angles.h"
#include "projections/input_internal.h"

void SetOutside(InputResult *r)
{
    r->outside = 1;
    r->u = -1.0f;
    r->v = -1.0f;
}

int32_t HalfRegion(float u)
{
    return u > 0.5f ? 3 : 2;
}

bool IsSoccerInput(int32_t projection)
{
    return projection == kInputSoccer;
}

/* Polar-style layouts: radius r (in units of the source's half width) along
   the angle A = AngleOf(x, y), so that sin A = -x / rho, cos A = -y / rho. */
static void RadialLayout(const Vec3f &d, float r, float v_scale, InputResult *res)
{
    float a = AngleOf(d.x, d.y);
    res->u = 0.5f + (r / 2.0f) * std::sin(a);
    res->v = 0.5f + (r / 2.0f) * std::cos(a) * v_scale;
}

/* Mirror-ball normal, its x and y widened by the factor before
   renormalising (1.1490611 ellipsoid, 1.55 mylar). */
static void BallLayout(const Vec3f &d, float factor, InputResult *res)
{
    float k = InvSqrtF(2.0f * (1.0f + d.z));
    float h = (1.0f + d.z) / 2.0f;
    float m = std::sqrt(h > 0.0f ? h : 0.0f);
    Vec3f n{factor * d.x * k, factor * d.y * k, m};
    Vec3fNormalize(&n);
    res->u = 0.5f - n.x / 2.0f;
    res->v = 0.5f - n.y / 2.0f;
}

/* The spinner strip: equirectangular across, the cylinder's height down. */
static void SpinnerLayout(const InputPoint *p, float U, InputResult *res)
{
    res->u = 1.0f - U;
    float w = std::sqrt(p->d.x * p->d.x + p->d.z * p->d.z);
    if (w == 0.0f) w = 1e-8f;
    res->v = 0.5f - p->d.y * 1.430781245109842f / (2.0f * w);
    res->region = HalfRegion(res->u);
    if (!InUnit(res->u) || !InUnit(res->v)) SetOutside(res);
}

static void MapLensInput(int32_t projection, const InputPoint *p, InputResult *res)
{
    const Vec3f &d = p->d;
    switch (projection) {
    case kInputEquirectangular:
        res->u = p->ue;
        res->v = p->ve;
        break;
    case kInputMirrorBall:
        /* u = 0.5 - x k / 2 with k = 1 / sqrt(2 (1 + z)), taken as the ball
         layout with factor 1: the same for a unit direction, and the
         renormalising keeps rounding near the back from being magnified
         by k. The straight-back direction lands on the centre. */
        BallLayout(d, 1.0f, res);
        break;
    case kInputPolar: RadialLayout(d, FastAcos(d.z) / kPiF, 1.0f, res); break;
    case kInputOrthographic:
        if (d.z < 0.0f) {
            SetOutside(res);
            break;
        }
        res->u = 0.5f - d.x / 2.0f;
        res->v = 0.5f - d.y / 2.0f;
        break;
    case kInputEllipsoid: BallLayout(d, 1.1490611f, res); break;
    case kInputMylar: BallLayout(d, 1.55f, res); break;
    case kInputCircular180: {
        float r = 2.0f * FastAcos(d.z) / kPiF;
        if (r > 1.0f) {
            SetOutside(res);
            break;
        }
        RadialLayout(d, r, 1.0f, res);
        break;
    }
    case kInputFullFrame180: {
        float r = 2.0f * std::sqrt(p->aspect * p->aspect + 1.0f) * FastAcos(d.z) / kPiF;
        RadialLayout(d, r, 1.0f / p->aspect, res);
        if (!InUnit(res->u) || !InUnit(res->v)) SetOutside(res);
        break;
    }
    case kInputHalfEqui:
        res->u = 0.5f - 2.0f * (p->U - 0.5f);
        res->v = p->ve;
        if (!InUnit(res->u)) SetOutside(res);
        break;
    case kInputQuarterEqui:
        res->u = 0.5f - 4.0f * (p->U - 0.5f + 1.0f / 24.0f);
        res->v = p->ve;
        if (!InUnit(res->u)) SetOutside(res);
        break;
    case kInputStereographic: {
        if (d.z < 0.0f) {
            SetOutside(res);
            break;
        }
        float t = std::tan(FastAcos(d.z) / 2.0f) / 2.0f;
        float nx = d.x, ny = d.y;
        Normalize2F(&nx, &ny);
        res->u = 0.5f - t * nx;
        res->v = 0.5f - t * ny;
        break;
    }
    case kInputSpinner360: SpinnerLayout(p, p->U, res); break;
    case kInputSpinnerGuessWidth:
        SpinnerLayout(p, 0.5f + (p->U - 0.5f) * p->aspect / 0.222563115884176f, res);
        break;
    default:
        /* Ids outside 1..32 do not arise; answer (0, 0) inside. */
        break;
    }
}

/* The soccer-ball input: the point of the soccer net that shows the
   direction itself (a net the output drew reads back the right way up),
   SourceRegion the net triangle + 3. */
static void MapSoccerInput(const InputPoint *p, const NetModel *net, FaceLookupState *lookup,
                           SoccerNetPointFn find, InputResult *res)
{
    int32_t triangle = -1;
    Vec3 d{p->d.x, p->d.y, p->d.z};
    if (!find || !find(d, net, lookup, &res->u, &res->v, &triangle)) {
        res->outside = 1;
        res->u = 0.0f;
        res->v = 0.0f;
        return;
    }
    res->region = triangle + 3;
}

/* Whether a projection reads the equirectangular position of the
   direction (U, V and what derives from them); the others skip its arc
   tangent and arc cosine. */
static bool UsesEquirect(int32_t projection)
{
    static const unsigned char uses[33] = {
        1,                            /* unknown ids */
        1, 0, 0, 0, 1, 0, 1, 0, 0, 0, /* 1..10 */
        0, 1, 1, 1, 0, 1, 1, 0, 1, 1, /* 11..20 */
        0, 1, 1, 1, 1, 0, 0, 0, 0, 1, /* 21..30 */
        1, 1,                         /* 31, 32 */
    };
    return projection < 1 || projection > 32 || uses[projection] != 0;
}

void MapDirectionToSource(int32_t projection, int32_t flip, float aspect, Vec3f d, float *u,
                          float *v, uint8_t *outside, MollweideThetaTable *mollweide,
                          int32_t *source_image, int32_t *region, float *alpha_factor,
                          const NetModel *soccer_net, FaceLookupState *lookup,
                          SoccerNetPointFn soccer_point, const float *equirect)
{
    InputResult res{0.0f, 0.0f, 0, -1, 2, 1.0f, false};
    InputPoint p{d, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, aspect, mollweide};
    if (UsesEquirect(projection)) {
        if (equirect) {
            p.U = equirect[0];
            p.V = equirect[1];
        } else {
            DirToEquirectF(d, &p.U, &p.V);
        }
        p.ue = 1.0f - p.U;
        p.ve = p.V;
        p.lambda = (p.U - 0.5f) * 2.0f * kPiF;
        p.phi = (p.V - 0.5f) * kPiF;
    }

    if (IsSoccerInput(projection)) {
        MapSoccerInput(&p, soccer_net, lookup, soccer_point, &res);
    } else {
        switch (projection) {
        case kInputCylindrical:
        case kInputMollweide:
        case kInputNicolosi:
        case kInputRobinson:
        case kInputMercator:
        case kInputLagrange:
        case kInputWinkelTripel:
        case kInputHammer:
        case kInputEqualAreaCylinder:
        case kInputOrteliusOval: MapWorldInput(projection, &p, &res); break;
        case kInputOneCubeFace:
        case kInputTilingCubeFace:
        case kInputZenithNadir:
        case kInputHorizontalCross:
        case kInputVerticalCross: MapCubeInput(projection, &p, &res); break;
        case kInputGores12:
        case kInputGores12Radial:
        case kInputGores6: MapGoresInput(projection, &p, &res); break;
        default: MapLensInput(projection, &p, &res); break;
        }
    }
    if (flip != 0) res.u = 1.0f - res.u;
    *u = res.u;
    *v = res.v;
    *outside = res.outside;
    *source_image = res.source_image;
    *region = res.region;
    if (res.alpha_written) *alpha_factor = res.alpha;
}
