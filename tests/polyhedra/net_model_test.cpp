// The NetModel store: limits and their error codes, add-or-find, the face
// and corner bookkeeping, and the failures that must not write out of
// bounds (refused corners, missing tables, indices out of range).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "base/allocation.h"
#include "polyhedra/net_model.h"

namespace {

// Holds one model ready for use, with tables allocated up to the full vertex and face limits. The
// model lives on the heap through unique_ptr. The destructor body runs before its members are
// destroyed, so FreeNetModelTables still has a live model to work on.
struct Model {
    std::unique_ptr<NetModel> m{new NetModel};
    Model()
    {
        // Plain fields of a newly created model may hold no defined value, so InitNetModel has to
        // set them before BeginNetModel works on the model.
        InitNetModel(m.get());
        BeginNetModel(m.get(), nullptr, kNetVertexLimit, kNetFaceLimit);
    }
    ~Model() { FreeNetModelTables(m.get()); }
    NetModel *operator->() { return m.get(); }
    NetModel *get() { return m.get(); }
};

// Adds a solid triangle and returns 1 when it was stored, 0 when it was refused. With deferred
// left at 1 the duplicate test is skipped, which lets a test fill the face table by adding the
// same three ids over and over.
int32_t Tri(NetModel *m, int32_t a, int32_t b, int32_t c, uint8_t deferred = 1)
{
    int32_t ids[3] = {a, b, c};
    return AddGeneratedFace(m, ids, 3, -1, deferred, 0, -1, -1, -1);
}

TEST(NetModelStore, InitInvalidatesTheKeyAndFillsTheCornerSuccessors)
{
    std::unique_ptr<NetModel> m(new NetModel);
    // The garbage fill makes the checks below meaningful: a count of 0 or a false flag must have
    // been written by InitNetModel and cannot be left over from zeroed memory.
    std::memset(m.get(), 0x5a, sizeof *m);
    InitNetModel(m.get());
    EXPECT_EQ(m->key.mode, kNetKeyInvalid);
    EXPECT_EQ(m->exportFace, -1);
    EXPECT_EQ(m->exportFaceCopy, -1);
    EXPECT_EQ(m->netVertexCount, 0);
    EXPECT_FALSE(m->tablesAllocated);
    // Row n holds j mod n, up to the ten corners of the largest faces; row 0
    // (no corners) holds zeros instead of dividing by zero.
    for (int32_t n = 1; n <= kFaceCornerLimit; n++)
        for (int32_t j = 0; j < kNextCornerColumns; j++) EXPECT_EQ(m->nextCorner[n][j], j % n);
    for (int32_t j = 0; j < kNextCornerColumns; j++) EXPECT_EQ(m->nextCorner[0][j], 0);
    // The successor of a corner is read at column corner + 1 without a wrap test. For the last
    // corner of a ten-corner face that is column 10, and 10 mod 10 gives 0, so the rows need more
    // columns than a face has corners.
    EXPECT_EQ(m->nextCorner[10][9 + 1], 0);
}

TEST(NetModelStore, FreeingTheTablesInvalidatesTheKey)
{
    // A generated net reads its dynamic tables, so once they are freed (at the
    // end of every render) the net must be rebuilt.
    Model m;
    ASSERT_TRUE(m->tablesAllocated);
    // The key gets a value other than kNetKeyInvalid first, so the check after the free shows that
    // the free itself changed it.
    m->key.mode = 46;
    FreeNetModelTables(m.get());
    EXPECT_EQ(m->key.mode, kNetKeyInvalid);
    EXPECT_FALSE(m->tablesAllocated || m->solidReady || m->netReady);
    EXPECT_EQ(m->solidXYZ, nullptr);
    // A stored solid's static tables stay: freeing changes nothing.
    m->key.mode = 47;
    // tablesAllocated is already false here, and the fixture's destructor will call the function
    // once more, so repeated calls have to work.
    FreeNetModelTables(m.get());
    EXPECT_EQ(m->key.mode, 47);
}

TEST(NetModelStore, SolidVerticesAddOrFindAndFillUp)
{
    Model m;
    bool added = false;
    EXPECT_EQ(AddSolidVertex(m.get(), Vec3{0, 0, 0}, 0.002, &added), 0);
    EXPECT_TRUE(added);
    EXPECT_EQ(AddSolidVertex(m.get(), Vec3{1, 0, 0}, 0.002, &added), 1);
    // Within the tolerance of both: the lowest index, not added.
    EXPECT_EQ(AddSolidVertex(m.get(), Vec3{0.0015, 0, 0}, 0.002, &added), 0);
    // The call before last left the flag true, so this also shows that a find writes false and
    // does not just leave the flag alone.
    EXPECT_FALSE(added);
    // The point is 0.001 away from vertex 1, so the default tolerance has to cover that distance
    // for index 1 to come back.
    EXPECT_EQ(AddSolidVertexDefault(m.get(), Vec3{1.001, 0, 0}), 1);
    // Two vertices exist by now, so the loop starts at 2. The new points lie one unit apart on the
    // line y = 5, away from the first two, and with a tolerance of 1e-9 none merge, so the
    // returned index equals i.
    for (int32_t i = m->solidVertexCount; i < kNetVertexLimit; i++)
        ASSERT_EQ(AddSolidVertexXYZ(m.get(), i, 5.0, 0.0, 1e-9), i);
    EXPECT_EQ(m->error, kNetOk);
    EXPECT_EQ(AddSolidVertexXYZ(m.get(), -7.0, 0.0, 0.0, 1e-9), -1);
    EXPECT_EQ(m->error, kNetErrSolidVertexFull);
    EXPECT_EQ(m->solidVertexCount, kNetVertexLimit);
    // An existing vertex is still found in a full table.
    EXPECT_EQ(AddSolidVertexXYZ(m.get(), 1.0, 0.0, 0.0, 0.002), 1);
}

TEST(NetModelStore, SolidFacesRefuseRepeatsDuplicatesAndTooFewCorners)
{
    Model m;
    // The points (i, i * i, 1) are all distinct, so they get the indices 0 to 3 and the cases can
    // use those numbers directly as corner ids.
    for (int32_t i = 0; i < 4; i++) AddSolidVertexXYZ(m.get(), i, i * i, 1.0, 1e-9);
    // The cases share one model and their order matters: the second is a duplicate only because
    // the first has stored its face. The repeated-corner case shows that deferring skips the
    // duplicate test but not the corner checks.
    struct Case {
        std::vector<int32_t> ids;
        uint8_t deferred;
        int32_t added;
        int32_t error;
    } cases[] = {
        {{0, 1, 2}, 0, 1, kNetOk},
        {{1, 2, 0}, 0, 0, kNetErrDuplicateFace},     // the same face, turned
        {{1, 2, 0}, 1, 1, kNetOk},                   // deferred: no duplicate test
        {{2, 1, 0}, 0, 1, kNetOk},                   // reversed: another face
        {{0, 1, 2, 0}, 1, 0, kNetErrRepeatedCorner}, // first equals last
        {{0, 1}, 1, 0, kNetErrTooFewCorners},
        {{3}, 1, 0, kNetErrTooFewCorners},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so that an error left by an earlier refusal is not taken for the
        // result of this one.
        m->error = kNetOk;
        int32_t before = m->solidFaceCount;
        EXPECT_EQ(AddGeneratedFace(m.get(), c.ids.data(), (int32_t)c.ids.size(), -1, c.deferred, 0,
                                   -1, -1, -1),
                  c.added)
            << c.ids.size();
        EXPECT_EQ(m->error, c.error) << c.ids.size();
        EXPECT_EQ(m->solidFaceCount, before + c.added);
    }
}

TEST(NetModelStore, FacesBeyondTenCornersKeepTheirFirstTenAndTablesFillUp)
{
    Model m;
    int32_t ids[12];
    for (int32_t k = 0; k < 12; k++) ids[k] = AddSolidVertexXYZ(m.get(), k, k * k, 0.0, 1e-9);
    ASSERT_EQ(AddGeneratedFace(m.get(), ids, 12, -1, 1, 0, -1, -1, -1), 1);
    EXPECT_EQ(m->faces[0].solidCornerCount, 10);
    EXPECT_EQ(m->faces[0].solidCorner[9], ids[9]);
    while (m->solidFaceCount < kNetFaceLimit) ASSERT_EQ(Tri(m.get(), 0, 1, 2), 1);
    EXPECT_EQ(Tri(m.get(), 0, 1, 2), 0);
    EXPECT_EQ(m->error, kNetErrSolidFaceFull);

    // The solid face table is full at this point, yet net faces still number from 0: the two kinds
    // are counted separately although both are kept in m->faces.
    int32_t net[3] = {0, 1, 2};
    for (int32_t f = 0; f < kNetFaceLimit; f++) ASSERT_EQ(AddNetFace(m.get(), net, 3, false, 0), f);
    EXPECT_EQ(AddNetFace(m.get(), net, 3, false, 0), -1);
    EXPECT_EQ(m->error, kNetErrNetFaceFull);
}

TEST(NetModelStore, NetFacesRefuseBadIndicesIdsAndCornerCounts)
{
    Model m;
    int32_t ids[3] = {0, 1, 2};
    // One id out of range between two valid ones is enough to have the whole face refused.
    int32_t bad[3] = {0, 6010, 2};
    struct Case {
        const int32_t *ids;
        int32_t count;
        bool atIndex;
        int32_t index;
        int32_t result;
        int32_t error;
    } cases[] = {
        {ids, 3, true, 3010, -1, kNetErrNetFaceFull},
        {ids, 3, true, -1, -1, kNetErrNetFaceFull},
        {ids, 2, false, 0, -1, kNetErrTooFewCorners},
        {ids, 1, false, 0, -1, kNetErrTooFewCorners},
        {bad, 3, false, 0, -1, kNetErrVertexRange},
        {ids, 3, true, 7, 7, kNetOk},
        {ids, 3, false, 0, 0, kNetOk},
    };
    // The last two cases build on each other. Writing at index 7 leaves netFaceCount at 0, so the
    // append that follows gets face 0 and raises the count to 1.
    for (const Case &c : cases) {
        m->error = kNetOk;
        EXPECT_EQ(AddNetFace(m.get(), c.ids, c.count, c.atIndex, c.index), c.result) << c.index;
        EXPECT_EQ(m->error, c.error) << c.index;
    }
    // A named index other than the next leaves the count; the next one grows it.
    EXPECT_EQ(m->netFaceCount, 1);
}

TEST(NetModelStore, FailedAllocationLeavesNoTablesAndRefusesWrites)
{
    // Uses a bare model because the fixture's constructor would call BeginNetModel before the
    // failing allocator is in place.
    std::unique_ptr<NetModel> m(new NetModel);
    InitNetModel(m.get());
    // A static needs no capture in the lambda, and a lambda without captures converts to a plain
    // function pointer. It is set to 0 separately because a static keeps its value if the test is
    // repeated in the same process.
    static int calls;
    calls = 0;
    auto failThird = [](int64_t size, int32_t *slot, BufferProcs *procs) -> void * {
        // The first two blocks are really allocated and the third fails, so BeginNetModel has to
        // back out of a half-finished set. The null pointers checked below show that no partial
        // table stays in the model.
        return ++calls == 3 ? nullptr : AllocWorkBlock(size, slot, procs);
    };
    gNetTableAlloc = failThird;
    BeginNetModel(m.get(), nullptr, kNetVertexLimit, kNetFaceLimit);
    // The hook is global, so it is restored before the first check; otherwise later allocations
    // would still go through failThird.
    gNetTableAlloc = AllocWorkBlock;
    EXPECT_EQ(m->error, kNetErrNoTables);
    EXPECT_FALSE(m->tablesAllocated);
    EXPECT_EQ(m->dynNetXY, nullptr);
    EXPECT_EQ(m->dynSolidXYZ, nullptr);
    EXPECT_EQ(m->netXY, nullptr);
    EXPECT_EQ(AddSolidVertexXYZ(m.get(), 1, 2, 3, 0.01), -1);
    EXPECT_EQ(m->solidVertexCount, 0);
    NetVertexRecord r{1.0, 2.0, -1, 1, 0, 0};
    EXPECT_EQ(AddNetVertex(m.get(), &r), -1);
    EXPECT_EQ(m->error, kNetErrNoTables);
    TranslateSolidVertices(m.get(), Vec3{1, 1, 1}); // nothing to move, nothing written
}

TEST(NetModelStore, VertexQueriesOutsideTheTablesAnswerNone)
{
    Model m;
    double x = 5, y = 5;
    m->error = kNetOk;
    EXPECT_FALSE(GetNetVertex2D(m.get(), 6010, &x, &y));
    EXPECT_EQ(m->error, kNetErrVertexRange);
    EXPECT_FALSE(GetNetVertex2D(m.get(), -1, &x, &y));
    // A bad index gives a zero position, which alone looks like a vertex at the origin. In the
    // record, used at 0 and the ids at -1 tell the two apart.
    for (int32_t i : {-1, 6010, 100000}) {
        Complex c = GetNetVertexComplex(m.get(), i);
        EXPECT_EQ(c.re, 0.0);
        EXPECT_EQ(c.im, 0.0);
        NetVertexRecord r = GetNetVertexRecord(m.get(), i);
        EXPECT_EQ(r.id, -1);
        EXPECT_EQ(r.solidHint, -1);
        EXPECT_EQ(r.pieceKey, -1);
        EXPECT_EQ(r.used, 0);
    }
    Vec3 v = GetSolidVertex(m.get(), 6010);
    EXPECT_EQ(v.x, 0.0);
    EXPECT_EQ(GetFaceTag(m.get(), 3010), -1);
    SetFaceTag(m.get(), -1, 7);
    SetFaceTag(m.get(), 3010, 7);
    // The fill comes before the single write, so face 5 must read 9 while its neighbour 6 keeps
    // the 2. The two writes before it have indices out of range and must be dropped.
    FillFaceTags(m.get(), 2);
    SetFaceTag(m.get(), 5, 9);
    EXPECT_EQ(GetFaceTag(m.get(), 5), 9);
    EXPECT_EQ(GetFaceTag(m.get(), 6), 2);
}

TEST(NetModelStore, NetVertexSlotsAndPieces)
{
    Model m;
    NetVertexRecord r{0.5, 0.5, 3, 1, 0, 0};
    int32_t a = AddNetVertex(m.get(), &r);
    EXPECT_EQ(a, 0);
    r.x += 0.001; // within 0.002, same piece: found
    EXPECT_EQ(AddNetVertex(m.get(), &r), a);
    r.pieceKey = 2; // another piece: a vertex of its own
    int32_t b = AddNetVertex(m.get(), &r);
    EXPECT_NE(b, a);
    // Vertex a lies at (0.5, 0.5) and b at (0.501, 0.5), both within 0.01 of the point asked for.
    // The piece key decides, so b is found although a is nearer.
    EXPECT_EQ(FindNetVertexInPiece(m.get(), 0.5, 0.5, 2, 0.01), b);
    MarkNetVerticesUsed(m.get(), kNetVertexLimit);
    EXPECT_EQ(FindFreeNetVertexSlot(m.get()), -1);
    EXPECT_EQ(m->error, kNetErrNoFreeNetVertex);
    // Marking 3 after marking all must also clear the flags from 3 upwards: the last used vertex
    // becomes 2 and slot 3 is free again.
    MarkNetVerticesUsed(m.get(), 3);
    EXPECT_EQ(FirstUsedNetVertex(m.get()), 0);
    EXPECT_EQ(LastUsedNetVertex(m.get()), 2);
    EXPECT_EQ(FindFreeNetVertexSlot(m.get()), 3);
}

TEST(NetModelStore, CornersOfAFaceWithoutASourceAreNone)
{
    Model m;
    // The outputs start at 0, a valid index, so the -1 values checked below must have been written
    // by the failed lookups.
    int32_t sf = 0, sc = 0, nf = 0, nc = 0;
    EXPECT_FALSE(NetToSolidCorner(m.get(), 0, 0, &sf, &sc));
    EXPECT_EQ(sf, -1);
    EXPECT_EQ(sc, -1);
    EXPECT_FALSE(NetToSolidCorner(m.get(), 3010, 0, &sf, &sc));
    EXPECT_FALSE(SolidToNetCorner(m.get(), 0, 0, &nf, &nc));
    EXPECT_EQ(nf, -1);
    // A net face showing solid face 0 from its corner 2: corner k shows (k + 2) mod 3.
    for (int32_t i = 0; i < 3; i++) AddSolidVertexXYZ(m.get(), i, 1.0 - i, 0.0, 1e-9);
    Tri(m.get(), 0, 1, 2);
    int32_t ids[3] = {0, 1, 2};
    AddNetFace(m.get(), ids, 3, false, 0);
    // Source and offset are set by hand, without running the face matching. Net corner 2 then
    // shows solid corner (2 + 2) mod 3 = 1, and the way back from solid corner 1 is (1 - 2 + 3)
    // mod 3 = 2.
    m->faces[0].source = 0;
    m->faces[0].cornerOffset = 2;
    ASSERT_TRUE(NetToSolidCorner(m.get(), 0, 2, &sf, &sc));
    EXPECT_EQ(sc, 1);
    ASSERT_TRUE(SolidToNetCorner(m.get(), 0, 1, &nf, &nc));
    EXPECT_EQ(nf, 0);
    EXPECT_EQ(nc, 2);
}

TEST(NetModelStore, FreeTrianglesAndDiscsStopAtTheirLimits)
{
    Model m;
    // A free triangle brings three vertices of its own, and this leaves room for two. Setting the
    // count directly saves filling the table.
    m->netVertexCount = kNetVertexLimit - 2;
    EXPECT_EQ(AddFreeTriangle(m.get(), {0, 0}, {1, 0}, {0, 1}, 3, 4), -1);
    EXPECT_EQ(m->error, kNetErrFreeVertices);
    m->netVertexCount = 0;
    int32_t t = AddFreeTriangle(m.get(), {0, 0}, {1, 0}, {0, 1}, 3, 4);
    ASSERT_EQ(t, 0);
    EXPECT_EQ(m->triangles[t].kind, kTriangleFree);
    EXPECT_EQ(m->triangles[t].face, 3);
    EXPECT_EQ(m->triangles[t].layer, 4);
    EXPECT_EQ(m->vertices[2].X, 1.0f);
    EXPECT_TRUE(m->used[1]);
    for (int32_t d = 0; d < kNetDiscLimit; d++)
        ASSERT_EQ(AddNetDisc(m.get(), Vec3{(double)d, 0, 0}, 0.5, d, nullptr, 1, Vec3{0, 1, 0},
                             Vec3{1, 1, 0}, Vec3{1, 0, 1}),
                  d);
    EXPECT_EQ(m->discCount, kNetDiscLimit);
    // Disc d was added with the number d and landed in slot d, so looking up 42 has to give 42.
    EXPECT_EQ(m->discIndex[42], 42);
    EXPECT_DOUBLE_EQ(m->discs[5].radius, 0.5);
    EXPECT_EQ(AddNetDisc(m.get(), Vec3{500, 0, 0}, 0.5, 150, nullptr, 1, Vec3{}, Vec3{}, Vec3{}),
              -1);
    EXPECT_EQ(m->error, kNetErrDiscFull);
    EXPECT_EQ(m->discCount, kNetDiscLimit);
}

TEST(NetModelStore, StaticFaceListsReadTheirRuns)
{
    // Two faces, the second of 12 corners, then the empty run that ends it.
    static const int16_t list[] = {1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0};
    // The list stores ids from 1 up, since 0 ends a run, and the reader returns them from 0 up: 1,
    // 2, 3 become 0, 1, 2, and the entry after them is set to -1. The run of 12 is cut to its
    // first ten, so ids[9] is 10 - 1 = 9 and nothing is written past the array.
    int32_t ids[kFaceCornerLimit];
    EXPECT_EQ(ReadFaceListIds(list, 0, ids), 3);
    EXPECT_EQ(ids[2], 2);
    EXPECT_EQ(ids[3], -1);
    EXPECT_EQ(ReadFaceListIds(list, 1, ids), 10);
    EXPECT_EQ(ids[9], 9);
    EXPECT_EQ(ReadFaceListIds(list, 2, ids), 0);
    EXPECT_EQ(ReadFaceListIds(list, 9, ids), 0); // beyond the end: nothing read past it
    EXPECT_EQ(ReadFaceListIds(nullptr, 0, ids), 0);
}

} // namespace
