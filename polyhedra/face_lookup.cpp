/* The per-pixel face lookup: which net triangle lies under an output point,
   found through a list of the triangles near the current band of output
   rows sorted by x (entered and left as x grows) and a cache of the last two
   hits; and which face of a net's solid a direction meets, for the map of
   faces and the soccer-ball input. Workers run it, each on its own job's
   FaceLookupState; the net is only read. */
#include <algorithm>
#include <cmath>

#include "polyhedra/face_lookup.h"
#include "polyhedra/face_lookup_state.h"
#include "polyhedra/net_builder.h"
#include "polyhedra/net_model.h"
#include "polyhedra/output_map_deps.h"
#include "projections/geometry.h"
#include "projections/output_modes.h"
#include "projections/stereographic.h"

static_assert(kFaceSweepEvents == 2 * kNetVertexLimit + 2, "two events per triangle");

void BuildFaceSweepList(const NetModel *model, float yMin, float yMax, int32_t layer, float margin,
                        FaceLookupState *state, float xMin, float xMax, int32_t cull)
{
    FaceSweepList &list = state->sweep;
    state->bandXMin = 100.0f;
    state->bandXMax = -100.0f;
    int32_t n = 0;
    list.events[n++] = FaceSweepEvent{-99999.0f, -1, 0, 0};
    int32_t count = model ? model->triangleCount : 0;
    if (count > kNetVertexLimit) count = kNetVertexLimit;
    for (int32_t t = 0; t < count; t++) {
        const NetTriangle &tri = model->triangles[t];
        if (TriangleLayerDiffers(model, t, layer)) continue;
        // A triangle without finite bounds cannot hold a point.
        if (!(tri.xMin <= tri.xMax) || !std::isfinite(tri.xMin) || !std::isfinite(tri.xMax))
            continue;
        if (cull && (yMin >= tri.yMax + margin || xMin >= tri.xMax + margin ||
                     xMax <= tri.xMin - margin || yMax <= tri.yMin - margin))
            continue;
        if (tri.xMin < state->bandXMin) state->bandXMin = tri.xMin;
        if (tri.xMax > state->bandXMax) state->bandXMax = tri.xMax;
        list.events[n++] = FaceSweepEvent{tri.xMin, t, 0, 1};
        list.events[n++] = FaceSweepEvent{tri.xMax, t, 0, -1};
    }
    list.events[n++] = FaceSweepEvent{99999.0f, -1, 0, 0};
    std::sort(list.events, list.events + n, [](const FaceSweepEvent &a, const FaceSweepEvent &b) {
        if (a.key != b.key) return a.key < b.key;
        if (a.triangle != b.triangle) return a.triangle < b.triangle;
        return a.step > b.step;
    });
    int32_t running = 0;
    for (int32_t i = 0; i < n; i++) {
        running += list.events[i].step;
        list.events[i].count = running;
    }
    list.eventCount = n;
    list.cursor = 0;
    state->lastHit = state->previousHit = -1;
}

/* The last event whose key is at most x, searched from the cursor. */
static int32_t FindSweepEvent(FaceSweepList *list, float x)
{
    int32_t n = list->eventCount;
    if (n <= 0 || !(x >= list->events[0].key)) return 0;
    int32_t i = list->cursor;
    if (i < 0) i = 0;
    if (i >= n) i = n - 1;
    while (i + 1 < n && list->events[i + 1].key <= x) i++;
    while (i > 0 && list->events[i].key > x) i--;
    list->cursor = i;
    return i;
}

bool PointInTriangleBox(double x, double y, const NetModel *model, int32_t t)
{
    if (t < 0 || t >= kNetVertexLimit) return false;
    const NetTriangle &tri = model->triangles[t];
    return x >= tri.xMin && x <= tri.xMax && y >= tri.yMin && y <= tri.yMax;
}

bool PointInNetTriangle(const NetModel *model, int32_t t, double x, double y, float *w0, float *w1,
                        float *w2)
{
    const NetTriangle &tri = model->triangles[t];
    float fx = (float)x, fy = (float)y;
    if (fx < tri.xMin || fx > tri.xMax) return false;
    const NetVertex &a = model->vertices[tri.vertex[0]];
    const NetVertex &b = model->vertices[tri.vertex[1]];
    const NetVertex &c = model->vertices[tri.vertex[2]];
    float k = tri.invArea2;
    *w0 = k * ((c.y - fy) * (b.x - fx) - (c.x - fx) * (b.y - fy));
    if (*w0 < -1e-6f) return false;
    *w1 = k * ((c.x - fx) * (a.y - fy) - (c.y - fy) * (a.x - fx));
    if (*w1 < -1e-6f) return false;
    *w2 = k * ((a.x - fx) * (b.y - fy) - (a.y - fy) * (b.x - fx));
    return *w2 >= -1e-6f;
}

void RememberFaceHit(FaceLookupState *state, int32_t triangle)
{
    if (triangle == state->lastHit) return;
    state->previousHit = state->lastHit;
    state->lastHit = triangle;
}

/* Tests triangle t at (x, y): a face triangle maps the point and is
   remembered; a free triangle (a tab) only becomes the fallback. */
static bool TestTriangleAndMap(int32_t t, const NetModel *model, double x, double y,
                               uint8_t *outside, FaceLookupState *state, Vec3f *direction,
                               const void *table)
{
    if (t < 0 || t >= model->triangleCount) return false;
    float w0, w1, w2;
    bool inside = PointInNetTriangle(model, t, x, y, &w0, &w1, &w2);
    state->found = inside;
    if (!inside) return false;
    const NetTriangle &tri = model->triangles[t];
    if (tri.kind == kTriangleFree) {
        if (state->fallbackTriangle < 0) {
            state->fallbackTriangle = t;
            state->fallbackFace = tri.face;
        }
        state->found = 0;
        return false;
    }
    *outside = 0;
    state->colourTag = tri.colourTag;
    MapPointInFace(model, w0, w1, w2, t, (float)x, (float)y, table, direction, outside, state);
    if (*outside) {
        state->found = 0;
        return false;
    }
    RememberFaceHit(state, t);
    return true;
}

static void ResetLookup(FaceLookupState *state, uint8_t *outside)
{
    state->found = 0;
    state->tabHit = 0;
    state->tabFace = -1;
    *outside = 1;
    state->hitPoint[0] = 1.0;
    state->hitPoint[1] = state->hitPoint[2] = 0.0;
    state->fallbackTriangle = state->fallbackFace = -1;
}

/* The triangles of the sweep list that can hold x, from the last event at
   or before x backward, until every triangle active at x has been seen.
   A face triangle wins over a tab wherever both hold the point. */
static bool WalkSweepList(const NetModel *model, double x, double y, uint8_t *outside,
                          FaceLookupState *state, Vec3f *direction, const void *table)
{
    FaceSweepList &list = state->sweep;
    float fx = (float)x;
    int32_t i = FindSweepEvent(&list, fx);
    int32_t n = list.events[i].count;
    if (n <= 0) return false;
    int32_t cachedA = state->lastHit, cachedB = state->previousHit;
    if (PointInTriangleBox(x, y, model, cachedA) &&
        TestTriangleAndMap(cachedA, model, x, y, outside, state, direction, table))
        return true;
    if (PointInTriangleBox(x, y, model, cachedB) &&
        TestTriangleAndMap(cachedB, model, x, y, outside, state, direction, table))
        return true;
    for (; i >= 0; i--) {
        const FaceSweepEvent &e = list.events[i];
        int32_t t = e.triangle;
        if (e.step == 1 && t != cachedA && t != cachedB && model->triangles[t].xMax >= fx &&
            TestTriangleAndMap(t, model, x, y, outside, state, direction, table))
            return true;
        n -= e.step;
        if (n <= 0 && e.key < fx) break;
    }
    return false;
}

void LocateFaceAtPoint(Vec3f *direction, const NetModel *model, const void *table, double x,
                       double y, uint8_t *outside, FaceLookupState *state)
{
    if (state->outputMode == kModeTetraTile)
        WrapTriangleTiling(state->viewFactor, model, x, y, &x, &y, state);
    ResetLookup(state, outside);
    if (!model) return;
    float fx = (float)x, fy = (float)y;
    bool inBand = fx >= state->bandXMin && fx <= state->bandXMax;
    bool inNet = fx >= model->fittedLeft && fx <= model->fittedRight && fy >= model->fittedTop &&
                 fy <= model->fittedBottom;
    if (inBand && inNet && state->sweep.eventCount > 2) {
        if (!WalkSweepList(model, x, y, outside, state, direction, table) &&
            state->fallbackTriangle >= 0) {
            state->tabHit = 1;
            state->tabFace = state->fallbackFace;
            *outside = 1;
            *direction = Vec3f{1.0f, 0.0f, 0.0f};
            RememberFaceHit(state, state->fallbackTriangle);
        }
    }
    if (!*outside && model->finalPower)
        SphereComplexPowerF(direction, (float)(1.0 / model->powerExponent), outside);
    if (state->found && state->lastHit >= 0 && model->triangles[state->lastHit].hole) {
        *outside = 1;
        state->found = 0;
        state->tabFace = -1;
        state->tabHit = 0;
    }
}

/* The face triangle whose spherical triangle holds the direction (edges
   included), whichever way it winds: the faces of a mapped net alternate
   with their mirror images (the conformal dodecahedron's fans). The three
   signs all agree when d or its opposite lies in the triangle's cone; d
   must also lie on the triangle's side of the centre. */
static bool DirectionHits(const NetModel *model, int32_t t, Vec3f d)
{
    if (t < 0 || t >= model->triangleCount) return false;
    const NetTriangle &tri = model->triangles[t];
    if (tri.kind == kTriangleFree) return false;
    auto f = [](Vec3 v) { return Vec3f{(float)v.x, (float)v.y, (float)v.z}; };
    Vec3f a = f(tri.corner[0]), b = f(tri.corner[1]), c = f(tri.corner[2]);
    float s0 = Vec3fDot(d, Vec3fCross(a, b)), s1 = Vec3fDot(d, Vec3fCross(b, c)),
          s2 = Vec3fDot(d, Vec3fCross(c, a));
    bool inCone =
        (s0 <= 0.0f && s1 <= 0.0f && s2 <= 0.0f) || (s0 >= 0.0f && s1 >= 0.0f && s2 >= 0.0f);
    return inCone && Vec3fDot(d, Vec3f{a.x + b.x + c.x, a.y + b.y + c.y, a.z + b.z + c.z}) > 0.0f;
}

/* The weights of the corners a, b, c at the ray's meeting with their
   plane, pulled onto the triangle: a direction on an edge or in a sliver
   beside it (whose float cone test and double ray test may disagree) keeps
   its nearest point of the triangle rather than a corner. */
static void RayPlaneWeights(Vec3 d, Vec3 a, Vec3 b, Vec3 c, double *w0, double *w1, double *w2)
{
    double va = Vec3Dot(d, Vec3Cross(b, c)), vb = Vec3Dot(d, Vec3Cross(c, a)),
           vc = Vec3Dot(d, Vec3Cross(a, b)), sum = va + vb + vc;
    *w0 = 1.0, *w1 = *w2 = 0.0;
    if (sum == 0.0 || !std::isfinite(sum)) return;
    double u = std::fmax(va / sum, 0.0), v = std::fmax(vb / sum, 0.0), w = std::fmax(vc / sum, 0.0),
           total = u + v + w;
    if (total <= 0.0) return;
    *w0 = u / total, *w1 = v / total, *w2 = w / total;
}

/* The angle from the direction to the arc from a to b on the unit sphere. */
static double AngleToArc(Vec3 d, Vec3 a, Vec3 b)
{
    Vec3 n = Vec3Cross(a, b);
    double len = Vec3Length(n);
    double toA = std::acos(std::fmin(1.0, Vec3Dot(d, Vec3Normalize(a)))),
           toB = std::acos(std::fmin(1.0, Vec3Dot(d, Vec3Normalize(b))));
    double nearest = std::fmin(toA, toB);
    if (len <= 0.0) return nearest;
    n = Vec3Scale(1.0 / len, n);
    double h = Vec3Dot(d, n);
    Vec3 foot = Vec3Sub(d, Vec3Scale(h, n));
    /* The foot of the perpendicular lies on the arc when it falls between
       a and b, seen along n. */
    if (Vec3Dot(Vec3Cross(a, foot), n) >= 0.0 && Vec3Dot(Vec3Cross(foot, b), n) >= 0.0)
        return std::fmin(nearest, std::asin(std::fmin(1.0, std::fabs(h))));
    return nearest;
}

/* The angle from the direction to the face triangle's spherical triangle:
   0 inside (either winding), otherwise to its nearest edge; a triangle
   behind the centre, or plainly farther than the sine `limit`, gives 10. */
static double AngleToTriangle(const NetModel *model, int32_t t, Vec3 d, double limit)
{
    const NetTriangle &tri = model->triangles[t];
    if (tri.kind == kTriangleFree) return 10.0;
    Vec3 a = tri.corner[0], b = tri.corner[1], c = tri.corner[2];
    if (Vec3Dot(d, Vec3Add(Vec3Add(a, b), c)) <= 0.0) return 10.0;
    double s0 = Vec3Dot(d, Vec3Cross(a, b)), s1 = Vec3Dot(d, Vec3Cross(b, c)),
           s2 = Vec3Dot(d, Vec3Cross(c, a));
    if ((s0 <= 0.0 && s1 <= 0.0 && s2 <= 0.0) || (s0 >= 0.0 && s1 >= 0.0 && s2 >= 0.0)) return 0.0;
    /* The triangle lies beyond each edge's great circle, so the direction
       is at least as far as the circle of an edge it stands outside. */
    double sense = Vec3Dot(a, Vec3Cross(b, c)) < 0.0 ? 1.0 : -1.0;
    Vec3 n[3] = {Vec3Cross(a, b), Vec3Cross(b, c), Vec3Cross(c, a)};
    double s[3] = {s0, s1, s2};
    for (int32_t k = 0; k < 3; k++)
        if (sense * s[k] > limit * Vec3Length(n[k])) return 10.0;
    return std::fmin(AngleToArc(d, a, b), std::fmin(AngleToArc(d, b, c), AngleToArc(d, c, a)));
}

/* Generated spheres whose neighbouring strips sample their shared curve at
   different points leave thin slivers between the chords that no triangle's
   cone covers. A direction in one belongs to the triangle nearest to it,
   when that lies within a sliver's width. */
static int32_t NearestTriangle(const NetModel *model, const FaceSweepList &list, Vec3 d)
{
    const double kSliver = 0.002;
    d = Vec3Normalize(d);
    int32_t best = -1;
    double bestAngle = kSliver;
    for (int32_t i = 0; i < list.eventCount; i++) {
        const FaceSweepEvent &e = list.events[i];
        if (e.step != 1 || e.triangle < 0 || e.triangle >= model->triangleCount) continue;
        double angle = AngleToTriangle(model, e.triangle, d, std::sin(kSliver));
        if (angle < bestAngle) bestAngle = angle, best = e.triangle;
    }
    return best;
}

bool FindFaceForDirection(Vec3 direction, const NetModel *model, uint8_t *outside,
                          FaceLookupState *state, double *w0, double *w1, double *w2)
{
    ResetLookup(state, outside);
    if (!model) return false;
    const FaceSweepList &list = state->sweep;
    Vec3f d{(float)direction.x, (float)direction.y, (float)direction.z};
    int32_t cachedA = state->lastHit, cachedB = state->previousHit, hit = -1;
    if (list.eventCount > 2) {
        if (DirectionHits(model, cachedA, d))
            hit = cachedA;
        else if (DirectionHits(model, cachedB, d))
            hit = cachedB;
        for (int32_t i = 0; hit < 0 && i < list.eventCount; i++) {
            const FaceSweepEvent &e = list.events[i];
            if (e.step == 1 && e.triangle != cachedA && e.triangle != cachedB &&
                DirectionHits(model, e.triangle, d))
                hit = e.triangle;
        }
    }
    if (hit < 0 && list.eventCount > 2) hit = NearestTriangle(model, list, direction);
    if (hit < 0) return false;
    *outside = 0;
    state->found = 1;
    RememberFaceHit(state, hit);
    if (w0 && w1 && w2) {
        const NetTriangle &tri = model->triangles[hit];
        RayPlaneWeights(direction, tri.corner[0], tri.corner[1], tri.corner[2], w0, w1, w2);
    }
    return true;
}

void FindFace(Vec3 direction, const NetModel *model, uint8_t *outside, FaceLookupState *state)
{
    FindFaceForDirection(direction, model, outside, state, nullptr, nullptr, nullptr);
}

bool FindFaceBarycentric(Vec3 direction, const NetModel *model, uint8_t *outside,
                         FaceLookupState *state, double *w0, double *w1, double *w2)
{
    return FindFaceForDirection(direction, model, outside, state, w0, w1, w2);
}

bool SoccerNetPoint(Vec3 direction, const NetModel *net, FaceLookupState *state, float *u, float *v,
                    int32_t *triangle)
{
    double w0 = 0.0, w1 = 0.0, w2 = 0.0;
    uint8_t outside = 1;
    if (!net || !state) return false;
    if (!FindFaceBarycentric(direction, net, &outside, state, &w0, &w1, &w2) || outside)
        return false;
    int32_t t = state->lastHit;
    Vec3 p = NetPointFromBarycentric(net, t, w0, w1, w2);
    *u = (float)((p.x - net->frameLeft) * net->fitFactorX);
    *v = (float)((p.y - net->frameTop) * net->fitFactorY);
    *triangle = t;
    return true;
}

void KeepInsideNetFace(const NetModel *net, int32_t triangle, int32_t width, int32_t height,
                       float marginPx, float *u, float *v)
{
    if (!net || triangle < 0 || triangle >= net->triangleCount || width <= 0 || height <= 0) return;
    int32_t f = net->triangles[triangle].face;
    if (f < 0 || f >= net->netFaceCount) return;
    const NetFace &face = net->faces[f];
    int32_t n = face.netCornerCount;
    if (n < 3 || n > kFaceCornerLimit) return;
    /* The corners in source pixels, and the face's sense from its area. */
    double px[kFaceCornerLimit], py[kFaceCornerLimit], area = 0.0;
    for (int32_t k = 0; k < n; k++) {
        Complex c = GetNetVertexComplex(net, face.netCorner[k]);
        px[k] = (c.re - net->frameLeft) * net->fitFactorX * width;
        py[k] = (c.im - net->frameTop) * net->fitFactorY * height;
    }
    for (int32_t k = 0; k < n; k++) area += px[k] * py[(k + 1) % n] - px[(k + 1) % n] * py[k];
    if (area == 0.0 || !std::isfinite(area)) return;
    double sense = area > 0.0 ? 1.0 : -1.0, x = *u * (double)width, y = *v * (double)height;
    /* Two rounds, so that a point near a corner between two cut edges
       ends clear of both. */
    for (int32_t round = 0; round < 2; round++)
        for (int32_t k = 0; k < n; k++) {
            if (face.netNeighbour[k] >= 0) continue;
            int32_t k1 = (k + 1) % n;
            double ex = px[k1] - px[k], ey = py[k1] - py[k], len = std::hypot(ex, ey);
            if (len <= 0.0) continue;
            double nx = -sense * ey / len, ny = sense * ex / len; /* inward */
            double depth = (x - px[k]) * nx + (y - py[k]) * ny;
            if (depth < marginPx) {
                x += (marginPx - depth) * nx;
                y += (marginPx - depth) * ny;
            }
        }
    *u = (float)(x / width);
    *v = (float)(y / height);
}
