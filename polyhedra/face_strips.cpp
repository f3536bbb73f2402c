/* The face-strip curves: the ring of faces about every vertex of a cell
   shape becomes one face through the centres of those faces (the dual of the
   cell solid), emitted by the cell emitter; then the cell shape's seed
   segments are cut into the new solid as marked edges. Also the copy of a
   secondary model's free triangles into the net being built. */
#include "polyhedra/cells.h"
#include "polyhedra/generator_support.h"
#include "polyhedra/net_builder.h"
#include "polyhedra/net_model.h"
#include "polyhedra/net_steps.h"
#include "polyhedra/net_topology.h"
#include "polyhedra/solid_catalogue.h"
#include "polyhedra/solid_generators.h"

namespace {

constexpr int32_t kStripStepLimit = 300;

/* The strip of faces about the vertex at the end of edge `edge` of face
   `start`, walked in turning order, emitted as one cell of the target. */
void WalkFaceStrip(NetModel *cells, int32_t start, int32_t edge, NetModel *target,
                   const CellOptions *options, int32_t strip, BufferProcs *allocator)
{
    PointListNode points;
    PointListInit(&points, allocator);
    AddPointIfApart(cells->faces[start].centre, &points, cells->faces[start].rowKey,
                    options->mergeDistance);
    int32_t face = start, leave = edge;
    for (int32_t step = 0; step < kStripStepLimit; step++) {
        cells->faces[face].stripEdge[leave] = 1;
        int32_t next = -1, partner = -1;
        if (!SolidEdgePartner(cells, face, leave, &next, &partner) || next == start) break;
        AddPointIfApart(cells->faces[next].centre, &points, cells->faces[next].rowKey,
                        options->mergeDistance);
        int32_t n = cells->faces[next].solidCornerCount;
        face = next;
        leave = (partner + n - 1) % n; /* the edge before the crossed one */
    }
    PointListNode reference;
    PointListInit(&reference);
    reference.isHead = 0;
    reference.point = SolidFaceCorner(cells, start, edge + 1);
    reference.key = strip;
    reference.bandNumber = -1;
    CellEmitter(&points, &reference, target, options);
    PointListFree(&points);
}

} // namespace

void BuildFaceStrips(NetModel *model, BufferProcs *allocator, int32_t cellShape,
                     const CellOptions *options)
{
    BeginNetModel(model, allocator, kNetVertexLimit, kNetFaceLimit);
    model->cutMode = options->cutMode;
    model->noOverlapTest = options->noOverlapTest;
    int32_t handle = -1;
    NetModel *cells = BuildTemporaryNet(allocator, cellShape, model, &handle);
    if (cells) {
        for (int32_t f = 0; f < cells->solidFaceCount; f++)
            for (int32_t k = 0; k < kFaceCornerLimit; k++) cells->faces[f].stripEdge[k] = 0;
        int32_t strip = 0;
        for (int32_t f = 0; f < cells->solidFaceCount; f++)
            for (int32_t k = 0; k < cells->faces[f].solidCornerCount; k++)
                if (!cells->faces[f].stripEdge[k])
                    WalkFaceStrip(cells, f, k, model, options, strip++, allocator);
    }
    FreeTemporaryNet(&cells, &handle, allocator);
    ComputeFaceGeometry(model);
    LinkSolidFaces(model);
}

void BuildFaceStripSolid(NetModel *model, BufferProcs *allocator, int32_t solidId)
{
    int32_t cellShape = CurveToCellSolid(solidId);
    CellOptions options;
    InitCellOptions(&options);
    options.cutMode = 0;
    options.noOverlapTest = 0;
    BuildFaceStrips(model, allocator, cellShape, &options);

    /* The cell shape's seed segments, found among the strips' vertices and
       cut with their marks. */
    PointListNode seeds, segments;
    PointListInit(&seeds, allocator);
    PointListInit(&segments, allocator);
    CellOptions seedOptions;
    InitCellOptions(&seedOptions);
    seedOptions.edgeEdits = &segments;
    MakeCellSeeds(&seeds, &seedOptions, cellShape);
    FindSeedVertices(&seeds, model);
    for (PointListNode *s = segments.next; s != &segments; s = s->next) {
        EdgeEdit edit{};
        edit.vertexA = s->seedLinks[0]->key;
        edit.vertexB = s->seedLinks[1]->key;
        edit.withPrevious = s->editWithPrevious;
        edit.start = s->editStart;
        edit.second = s->editSecond;
        edit.anchor = s->editAnchor;
        if (edit.vertexA >= 0 && edit.vertexB >= 0) ApplyEdgeEdit(model, &edit);
    }
    PointListFree(&segments);
    PointListFree(&seeds);
}

void MergeSecondaryTriangles(const NetModel *source, NetModel *target)
{
    for (int32_t t = 0; t < source->triangleCount && t < kNetVertexLimit; t++) {
        const NetTriangle &tri = source->triangles[t];
        if (tri.kind != kTriangleFree) continue;
        Complex p[3];
        for (int32_t k = 0; k < 3; k++) p[k] = GetNetVertexComplex(source, tri.vertex[k]);
        AddFreeTriangle(target, p[0], p[1], p[2], tri.face, FaceLayerNumber(source, tri.face));
    }
}
