/* dump_solid: writes a solid and its net as text, for the independent
   checks of tools/check_generated_solids.py and for looking at a solid by
   hand.

   Usage: dump_solid SOLIDID [LAYOUTKIND]

   The solid is built as BuildNet builds it (layout kind from the catalogue
   row that shows it, else 6; no fit, angle 0, full detail). Lines:
     solid ID error E faces F vertices V
     v X Y Z                         solid vertex (ids from 0)
     f ROWKEY HOLE GROUP CX CY CZ ID...   solid face: row key, hole mark,
                                     group, centre, corner ids
     s X Y Z KEY                     a seed of a cell shape (or of the cell
                                     shape behind a face-strip curve)
     o MERGE                         the merge distance of those seeds
     n X Y                           net render vertex (fitted position)
     t PIECE FACE KIND A B C         net triangle over render vertices */
#include <cstdio>
#include <cstdlib>

#include "polyhedra/cells.h"
#include "polyhedra/net_builder.h"
#include "polyhedra/net_model.h"
#include "polyhedra/solid_catalogue.h"

static int32_t LayoutKindOf(int32_t solidId)
{
    for (int32_t i = 0; i < SolidCatalogueRowCount(); i++) {
        const SolidCatalogueRow *row = SolidCatalogueRowAt(i);
        if (row->solidId == solidId) return row->layoutKind;
    }
    return kLayoutTiles;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: dump_solid SOLIDID [LAYOUTKIND]\n");
        return 2;
    }
    int32_t id = atoi(argv[1]);
    int32_t kind = argc > 2 ? atoi(argv[2]) : LayoutKindOf(id);
    NetModel *m = (NetModel *)calloc(1, sizeof(NetModel));
    if (!m) return 1;
    InitNetModel(m);
    ResetNetModelFrame(m, 1.0f, 0.0f);
    BuildNet(m, id, kind, kFitNone, 0.0, 0, nullptr, 1);
    printf("solid %d error %d faces %d vertices %d\n", id, m->error, m->solidFaceCount,
           m->solidVertexCount);
    for (int32_t v = 0; v < m->solidVertexCount; v++) {
        Vec3 p = GetSolidVertex(m, v);
        printf("v %.17g %.17g %.17g\n", p.x, p.y, p.z);
    }
    for (int32_t f = 0; f < m->solidFaceCount; f++) {
        const NetFace &face = m->faces[f];
        printf("f %d %d %d %.17g %.17g %.17g", face.rowKey, face.solidHole, face.group,
               face.centre.x, face.centre.y, face.centre.z);
        for (int32_t k = 0; k < face.solidCornerCount; k++) printf(" %d", face.solidCorner[k]);
        printf("\n");
    }
    int32_t shape = CurveToCellSolid(id);
    if (IsCellSolid(shape)) {
        PointListNode seeds;
        PointListInit(&seeds);
        CellOptions options;
        InitCellOptions(&options);
        MakeCellSeeds(&seeds, &options, shape);
        printf("o %.17g\n", options.mergeDistance);
        for (PointListNode *s = seeds.next; s != &seeds; s = s->next)
            printf("s %.17g %.17g %.17g %d\n", s->point.x, s->point.y, s->point.z, s->key);
        PointListFree(&seeds);
    }
    for (int32_t v = 0; v < m->netVertexCount && v < kNetVertexLimit; v++)
        printf("n %.9g %.9g\n", m->vertices[v].x, m->vertices[v].y);
    for (int32_t t = 0; t < m->triangleCount && t < kNetVertexLimit; t++) {
        const NetTriangle &tri = m->triangles[t];
        printf("t %d %d %d %d %d %d\n", tri.piece, tri.face, tri.kind, tri.vertex[0], tri.vertex[1],
               tri.vertex[2]);
    }
    FreeNetModelTables(m);
    free(m);
    return 0;
}
