// The geometry export's view of the output NetModel, over the store and the
// net builder.
#include "export/geometry_deps.h"

#include "polyhedra/net_builder.h"
#include "polyhedra/net_model.h"
#include "polyhedra/solid_catalogue.h"

namespace {

// Gives the geometry export indexed access to a net model, so that callers never touch its arrays.
// UpdateGeometryNet comes first, since the readers only report what the model holds and build
// nothing themselves. A face read passes its index through ValidFace, which tests the model's own
// count and a fixed limit, and then goes through CopyCorners. GeometryTriangleAt joins the two
// sides, resolving each net corner to a solid vertex through TriangleSolidVertex.
bool ValidFace(const NetModel *m, int32_t f, int32_t count)
{
    return m && f >= 0 && f < count && f < kNetFaceLimit;
}

int32_t CopyCorners(const int32_t *corners, int32_t count, int32_t ids[kGeometryCornerLimit])
{
    // A negative count becomes 0 and a count above kFaceCornerLimit is cut to it; the result is
    // the number of ids really copied, and entries past it stay unset.
    int32_t n = count < 0 ? 0 : count < kFaceCornerLimit ? count : kFaceCornerLimit;
    for (int32_t k = 0; k < n; k++) ids[k] = corners[k];
    return n;
}

// The solid vertex that corner k of a triangle shows, -1 when none.
int32_t TriangleSolidVertex(const NetModel *m, int32_t t, int32_t k)
{
    // All four start at -1, so a lookup that leaves corner alone reads as having no solid vertex.
    int32_t face = -1, corner = -1, solidFace = -1, solidCorner = -1;
    TriangleFaceCorner(m, t, k, &face, &corner);
    if (corner < 0 || !NetToSolidCorner(m, face, corner, &solidFace, &solidCorner)) return -1;
    const NetFace &s = m->faces[solidFace];
    return solidCorner < s.solidCornerCount && solidCorner < kFaceCornerLimit
               ? s.solidCorner[solidCorner]
               : -1;
}

} // namespace

int32_t GeometryExportMode(int32_t mode)
{
    return ExportVariantMode(mode);
}

bool UpdateGeometryNet(NetModel *model, int32_t mode, BufferProcs *allocator)
{
    if (!model || !IsExportableSolidMode(mode)) return false;
    // The texture's render: a square picture without tabs, fit 0, angle 0,
    // layout 1, full detail.
    UpdateNetIfChanged(mode, model, 1.0f, 0.0f, 0, 0.0f, 1, 0, allocator, 1);
    // The update's outcome is read from the model's flags; a solid without faces also counts as
    // failure.
    return model->solidReady && model->netReady && model->solidFaceCount > 0;
}

int32_t GeometrySolidFaceCount(const NetModel *model)
{
    return model ? model->solidFaceCount : 0;
}

int32_t GeometrySolidFaceCorners(const NetModel *model, int32_t face,
                                 int32_t ids[kGeometryCornerLimit])
{
    // The count argument is evaluated before ValidFace can test the pointer, hence the null check
    // here as well.
    if (!ValidFace(model, face, model ? model->solidFaceCount : 0)) return 0;
    return CopyCorners(model->faces[face].solidCorner, model->faces[face].solidCornerCount, ids);
}

Vec3 GeometrySolidVertex(const NetModel *model, int32_t id)
{
    return SolidVertexMirrored(model, id);
}

int32_t GeometryNetFaceCount(const NetModel *model)
{
    return model ? model->netFaceCount : 0;
}

int32_t GeometryNetFaceCorners(const NetModel *model, int32_t face,
                               int32_t ids[kGeometryCornerLimit])
{
    if (!ValidFace(model, face, model ? model->netFaceCount : 0)) return 0;
    return CopyCorners(model->faces[face].netCorner, model->faces[face].netCornerCount, ids);
}

void GeometryNetVertex(const NetModel *model, int32_t id, double *x, double *y)
{
    Complex p = GetNetVertexComplex(model, id);
    *x = p.re;
    *y = p.im;
}

int32_t GeometryTriangleCount(const NetModel *model)
{
    return model ? model->triangleCount : 0;
}

bool GeometryTriangleAt(const NetModel *model, int32_t triangle, GeometryTriangle *out)
{
    // A refused index leaves out untouched.
    if (!model || triangle < 0 || triangle >= model->triangleCount || triangle >= kNetVertexLimit)
        return false;
    const NetTriangle &t = model->triangles[triangle];
    for (int32_t k = 0; k < 3; k++) {
        out->netVertex[k] = t.vertex[k];
        // This can be -1 while the call still succeeds, so callers must check each solid id.
        out->solidVertex[k] = TriangleSolidVertex(model, triangle, k);
    }
    // A net face records the solid face it came from in source.
    out->solidFace =
        ValidFace(model, t.face, model->netFaceCount) ? model->faces[t.face].source : -1;
    out->piece = t.piece;
    out->faceTriangle = t.kind == kTriangleFace ? 1 : 0;
    return true;
}
