/* Spiral band spheres (rinds), the 6 x 12 globe, the zig-zag spheres and
   the polar cap: solids whose faces follow a path over the equirectangular
   grid, cut along the path so that each unrolls into one long strip. */
#include "polyhedra/easing.h"
#include "polyhedra/generator_support.h"
#include "polyhedra/net_model.h"
#include "polyhedra/net_topology.h"
#include "polyhedra/solid_generators.h"
#include "projections/angles.h"

namespace {

int32_t AddGridVertex(NetModel *model, double u, double v, double radius)
{
    Vec3 p = Vec3Scale(radius, EquirectToDir(u, v));
    return AddSolidVertexXYZ(model, p.x, p.y, p.z, 0.002);
}

/* The spiral of a band sphere: it starts at the north pole, winds `turns`
   times about the axis in 50 steps a turn and ends at the south pole. */
struct Spiral {
    double turns, offset;
    int32_t Vertex(NetModel *model, double t) const
    {
        return AddGridVertex(model, t / 50.0 + offset, t / (turns * 50.0), 10.0);
    }
};

void AddJoinEdge(NetModel *model, int32_t *n, int32_t a, int32_t b)
{
    if (*n + 2 >= kJoinEdgeListLength) return;
    model->joinEdges[(*n)++] = a;
    model->joinEdges[(*n)++] = b;
    model->joinEdges[*n] = -1;
}

void FinishSolid(NetModel *model)
{
    ComputeFaceGeometry(model);
    LinkSolidFaces(model);
}

/* The zig-zag spine: the longitude runs once about the axis in 80 steps and
   back in the next 80 while the latitude falls steadily to the south pole. */
int32_t ZigzagSpineVertex(NetModel *model, double t, double last)
{
    double d = t / 160.0 - (double)(int64_t)(t / 160.0);
    double w = 2.0 * d;
    if (w > 1.0) w = 2.0 - w;
    double u = w + 0.5;
    u -= (double)(int64_t)u;
    return AddGridVertex(model, u, t / last, 1.0);
}

/* The ring of the polar cap: one turn while the latitude falls from +30 to
   -30 degrees; d = -1 is the north pole, -2 the south pole. */
int32_t CapRingVertex(NetModel *model, int32_t d)
{
    double u = d / 20.0, v = (d / 20.0 + 1.0) / 3.0;
    if (d == -1) u = v = 0.0;
    if (d == -2) u = 0.0, v = 1.0;
    u = u < 0.0 ? 0.0 : u > 1.0 ? 1.0 : u;
    v = v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v;
    return AddGridVertex(model, u, v, 10.0);
}

} // namespace

void BuildBandSphere(NetModel *model, BufferProcs *allocator, int32_t turns, int32_t fullDetail)
{
    BeginNetModel(model, allocator, kNetVertexLimit, kNetFaceLimit);
    const int32_t c = 50, a = turns;
    Spiral s{(double)a, a % 2 ? 0.5 : 0.0};
    int32_t north = s.Vertex(model, 0.0);
    for (int32_t i = 1; i < c; i++) {
        int32_t ids[3] = {north, s.Vertex(model, i), s.Vertex(model, i + 1)};
        AddTriangleIfSound(model, ids, 1, -1, -1);
    }
    int32_t k = 2;
    if (fullDetail) k = a == 2 ? 6 : a == 3 ? 3 : 2;
    int32_t m = (a - 1) * k * c;
    double span = (double)((a - 1) * c);
    for (int32_t j = 0; j < m; j++) {
        double t0 = GainCurve((float)j / (float)m, 0.8f) * span;
        double t1 = GainCurve((float)(j + 1) / (float)m, 0.8f) * span;
        int32_t p0 = s.Vertex(model, t0), p1 = s.Vertex(model, t1);
        int32_t q0 = s.Vertex(model, t0 + c), q1 = s.Vertex(model, t1 + c);
        /* Where the gain curve is flat t0 and t1 meet: that triangle has no
           area and is left out. */
        int32_t first[3] = {q0, q1, p1}, second[3] = {p1, p0, q0};
        AddTriangleIfSound(model, first, 0, -1, p0);
        AddTriangleIfSound(model, second, 0, -1, q1);
    }
    int32_t south = s.Vertex(model, a * c);
    for (int32_t i = 0; i <= c - 2; i++) {
        double t = span + i;
        int32_t ids[3] = {s.Vertex(model, t), south, s.Vertex(model, t + 1)};
        AddTriangleIfSound(model, ids, 2, -1, -1);
    }
    FinishSolid(model);
}

void BuildGlobe12(NetModel *model, BufferProcs *allocator)
{
    BeginNetModel(model, allocator, kNetVertexLimit, kNetFaceLimit);
    int32_t north = AddGridVertex(model, 0.0, 0.0, 10.0);
    int32_t south = AddGridVertex(model, 0.0, 1.0, 10.0);
    auto g = [&](int32_t i, int32_t j) { return AddGridVertex(model, i / 12.0, j / 6.0, 10.0); };
    for (int32_t r = 0; r < 6; r++)
        for (int32_t k = 1; k <= 12; k++) {
            if (r == 0) {
                int32_t ids[3] = {north, g(k - 1, 1), g(k, 1)};
                AddGeneratedFace(model, ids, 3, -1, 1, 0, 1, -1, -1);
            } else if (r == 5) {
                int32_t ids[3] = {g(k - 1, 5), south, g(k, 5)};
                AddGeneratedFace(model, ids, 3, -1, 1, 0, 1, -1, -1);
            } else {
                int32_t ids[4] = {g(k - 1, r), g(k - 1, r + 1), g(k, r + 1), g(k, r)};
                AddGeneratedFace(model, ids, 4, -1, 1, 0, 1, -1, -1);
            }
        }
    FinishSolid(model);
}

void BuildZigzagSphere(NetModel *model, BufferProcs *allocator, int32_t turns, int32_t fullDetail)
{
    BeginNetModel(model, allocator, kNetVertexLimit, kNetFaceLimit);
    const int32_t a = turns, last = 80 * a;
    auto z = [&](double t) { return ZigzagSpineVertex(model, t, last); };
    for (int32_t n = 0; n <= last; n++) z(n); /* the vertex id of Z(n) is n */
    int32_t joins = 0;
    model->joinEdges[0] = -1;
    for (int32_t i = 1; i <= 79; i++) {
        int32_t ids[3] = {z(0), z(i), z(i + 1)};
        AddTriangleIfSound(model, ids, 1, 1, -1);
    }
    AddJoinEdge(model, &joins, z(0), z(80));
    for (int32_t h = 0; h <= a - 2; h++) {
        int16_t group = (int16_t)(h + 2);
        for (int32_t j = 0; j < 80; j++) {
            double g0 = 80.0 * GainCurve((float)j / 80.0f, 0.8f);
            double g1 = 80.0 * GainCurve((float)(j + 1) / 80.0f, 0.8f);
            int32_t pa = z(80 * h + g0), pb = z(80 * h + g1);
            int32_t pc = z(80 * h + 160 - g0), pd = z(80 * h + 160 - g1);
            if (h % 2 == 0) {
                int32_t first[3] = {pc, pd, pb}, second[3] = {pb, pa, pc};
                AddTriangleIfSound(model, first, 0, group, pa);
                AddTriangleIfSound(model, second, 0, group, pd);
            } else {
                int32_t first[3] = {pd, pc, pa}, second[3] = {pa, pb, pd};
                AddTriangleIfSound(model, first, 0, group, pb);
                AddTriangleIfSound(model, second, 0, group, pc);
            }
            if (j == 0) AddJoinEdge(model, &joins, pa, pc);
        }
    }
    for (int32_t i = 0; i <= 78; i++) {
        int32_t n = last - 80 + i;
        int32_t ids[3] = {z(n), z(last), z(n + 1)};
        AddTriangleIfSound(model, ids, 2, (int16_t)(a + 1), -1);
    }
    AddJoinEdge(model, &joins, last - 80, last);
    FinishSolid(model);
}

void BuildPolarCap(NetModel *model, BufferProcs *allocator, int32_t fullDetail)
{
    BeginNetModel(model, allocator, kNetVertexLimit, kNetFaceLimit);
    int32_t north = CapRingVertex(model, -1);
    CapRingVertex(model, -2); /* the south pole is made but no face uses it */
    for (int32_t d = 0; d <= 20; d++) CapRingVertex(model, d);
    for (int32_t n = 0; n < 20; n++) {
        int32_t ids[3] = {north, CapRingVertex(model, n), CapRingVertex(model, n + 1)};
        AddTriangleIfSound(model, ids, 1, 1, -1);
    }
    model->joinEdges[0] = -1;
    FinishSolid(model);
}
