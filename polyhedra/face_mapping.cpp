/* The direction that a point of a net triangle shows: the triangle's corners
   on the solid interpolated by the point's weights, the inverse bilinear
   blend of a quadrilateral face, map (u, v) coordinates for the uv-corner
   solids, or the conformal face mappers for conformal nets; and the small
   barycentric helpers. Workers call these on a finished net; they write
   only the job's FaceLookupState. */
#include <cmath>

#include "polyhedra/face_lookup.h"
#include "polyhedra/face_lookup_state.h"
#include "polyhedra/net_model.h"
#include "polyhedra/output_map_deps.h"
#include "projections/angles.h"
#include "projections/complex.h"

Complex SolveBarycentric2D(Complex p, Complex a, Complex b, Complex c)
{
    double k = 1.0 / ((c.im - a.im) * (b.re - a.re) - (b.im - a.im) * (c.re - a.re));
    double px = p.re - a.re, py = p.im - a.im;
    double wb = k * ((c.im - a.im) * px - (c.re - a.re) * py);
    double wc = k * ((b.re - a.re) * py - (b.im - a.im) * px);
    return ComplexMake(wb, wc);
}

Vec3 CombineBarycentric3(double w0, double w1, double w2, Vec3 P, Vec3 Q, Vec3 R)
{
    return Vec3Add3(Vec3Scale(w0, P), Vec3Scale(w1, Q), Vec3Scale(w2, R));
}

Vec3 CombineBarycentricAB(double a, double b, Vec3 P, Vec3 Q, Vec3 R)
{
    double oneMinusB = (double)(float)(1.0 - b);
    return Vec3Add3(Vec3Scale(a, P), Vec3Scale(oneMinusB, Q), Vec3Scale(b - a, R));
}

Vec3 NetPointFromBarycentric(const NetModel *model, int32_t triangle, double w0, double w1,
                             double w2)
{
    if (!model || triangle < 0 || triangle >= kNetVertexLimit) return Vec3{0.0, 0.0, 0.0};
    const NetTriangle &t = model->triangles[triangle];
    const NetVertex &a = model->vertices[t.vertex[0]], &b = model->vertices[t.vertex[1]],
                    &c = model->vertices[t.vertex[2]];
    return Vec3{w0 * a.x + w1 * b.x + w2 * c.x, w0 * a.y + w1 * b.y + w2 * c.y, 0.0};
}

/* An eighth turn in the (z, y) plane, then a turn by xyAngle in the (x, y) plane. */
static void TiltDirection(Vec3f *d, double xyAngle)
{
    Complex zy = ComplexMul(ComplexMake(d->z, d->y), ComplexCis(0.78539816325));
    d->z = (float)zy.re;
    d->y = (float)zy.im;
    Complex xy = ComplexMul(ComplexMake(d->x, d->y), ComplexCis(xyAngle));
    d->x = (float)xy.re;
    d->y = (float)xy.im;
}

void TiltDirection35(Vec3f *d)
{
    TiltDirection(d, 0.6108652380833334);
}

void TiltDirection30(Vec3f *d)
{
    TiltDirection(d, 0.5235987755);
}

static double Frac(double u)
{
    return u - std::floor(u);
}

/* The longitude quarter of a map u (0..3). */
static int32_t Quarter(double u)
{
    return (int32_t)std::floor(4.0 * Frac(u));
}

/* A uv-corner triangle: the corners' weights blended in map coordinates,
   the longitude taken only from corners off the poles and carried across
   the seam. */
static Vec3 InterpolateUvCorners(const Vec3 P[3], const double w[3])
{
    double u[3], t[3], a[3];
    int32_t offPole = 0;
    for (int32_t k = 0; k < 3; k++) {
        DirToEquirect(P[k], &u[k], &t[k]);
        a[k] = t[k] < 0.001 || t[k] > 0.999 ? 0.0 : 1.0;
        offPole += a[k] != 0.0;
    }
    if (offPole == 1) {
        // One pole corner comes back: the one nearer in t to the corner off
        // the poles.
        int32_t k = a[0] != 0.0 ? 0 : (a[1] != 0.0 ? 1 : 2);
        if (k == 0) a[std::fabs(t[0] - t[1]) < std::fabs(t[0] - t[2]) ? 1 : 2] = 1.0;
        if (k == 1) a[std::fabs(t[1] - t[2]) < std::fabs(t[1] - t[0]) ? 2 : 0] = 1.0;
        if (k == 2) a[std::fabs(t[2] - t[0]) < std::fabs(t[2] - t[1]) ? 0 : 1] = 1.0;
    }
    double wu[3], sum = 0.0;
    for (int32_t k = 0; k < 3; k++) {
        wu[k] = w[k] * a[k];
        sum += wu[k];
    }
    // Every corner at a pole, or zero weights: the plain weights.
    for (int32_t k = 0; k < 3; k++) wu[k] = sum != 0.0 ? wu[k] / sum : w[k];
    int32_t q[3];
    for (int32_t k = 0; k < 3; k++) q[k] = Quarter(u[k]) * (int32_t)a[k];
    if (q[0] == 0 && q[1] >= 3 && q[2] >= 3) u[0] += 1.0;
    if (q[0] > 2) {
        if (q[1] < 1 && q[2] > 2) u[1] += 1.0;
        if (q[1] > 2 && q[2] < 1) u[2] += 1.0;
    }
    // Two corners carried at once: (which two) by the quarter that differs.
    const int32_t kPairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    const bool pairTaken[3] = {q[0] < 1 && q[1] < 1 && q[2] > 2, q[0] > 2 && q[1] < 1 && q[2] < 1,
                               q[0] < 1 && q[1] > 2 && q[2] < 1};
    for (int32_t i = 0; i < 3; i++)
        if (pairTaken[i]) {
            u[kPairs[i][0]] += 1.0;
            u[kPairs[i][1]] += 1.0;
        }
    double uu = wu[0] * u[0] + wu[1] * u[1] + wu[2] * u[2];
    double tt = w[0] * t[0] + w[1] * t[1] + w[2] * t[2];
    return EquirectToDir(uu, tt);
}

Vec3 InterpolateTrianglePoint(int32_t triangle, double w0, double w1, double w2,
                              const NetModel *model)
{
    if (!model || triangle < 0 || triangle >= kNetVertexLimit) return Vec3{0.0, 0.0, 0.0};
    const NetTriangle &t = model->triangles[triangle];
    if (model->uvCorners) {
        const double w[3] = {w0, w1, w2};
        return InterpolateUvCorners(t.corner, w);
    }
    return CombineBarycentric3(w0, w1, w2, t.corner[0], t.corner[1], t.corner[2]);
}

Vec3f InterpolateTrianglePointF(int32_t triangle, float w0, float w1, float w2,
                                const NetModel *model)
{
    if (!model || triangle < 0 || triangle >= kNetVertexLimit) return Vec3f{0.0f, 0.0f, 0.0f};
    if (model->uvCorners) {
        Vec3 p = InterpolateTrianglePoint(triangle, w0, w1, w2, model);
        return Vec3f{(float)p.x, (float)p.y, (float)p.z};
    }
    const NetTriangle &t = model->triangles[triangle];
    const NetVertex &a = model->vertices[t.vertex[0]], &b = model->vertices[t.vertex[1]],
                    &c = model->vertices[t.vertex[2]];
    return Vec3f{w0 * a.X + w1 * b.X + w2 * c.X, w0 * a.Y + w1 * b.Y + w2 * c.Y,
                 w0 * a.Z + w1 * b.Z + w2 * c.Z};
}

/* One coordinate of the inverse bilinear blend of the quadrilateral whose
   coordinate runs from a to b on one side and from c to d on the other: the
   root in [0, 1] of A t^2 + E t + K = 0, with A = e x g, E = E0 - X x g and
   K = f x (X - a) (e = b - a, f = c - a, g = a - b + d - c; A and E0 are
   kept per face). The equation is taken with the sign of the quad's turn,
   so that the stable root -2K / (E + sqrt(E^2 - 4AK)) is the one inside. */
static double BilinearCoordinate(Complex a, Complex b, Complex c, Complex d, Complex X, double A,
                                 double E0)
{
    auto cross = [](Complex p, Complex q) { return p.re * q.im - p.im * q.re; };
    Complex e = ComplexSub(b, a), f = ComplexSub(c, a);
    Complex g = ComplexAdd(ComplexSub(a, b), ComplexSub(d, c));
    double E = E0 - cross(X, g), K = cross(f, ComplexSub(X, a));
    if (cross(e, f) < 0.0) {
        A = -A;
        E = -E;
        K = -K;
    }
    double disc = E * E - 4.0 * A * K;
    double root = std::sqrt(disc > 0.0 ? disc : 0.0);
    double den = E + root;
    double t = den != 0.0 ? -2.0 * K / den : 0.0;
    if ((t < -0.001 || t > 1.001) && A != 0.0) {
        double other = (-E - root) / (2.0 * A);
        if (other >= -0.001 && other <= 1.001) t = other;
    }
    return t;
}

static Complex RenderPoint(const NetModel *m, int32_t v)
{
    if (v < 0 || v >= kNetVertexLimit) return ComplexMake(0.0, 0.0);
    return ComplexMake(m->vertices[v].x, m->vertices[v].y);
}

void PrepareQuadFaces(NetModel *model)
{
    if (!model) return;
    auto cross = [](Complex p, Complex q) { return p.re * q.im - p.im * q.re; };
    for (int32_t f = 0; f < model->netFaceCount && f < kNetFaceLimit; f++) {
        NetFace &face = model->faces[f];
        if (face.netCornerCount != 3 || face.fourthCorner < 0) continue;
        Complex P[4] = {
            RenderPoint(model, face.netCorner[0]), RenderPoint(model, face.netCorner[1]),
            RenderPoint(model, face.netCorner[2]), RenderPoint(model, face.fourthCorner)};
        const int32_t order[2][4] = {{0, 1, 3, 2}, {1, 2, 0, 3}};
        for (int32_t i = 0; i < 2; i++) {
            Complex a = P[order[i][0]], b = P[order[i][1]], c = P[order[i][2]], d = P[order[i][3]];
            double A = (d.re - c.re) * (a.im - b.im) + (a.re - b.re) * (c.im - d.im);
            double E0 = cross(b, c) - 2.0 * cross(a, c) + cross(a, d);
            face.bilinear[3 * i] = A;
            face.bilinear[3 * i + 1] = E0;
            face.bilinear[3 * i + 2] = A != 0.0 ? 1.0 / (2.0 * A) : 1.0;
        }
    }
}

void MapPointInQuad(const NetModel *model, int32_t triangle, float x, float y, Vec3f *direction)
{
    *direction = Vec3f{1.0f, 0.0f, 0.0f};
    if (!model || triangle < 0 || triangle >= kNetVertexLimit) return;
    int32_t fi = model->triangles[triangle].face;
    if (fi < 0 || fi >= kNetFaceLimit) return;
    const NetFace &f = model->faces[fi];
    if (f.netCornerCount != 3 || f.fourthCorner < 0) return;
    Complex P[4] = {RenderPoint(model, f.netCorner[0]), RenderPoint(model, f.netCorner[1]),
                    RenderPoint(model, f.netCorner[2]), RenderPoint(model, f.fourthCorner)};
    Complex X = ComplexMake(x, y);
    double s = BilinearCoordinate(P[0], P[1], P[3], P[2], X, f.bilinear[0], f.bilinear[1]);
    double r = BilinearCoordinate(P[1], P[2], P[0], P[3], X, f.bilinear[3], f.bilinear[4]);
    Vec3 Q[4];
    for (int32_t k = 0; k < 3; k++) {
        int32_t sf, sc;
        Q[k] = NetToSolidCorner(model, fi, k, &sf, &sc)
                   ? GetSolidVertex(model, model->faces[sf].solidCorner[sc])
                   : Vec3{0.0, 0.0, 0.0};
    }
    int32_t q3 = f.fourthCorner < kNetVertexLimit ? model->netVertexSolid[f.fourthCorner] : -1;
    Q[3] = GetSolidVertex(model, q3);
    auto blend = [&](double v0, double v1, double v2, double v3) {
        return (1.0 - r) * ((1.0 - s) * v0 + s * v1) + r * ((1.0 - s) * v3 + s * v2);
    };
    Vec3f d;
    if (!model->uvCorners) {
        d = Vec3f{(float)blend(Q[0].x, Q[1].x, Q[2].x, Q[3].x),
                  (float)blend(Q[0].y, Q[1].y, Q[2].y, Q[3].y),
                  (float)blend(Q[0].z, Q[1].z, Q[2].z, Q[3].z)};
        Vec3fNormalize(&d);
    } else {
        double u[4], t[4];
        int32_t q[4];
        bool low = false, high = false;
        for (int32_t k = 0; k < 4; k++) {
            DirToEquirect(Q[k], &u[k], &t[k]);
            q[k] = Quarter(u[k]);
            low = low || q[k] == 0;
            high = high || q[k] >= 3;
        }
        if (low && high)
            for (int32_t k = 0; k < 4; k++)
                if (q[k] == 0) u[k] += 1.0;
        d = EquirectToDirF((float)blend(u[0], u[1], u[2], u[3]),
                           (float)blend(t[0], t[1], t[2], t[3]));
    }
    d.x = -d.x;
    d.y = -d.y;
    *direction = d;
}

void MapPointInFace(const NetModel *model, float w0, float w1, float w2, int32_t triangle, float x,
                    float y, const void *table, Vec3f *direction, uint8_t *outside,
                    FaceLookupState *state)
{
    if (!model || triangle < 0 || triangle >= kNetVertexLimit) {
        if (outside) *outside = 1;
        return;
    }
    if (state) {
        state->hitPoint[0] = 1.0;
        state->hitPoint[1] = state->hitPoint[2] = 0.0;
    }
    Vec3f p;
    if (model->conformal) {
        uint8_t out = 0;
        if (state) state->region = 0;
        MapConformalNetPoint(model, triangle, w0, w1, w2, x, y, table,
                             state ? state->conformalSlot : nullptr, &p, &out, state);
        if (out) {
            if (outside) *outside = 1;
            return;
        }
    } else {
        if (model->triangles[triangle].quad)
            MapPointInQuad(model, triangle, x, y, &p);
        else
            p = InterpolateTrianglePointF(triangle, w0, w1, w2, model);
        if (state) {
            state->hitPoint[0] = p.x;
            state->hitPoint[1] = p.y;
            state->hitPoint[2] = p.z;
        }
    }
    if (model->mappingMode == 2) {
        *direction = EquirectToDirF(p.x + 0.75f, p.y);
        return;
    }
    if (state && state->anamorphosis == 3) {
        p.x -= (float)model->baseFaceOffset.x;
        p.y -= (float)model->baseFaceOffset.y;
        p.z -= (float)model->baseFaceOffset.z;
    }
    Vec3fNormalizeSafe(&p);
    *direction = p;
}
