/* Sphericons: two halves of revolution of a regular polygon, the second
   turned over and twisted, joined along the polygon. Quadrilaterals cut
   their two edges along parallels, triangles their one, so the net unrolls
   into strips. */
#include "polyhedra/sphericon.h"

#include <cmath>

#include "polyhedra/generator_support.h"
#include "polyhedra/net_model.h"
#include "polyhedra/net_topology.h"
#include "polyhedra/solid_generators.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

/* The SolidIds of each polygon: the plain twists k = 0, 1, ..., then the
   "+" and the half-step variants (0 where there are none). */
struct SphericonRow {
    int32_t n;
    int32_t plain, plainCount, plus, plusCount, half, halfCount;
};

const SphericonRow kSphericonRows[] = {
    {3, 106, 2, 0, 0, 0, 0},     {4, 108, 2, 110, 2, 140, 1},  {5, 112, 3, 0, 0, 0, 0},
    {6, 115, 2, 117, 2, 141, 2}, {7, 119, 4, 0, 0, 0, 0},      {8, 123, 3, 126, 3, 143, 2},
    {9, 129, 5, 0, 0, 0, 0},     {10, 134, 3, 137, 3, 145, 3}, {11, 148, 6, 0, 0, 0, 0},
};

struct Half {
    NetModel *model;
    int32_t part;
    double twist; /* radians */
    Vec3 Twisted(Vec3 p) const
    {
        p.x = -p.x;
        p.z = -p.z;
        double c = std::cos(twist), s = std::sin(twist);
        return Vec3{p.x * c - p.y * s, p.x * s + p.y * c, p.z};
    }
    void Add(const Vec3 *corners, int32_t count, int32_t cutA, int32_t cutB) const
    {
        for (int32_t copy = 1; copy <= 2; copy++) {
            if (part != 0 && part != copy) continue;
            int32_t ids[4];
            for (int32_t i = 0; i < count; i++) {
                ids[i] = AddSolidVertexDefault(model, copy == 2 ? Twisted(corners[i]) : corners[i]);
                if (ids[i] < 0) return;
            }
            /* A corner repeated (a turn of 0 or 180 degrees about the axis
               from a point on it) would give a face without area. */
            bool repeated = false;
            for (int32_t i = 0; i < count; i++) repeated |= ids[i] == ids[(i + 1) % count];
            if (!repeated) AddGeneratedFace(model, ids, count, cutA, 1, 0, -1, cutB, -1);
        }
    }
};

Vec3 Turned(Vec3 p, int32_t j)
{
    RotateAboutY(&p, j * 2.0 * kPi / 60.0);
    return p;
}

} // namespace

SphericonShape SphericonParameters(int32_t solidId)
{
    for (const SphericonRow &r : kSphericonRows) {
        if (solidId >= r.plain && solidId < r.plain + r.plainCount)
            return SphericonShape{r.n, solidId - r.plain, 0, 0};
        if (r.plus && solidId >= r.plus && solidId < r.plus + r.plusCount)
            return SphericonShape{r.n, solidId - r.plus, 1, 0};
        if (r.half && solidId >= r.half && solidId < r.half + r.halfCount)
            return SphericonShape{r.n, solidId - r.half, 0, 1};
    }
    return SphericonShape{0, 0, 0, 0};
}

Vec3 SphericonProfilePoint(int32_t i, int32_t n, int32_t variant)
{
    double h = (n % 2 == 0 && variant == 0) ? 0.5 : 0.0;
    double theta = 2.0 * kPi * ((i + h) / n + 0.25);
    return Vec3{std::cos(theta), std::sin(theta), 0.0};
}

void BuildSphericonHalf(NetModel *model, int32_t n, int32_t k, int32_t variant, int32_t part,
                        int32_t halfStepOffset)
{
    bool even = n % 2 == 0;
    int32_t m = even ? n / 2 - 1 : (n - 1) / 2;
    Half half{model, part, 2.0 * kPi * (k + (halfStepOffset ? 0.5 : 0.0)) / n};
    Vec3 c[12];
    for (int32_t i = 0; i <= m + 1; i++) c[i] = SphericonProfilePoint(i, n, variant);
    if (even && variant == 0) { /* the top is an edge: a flat half-disc */
        Vec3 v = c[0], opposite{-v.x, v.y, -v.z};
        for (int32_t j = 0; j < 30; j++) {
            Vec3 tri[3] = {opposite, Turned(v, j), Turned(v, j + 1)};
            half.Add(tri, 3, 1, -1);
        }
    }
    for (int32_t e = 0; e < m; e++) {
        bool onAxis = e == 0 && (!even || variant == 1);
        for (int32_t j = 0; j < 30; j++) {
            Vec3 p = Turned(c[e], j), u = Turned(c[e], j + 1);
            Vec3 q = Turned(c[e + 1], j), o = Turned(c[e + 1], j + 1);
            if (onAxis) {
                Vec3 tri[3] = {p, q, o};
                half.Add(tri, 3, 1, -1);
            } else {
                Vec3 quad[4] = {o, u, p, q};
                half.Add(quad, 4, 1, 3);
            }
        }
    }
    if (!even || variant == 0) { /* the bottom is an edge */
        Vec3 b = c[m];
        for (int32_t j = 0; j < 30; j++) {
            Vec3 tri[3] = {b, Turned(b, j + 1), Turned(b, j)};
            half.Add(tri, 3, 1, -1);
        }
    } else { /* the bottom is a corner on the axis */
        for (int32_t j = 0; j < 30; j++) {
            Vec3 tri[3] = {c[m + 1], Turned(c[m], j + 1), Turned(c[m], j)};
            half.Add(tri, 3, 1, -1);
        }
    }
}

void BuildSphericon(NetModel *model, BufferProcs *allocator, int32_t fullDetail, int32_t n,
                    int32_t k, int32_t plus, int32_t halfStep)
{
    BeginNetModel(model, allocator, kNetVertexLimit, kNetFaceLimit);
    if (n >= 3 && n <= 11) {
        BuildSphericonHalf(model, n, k, halfStep ? 0 : plus, 1, 0);
        BuildSphericonHalf(model, n, k, halfStep ? 1 : plus, 2, halfStep);
    }
    ComputeFaceGeometry(model);
    LinkSolidFaces(model);
}
