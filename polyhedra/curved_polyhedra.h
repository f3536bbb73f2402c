/* The curved polyhedra: every face of a base solid drawn on a curved
   template becomes a flat centre piece and two folded strips per edge; the
   pieces are numbered by slot, grouped where they touch, and carry disc caps
   for the net builder. Host's thread only. */
#pragma once

#include <cstdint>

#include "platform/filter_record.h"
#include "polyhedra/edge_curves.h"
#include "projections/matrix.h"

struct NetModel;

/* One build's state: the target model, the work allocator, the fold angles
   solved so far (one per cache slot) and the curve mode. */
struct GeneratorContext {
    NetModel *model;
    BufferProcs *allocator;
    double foldAngle[kFoldCacheSlots];
    uint8_t foldAngleValid[kFoldCacheSlots];
    int32_t curveMode;
};

/* A base solid of the curved polyhedra (curved_base_tables.inc): faces are
   runs of `corners` one-based vertex ids, each ended by 0, counter-clockwise
   seen from outside. */
struct CurvedBaseSolid {
    int32_t baseType; /* 0 tetrahedron .. 4 icosahedron; 5, 6, 8 the two-faced polygons */
    int32_t vertexCount;
    int32_t faceCount;
    int32_t corners;
    const double *vertices; /* x, y, z per vertex */
    const uint16_t *faces;
    double edge;
    double radius; /* of the vertices */
};

/* The table of a base type; null for any other value. */
const CurvedBaseSolid *CurvedBaseSolidFor(int32_t baseType);

/* The curved solid of SolidId 165..190: a fresh context, the builder of the
   id and its PieceRotationMode (declared with the other generators). */

/* The wrappers: BeginNetModel on the context's model, the builder, then the
   face geometry and links. */
void BuildCurvedTetrahedronA(GeneratorContext *context);     /* 165, 166 */
void BuildCurvedTetrahedronB(GeneratorContext *context);     /* 167, 168 */
void BuildCurvedTriangleDihedron(GeneratorContext *context); /* 169, 170 */
void BuildCurvedPentagonDihedron(GeneratorContext *context); /* 171, 172 */
void BuildCurvedOctahedron(GeneratorContext *context);       /* 173, 174 */
void BuildCurvedCubeA(GeneratorContext *context);            /* 175, 176 */
void BuildCurvedCubeB(GeneratorContext *context);            /* 177, 178 */
void BuildCurvedDodecahedron(GeneratorContext *context);     /* 179, 180 */
void BuildCurvedIcosahedron(GeneratorContext *context);      /* 181, 182 */
void BuildCurvedSquareDihedronA(GeneratorContext *context);  /* 183..186 */
void BuildCurvedSquareDihedronB(GeneratorContext *context);  /* 187..190 */

/* The driver: the template pass (which only fills the fold-angle cache),
   then every base face's pieces placed by the similarity from the template
   onto the face, the join points of square faces 0 and 1, the slot groups
   and the group tables. `faces` are runs of n one-based ids each ended by 0. */
void BuildCurvedPolyhedron(GeneratorContext *context, int32_t baseType, int32_t faceCount,
                           int32_t n, const double *vertices, const uint16_t *faces,
                           int32_t curveMode);
/* The 2n + 1 pieces of one face from its template points: the centre piece
   in slot (2n + 1) F, the strips of edge i in the next two slots. Entry i of
   endPoints (may be null) receives the last folded point of edge i. */
void BuildCurvedFacePieces(const Vec3 *points, int32_t n, GeneratorContext *context,
                           const Mat4 *transform, int32_t face, int32_t baseType, Vec3 *endPoints);
void BuildCurvedEdgePiece(Vec3 p0, Vec3 p1, Vec3 centre, Vec3 p2, GeneratorContext *context,
                          const Mat4 *transform, int32_t slot, int32_t pieceKey, int32_t baseType,
                          Vec3 *endPoint);
/* The two folded strips of the edge p0-p1 with the edge frame (e, i). */
void BuildCurvedEdgePieces(Vec3 p0, Vec3 p1, Vec3 centre, Vec3 p2, GeneratorContext *context,
                           const Mat4 *transform, int32_t slot, int32_t pieceKey, int32_t baseType,
                           Vec3 *endPoint, Vec3 e, Vec3 i);
/* A template-frame point placed by the transform, added at tolerance 2e-5. */
int32_t AddCurvedVertex(Vec3 point, GeneratorContext *context, const Mat4 *transform);
/* The points as vertices and one face of them in the group; their ids go to
   ids when it is not null. */
void AddCurvedFace(const Vec3 *points, int32_t count, GeneratorContext *context,
                   const Mat4 *transform, int32_t group, int32_t *ids);
/* Appends the id to the slot's list at its first free entry (nothing when
   full); a slot of 200 or more records error 11. */
void AddSlotVertex(NetModel *model, int32_t slot, int32_t id);
/* Slot groups (slots sharing two listed ids) and the base faces of every
   slot. */
void LinkCurvedPieceSlots(NetModel *model);
/* Each group's two disc entries from the discs of its slots. */
void PairSlotGroupDiscs(NetModel *model);
