/* Cell shapes and face-strip curves: seed counts of the recipes, edge edits
   of the seeders, and every cell solid and strip solid covering the sphere
   once with outward faces. */
#include <gtest/gtest.h>

#include <vector>

#include "polyhedra/cells.h"
#include "polyhedra/solid_generators.h"
#include "solid_checks.h"

namespace {

using namespace solid_checks;

TEST(CellSeedsTest, RecipeSeedCounts)
{
    struct Case {
        int32_t shape, seeds;
    } cases[] = {{155, 140}, {156, 210}, {157, 234}, {158, 158}, {159, 98}};
    // Each recipe starts from an empty list and freshly initialised options, because MakeCellSeeds
    // takes both by pointer and seeds left from one shape would be added to the count of the next.
    for (const Case &c : cases) {
        PointListNode seeds;
        PointListInit(&seeds);
        CellOptions options;
        InitCellOptions(&options);
        MakeCellSeeds(&seeds, &options, c.shape);
        EXPECT_EQ(PointListCount(&seeds), c.seeds) << c.shape;
        PointListFree(&seeds);
    }
    PointListNode seeds;
    PointListInit(&seeds);
    CellOptions options;
    InitCellOptions(&options);
    MakeCellSeeds(&seeds, &options, 210);
    EXPECT_EQ(options.seedMask, 63); /* its own mask, not the catalogue's */
    PointListFree(&seeds);
}

// Both ends are included, so Ids(155, 164) gives ten ids; a last below first gives an empty list.
std::vector<int32_t> Ids(int32_t first, int32_t last)
{
    std::vector<int32_t> ids;
    for (int32_t id = first; id <= last; id++) ids.push_back(id);
    return ids;
}

// With no face turned inward, a gap would pull the positive sum below a full sphere and an overlap
// would push it above. A sum within 0.1% of kFourPi therefore stands for a single cover.
void ExpectOutwardCover(const NetModel *m)
{
    EXPECT_EQ(m->error, 0);
    EXPECT_GT(m->solidFaceCount, 20);
    AngleSum s = SolidAngles(m, 0, m->solidFaceCount);
    EXPECT_EQ(s.negativeFaces, 0);
    EXPECT_NEAR(s.positive, kFourPi, 1e-3 * kFourPi);
}

TEST(CellsTest, CellSolidsCoverTheSphereOutward)
{
    std::vector<int32_t> shapes = Ids(155, 164);
    // The ranges jump over 211 to 230, which the strip test below passes to BuildFaceStripSolid
    // instead.
    for (int32_t id : Ids(191, 210)) shapes.push_back(id);
    for (int32_t id : Ids(231, 263)) shapes.push_back(id);
    for (int32_t shape : shapes) {
        SCOPED_TRACE(shape);
        ModelPtr m = NewModel();
        BuildCellSolid(m.get(), nullptr, shape, 1);
        ExpectOutwardCover(m.get());
        if (shape >= 231) {
            EXPECT_EQ(m->anchorPieceLimit, 9999);
        }
    }
}

TEST(CellsTest, FaceStripSolidsCoverTheSphereOutward)
{
    std::vector<int32_t> ids = Ids(211, 230);
    for (int32_t id : Ids(264, 296)) ids.push_back(id);
    for (int32_t id : ids) {
        SCOPED_TRACE(id);
        ModelPtr m = NewModel();
        BuildFaceStripSolid(m.get(), nullptr, id);
        ExpectOutwardCover(m.get());
        EXPECT_EQ(m->noOverlapTest, 0);
        int32_t marked = 0;
        // Flags are read per face corner, so an edge marked on both its faces counts twice; only a
        // total above zero matters here.
        for (int32_t f = 0; f < m->solidFaceCount; f++)
            for (int32_t k = 0; k < m->faces[f].solidCornerCount; k++)
                marked += (m->faces[f].edgeFlags[k] & kEdgeCut) != 0;
        EXPECT_GT(marked, 0); /* the seed segments were found and cut */
    }
}

} // namespace
