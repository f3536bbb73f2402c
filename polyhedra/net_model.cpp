/* The NetModel store: life cycle and resets, the add-or-find stores of
   solid and net vertices, solid and net faces, the corner correspondences,
   free triangles and discs. Host's thread only, except the read-only
   getters that say otherwise. */
#include "polyhedra/net_model.h"

#include <cmath>
#include <cstring>

#include "base/allocation.h"
#include "polyhedra/net_topology.h"
#include "polyhedra/solid_catalogue.h"
#include "projections/matrix.h"

// Stores a solid and its flat net in one record and fills both through add-or-find and append
// calls. Generated solids start with BeginNetModel, which allocates four tables and points the
// read pointers at the same blocks, so a vertex added through the dynamic pointer is found by the
// next search. Vertices go in first, then faces made of their ids; render triangles and discs draw
// on the same vertex tables. The counts and the used bytes decide which records are live, and the
// resets must run before a table is filled again. Failures leave a code in the error field that
// later successful calls do not clear.
void *(*gNetTableAlloc)(int64_t size, int32_t *handleSlot, BufferProcs *procs) = AllocWorkBlock;

// The sizes come from the fixed limits rather than from requested capacities: 6010 pairs of
// doubles are 96160 bytes, and 6010 triples are 144240. An index that passes the limit test
// therefore fits the allocated block.
static const int64_t kNetXYBytes = (int64_t)kNetVertexLimit * 2 * sizeof(double);
static const int64_t kSolidXYZBytes = (int64_t)kNetVertexLimit * 3 * sizeof(double);
static const int64_t kFaceListBytes = (int64_t)kFaceListLength * sizeof(int16_t);

// Tests against the size of the face table, not against the current count, so a record that exists
// but has not been filled also passes.
static bool ValidFace(int32_t f)
{
    return f >= 0 && f < kNetFaceLimit;
}

// Serves triangle indices as well, because the triangle table has the same limit of 6010 entries.
static bool ValidVertex(int32_t v)
{
    return v >= 0 && v < kNetVertexLimit;
}

static void FillNextCornerTable(NetModel *m)
{
    // The table replaces a modulo when walking round a face: for n = 5, column 4 gives 4 and
    // column 5 gives 0. Row 0 is written as zeros to avoid a division by zero.
    for (int32_t n = 0; n <= kFaceCornerLimit; n++)
        for (int32_t j = 0; j < kNextCornerColumns; j++) m->nextCorner[n][j] = n > 0 ? j % n : 0;
}

static void InvalidateKey(NetModel *m)
{
    // Every field is cleared before the impossible values go in, so nothing of an earlier build
    // stays in the key. Aspect and tab height become -1 in addition to the invalid mode.
    std::memset(&m->key, 0, sizeof m->key);
    m->key.mode = kNetKeyInvalid;
    m->key.aspect = -1.0f;
    m->key.tabHeight = -1.0f;
}

// Must run on a block that owns no dynamic tables, since the clearing below overwrites table
// pointers and handles without freeing them.
void InitNetModel(NetModel *model)
{
    if (!model) return;
    std::memset(model, 0, sizeof *model);
    // From here on come the fields whose resting value is not zero. For an index, 0 would name a
    // real face, vertex or disc, so "none" has to be written as -1.
    model->exportFace = -1;
    model->exportFaceCopy = -1;
    model->secondaryMode = -1;
    model->tileBaseFace = -1;
    model->mappingMode = 1;
    model->fitScale = 1.0f;
    model->powerExponent = 1.0;
    model->mirror = 1;
    model->cullFaces = 1;
    model->anchorPieceLimit = 10;
    // The minimum lies above the maximum, which marks the fixed box as empty.
    model->fixedXMin = model->fixedYMin = 999.0f;
    model->fixedXMax = model->fixedYMax = -999.0f;
    for (int32_t &h : model->tableHandles) h = -1;
    for (int32_t &d : model->discIndex) d = -1;
    for (int32_t &j : model->joinEdges) j = -1;
    for (int32_t &s : model->seamVertex) s = -1;
    FillNextCornerTable(model);
    ResetNetModel(model);
    // ResetNetModel does not touch the key, and the zeroed one would read as a cached build of
    // mode 0, so it is invalidated here.
    InvalidateKey(model);
}

/* Points the read pointers at the dynamic tables (or clears them). */
static void UseDynamicTables(NetModel *m, bool use)
{
    // Pointers and capacities change together: readers such as FindSolidVertex and GetNetVertex2D
    // check both, and a null pointer with a capacity of 0 makes them report nothing.
    m->netXY = use ? m->dynNetXY : nullptr;
    m->solidXYZ = use ? m->dynSolidXYZ : nullptr;
    m->netFaceList = use ? m->dynNetFaceList : nullptr;
    m->solidFaceList = use ? m->dynSolidFaceList : nullptr;
    m->netXYCapacity = use ? kNetVertexLimit : 0;
    m->solidXYZCapacity = use ? kNetVertexLimit : 0;
}

static void FreeDynamicBlocks(NetModel *m)
{
    // Each block is released with its own handle and the allocator stored in the model, so that
    // allocator must still be the one that supplied the blocks.
    FreeWorkBlock(&m->dynNetXY, &m->tableHandles[0], m->allocator);
    FreeWorkBlock(&m->dynSolidXYZ, &m->tableHandles[1], m->allocator);
    FreeWorkBlock(&m->dynNetFaceList, &m->tableHandles[2], m->allocator);
    FreeWorkBlock(&m->dynSolidFaceList, &m->tableHandles[3], m->allocator);
}

void FreeNetModelTables(NetModel *model)
{
    // The flag, not the pointers, decides whether there is anything to free, so a second call does
    // nothing.
    if (!model || !model->tablesAllocated) return;
    // Must be read before the blocks are freed, because FreeWorkBlock receives the address of each
    // pointer and may change it. When the read pointers refer to a stored solid's static tables
    // instead, they are left alone.
    bool pointing = model->netXY == model->dynNetXY;
    FreeDynamicBlocks(model);
    if (pointing) UseDynamicTables(model, false);
    model->tablesAllocated = 0;
    model->solidReady = 0;
    model->netReady = 0;
    // A net whose tables are gone is no longer the net the key describes.
    InvalidateKey(model);
}

void BeginNetModel(NetModel *model, BufferProcs *allocator, int32_t vertexCapacity,
                   int32_t faceCapacity)
{
    (void)vertexCapacity;
    if (!model) return;
    // The old blocks go first, while model->allocator still names the allocator they came from;
    // the next line replaces it.
    FreeNetModelTables(model);
    model->allocator = allocator;
    model->dynNetXY = (double *)gNetTableAlloc(kNetXYBytes, &model->tableHandles[0], allocator);
    model->dynSolidXYZ =
        (double *)gNetTableAlloc(kSolidXYZBytes, &model->tableHandles[1], allocator);
    model->dynNetFaceList =
        (int16_t *)gNetTableAlloc(kFaceListBytes, &model->tableHandles[2], allocator);
    model->dynSolidFaceList =
        (int16_t *)gNetTableAlloc(kFaceListBytes, &model->tableHandles[3], allocator);
    model->solidReady = 0;
    model->netReady = 0;
    ClearNetModelCounts(model);
    // One missing table makes the whole set unusable, so the ones that did succeed are given back
    // and the read pointers cleared. With tablesAllocated at 0, AddSolidVertex and
    // SetNetVertexRecord then refuse to write.
    if (!model->dynNetXY || !model->dynSolidXYZ || !model->dynNetFaceList ||
        !model->dynSolidFaceList) {
        FreeDynamicBlocks(model);
        UseDynamicTables(model, false);
        model->tablesAllocated = 0;
        model->error = kNetErrNoTables;
        return;
    }
    // The zero fill also makes both face lists empty, since a list whose first entry is 0 has no
    // faces.
    std::memset(model->dynNetXY, 0, (size_t)kNetXYBytes);
    std::memset(model->dynSolidXYZ, 0, (size_t)kSolidXYZBytes);
    std::memset(model->dynNetFaceList, 0, (size_t)kFaceListBytes);
    std::memset(model->dynSolidFaceList, 0, (size_t)kFaceListBytes);
    UseDynamicTables(model, true);
    model->tablesAllocated = 1;
    // Clamping to 0..3010 keeps the loop below inside the face table whatever the caller asks for.
    if (faceCapacity < 0) faceCapacity = 0;
    if (faceCapacity > kNetFaceLimit) faceCapacity = kNetFaceLimit;
    for (int32_t f = 0; f < faceCapacity; f++) {
        NetFace &face = model->faces[f];
        for (int32_t k = 0; k < kFaceCornerLimit; k++) {
            face.netNeighbour[k] = face.netMatch[k] = -1;
            face.solidNeighbour[k] = face.solidMatch[k] = -1;
        }
    }
    std::memset(model->faceUse, 0, sizeof model->faceUse);
}

void ResetSolidFlags(NetModel *model)
{
    if (!model) return;
    // Because this drops the dynamic tables, a set-up must call ResetSolidFlags before
    // BeginNetModel; the other order would throw away the tables just made.
    FreeNetModelTables(model);
    model->netToSolid = nullptr;
    model->faceLayer = nullptr;
    model->tabPhase = 0;
    model->generated = 0;
    model->anchorByMarkedEdge = 0;
    model->curvedDisplay = 0;
    model->keyByPiece = model->keyByGroup = model->keyByLayer = model->negateKey = 0;
    model->mappingMode = 1;
    model->conformal = 0;
    model->uvCorners = 0;
    model->negate = 0;
    model->mirror = 1;
    model->building = 0;
    model->glueTabShape = 0;
    model->depthFirst = 0;
    model->noOverlapTest = 0;
    model->flipHandedness = 0;
    model->linkPieces = 0;
    model->cutMode = 0;
    model->anchorPieceLimit = 10;
    model->finalPower = 0;
    model->cullFaces = 1;
    model->squareFrame = 0;
    model->edgeEditsPresent = 0;
    model->powerExponent = 1.0;
    model->tileBaseFace = -1;
    model->fitLock = 0;
    model->cornerMarkMode = 0;
    model->pieceRotationMode = 0;
    // An inverted box again stands for "no fixed bounds", as after InitNetModel.
    model->fixedXMin = model->fixedYMin = 999.0f;
    model->fixedXMax = model->fixedYMax = -999.0f;
    model->secondaryMode = -1;
}

void ResetNetTriangles(NetModel *model)
{
    if (!model) return;
    // Goes over the whole table rather than up to triangleCount, so records beyond the count also
    // read as having no face. TriangleFaceCorner relies on this, as it checks only the table
    // limit.
    for (NetTriangle &t : model->triangles) {
        t.face = -1;
        t.layer = -1;
        t.piece = 0;
        t.kind = kTriangleFace;
        t.quad = 0;
        t.colourTag = -1;
        t.hole = 0;
        t.exportMark = 0;
        t.tabEdge[0] = t.tabEdge[1] = t.tabEdge[2] = 0;
    }
    model->triangleCount = 0;
    // With the count back at 0, AddFreeTriangle would hand out render vertices from id 0 again.
    // Net vertices that must be kept have to be counted first, as MarkNetVerticesUsed does.
    model->netVertexCount = 0;
    std::memset(model->used, 0, sizeof model->used);
}

// Keeps the dynamic tables and the solid vertex count, so solid vertices stored earlier survive
// while all faces, triangles and discs are dropped.
void ResetNetModel(NetModel *model)
{
    if (!model) return;
    model->solidFaceCount = 0;
    model->netFaceCount = 0; // the faces below are emptied too
    model->solidReady = 0;
    model->netReady = 0;
    model->noOverlapTest = 0;
    model->tileBaseFace = -1;
    // Both halves of each record are emptied, the net face and the solid face that share the
    // index, which is why both counts had to go to 0 above.
    for (NetFace &f : model->faces) {
        for (int32_t k = 0; k < kFaceCornerLimit; k++) {
            f.netNeighbour[k] = f.netMatch[k] = -1;
            f.solidNeighbour[k] = f.solidMatch[k] = -1;
            f.netCorner[k] = f.solidCorner[k] = -1;
            f.edgeFlags[k] = 0;
            f.tabMarker[k] = f.boundaryVisited[k] = f.stripEdge[k] = 0;
        }
        f.netCornerCount = f.solidCornerCount = 0;
        f.source = f.cornerOffset = f.placedNetFace = -1;
        f.extraVertex = f.fourthCorner = -1;
        f.solidHole = f.netHole = 0;
        f.placed = 0;
        f.picked = 0;
        f.netColourTag = f.solidColourTag = -1;
        f.group = -1;
        f.rowKey = -1;
        f.piece = 0;
        f.depth = -1;
    }
    model->discCount = 0;
    // Filling with 0xff bytes sets every 16-bit or 32-bit entry to -1, the "none" value of these
    // tables.
    std::memset(model->baseFaceCorners, 0xff, sizeof model->baseFaceCorners);
    std::memset(model->slotVertices, 0xff, sizeof model->slotVertices);
    std::memset(model->slotGroup, 0xff, sizeof model->slotGroup);
    std::memset(model->slotFace, 0xff, sizeof model->slotFace);
    std::memset(model->slotGroupDisc, 0xff, sizeof model->slotGroupDisc);
    ResetNetTriangles(model);
    std::memset(model->cornerUse, 0, sizeof model->cornerUse);
    std::memset(model->faceUse, 0, sizeof model->faceUse);
    std::memset(model->solidHint, 0xff, sizeof model->solidHint);
    std::memset(model->pieceKey, 0, sizeof model->pieceKey);
}

// Changes only the counts; the records, used bytes and table contents stay as they are, so this
// alone does not free any net vertex slot.
void ClearNetModelCounts(NetModel *model)
{
    if (!model) return;
    model->solidFaceCount = 0;
    model->solidVertexCount = 0;
    model->netFaceCount = 0;
    model->netVertexCount = 0;
    model->triangleCount = 0;
}

void ResetNetModelFrame(NetModel *model, float aspect, float tabHeight)
{
    if (!model) return;
    model->frameLeft = 0.0f;
    model->frameRight = 1.0f;
    model->frameTop = 0.0f;
    model->frameBottom = aspect;
    model->frameCentreX = 0.5f;
    model->frameCentreY = 0.5f;
    model->frameHalfX = model->frameHalfY = aspect / 2.0f;
    model->tabHeight = tabHeight;
    model->fittedLeft = 0.0f;
    model->fittedRight = 1.0f;
    model->fittedTop = 0.0f;
    model->fittedBottom = 1.0f;
    model->fittedCentreX = 0.5f;
    model->fittedCentreY = aspect / 2.0f;
    model->fitScale = 1.0f;
    model->triangleCount = 0;
    model->netVertexCount = 0;
    model->squareFrame = 0;
    model->discCount = 0;
    for (int32_t &d : model->discIndex) d = -1;
    FillNextCornerTable(model);
    // The frame is an input of the cached build, so a net built for the old frame must not be
    // taken for current.
    InvalidateKey(model);
    model->error = kNetOk;
}

/* Solid vertices. */

int32_t FindSolidVertex(const NetModel *model, Vec3 point, double tolerance)
{
    if (!model || !model->solidXYZ) return -1;
    // Comparing squares saves a root per vertex. The test is strict, so a tolerance of 0 matches
    // nothing, not even an identical point. With 0.002 the bound is 4e-6: a point 0.001 away
    // (1e-6) matches, one 0.002 away in exact arithmetic does not.
    double t2 = tolerance * tolerance;
    int32_t n = model->solidVertexCount;
    // The count may not exceed what the table in use holds, which keeps the search inside a
    // smaller static table.
    if (n > model->solidXYZCapacity) n = model->solidXYZCapacity;
    for (int32_t i = 0; i < n; i++) {
        const double *p = model->solidXYZ + 3 * i;
        double dx = p[0] - point.x, dy = p[1] - point.y, dz = p[2] - point.z;
        if (dx * dx + dy * dy + dz * dz < t2) return i;
    }
    return -1;
}

int32_t AddSolidVertex(NetModel *model, Vec3 point, double tolerance, bool *added)
{
    if (added) *added = false;
    if (!model) return -1;
    // The search reads whichever table is in use, so an existing vertex is returned even when
    // there are no dynamic tables; only a new vertex needs them.
    int32_t found = FindSolidVertex(model, point, tolerance);
    if (found >= 0) return found;
    if (!model->tablesAllocated || !model->dynSolidXYZ) {
        model->error = kNetErrNoTables;
        return -1;
    }
    if (model->solidVertexCount >= kNetVertexLimit) {
        model->error = kNetErrSolidVertexFull;
        return -1;
    }
    int32_t i = model->solidVertexCount++;
    double *p = model->dynSolidXYZ + 3 * i;
    p[0] = point.x;
    p[1] = point.y;
    p[2] = point.z;
    if (added) *added = true;
    return i;
}

int32_t AddSolidVertexDefault(NetModel *model, Vec3 point)
{
    return AddSolidVertex(model, point, 0.002, nullptr);
}

int32_t AddSolidVertexXYZ(NetModel *model, double x, double y, double z, double tolerance)
{
    return AddSolidVertex(model, Vec3{x, y, z}, tolerance, nullptr);
}

void GetSolidVertexXYZ(const NetModel *model, int32_t i, double *x, double *y, double *z)
{
    Vec3 v = GetSolidVertex(model, i);
    *x = v.x;
    *y = v.y;
    *z = v.z;
}

Vec3 GetSolidVertex(const NetModel *model, int32_t i)
{
    // An unknown index gives the origin, which cannot be told apart from a vertex really stored
    // there. Callers that care must check the index themselves.
    if (!model || !model->solidXYZ || i < 0 || i >= model->solidVertexCount ||
        i >= model->solidXYZCapacity)
        return Vec3{0.0, 0.0, 0.0};
    const double *p = model->solidXYZ + 3 * i;
    return Vec3{p[0], p[1], p[2]};
}

void TranslateSolidVertices(NetModel *model, Vec3 offset)
{
    // Only the dynamic table is moved, because the static tables are constant. Geometry already
    // derived from the old positions, such as face centres, is not updated here.
    if (!model || !model->tablesAllocated || !model->dynSolidXYZ) return;
    for (int32_t i = 0; i < model->solidVertexCount; i++) {
        double *p = model->dynSolidXYZ + 3 * i;
        p[0] += offset.x;
        p[1] += offset.y;
        p[2] += offset.z;
    }
}

/* Net vertices. */

bool GetNetVertex2D(NetModel *model, int32_t i, double *x, double *y)
{
    if (!model) return false;
    if (!ValidVertex(i)) {
        model->error = kNetErrVertexRange;
        return false;
    }
    // A missing table or a smaller static one fails without setting an error, unlike an id outside
    // the limit. In both cases x and y are left untouched, so callers should initialise them.
    if (!model->netXY || i >= model->netXYCapacity) return false;
    *x = model->netXY[2 * i];
    *y = model->netXY[2 * i + 1];
    return true;
}

Complex GetNetVertexComplex(const NetModel *model, int32_t i)
{
    // Reads the fitted render position, not the unfitted table value that GetNetVertex2D returns
    // for the same id.
    if (!model || !ValidVertex(i)) return ComplexMake(0.0, 0.0);
    return ComplexMake(model->vertices[i].x, model->vertices[i].y);
}

NetVertexRecord GetNetVertexRecord(const NetModel *model, int32_t i)
{
    NetVertexRecord r{0.0, 0.0, -1, -1, -1, 0};
    if (!model || !ValidVertex(i)) return r;
    if (model->netXY && i < model->netXYCapacity) {
        r.x = model->netXY[2 * i];
        r.y = model->netXY[2 * i + 1];
    }
    r.solidHint = model->solidHint[i];
    r.pieceKey = model->pieceKey[i];
    r.id = i;
    r.used = model->used[i];
    return r;
}

void SetNetVertexRecord(NetModel *model, int32_t i, const NetVertexRecord *record)
{
    if (!model || !record) return;
    if (!ValidVertex(i)) {
        model->error = kNetErrVertexRange;
        return;
    }
    if (!model->tablesAllocated || !model->dynNetXY) {
        model->error = kNetErrNoTables;
        return;
    }
    model->dynNetXY[2 * i] = record->x;
    model->dynNetXY[2 * i + 1] = record->y;
    // Hint and key are stored in 16 bits while FindNetVertexInPiece compares the key as 32 bits,
    // so a key must fit in 16 bits to be found again. The record's own id and used fields are
    // ignored.
    model->solidHint[i] = (int16_t)record->solidHint;
    model->pieceKey[i] = (int16_t)record->pieceKey;
    model->used[i] = 1;
}

int32_t FindNetVertexInPiece(const NetModel *model, double x, double y, int32_t pieceKey,
                             double tolerance)
{
    if (!model || !model->netXY) return -1;
    double t2 = tolerance * tolerance;
    int32_t n = model->netXYCapacity < kNetVertexLimit ? model->netXYCapacity : kNetVertexLimit;
    for (int32_t i = 0; i < n; i++) {
        // Points that coincide but belong to different piece keys stay separate vertices, so
        // pieces that touch in the plane do not become joined.
        if (!model->used[i] || model->pieceKey[i] != pieceKey) continue;
        double dx = model->netXY[2 * i] - x, dy = model->netXY[2 * i + 1] - y;
        if (dx * dx + dy * dy < t2) return i;
    }
    return -1;
}

int32_t FindFreeNetVertexSlot(NetModel *model)
{
    if (!model) return -1;
    int32_t c = model->freeSlotCursor;
    // A cursor outside the table restarts at 0, so the search always begins at a valid slot.
    if (c < 0 || c >= kNetVertexLimit) c = 0;
    for (int32_t tries = 0; tries < kNetVertexLimit; tries++) {
        if (!model->used[c]) {
            // The cursor stays on the slot returned rather than moving past it. The slot is not
            // reserved until its used byte is set, so two calls without a store between them give
            // the same slot.
            model->freeSlotCursor = (int16_t)c;
            return c;
        }
        // Wraps from 6009 to 0, so gaps below the cursor are found too; after 6010 tries every
        // slot has been seen once.
        c = c + 1 == kNetVertexLimit ? 0 : c + 1;
    }
    model->freeSlotCursor = (int16_t)c;
    model->error = kNetErrNoFreeNetVertex;
    return -1;
}

/* The add-or-find tolerance of the model's solid family. */
static double NetVertexTolerance(const NetModel *m)
{
    int32_t id = m->solidId;
    // The order of the tests matters: an id from 165 to 190 gets the finest tolerance whatever the
    // later tests would say. The constants are floats widened to double, so they differ slightly
    // from the double literals 1e-7, 1e-6 and 0.002.
    if (id >= 165 && id <= 190) return (double)1e-7f;
    if (IsCellSolid(id) || IsCurveVariantSolid(id)) return (double)1e-6f;
    return (double)0.002f;
}

int32_t AddNetVertex(NetModel *model, const NetVertexRecord *record)
{
    if (!model || !record) return -1;
    int32_t found = FindNetVertexInPiece(model, record->x, record->y, record->pieceKey,
                                         NetVertexTolerance(model));
    // The existing vertex keeps its own position and solid hint; those in the new record are
    // dropped.
    if (found >= 0) return found;
    int32_t slot = FindFreeNetVertexSlot(model);
    if (slot < 0) return -1;
    SetNetVertexRecord(model, slot, record);
    // SetNetVertexRecord returns nothing, so the used byte shows whether it stored the vertex.
    // Without dynamic tables it stays 0 and the caller gets -1.
    return model->used[slot] ? slot : -1;
}

void MarkNetVerticesUsed(NetModel *model, int32_t n)
{
    if (!model) return;
    if (n < 0) n = 0;
    if (n > kNetVertexLimit) n = kNetVertexLimit;
    model->netVertexCount = n;
    std::memset(model->used, 0, sizeof model->used);
    // All hints return to -1, meaning the solid vertex is to be derived, including those of
    // vertices 0 to n - 1. Hints must therefore be set after this call.
    std::memset(model->solidHint, 0xff, sizeof model->solidHint);
    std::memset(model->used, 1, (size_t)n);
}

int32_t FirstUsedNetVertex(const NetModel *model)
{
    if (!model) return -1;
    for (int32_t i = 0; i < kNetVertexLimit; i++)
        if (model->used[i]) return i;
    return -1;
}

int32_t LastUsedNetVertex(const NetModel *model)
{
    if (!model) return 0;
    for (int32_t i = kNetVertexLimit - 1; i >= 0; i--)
        if (model->used[i]) return i;
    // 0 also means that only vertex 0 is used; FirstUsedNetVertex tells the two cases apart, since
    // it gives -1 for an empty table.
    return 0;
}

void RebuildNetVertexUse(NetModel *model)
{
    if (!model) return;
    // Vertices that no net face refers to lose their mark, including those of free triangles, and
    // their slots become available. The net vertex count is not changed.
    std::memset(model->used, 0, sizeof model->used);
    int32_t highest = 0;
    int32_t nf = model->netFaceCount < kNetFaceLimit ? model->netFaceCount : kNetFaceLimit;
    for (int32_t f = 0; f < nf; f++) {
        const NetFace &face = model->faces[f];
        for (int32_t k = 0; k < face.netCornerCount && k < kFaceCornerLimit; k++) {
            int32_t v = face.netCorner[k];
            if (!ValidVertex(v)) continue;
            model->used[v] = 1;
            if (v > highest) highest = v;
        }
    }
    // The highest vertex is itself in use, so the next search steps past it and fills the space
    // above before wrapping round to the gaps below.
    model->freeSlotCursor = (int16_t)highest;
}

void NetBounds(const NetModel *model, float *xMin, float *xMax, float *yMin, float *yMax)
{
    *xMin = *xMax = *yMin = *yMax = 0.0f;
    if (!model) return;
    // The first used vertex sets all four bounds. Starting from the zeros above would wrongly pull
    // the origin into the box.
    bool first = true;
    for (int32_t i = 0; i < kNetVertexLimit; i++) {
        if (!model->used[i]) continue;
        float x = model->vertices[i].x, y = model->vertices[i].y;
        if (first) {
            *xMin = *xMax = x;
            *yMin = *yMax = y;
            first = false;
            continue;
        }
        if (x < *xMin) *xMin = x;
        if (x > *xMax) *xMax = x;
        if (y < *yMin) *yMin = y;
        if (y > *yMax) *yMax = y;
    }
}

/* Faces. */

int32_t ReadFaceListIds(const int16_t *list, int32_t f, int32_t ids[kFaceCornerLimit])
{
    for (int32_t k = 0; k < kFaceCornerLimit; k++) ids[k] = -1;
    if (!list || f < 0) return 0;
    int32_t at = 0;
    // Runs have different lengths, so face f can be reached only by walking over the earlier ones.
    // In the list 1 2 3 0 4 5 6 7 0 0, face 1 starts at entry 4 and gives ids 3, 4, 5, 6; face 2
    // meets the closing 0 and gives 0 corners.
    for (int32_t face = 0; face < f; face++) {
        if (at >= kFaceListLength || list[at] <= 0) return 0; // the list ended
        while (at < kFaceListLength && list[at] > 0) at++;
        at++;
    }
    int32_t n = 0;
    while (at < kFaceListLength && list[at] > 0) {
        // Entries after the tenth are passed over but not stored, so the returned count never
        // exceeds the size of ids.
        if (n < kFaceCornerLimit) ids[n++] = list[at] - 1;
        at++;
    }
    return n;
}

int32_t ReadStaticFaceIds(const NetModel *model, int32_t f, int32_t ids[kFaceCornerLimit],
                          int32_t *maxId)
{
    for (int32_t k = 0; k < kFaceCornerLimit; k++) ids[k] = -1;
    if (!model || f < 0 || f >= model->solidFaceCount) return 0;
    int32_t n = ReadFaceListIds(model->netFaceList, f, ids);
    // maxId is only ever raised, so the caller must initialise it and can then gather the maximum
    // over many faces.
    for (int32_t k = 0; k < n; k++)
        if (maxId && ids[k] + 1 > *maxId) *maxId = ids[k] + 1;
    return n;
}

bool IsDuplicateSolidFace(const NetModel *model, const int32_t *ids, int32_t count)
{
    if (!model || !ids || count <= 0) return false;
    for (int32_t f = 0; f < model->solidFaceCount; f++) {
        const NetFace &face = model->faces[f];
        if (face.solidCornerCount != count) continue;
        // Tries each corner as the starting point. A stored face 4, 7, 9 equals a new 9, 4, 7 from
        // start 2, but 9, 7, 4 runs the other way round and does not count as a duplicate.
        for (int32_t start = 0; start < count; start++) {
            int32_t k = 0;
            while (k < count && face.solidCorner[(start + k) % count] == ids[k]) k++;
            if (k == count) return true;
        }
    }
    return false;
}

void InitSolidFaceRequest(SolidFaceRequest *request)
{
    if (!request) return;
    request->corners = nullptr;
    request->count = 0;
    request->cutEdgeA = -1;
    request->deferred = 0;
    request->withExtra = 0;
    request->group = -1;
    request->cutEdgeB = -1;
    request->rowKey = -1;
    request->hole = 0;
    request->layerHint = 0;
    request->colourTag = -1;
    request->centre = Vec3{0.0, 0.0, 0.0};
}

int32_t AddSolidFace(NetModel *model, const SolidFaceRequest *request)
{
    // A missing list or a count below 1 is refused without an error code; a count of 1 or 2
    // records one.
    if (!model || !request || !request->corners || request->count < 1) return 0;
    if (request->count < 3) {
        model->error = kNetErrTooFewCorners;
        return 0;
    }
    int32_t n = request->count > kFaceCornerLimit ? kFaceCornerLimit : request->count;
    const int32_t *ids = request->corners;
    if (!request->deferred && IsDuplicateSolidFace(model, ids, n)) {
        model->error = kNetErrDuplicateFace;
        return 0;
    }
    // The pairs include the last corner with the first. Equal ids on corners that are not adjacent
    // pass. All checks come before the first write, so a refused face leaves the table unchanged.
    for (int32_t k = 0; k < n; k++)
        if (ids[k] == ids[(k + 1) % n]) {
            model->error = kNetErrRepeatedCorner;
            return 0;
        }
    if (model->solidFaceCount >= kNetFaceLimit) {
        model->error = kNetErrSolidFaceFull;
        return 0;
    }
    int32_t f = model->solidFaceCount;
    // The record also holds net face f, so the net corners and net links are left alone here.
    NetFace &face = model->faces[f];
    face.solidCornerCount = n;
    for (int32_t k = 0; k < kFaceCornerLimit; k++) {
        face.solidCorner[k] = k < n ? ids[k] : -1;
        face.solidNeighbour[k] = face.solidMatch[k] = -1;
        face.edgeFlags[k] = 0;
        face.stripEdge[k] = 0;
    }
    face.piece = 0;
    face.group = request->group;
    face.rowKey = request->rowKey;
    face.centre = request->centre;
    face.solidHole = request->hole;
    face.layerHint = request->layerHint;
    face.solidColourTag = request->colourTag;
    face.extraVertex = -1;
    face.fourthCorner = -1;
    face.placed = 0;
    face.placedNetFace = -1;
    face.depth = -1;
    model->solidFaceCount++;
    // An edge outside 0..n-1, including the default -1, simply means no cut.
    if (request->cutEdgeA >= 0 && request->cutEdgeA < n) MarkCut(model, f, request->cutEdgeA);
    if (request->cutEdgeB >= 0 && request->cutEdgeB < n) MarkCut(model, f, request->cutEdgeB);
    // Both calls take the whole model, so running them for every face is costly for a large solid.
    // A deferred face keeps its neighbours at -1, and the caller has to run them once the batch is
    // complete.
    if (!request->deferred) {
        ComputeFaceGeometry(model);
        LinkSolidFaces(model);
    }
    if (request->withExtra) {
        // The extra id follows the full list given, not the ten corners kept, so corners must hold
        // count + 1 ids. With a count of 3, the ids 5, 8, 9, 12 store 12, while 5, 8, 9, 8 store
        // nothing because 8 is already a corner.
        int32_t extra = ids[request->count];
        bool corner = false;
        for (int32_t k = 0; k < n; k++) corner = corner || ids[k] == extra;
        if (!corner) face.extraVertex = extra;
    }
    return 1;
}

int32_t AddGeneratedFace(NetModel *model, const int32_t *ids, int32_t count, int32_t cutEdgeA,
                         uint8_t deferred, uint8_t withExtra, int16_t group, int32_t cutEdgeB,
                         int32_t rowKey)
{
    SolidFaceRequest r;
    // The defaults remain for what the parameters do not cover: no hole, layer hint 0, no colour
    // tag and a centre at the origin.
    InitSolidFaceRequest(&r);
    r.corners = ids;
    r.count = count;
    r.cutEdgeA = cutEdgeA;
    r.deferred = deferred;
    r.withExtra = withExtra;
    r.group = group;
    r.cutEdgeB = cutEdgeB;
    r.rowKey = rowKey;
    return AddSolidFace(model, &r);
}

int32_t AddNetFace(NetModel *model, const int32_t *ids, int32_t count, bool atIndex, int32_t index)
{
    if (!model) return -1;
    int32_t f = atIndex ? index : model->netFaceCount;
    if (!ValidFace(f)) {
        model->error = kNetErrNetFaceFull;
        return -1;
    }
    if (!ids || count < 3) {
        model->error = kNetErrTooFewCorners;
        return -1;
    }
    int32_t n = count > kFaceCornerLimit ? kFaceCornerLimit : count;
    // All ids are checked before the record is touched, so a refused face leaves an existing
    // record at that index intact.
    for (int32_t k = 0; k < n; k++)
        if (!ValidVertex(ids[k])) {
            model->error = kNetErrVertexRange;
            return -1;
        }
    NetFace &face = model->faces[f];
    face.netCornerCount = n;
    for (int32_t k = 0; k < kFaceCornerLimit; k++) {
        face.netCorner[k] = k < n ? ids[k] : -1;
        face.netNeighbour[k] = face.netMatch[k] = -1;
    }
    face.piece = 0;
    // Replacing a face below the count leaves the count alone; only a face placed exactly at the
    // end raises it.
    if (f == model->netFaceCount) model->netFaceCount++;
    for (int32_t k = 0; k < n; k++) {
        // The zeros stand in when the position cannot be read. The box uses the unfitted positions
        // of this moment, so moving a vertex later does not update it.
        double x = 0.0, y = 0.0;
        GetNetVertex2D(model, ids[k], &x, &y);
        if (k == 0) {
            face.xMin = face.xMax = x;
            face.yMin = face.yMax = y;
        } else {
            if (x < face.xMin) face.xMin = x;
            if (x > face.xMax) face.xMax = x;
            if (y < face.yMin) face.yMin = y;
            if (y > face.yMax) face.yMax = y;
        }
    }
    return f;
}

bool NetToSolidCorner(const NetModel *model, int32_t netFace, int32_t k, int32_t *solidFace,
                      int32_t *solidCorner)
{
    *solidFace = *solidCorner = -1;
    if (!model || !ValidFace(netFace)) return false;
    const NetFace &face = model->faces[netFace];
    int32_t n = face.netCornerCount;
    int32_t s = face.source;
    if (n <= 0 || s < 0 || s >= model->solidFaceCount || face.cornerOffset < 0) return false;
    // With 4 corners and an offset of 3, net corner 2 shows solid corner (2 + 3) mod 4 = 1. The
    // remainder of a negative k is negative in C++, hence the correction below.
    int32_t c = (k + face.cornerOffset) % n;
    if (c < 0) c += n;
    *solidFace = s;
    *solidCorner = c;
    return true;
}

bool SolidToNetCorner(const NetModel *model, int32_t solidFace, int32_t k, int32_t *netFace,
                      int32_t *netCorner)
{
    *netFace = *netCorner = -1;
    if (!model || solidFace < 0) return false;
    int32_t nf = model->netFaceCount < kNetFaceLimit ? model->netFaceCount : kNetFaceLimit;
    // Searches from the end, so when several net faces show the same solid face the latest one
    // wins.
    for (int32_t f = nf - 1; f >= 0; f--) {
        const NetFace &face = model->faces[f];
        if (face.source != solidFace || face.netCornerCount <= 0) continue;
        int32_t n = face.netCornerCount;
        // The inverse of NetToSolidCorner: for solid corner 1, offset 3 and 4 corners, (1 - 3) % 4
        // is -2, and adding 4 gives net corner 2. The second modulo brings a result of 4 back to
        // 0.
        int32_t c = ((k - face.cornerOffset) % n + n) % n;
        *netFace = f;
        *netCorner = c;
        return true;
    }
    return false;
}

void TriangleFaceCorner(const NetModel *model, int32_t triangle, int32_t k, int32_t *face,
                        int32_t *corner)
{
    *face = *corner = -1;
    if (!model || !ValidVertex(triangle) || k < 0 || k > 2) return;
    const NetTriangle &t = model->triangles[triangle];
    if (!ValidFace(t.face)) return;
    *face = t.face;
    const NetFace &f = model->faces[t.face];
    for (int32_t c = 0; c < f.netCornerCount && c < kFaceCornerLimit; c++)
        if (f.netCorner[c] == t.vertex[k]) *corner = c;
}

void SetFaceTag(NetModel *model, int32_t f, int32_t value)
{
    if (model && ValidFace(f)) model->faces[f].tag = value;
}

int32_t GetFaceTag(const NetModel *model, int32_t f)
{
    return model && ValidFace(f) ? model->faces[f].tag : -1;
}

void FillFaceTags(NetModel *model, int32_t value)
{
    if (!model) return;
    for (NetFace &f : model->faces) f.tag = value;
}

/* Free triangles and discs. */

int32_t AddFreeTriangle(NetModel *model, Complex p0, Complex p1, Complex p2, int32_t face,
                        int32_t layer)
{
    if (!model) return -1;
    int32_t v = model->netVertexCount;
    // Ids v to v + 2 must all fit: a count of 6007 still works and takes 6007 to 6009, while 6008
    // is refused.
    if (v < 0 || v + 3 > kNetVertexLimit) {
        model->error = kNetErrFreeVertices;
        return -1;
    }
    const Complex p[3] = {p0, p1, p2};
    // The corners are always new vertices, even when they coincide with existing ones, and go
    // straight into the fitted render table without passing through the net vertex table.
    for (int32_t k = 0; k < 3; k++) {
        NetVertex &r = model->vertices[v + k];
        r.x = (float)p[k].re;
        r.y = (float)p[k].im;
        r.X = r.Y = r.Z = 1.0f;
        model->used[v + k] = 1;
    }
    model->netVertexCount = v + 3;
    if (model->triangleCount >= kNetVertexLimit) {
        model->error = kNetErrTriangleFull;
        return -1;
    }
    int32_t i = model->triangleCount++;
    NetTriangle &t = model->triangles[i];
    for (int32_t k = 0; k < 3; k++) {
        t.vertex[k] = v + k;
        t.tabEdge[k] = 0;
    }
    t.face = (int16_t)face;
    t.layer = (int16_t)layer;
    t.piece = 0;
    t.kind = kTriangleFree;
    t.colourTag = -1;
    t.quad = 0;
    t.hole = 0;
    t.exportMark = 0;
    return i;
}

static Vec3 FrameTransformPoint(const AxisFrame *frame, Vec3 p)
{
    if (!frame) return p;
    // The turn comes before the matrix because origin and axis are given in the frame's
    // untransformed space; swapping the two would in general give another point.
    Vec3 q = RotatePointAboutAxis(frame->origin, frame->axis, frame->value, p);
    return Mat4TransformPoint(&frame->matrix, q);
}

int32_t AddNetDisc(NetModel *model, Vec3 centre, double radius, int32_t slot,
                   const AxisFrame *frame, int32_t pieceKey, Vec3 rim0, Vec3 rim1, Vec3 rim2)
{
    if (!model) return -1;
    if (model->discCount >= kNetDiscLimit) {
        model->error = kNetErrDiscFull;
        return -1;
    }
    Vec3 c = FrameTransformPoint(frame, centre);
    // The centre goes through add-or-find, so it may share an id with an existing solid vertex
    // within 2e-5. On failure the disc table is still untouched.
    int32_t v = AddSolidVertexXYZ(model, c.x, c.y, c.z, 2e-5);
    if (v < 0) return -1;
    int32_t d = model->discCount;
    NetDisc &disc = model->discs[d];
    disc.used = 1;
    disc.centreVertex = v;
    disc.centrePosition = c;
    // The radius is measured between two transformed points, so a shift cancels out and a scale is
    // taken up: 0.5 under a uniform scale of 2 becomes 1. Only the x direction is measured, so a
    // matrix that scales unevenly would not be represented.
    disc.radius = Vec3Distance(FrameTransformPoint(frame, Vec3{0.0, 0.0, 0.0}),
                               FrameTransformPoint(frame, Vec3{radius, 0.0, 0.0}));
    disc.slot = slot;
    disc.pieceKey = pieceKey;
    // A slot outside the table is still kept in the disc but gets no index entry; a slot used
    // again points to the newest disc.
    if (slot >= 0 && slot < kNetDiscSlots) model->discIndex[slot] = d;
    const Vec3 rim[3] = {rim0, rim1, rim2};
    for (int32_t k = 0; k < 3; k++) {
        Vec3 r = FrameTransformPoint(frame, rim[k]);
        // A rim point that cannot be stored leaves -1 here and the error set, while the disc is
        // still added, so readers must check these ids.
        disc.rimVertex[k] = AddSolidVertexXYZ(model, r.x, r.y, r.z, 2e-5);
    }
    model->discCount++;
    return d;
}
