/* Solid set-up: BuildSolid points a NetModel at a stored solid's static
   tables with that solid's options, or runs a generated solid's generator
   and unfolds it. Host's thread only. */
#include "polyhedra/solid_setup.h"

#include "polyhedra/net_model.h"
#include "polyhedra/net_steps.h"
#include "polyhedra/solid_catalogue.h"
#include "polyhedra/solid_generators.h"
#include "polyhedra/solid_tables.h"
#include "polyhedra/sphericon.h"

namespace {
// Fills a NetModel for one solid id along one of two routes. A stored id gets pointers into
// read-only tables, a row of option bits and a copy of each face's corner ids, and its net is
// ready at once. A generated id gets starting flags, a generator run, completed group tables and
// then one or two unfolding passes. Both routes reset the model's flags first, so options have to
// be set after that reset and before the step that uses them.
enum : uint32_t {
    kNegate = 1u << 0,
    kMirror = 1u << 1,
    kFlip = 1u << 2,
    kConformal = 1u << 3,
    kNoMarks = 1u << 4,
    kTabShape1 = 1u << 5,
    kTabPhase = 1u << 6,
    kCrossBase = 1u << 7, /* tile base face 4 */
    kUvMap = 1u << 8,     /* render vertices carry map (u, v): mapping mode 2 */
    kFitLock = 1u << 9,
    kHalfPower = 1u << 10, /* final complex power 0.5 */
};

/* The options of each stored solid; the tables say whether it has a map. */
struct StoredOptions {
    int32_t solidId;
    uint32_t flags;
    float fixed[4]; /* x min, x max, y min, y max with kFitLock */
    // -1 in every row but that of solid 72, which carries 9.
    int32_t secondaryMode;
};

// Conformal nets drop the corner marks through this pair; rows 67 to 69 use kConformal alone and
// so keep cornerMarkMode 0.
constexpr uint32_t kFlatConformal = kConformal | kNoMarks;
constexpr uint32_t kMirrored = kFlatConformal | kMirror;

// clang-format off
const StoredOptions kStored[] = {
    {0, kFlip, {}, -1}, {1, kNegate, {}, -1}, {2, kNegate, {}, -1}, {3, kFlip, {}, -1},
    {4, kFlip, {}, -1}, {5, kFlip, {}, -1}, {6, kFlip, {}, -1}, {7, kNegate, {}, -1},
    {8, kFlip, {}, -1}, {9, kFlip, {}, -1}, {10, kMirror, {}, -1},
    {11, kMirror | kUvMap, {}, -1}, {12, kNegate, {}, -1}, {13, kNegate | kTabShape1, {}, -1},
    {15, 0, {}, -1}, {16, kNegate, {}, -1}, {17, 0, {}, -1}, {18, kNegate | kCrossBase, {}, -1},
    {19, kNegate, {}, -1}, {20, kNegate, {}, -1}, {21, kNegate | kTabPhase, {}, -1},
    {23, kFlip, {}, -1}, {24, kNegate, {}, -1}, {28, 0, {}, -1}, {29, kNoMarks, {}, -1},
    {30, kFlatConformal, {}, -1}, {31, kFlatConformal, {}, -1}, {32, kFlatConformal, {}, -1},
    {33, kFlatConformal, {}, -1}, {34, kFlatConformal, {}, -1}, {35, kFlatConformal, {}, -1},
    {36, kFlatConformal, {}, -1}, {65, kFlatConformal, {}, -1}, {37, kFlatConformal, {}, -1},
    {38, kMirrored, {}, -1}, {39, kMirrored, {}, -1}, {40, kFlatConformal, {}, -1},
    {41, kFlatConformal, {}, -1}, {42, kFlatConformal, {}, -1},
    {70, kFlatConformal | kFitLock, {-1.7320508f, 1.7320508f, -3.0f, 1.0f}, -1},
    {43, kMirrored, {}, -1}, {61, kMirrored, {}, -1}, {46, kMirrored, {}, -1},
    {66, kMirrored, {}, -1}, {47, kMirrored | kHalfPower, {}, -1},
    {51, kMirrored | kHalfPower, {}, -1},
    {52, kMirrored | kFitLock, {-0.59438783f, 0.59438783f, -0.68410504f, 0.50287944f}, -1},
    {53, kMirrored | kFitLock, {-1.688241f, 0.68891758f, -0.59743196f, 0.59743196f}, -1},
    {54, kMirrored | kFitLock, {-1.4648072f, 1.4648072f, -1.6879531f, 1.0067031f}, -1},
    {55, kMirrored | kFitLock, {-1.7175424f, 3.1553228f, -0.66546834f, 1.7120146f}, -1},
    {56, kMirrored | kFitLock, {-1.9511449f, 3.6776826f, -0.79205936f, 1.9436721f}, -1},
    {57, kMirrored | kHalfPower, {}, -1}, {58, kMirrored, {}, -1},
    {59, kFlatConformal, {}, -1}, {60, kMirrored, {}, -1}, {64, kMirrored, {}, -1},
    {62, kMirrored, {}, -1}, {63, kMirrored, {}, -1}, {67, kConformal, {}, -1},
    {68, kConformal, {}, -1}, {69, kConformal | kNegate, {}, -1},
    {71, kFlatConformal, {}, -1}, {72, kFlatConformal | kFlip, {}, 9},
    {75, kNegate | kCrossBase, {}, -1}, {83, kNegate, {}, -1},
};
// clang-format on

const StoredOptions *FindStoredOptions(int32_t id)
{
    // A linear search for the first match, so rows need not be sorted: 65 stands between 36 and
    // 37.
    for (const StoredOptions &o : kStored)
        if (o.solidId == id) return &o;
    // Null is a valid result: SetUpStoredSolid then works with no flags and a secondary mode of
    // -1.
    return nullptr;
}

// The tables must not be null, while the options may be. The model only borrows the table arrays,
// whereas the face corners are copied into its own records.
void SetUpStoredSolid(NetModel *m, const StaticSolidTables *t, const StoredOptions *o)
{
    // Has to come first. fitLock and finalPower are written below only when their bit is set, so
    // for other solids they keep what this call leaves.
    ResetSolidFlags(m);
    m->netXY = t->netXY;
    m->solidXYZ = t->solidXYZ;
    m->netFaceList = t->netFaces;
    m->solidFaceList = t->solidFaces;
    m->netToSolid = t->netToSolid;
    m->faceLayer = t->faceLayer;
    m->netXYCapacity = t->netVertexCount;
    m->solidXYZCapacity = t->solidPointCount;
    // Takes the number of stored points, not the table's solidVertexCount, which is the largest id
    // the solid faces use and is 0 without a face list.
    m->solidVertexCount = t->solidPointCount;
    uint32_t f = o ? o->flags : 0;
    m->negate = (f & kNegate) ? 1 : 0;
    m->mirror = (f & kMirror) ? 1 : 0;
    m->flipHandedness = (f & kFlip) ? 1 : 0;
    m->conformal = (f & kConformal) ? 1 : 0;
    m->cornerMarkMode = (f & kNoMarks) ? 1 : 0;
    m->glueTabShape = (f & kTabShape1) ? 1 : 0;
    m->tabPhase = (f & kTabPhase) ? 1 : 0;
    m->tileBaseFace = (f & kCrossBase) ? 4 : -1;
    m->mappingMode = (f & kUvMap) ? 2 : 1;
    // A set bit implies that o is not null, since f is 0 without options.
    if (f & kFitLock) {
        m->fitLock = 1;
        m->fixedXMin = o->fixed[0];
        m->fixedXMax = o->fixed[1];
        m->fixedYMin = o->fixed[2];
        m->fixedYMax = o->fixed[3];
    }
    if (f & kHalfPower) {
        m->finalPower = 1;
        m->powerExponent = 0.5;
    }
    m->secondaryMode = o ? o->secondaryMode : -1;
    // A table with more faces than the limit loses its trailing ones, which keeps the loop below
    // within kNetFaceLimit.
    int32_t faces = t->faceCount > kNetFaceLimit ? kNetFaceLimit : t->faceCount;
    m->solidFaceCount = faces;
    // Declared outside the loop because one value is shared by all the face reads and then handed
    // to MarkNetVerticesUsed.
    int32_t largest = 0;
    for (int32_t face = 0; face < faces; face++) {
        NetFace &r = m->faces[face];
        int32_t ids[kFaceCornerLimit];
        r.netCornerCount = ReadStaticFaceIds(m, face, ids, &largest);
        // Copies every slot, not just the counted corners, so the reader must also fill the slots
        // past the count.
        for (int32_t k = 0; k < kFaceCornerLimit; k++) r.netCorner[k] = ids[k];
        r.solidCornerCount = ReadFaceListIds(m->solidFaceList, face, ids);
        for (int32_t k = 0; k < kFaceCornerLimit; k++) r.solidCorner[k] = ids[k];
    }
    m->netFaceCount = faces;
    MarkNetVerticesUsed(m, largest);
    m->solidReady = 1;
    m->netReady = 1;
    // The arrays belong to the static tables, not to this model.
    m->tablesAllocated = 0;
}

// Both ends are included: In(id, 84, 87) accepts 84 and 87.
bool In(int32_t v, int32_t lo, int32_t hi)
{
    return v >= lo && v <= hi;
}

/* Runs the generator of a generated solid (the options that come before
   and after it included). */
void RunGenerator(NetModel *m, int32_t id, BufferProcs *a, int32_t full)
{
    if (id == 79) {
        BuildPolarCap(m, a, full);
    } else if (id == 25 || id == 48) {
        BuildBandSphere(m, a, 2, full);
    } else if (id == 26 || id == 49) {
        BuildBandSphere(m, a, 3, full);
    } else if (id == 27 || id == 50) {
        BuildBandSphere(m, a, 4, full);
    } else if (id == 73) {
        BuildZigzagSphere(m, a, 3, full);
    } else if (id == 74 || id == 154) {
        BuildZigzagSphere(m, a, 5, full);
    } else if (id == 76) {
        BuildGlobe12(m, a);
    } else if (id == 77 || id == 78) {
        BuildSixtyQuadSolid(m, a, id == 77 ? 8 : 9);
    } else if (id == 80) {
        BuildCurvedTetra(m, a, full);
    } else if (id == 81) {
        BuildRoundedTetra(m, a, full);
        // Set after the generator, so it replaces any mode chosen there.
        m->pieceRotationMode = 0;
    } else if (In(id, 84, 87)) {
        // The frequency comes from the id's place in its range: here 84 gives 2 and 87 gives 5.
        // The ranges for bases 18 and 9 start at 1 instead, and all five end at 5.
        BuildGeodesic(m, a, id - 82, 16);
    } else if (In(id, 88, 92)) {
        BuildGeodesic(m, a, id - 87, 18);
    } else if (In(id, 93, 96)) {
        BuildGeodesic(m, a, id - 91, 19);
    } else if (In(id, 97, 101)) {
        BuildGeodesic(m, a, id - 96, 9);
    } else if (In(id, 102, 105)) {
        BuildGeodesic(m, a, id - 100, 17);
    } else if (IsSphericonSolid(id)) {
        SphericonShape s = SphericonParameters(id);
        BuildSphericon(m, a, full, s.n, s.k, s.plus, s.halfStep);
    } else if (In(id, 155, 164) || IsCellVariantSolid(id)) {
        BuildCellSolid(m, a, id, full);
    } else if (In(id, 165, 190)) {
        // These options are in place before the builder runs. The rotation mode of 0 is just a
        // starting value, as the builder sets its own.
        if (IsCurvedDisplaySolid(id)) m->curvedDisplay = 1;
        m->keyByLayer = 1;
        m->negateKey = 1;
        m->pieceRotationMode = 0;
        BuildCurvedSolid(m, a, id);
    } else if (IsCurveVariantSolid(id)) {
        BuildFaceStripSolid(m, a, id);
        // These settings follow the generator but still precede the unfolding in
        // SetUpGeneratedSolid.
        m->linkPieces = 1;
        m->anchorPieceLimit = 96;
        m->depthFirst = 1;
        m->pieceRotationMode = id == 221 || id == 215 ? 6 : 5;
        // Moves the finished solid 0.4 along x for 211, 214, 215, 219 and 221 to 229; others, such
        // as 230, stay where they were built.
        if (id == 211 || id == 214 || id == 219 || In(id, 221, 229) || id == 215)
            TranslateSolidVertices(m, Vec3{0.4, 0.0, 0.0});
    }
}

/* The flags every generated solid starts from, before its generator runs. */
void ResetGeneratedSolid(NetModel *m)
{
    ResetSolidFlags(m);
    m->mappingMode = 1;
    // Clears the map a stored solid may have left in the same model.
    m->netToSolid = nullptr;
    m->glueTabShape = 0;
    m->solidFaceCount = 0;
    m->negate = 1;
    m->mirror = 0;
    m->generated = 1;
    m->solidReady = 0;
    m->netReady = 0;
}

/* Panel solids are fitted in a square frame and keep every face. */
void MarkPanelSolid(NetModel *m, int32_t id)
{
    if (!IsPanelSolid(id)) return;
    m->squareFrame = 1;
    m->cullFaces = 0;
}

void SetUpGeneratedSolid(NetModel *m, int32_t id, BufferProcs *a, int32_t full)
{
    ResetGeneratedSolid(m);
    // The test binds as (first range or second range) ? 0 : 1, so 76 to 78 and 84 to 105 get 0 and
    // the rest get 1.
    m->noOverlapTest = In(id, 76, 78) || In(id, 84, 105) ? 0 : 1;
    if (id == 73 || id == 74 || id == 79 || id == 154) {
        m->uvCorners = 1;
        m->keyByPiece = 1;
        m->pieceRotationMode = 1;
        // Undoes the 1 that ResetGeneratedSolid has just set.
        if (id == 79) m->negate = 0;
    }
    MarkPanelSolid(m, id);
    RunGenerator(m, id, a, full);
    m->solidReady = 1;
    // Needs the generated faces and must finish before the first unfolding.
    CompleteGroupTables(m);
    UnfoldSolid(m);
    // Linked pieces take two passes: the anchor edges are chosen after a first unfolding, then
    // netReady is cleared and the solid is unfolded again with them.
    if (HasLinkedPieces(m)) {
        ChooseAnchorEdges(m);
        m->netReady = 0;
        UnfoldSolid(m);
    }
    // Counts up to the last used slot, gaps included: a last used index of 40 gives 41. With no
    // used vertex the count is 0.
    m->netVertexCount = FirstUsedNetVertex(m) < 0 ? 0 : LastUsedNetVertex(m) + 1;
}
} // namespace

int32_t BuildSolid(NetModel *model, int32_t solidId, int32_t reserved, BufferProcs *allocator,
                   int32_t fullDetail)
{
    (void)reserved;
    if (!model) return 0;
    model->solidId = solidId;
    // Static tables take precedence: an id that has them never reaches the generators.
    const StaticSolidTables *tables = FindStaticSolidTables(solidId);
    if (tables) {
        SetUpStoredSolid(model, tables, FindStoredOptions(solidId));
        // Follows the set-up because the flag reset inside it would come after the panel settings
        // otherwise.
        MarkPanelSolid(model, solidId);
    } else if (solidId == 22) {
        // Declared only: no generator serves it, so its net stays empty.
        ResetGeneratedSolid(model);
    } else if (IsGeneratedSolid(solidId)) {
        SetUpGeneratedSolid(model, solidId, allocator, fullDetail);
    } else {
        ResetSolidFlags(model);
        model->solidFaceCount = 0;
    }
    // Only spareCount is capped at kNetVertexLimit; the returned count is the model's own.
    model->spareCount =
        model->netVertexCount < kNetVertexLimit ? model->netVertexCount : kNetVertexLimit;
    return model->netVertexCount;
}
