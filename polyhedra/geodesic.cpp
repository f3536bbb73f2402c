/* Geodesic spheres: every face of a base solid is fanned into triangles
   about its centre (triangles stay whole), and every triangle is split into
   f x f smaller ones whose corners are pushed onto the unit sphere. The
   triangles keep the cyclic order of their base face. */
#include "polyhedra/generator_support.h"
#include "polyhedra/net_model.h"
#include "polyhedra/net_topology.h"
#include "polyhedra/solid_generators.h"

namespace {

int32_t AddUnitVertex(NetModel *model, Vec3 p)
{
    return AddSolidVertexDefault(model, Vec3Normalize(p));
}

void AddSphereTriangle(NetModel *model, Vec3 a, Vec3 b, Vec3 c)
{
    int32_t ids[3] = {AddUnitVertex(model, a), AddUnitVertex(model, b), AddUnitVertex(model, c)};
    AddTriangleIfSound(model, ids, -1, -1, -1);
}

/* W(s, t) = s A + (1 - t) B + (t - s) C: W(0, 0) = B is the apex of row 0. */
Vec3 Weighted(Vec3 a, Vec3 b, Vec3 c, double s, double t)
{
    return Vec3Add3(Vec3Scale(s, a), Vec3Scale(1.0 - t, b), Vec3Scale(t - s, c));
}

/* The n x n triangles of the triangle (a, b, c), in rows from b. */
void SubdivideTriangleOnSphere(NetModel *model, Vec3 a, Vec3 b, Vec3 c, int32_t n)
{
    a = Vec3Normalize(a);
    b = Vec3Normalize(b);
    c = Vec3Normalize(c);
    for (int32_t i = 0; i < n; i++)
        for (int32_t j = 0; j <= i; j++) {
            double s0 = (double)j / n, s1 = (double)(j + 1) / n;
            double t0 = (double)i / n, t1 = (double)(i + 1) / n;
            Vec3 p1 = Weighted(a, b, c, s0, t0), p2 = Weighted(a, b, c, s0, t1);
            Vec3 p3 = Weighted(a, b, c, s1, t1);
            AddSphereTriangle(model, p1, p2, p3);
            if (j < i) AddSphereTriangle(model, p3, Weighted(a, b, c, s1, t0), p1);
        }
}

/* The triangles (corner i, corner i + 1, centre) of a face, on the sphere. */
void FanFaceOnSphere(const NetModel *source, int32_t face, NetModel *target)
{
    Vec3 centre = FaceCentroid(source, face);
    int32_t n = source->faces[face].solidCornerCount;
    for (int32_t i = 0; i < n; i++)
        AddSphereTriangle(target, SolidFaceCorner(source, face, i),
                          SolidFaceCorner(source, face, i + 1), centre);
}

} // namespace

void BuildGeodesic(NetModel *model, BufferProcs *allocator, int32_t frequency, int32_t baseSolid)
{
    BeginNetModel(model, allocator, kNetVertexLimit, kNetFaceLimit);
    if (frequency < 1) frequency = 1;
    int32_t baseHandle = -1, splitHandle = -1;
    NetModel *base = BuildTemporaryNet(allocator, baseSolid, model, &baseHandle);
    NetModel *split = base ? BeginTemporaryModel(allocator, &splitHandle) : nullptr;
    if (split) {
        for (int32_t f = 0; f < base->solidFaceCount; f++) {
            if (base->faces[f].solidCornerCount == 3)
                SubdivideTriangleOnSphere(split, SolidFaceCorner(base, f, 0),
                                          SolidFaceCorner(base, f, 1), SolidFaceCorner(base, f, 2),
                                          1);
            else
                FanFaceOnSphere(base, f, split);
        }
        for (int32_t f = 0; f < split->solidFaceCount; f++)
            SubdivideTriangleOnSphere(model, SolidFaceCorner(split, f, 0),
                                      SolidFaceCorner(split, f, 1), SolidFaceCorner(split, f, 2),
                                      frequency);
    }
    FreeTemporaryNet(&split, &splitHandle, allocator);
    FreeTemporaryNet(&base, &baseHandle, allocator);
    ComputeFaceGeometry(model);
    LinkSolidFaces(model);
}
