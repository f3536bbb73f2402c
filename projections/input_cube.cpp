/* Cube-face inputs: one cube face, the tiling cube face, zenith & nadir and
   the two crosses (whose six squares the input preparation splits into
   separate face images, so they answer face-local coordinates). */
#include <cmath>

#include "projections/input_internal.h"

// Finds where a direction lands on a source made of cube faces. CubeFaceOfDirection divides by the
// largest component to get the face and its coordinates from -1 to 1, and MapCubeInput rescales
// these to 0 to 1 for the chosen layout. MapZenithNadir packs two faces side by side and adds an
// edge weight.
int32_t CubeFaceOfDirection(Vec3f d, float *s, float *t)
{
    float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (ax > az && ax > ay) {
        *s = d.z / d.x;
        if (d.x <= 0.0f) {
            *t = d.y / d.x;
            return 1;
        }
        *t = -d.y / d.x;
        return 4;
    }
    if (ay > ax && ay > az) {
        *t = d.z / d.y;
        if (d.y <= 0.0f) {
            *s = d.x / d.y;
            return 2;
        }
        *s = -d.x / d.y;
        return 5;
    }
    *s = -d.x / d.z;
    if (d.z <= 0.0f) {
        *t = d.y / d.z;
        return 0;
    }
    *t = -d.y / d.z;
    return 3;
}

/* Zenith square (face 5) on the left half, nadir square (face 2) on the
   right; the edge weight fades to 0 at each square's border. */
static void MapZenithNadir(const Vec3f &d, InputResult *res)
{
    float s, t;
    int32_t face = CubeFaceOfDirection(d, &s, &t);
    if (face == 2) {
        res->region = 2;
        res->u = 0.75f + s / 4.0f;
    } else {
        res->region = 3;
        res->u = 0.25f + s / 4.0f;
    }
    res->v = 0.5f + t / 2.0f;
    float u = res->u, v = res->v;
    // Full weight is reached 1/15 of a square's side from its border: v = 1/15, but u = 1/30, as
    // each square spans only half of u. The term around u = 0.5 fades both squares at their shared
    // seam.
    float w = std::fmin(1.0f, std::fmin(15.0f * v, 15.0f * (1.0f - v)));
    w = std::fmin(w, std::fmin(30.0f * u, 30.0f * (1.0f - u)));
    w = std::fmin(w, 30.0f * std::fabs(0.5f - u));
    res->alpha = std::fmax(0.0f, std::fmin(1.0f, w));
    res->alpha_written = true;
    // Side faces took the else branch above and are rejected only here; alpha_written stays set
    // for them.
    if (!InUnit(u) || !InUnit(v) || (face != 2 && face != 5)) {
        SetOutside(res);
        res->region = -1;
    }
}

void MapCubeInput(int32_t projection, const InputPoint *p, InputResult *res)
{
    const Vec3f &d = p->d;
    float s, t;
    switch (projection) {
    case kInputOneCubeFace:
        // On this face z is at least about 0.577, its value at the corners, so the limit cuts
        // nothing visible while keeping the divisor away from zero.
        if (d.z < 0.3f) {
            res->outside = 1;
            break;
        }
        res->u = 0.5f - d.x / (2.0f * d.z);
        res->v = 0.5f - d.y / (2.0f * d.z);
        if (!InUnit(res->u) || !InUnit(res->v)) {
            SetOutside(res);
            res->region = -1;
        }
        break;
    case kInputTilingCubeFace: {
        int32_t face = CubeFaceOfDirection(d, &s, &t);
        res->u = 0.5f + s / 2.0f;
        res->v = 0.5f + t / 2.0f;
        res->region = face + 1;
        if (!InUnit(res->u) || !InUnit(res->v)) SetOutside(res);
        break;
    }
    case kInputZenithNadir: MapZenithNadir(d, res); break;
    case kInputHorizontalCross:
    case kInputVerticalCross: {
        int32_t face = CubeFaceOfDirection(d, &s, &t);
        if (projection == kInputVerticalCross && face == 0) {
            s = -s;
            t = -t;
        }
        res->u = 0.5f + s / 2.0f;
        res->v = 0.5f + t / 2.0f;
        // The face picks one of the separate images, so u and v stay local to that square.
        res->source_image = face;
        res->region = face + 1;
        break;
    }
    default: break;
    }
}
