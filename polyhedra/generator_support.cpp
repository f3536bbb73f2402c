/* Temporary base solids, face corners and sound triangles for the
   generators. */
#include "polyhedra/generator_support.h"

#include "base/allocation.h"
#include "polyhedra/net_builder.h"
#include "polyhedra/net_model.h"
#include "polyhedra/solid_catalogue.h"

// Gives the polyhedron generators scratch models to work on and checked ways to read from and add
// to a model. Both kinds of temporary model start with the same allocate-and-initialise step; one
// then receives a finished solid, the other is just opened for faces to be added. The caller holds
// the pointer together with its handle and passes both back for release. The remaining helpers
// read corners and centroids, or add a triangle once its ids pass the tests.
static NetModel *NewModel(BufferProcs *allocator, int32_t *handle)
{
    NetModel *model = (NetModel *)AllocWorkBlock((int64_t)sizeof(NetModel), handle, allocator);
    if (model) InitNetModel(model);
    return model;
}

NetModel *BuildTemporaryNet(BufferProcs *allocator, int32_t solidId, const NetModel *frame,
                            int32_t *handle)
{
    NetModel *model = NewModel(allocator, handle);
    if (!model) return nullptr;
    ResetNetModelFrame(model, frame ? frame->frameBottom : 1.0f, frame ? frame->tabHeight : 0.0f);
    BuildNet(model, solidId, kLayoutTiles, kFitNone, 0.0, 0, allocator, 1);
    return model;
}

NetModel *BeginTemporaryModel(BufferProcs *allocator, int32_t *handle)
{
    NetModel *model = NewModel(allocator, handle);
    if (model) BeginNetModel(model, allocator, kNetVertexLimit, kNetFaceLimit);
    return model;
}

void FreeTemporaryNet(NetModel **model, int32_t *handle, BufferProcs *allocator)
{
    if (!*model) return;
    // The tables hang off the model, so they go first, while its block can still be read.
    FreeNetModelTables(*model);
    FreeWorkBlock(model, handle, allocator);
}

Vec3 SolidFaceCorner(const NetModel *model, int32_t face, int32_t k)
{
    const NetFace &f = model->faces[face];
    if (f.solidCornerCount < 1) return Vec3{0, 0, 0};
    // The wrap lets a fan ask for corner i + 1 at the last corner: with 5 corners, k = 5 gives
    // corner 0.
    return GetSolidVertex(model, f.solidCorner[k % f.solidCornerCount]);
}

Vec3 FaceCentroid(const NetModel *model, int32_t face)
{
    const NetFace &f = model->faces[face];
    Vec3 sum{0, 0, 0};
    for (int32_t k = 0; k < f.solidCornerCount; k++)
        sum = Vec3Add(sum, GetSolidVertex(model, f.solidCorner[k]));
    return f.solidCornerCount ? Vec3Scale(1.0 / f.solidCornerCount, sum) : sum;
}

bool AddTriangleIfSound(NetModel *model, const int32_t ids[3], int32_t cutEdge, int16_t group,
                        int32_t partner)
{
    if (ids[0] < 0 || ids[1] < 0 || ids[2] < 0) return false;
    // Ids are compared, not positions: (4, 7, 4) is refused.
    if (ids[0] == ids[1] || ids[1] == ids[2] || ids[2] == ids[0]) return false;
    int32_t list[4] = {ids[0], ids[1], ids[2], partner};
    // The partner travels as a fourth id while the corner count stays 3; it is flagged as present
    // if it is non-negative and differs from all three corners.
    bool withPartner = partner >= 0 && partner != ids[0] && partner != ids[1] && partner != ids[2];
    return AddGeneratedFace(model, list, 3, cutEdge, 1, withPartner, group, -1, -1) != 0;
}
