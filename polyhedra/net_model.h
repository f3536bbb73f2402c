/* NetModel: the one record in which a polyhedron (the solid) and its flat
   unfolding (the net) live side by side, with the store operations that
   every builder of the polyhedra code fills it through.

   There are two instances: the output net in the WorkStore and the input
   polyhedron of the soccer-ball input. Builders run on the host's thread
   only; render workers read a finished model and never write it.

   The store never stops the program: a failing operation records its
   NetModelError code in the model's error field and returns -1, 0 or
   nothing, and building goes on. Every index handed to the store is
   checked; an index outside its table reads as "none". */
#pragma once

#include <cstdint>

#include "platform/filter_record.h"
#include "projections/complex.h"
#include "projections/geometry.h"
#include "projections/vec3.h"

/* Limits of the store. */
constexpr int32_t kNetFaceLimit = 3010;   /* net faces and solid faces, records 0..3009 */
constexpr int32_t kNetVertexLimit = 6010; /* net and solid vertices, triangles: ids 0..6009 */
constexpr int32_t kFaceCornerLimit = 10;  /* a face has 3..10 corners */
constexpr int32_t kNetPieceLimit = 24;    /* pieces 1..24; starting a 25th is error 9 */
constexpr int32_t kNetGroupTable = 200;   /* group slots 0..199 */
constexpr int32_t kNetDiscLimit = 99;     /* round-cap discs */
constexpr int32_t kNetDiscSlots = 200;    /* entries of the disc index table */
constexpr int32_t kFaceListLength = kNetFaceLimit * kFaceCornerLimit;
constexpr int32_t kCurvedSlots = 200;       /* piece slots of the curved-polyhedron builder */
constexpr int32_t kCurvedSlotVertices = 20; /* vertex ids per slot and per base face */
constexpr int32_t kCurvedBaseFaces = 25;    /* base-face corner lists 1..24 */
constexpr int32_t kJoinEdgeListLength = 20;
constexpr int32_t kNextCornerColumns = 22;

/* The rebuild cache key's mode while nothing is cached. */
constexpr int32_t kNetKeyInvalid = -9999;

/* Edge flag bits (one word per solid edge; both sides carry the same bits). */
constexpr int32_t kEdgeCut = 0x01;
constexpr int32_t kEdgeStartMark = 0x02;
constexpr int32_t kEdgeSecondMark = 0x04;
constexpr int32_t kEdgeAttachLast = 0x08;
constexpr int32_t kEdgeAttachFirst = 0x10;
constexpr int32_t kEdgeAnchorMark = 0x20;

/* The row key of a face outside every row (cut strategies 1 and 7). */
constexpr int32_t kRowKeyOutside = -101;

enum NetModelError {
    kNetOk = 0,
    kNetErrNetFaceFull = 1,   /* adding a net face to a full table, or a named index out of range */
    kNetErrSolidFaceFull = 2, /* adding a solid face to a full table */
    kNetErrRepeatedCorner = 3,  /* a new solid face repeats a vertex on consecutive corners */
    kNetErrFreeVertices = 4,    /* a free triangle needs vertices beyond the limit */
    kNetErrSolidVertexFull = 5, /* adding a solid vertex to a full table */
    kNetErrNoFreeNetVertex = 6, /* no free net vertex slot */
    kNetErrTriangleFull = 7,    /* adding a triangle to a full table */
    kNetErrDuplicateFace = 8,   /* a new solid face equals an existing one */
    kNetErrTooManyPieces = 9,   /* starting a 25th net piece */
    kNetErrVertexRange = 10,    /* a net vertex id outside 0..6009 */
    kNetErrCurvedSlot = 11,     /* a curved-polyhedron slot beyond 199 */
    kNetErrDiscFull = 12,       /* adding a disc to a full disc table */
    kNetErrTooFewCorners = 13,  /* a face of fewer than 3 corners */
    kNetErrNoTables = 14,       /* the dynamic tables could not be allocated, or are missing */
};

/* Render vertex: the fitted net position and the point on the solid (map u, v
   in X and Y for a uv-corner solid; 1, 1, 1 for the vertices of free
   triangles). */
struct NetVertex {
    float x, y;
    float X, Y, Z;
};

/* Triangle kinds. */
constexpr uint8_t kTriangleFace = 0;
constexpr uint8_t kTriangleFree = 1; /* tab, glue tab, corner mark */

struct NetTriangle {
    int32_t vertex[3]; /* render vertex ids */
    int16_t face;      /* net face, -1 none */
    int16_t layer;     /* -1 none */
    int16_t piece;
    uint8_t kind;
    int16_t colourTag;  /* -1 none */
    uint8_t tabEdge[3]; /* the edge lies on a face boundary edge with a tab marker */
    uint8_t exportMark; /* set by the geometry export for the triangles it writes */
    uint8_t quad;       /* the face has a fourth corner */
    uint8_t hole;       /* the lookup treats the triangle as not found */
    float invArea2;     /* 1 / (2 x signed area); 1 when the area is 0 */
    float xMin, xMax, yMin, yMax;
    Vec3 corner[3]; /* the corners on the solid, copied before a render */
};

/* Record f holds net face f and solid face f. */
struct NetFace {
    float orientation;                     /* +1 outward, -1 inward, 0 degenerate */
    float tilt;                            /* cosine against the unfolding's reference axis */
    int32_t netCorner[kFaceCornerLimit];   /* net vertex ids, -1 none */
    int32_t solidCorner[kFaceCornerLimit]; /* solid vertex ids, -1 none */
    float netAngle[kFaceCornerLimit];      /* radians */
    float solidAngle[kFaceCornerLimit];    /* the 3-D angle at each solid corner */
    float edgeAngle[kFaceCornerLimit];
    double xMin, xMax, yMin, yMax; /* bounding box in the net */
    int32_t netCornerCount, solidCornerCount;
    uint8_t tabMarker[kFaceCornerLimit];
    uint8_t boundaryVisited[kFaceCornerLimit];
    int32_t depth; /* unfolding generation, -1 not placed */
    int16_t piece;
    int16_t group;                          /* -1 none */
    int32_t netNeighbour[kFaceCornerLimit]; /* net face across each net edge, -1 none */
    int32_t netMatch[kFaceCornerLimit];     /* that face's matching corner */
    int32_t solidNeighbour[kFaceCornerLimit];
    int32_t solidMatch[kFaceCornerLimit];
    int32_t edgeFlags[kFaceCornerLimit]; /* kEdge* bits per solid edge */
    int32_t tag;                         /* scratch word of the cut strategies */
    uint8_t picked;
    uint8_t stripEdge[kFaceCornerLimit]; /* per-edge byte of the face-strip generators */
    uint8_t rowBoundary;                 /* the face's cuts follow row boundaries */
    int32_t extraVertex;  /* a fourth solid vertex given with a three-corner face, -1 none */
    int32_t fourthCorner; /* fourth net corner (a quad for the lookup), -1 none */
    int32_t rowKey;       /* ring or row of a generated face, -1 none */
    Vec3 centre;
    int32_t source;        /* net side: the solid face shown, -1 none */
    int32_t cornerOffset;  /* net corner k shows solid corner (k + offset) mod count */
    int32_t placedNetFace; /* solid side: the net face showing it, -1 none */
    double bilinear[6];    /* inverse-bilinear coefficients of the lookup */
    Vec3 normal;
    Vec3 centreDirection;
    Vec3f centreDirectionF;
    double plane[4];
    uint8_t solidHole, netHole;
    uint8_t placed;                       /* solid side: placed by the unfolding */
    uint8_t layerHint;                    /* layer slot hint of the generators */
    int16_t netColourTag, solidColourTag; /* -1 none */
};

struct NetDisc {
    uint8_t used;
    int32_t centreVertex; /* solid vertex */
    Vec3 centrePosition;  /* filled by BuildNet */
    int32_t slot;
    int32_t pieceKey;
    double radius;
    int32_t rimVertex[3];
    double plane[4]; /* through the three rim points, filled by BuildNet */
};

/* The rebuild cache key: the inputs of the last build. */
struct NetRebuildKey {
    int32_t mode; /* kNetKeyInvalid: nothing cached */
    float aspect;
    float tabHeight;
    int32_t fitMode;
    float angle;
    int32_t layoutKind;
    uint8_t reserved;
    uint8_t fullDetail;
    float offsetX, offsetY, scale;
};

struct NetModel {
    int32_t error; /* NetModelError of the last failure, 0 none */

    /* Tables read by the builders: the solid's static tables for a stored
       solid, the four dynamic tables for a generated one. */
    const double *netXY;        /* pairs x, y */
    const double *solidXYZ;     /* triples */
    const int16_t *netFaceList; /* runs of 1-based ids ended by 0; an empty run ends the list */
    const int16_t *solidFaceList;
    const int16_t *netToSolid; /* per net vertex, may be null */
    const int16_t *faceLayer;  /* per face, may be null */
    int32_t netXYCapacity;     /* entries the net vertex table holds */
    int32_t solidXYZCapacity;  /* entries the solid vertex table holds */
    /* The dynamic tables while tablesAllocated is set (the same blocks). */
    double *dynNetXY;
    double *dynSolidXYZ;
    int16_t *dynNetFaceList;
    int16_t *dynSolidFaceList;
    BufferProcs *allocator; /* of the dynamic tables */

    uint8_t tileMismatch; /* the face matching paired non-congruent faces */
    uint8_t tabPhase;     /* tab markers start on each loop's second edge */
    uint8_t generated;    /* set up by a generator (boundary loops do not number pieces) */

    NetVertex vertices[kNetVertexLimit];
    int16_t cornerUse[kNetVertexLimit]; /* per net vertex: net face corners using it */
    int16_t faceUse[kNetVertexLimit];   /* per solid vertex: solid faces using it */
    int16_t solidHint[kNetVertexLimit]; /* per net vertex: solid vertex, -1 derive */
    int16_t pieceKey[kNetVertexLimit];  /* per net vertex */
    uint8_t used[kNetVertexLimit];      /* per net vertex */
    int16_t freeSlotCursor;

    NetTriangle triangles[kNetVertexLimit];
    NetFace faces[kNetFaceLimit];

    /* Pieces. */
    int32_t pieceCount;
    int32_t bigPieceCount; /* pieces that attached more than five faces */
    int32_t curvedDisplay; /* pieces follow the group pairs */
    double pieceAngle[kNetPieceLimit + 1];
    int32_t pieceFaceCount[kNetPieceLimit + 1];
    int32_t pieceLastFace[kNetPieceLimit + 1];
    int32_t pieceAnchor[kNetPieceLimit + 1]; /* AnchorStrategy used, -1 none */
    uint8_t anchorByMarkedEdge;
    /* Piece slots of the curved-polyhedron builder (all -1 after a reset). */
    int16_t baseFaceCorners[kCurvedBaseFaces][kCurvedSlotVertices];
    int16_t slotVertices[kCurvedSlots][kCurvedSlotVertices];
    int16_t slotGroup[kCurvedSlots];
    int16_t slotFace[kCurvedSlots][2];      /* 1-based base faces */
    int32_t slotGroupDisc[kCurvedSlots][2]; /* disc indices */
    uint8_t groupAllowed[kNetGroupTable];   /* layer-slot flags of the unfolding */
    int16_t groupLayer[kNetGroupTable];
    int16_t piecePair[kNetGroupTable][2];

    /* Sample-key options of the output mapping. */
    uint8_t keyByPiece, keyByGroup, keyByLayer, negateKey;

    /* Output frame. */
    float frameLeft, frameRight, frameTop, frameBottom;
    float frameCentreX, frameCentreY;
    float frameHalfX, frameHalfY;
    float tabHeight;

    /* Fit. */
    float tabHeightCopy;
    int32_t generatorWord;
    float fitScale;
    float fitFactorX, fitFactorY; /* fitted aspect factors */

    /* Counts. */
    int32_t netVertexCount;
    int32_t spareCount;
    int32_t triangleCount;
    int32_t solidFaceCount;
    int32_t exportFace; /* the face a per-face export renders, -1 none */
    int32_t exportFaceCopy;
    int32_t netFaceCount;
    int32_t solidVertexCount;

    int16_t mappingMode; /* 1 normal; 2 render vertices carry map (u, v) */

    float fittedLeft, fittedRight, fittedTop, fittedBottom;
    float fitWordA, fitWordB;
    float fittedCentreX, fittedCentreY;

    int32_t solidId;
    int32_t conformal; /* faces mapped by the conformal face mappers */
    int32_t uvCorners; /* render vertices hold map (u, v) */

    /* Solid options. */
    uint8_t negate;   /* x and y of the 3-D positions negated */
    uint8_t mirror;   /* x of the 3-D positions mirrored */
    uint8_t building; /* set while BuildNet runs */
    uint8_t glueTabShape;
    uint8_t depthFirst;
    uint8_t noOverlapTest;
    uint8_t flipHandedness; /* in the geometry export */
    uint8_t linkPieces;     /* link pieces by partner edges */
    int32_t cutMode;
    int32_t anchorPieceLimit;

    uint8_t solidReady, netReady, tablesAllocated;
    uint8_t finalPower;       /* apply the final complex power */
    uint8_t cullFaces;        /* the face sweep culls triangles beyond its band */
    uint8_t squareFrame;      /* fit into (-1, 1, -1, 1) */
    uint8_t edgeEditsPresent; /* some edge carries an edit mark */
    double powerExponent;

    int32_t tableHandles[4];

    Vec3 baseFaceOffset;
    int32_t tileBaseFace;

    float faceOffsetX, faceOffsetY, faceScale; /* FitMode 2 */

    uint8_t fitLock;        /* use the fixed bounds in place of the measured ones */
    int32_t cornerMarkMode; /* 0 marks, 1 none, 2 none when the net has tabs */
    int32_t pieceRotationMode;
    float fixedXMin, fixedXMax, fixedYMin, fixedYMax;

    int32_t netVertexSolid[kNetVertexLimit]; /* solid vertex of each net vertex */

    int32_t secondaryMode; /* an OutputMode drawn together with the net, -1 none */

    int32_t joinEdges[kJoinEdgeListLength]; /* pairs of solid vertex ids, -1 ends */
    int32_t seamVertex[6];

    NetDisc discs[kNetDiscLimit];
    int32_t discIndex[kNetDiscSlots]; /* disc of each slot, -1 free */
    int32_t curvedWordA, curvedWordB;
    int32_t discCount;

    /* Row n holds j mod n for j = 0..21 (row 0 is all 0). */
    int32_t nextCorner[kFaceCornerLimit + 1][kNextCornerColumns];

    void *globals; /* SessionGlobals of the generators that sample the source */

    NetRebuildKey key;
    int32_t buildCount; /* nets built into this model (BuildNet runs) */
};

/* The per-face export layout of the WorkStore: each face's centre and angle
   at its narrowest, and one scale common to all faces. */
struct FaceExportLayout {
    float centreX[kNetFaceLimit];
    float centreY[kNetFaceLimit];
    float angle[kNetFaceLimit]; /* radians */
    float scale;
};

/* Argument of AddSolidFace; InitSolidFaceRequest sets the defaults. */
struct SolidFaceRequest {
    const int32_t *corners;
    int32_t count;
    int32_t cutEdgeA;  /* -1 none */
    uint8_t deferred;  /* skip the duplicate test and the adjacency update */
    uint8_t withExtra; /* the list holds one more id after the corners */
    int16_t group;
    int32_t cutEdgeB;
    int32_t rowKey;
    uint8_t hole;
    uint8_t layerHint;
    int16_t colourTag;
    Vec3 centre;
};

/* By-value view of one net vertex. */
struct NetVertexRecord {
    double x, y;
    int32_t solidHint;
    int32_t pieceKey;
    int32_t id;
    uint8_t used;
};

/* Life cycle (host's thread). */

/* Clears the whole block: counts, table pointers, maps and state bytes to
   zero, export face and its copy -1, the rebuild key invalid, the next-corner
   table filled. Called once after the block is allocated. */
void InitNetModel(NetModel *model);
/* Frees any dynamic tables, then allocates the four (6010 net vertex pairs,
   6010 solid vertex triples, two face lists of 3010 x 10) through the
   allocator; sets tables-allocated, clears solid-ready, net-ready, all
   counts, the neighbour links of the first faceCapacity faces and the face
   use counts. A failed allocation frees what was allocated, leaves
   tables-allocated clear and records error 14; the store then refuses writes
   to the missing tables. vertexCapacity is not read. */
void BeginNetModel(NetModel *model, BufferProcs *allocator, int32_t vertexCapacity,
                   int32_t faceCapacity);
/* Frees the dynamic tables when they are allocated and clears the three
   state bytes; the table pointers are cleared and the rebuild key made
   invalid, since a net without its tables is no longer built. */
void FreeNetModelTables(NetModel *model);
/* Frees the dynamic tables and sets every solid option to its default.
   Called first by every solid set-up. */
void ResetSolidFlags(NetModel *model);
/* Before a net is (re)built: no solid faces, every face record and triangle
   reset, per-vertex counters cleared. */
void ResetNetModel(NetModel *model);
void ResetNetTriangles(NetModel *model);
/* Solid faces, solid vertices, net faces, net vertices and triangles to 0. */
void ClearNetModelCounts(NetModel *model);
/* The output frame (0, 1, 0, aspect), its centre and half extents, tab
   height, fitted bounds, fit scale 1, the disc tables and the next-corner
   table; invalidates the rebuild key and clears the error. */
void ResetNetModelFrame(NetModel *model, float aspect, float tabHeight);

/* The seam through which the store allocates its dynamic tables; tests may
   point it at an allocator that fails. */
extern void *(*gNetTableAlloc)(int64_t size, int32_t *handleSlot, BufferProcs *procs);

/* Solid vertices. Add-or-find compares squared distances with the squared
   tolerance and returns the lowest matching index. */
int32_t FindSolidVertex(const NetModel *model, Vec3 point, double tolerance);
/* The existing vertex within the tolerance, else a new one; -1 with error 5
   when the table is full (or 14 without tables). */
int32_t AddSolidVertex(NetModel *model, Vec3 point, double tolerance, bool *added);
int32_t AddSolidVertexDefault(NetModel *model, Vec3 point); /* tolerance 0.002 */
int32_t AddSolidVertexXYZ(NetModel *model, double x, double y, double z, double tolerance);
/* (0, 0, 0) for an index outside the table. */
void GetSolidVertexXYZ(const NetModel *model, int32_t i, double *x, double *y, double *z);
Vec3 GetSolidVertex(const NetModel *model, int32_t i);
void TranslateSolidVertices(NetModel *model, Vec3 offset);

/* Net vertices. */
/* The 2-D net position from the net vertex table; false (error 10) for an
   id outside 0..6009, false without a table. */
bool GetNetVertex2D(NetModel *model, int32_t i, double *x, double *y);
/* The fitted position of render vertex i; (0, 0) outside 0..6009. Any
   thread (reads only). */
Complex GetNetVertexComplex(const NetModel *model, int32_t i);
/* Outside 0..6009: x = y = 0, hint -1, key -1, id -1, not used. */
NetVertexRecord GetNetVertexRecord(const NetModel *model, int32_t i);
/* Writes x, y (into the net vertex table), hint and key, marks it used. */
void SetNetVertexRecord(NetModel *model, int32_t i, const NetVertexRecord *record);
int32_t FindNetVertexInPiece(const NetModel *model, double x, double y, int32_t pieceKey,
                             double tolerance);
/* From the cursor, the first unused slot; -1 with error 6 when none. */
int32_t FindFreeNetVertexSlot(NetModel *model);
/* Add-or-find with the tolerance of the model's solid family. */
int32_t AddNetVertex(NetModel *model, const NetVertexRecord *record);
/* Net vertex count n; vertices 0..n-1 used, every other one not. */
void MarkNetVerticesUsed(NetModel *model, int32_t n);
int32_t FirstUsedNetVertex(const NetModel *model); /* -1 none */
int32_t LastUsedNetVertex(const NetModel *model);  /* 0 none */
/* Marks exactly the net vertices that net faces use, and sets the free-slot
   cursor to the highest. */
void RebuildNetVertexUse(NetModel *model);
/* The box of the fitted positions of the used render vertices; all 0 when
   none is used. */
void NetBounds(const NetModel *model, float *xMin, float *xMax, float *yMin, float *yMax);

/* Faces. */
/* Face f of the net face list (faces at or beyond the solid face count give
   0): its ids 0-based into ids (-1 padded), maxId raised to the largest
   1-based id seen; returns the corner count (at most 10). */
int32_t ReadStaticFaceIds(const NetModel *model, int32_t f, int32_t ids[kFaceCornerLimit],
                          int32_t *maxId);
/* The same on any face list (0 for a null list or beyond its end). */
int32_t ReadFaceListIds(const int16_t *list, int32_t f, int32_t ids[kFaceCornerLimit]);
/* An existing solid face with the same corners in the same cyclic order. */
bool IsDuplicateSolidFace(const NetModel *model, const int32_t *ids, int32_t count);
void InitSolidFaceRequest(SolidFaceRequest *request);
/* Adds solid face number solidFaceCount; returns 1 when added, else 0 with
   the error recorded (13 below 3 corners, 8 duplicate, 3 repeated corner,
   2 full). Unless deferred the face geometry and the solid adjacency are
   recomputed. */
int32_t AddSolidFace(NetModel *model, const SolidFaceRequest *request);
int32_t AddGeneratedFace(NetModel *model, const int32_t *ids, int32_t count, int32_t cutEdgeA,
                         uint8_t deferred, uint8_t withExtra, int16_t group, int32_t cutEdgeB,
                         int32_t rowKey);
/* Adds a net face at the next index, or at the named index when atIndex;
   returns the index, -1 with error 1 (table full or index outside 0..3009)
   or 13 (fewer than 3 corners). Corners beyond 10 are dropped. */
int32_t AddNetFace(NetModel *model, const int32_t *ids, int32_t count, bool atIndex, int32_t index);
/* The solid face and corner that net corner k shows; false (both -1) for a
   face without a source or an index out of range. */
bool NetToSolidCorner(const NetModel *model, int32_t netFace, int32_t k, int32_t *solidFace,
                      int32_t *solidCorner);
/* The net face and corner showing solid corner k (the last net face whose
   source is the solid face); false (both -1) when none. */
bool SolidToNetCorner(const NetModel *model, int32_t solidFace, int32_t k, int32_t *netFace,
                      int32_t *netCorner);
/* The triangle's net face and the face corner holding its k-th vertex (the
   last that matches); (-1, -1) without a face, corner -1 without a match. */
void TriangleFaceCorner(const NetModel *model, int32_t triangle, int32_t k, int32_t *face,
                        int32_t *corner);
/* Tag words of the faces; indexes outside 0..3009 are ignored (-1 read). */
void SetFaceTag(NetModel *model, int32_t f, int32_t value);
int32_t GetFaceTag(const NetModel *model, int32_t f);
void FillFaceTags(NetModel *model, int32_t value);

/* Free triangles and discs. */
/* Three new render vertices at the points (3-D position (1, 1, 1)) and a
   free triangle of them with the face and layer; returns the triangle or -1
   (error 4 or 7). */
int32_t AddFreeTriangle(NetModel *model, Complex p0, Complex p1, Complex p2, int32_t face,
                        int32_t layer);
/* A round-cap disc whose centre, radius and rim points are carried through
   the frame (turned about its axis through its origin by its value, then
   the matrix); returns the disc or -1 (error 12 when 99 exist). */
int32_t AddNetDisc(NetModel *model, Vec3 centre, double radius, int32_t slot,
                   const AxisFrame *frame, int32_t pieceKey, Vec3 rim0, Vec3 rim1, Vec3 rim2);
