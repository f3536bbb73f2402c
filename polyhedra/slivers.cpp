/* The curved tetrahedron and the cone-faced tetrahedron: every face of a
   tetrahedron is cut into thin slivers from an apex to the steps of an arc
   of the sphere. The curved one puts the arcs of its faces on two opposite
   edges and half-turns the result about (1, -1, 0); the cone-faced one
   lays each sliver's arc points on the cone of half-angle 60 degrees whose
   apex is its face's centre. */
#include "polyhedra/generator_support.h"
#include "polyhedra/net_model.h"
#include "polyhedra/net_topology.h"
#include "polyhedra/solid_catalogue.h"
#include "polyhedra/solid_generators.h"
#include "projections/maths.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

enum SliverType { kSliverHalfTurned = 1, kSliverConic = 4 };

Vec3 HalfTurn(Vec3 p)
{
    return Vec3{-p.y, -p.x, -p.z};
}

} // namespace

/* The point X on the line through the origin and Q for which the angle
   between P->origin and P->X is the given angle; Q itself when the two
   lines are parallel. */
Vec3 ConicPoint(Vec3 p, double angle, Vec3 q)
{
    Vec3 n = Vec3Normalize(p), d = Vec3Normalize(Vec3Sub(q, p));
    Vec3 axis = Vec3Normalize(Vec3Cross(n, d));
    Mat4 r;
    MatRotationAxisAngle(axis, angle, &r);
    Vec3 w = Vec3Add(p, Mat3MulVec(&r, Vec3Scale(-1.0, p)));
    Vec3 onQ, onW;
    double s, t;
    if (!ClosestPointsOfLines(Vec3{0, 0, 0}, q, p, w, &onQ, &onW, &s, &t)) return q;
    return onQ;
}

/* One sliver (P, E0, E1), E0 and E1 steps a and a + 1 of b along the arc
   from Q1 to Q2. It cuts its arc edge, except the conic slivers that keep
   their face joined to the net. */
void AddSliver(NetModel *model, Vec3 p, Vec3 q1, Vec3 q2, int32_t a, int32_t b, int32_t type,
               int32_t kind)
{
    Vec3 e0 = SlerpDirection(q1, q2, (double)a / b),
         e1 = SlerpDirection(q1, q2, (double)(a + 1) / b);
    int32_t cut = 1;
    if (type == kSliverConic) {
        e0 = ConicPoint(p, kPi / 3.0, e0);
        e1 = ConicPoint(p, kPi / 3.0, e1);
        bool firstKept = (kind == 0 || kind == 6 || kind == 9) && a == 0;
        bool lastKept = (kind == 3 || kind == 4 || kind == 5) && a == b - 1;
        if (firstKept || lastKept) cut = -1;
    } else if (type == kSliverHalfTurned) {
        p = HalfTurn(p);
        e0 = HalfTurn(e0);
        e1 = HalfTurn(e1);
    }
    int32_t ids[3] = {AddSolidVertexDefault(model, p), AddSolidVertexDefault(model, e0),
                      AddSolidVertexDefault(model, e1)};
    AddTriangleIfSound(model, ids, cut, -1, -1);
}

/* A sliver of a source face: its corners i0 (apex), i1 and i2 (the arc),
   normalised. */
void AddFaceSliver(const NetModel *source, NetModel *target, int32_t face, int32_t i0, int32_t i1,
                   int32_t i2, int32_t step, int32_t count, int32_t type, int32_t kind)
{
    AddSliver(target, Vec3Normalize(SolidFaceCorner(source, face, i0)),
              Vec3Normalize(SolidFaceCorner(source, face, i1)),
              Vec3Normalize(SolidFaceCorner(source, face, i2)), step, count, type, kind);
}

static NetModel *TetrahedronBase(NetModel *model, BufferProcs *allocator, int32_t *handle)
{
    BeginNetModel(model, allocator, kNetVertexLimit, kNetFaceLimit);
    SolidCatalogueEntry entry;
    LookupSolidForMode(6, &entry); /* the tetrahedron */
    return BuildTemporaryNet(allocator, entry.solidId, model, handle);
}

void BuildCurvedTetra(NetModel *model, BufferProcs *allocator, int32_t fullDetail)
{
    int32_t handle = -1;
    NetModel *base = TetrahedronBase(model, allocator, &handle);
    if (base)
        for (int32_t f = 0; f < base->solidFaceCount && f < 4; f++)
            for (int32_t step = 0; step < 30; step++) {
                if (f < 3)
                    AddFaceSliver(base, model, f, 0, 1, 2, step, 30, kSliverHalfTurned, f);
                else
                    AddFaceSliver(base, model, f, 2, 0, 1, step, 30, kSliverHalfTurned, f);
            }
    FreeTemporaryNet(&base, &handle, allocator);
    ComputeFaceGeometry(model);
    LinkSolidFaces(model);
}

void BuildRoundedTetra(NetModel *model, BufferProcs *allocator, int32_t fullDetail)
{
    int32_t handle = -1;
    NetModel *base = TetrahedronBase(model, allocator, &handle);
    if (base)
        for (int32_t f = 0; f < base->solidFaceCount && f < 4; f++) {
            int32_t n = base->faces[f].solidCornerCount;
            Vec3 apex = Vec3Normalize(FaceCentroid(base, f));
            for (int32_t j = 0; j < n; j++) {
                Vec3 q1 = Vec3Normalize(SolidFaceCorner(base, f, j + n - 1));
                Vec3 q2 = Vec3Normalize(SolidFaceCorner(base, f, j));
                for (int32_t step = 0; step < 30; step++)
                    AddSliver(model, apex, q1, q2, step, 30, kSliverConic, 3 * f);
            }
        }
    FreeTemporaryNet(&base, &handle, allocator);
    ComputeFaceGeometry(model);
    LinkSolidFaces(model);
}
