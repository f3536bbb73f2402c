/* The seeders: seeds on the sphere, merged within the merge distance, and
   the edge edits of their segments. */
#include <gtest/gtest.h>

#include <cmath>

#include "polyhedra/cells.h"

namespace {

TEST(CellSeedsTest, SeedersRecordTheirSegments)
{
    PointListNode seeds, edits;
    PointListInit(&seeds);
    PointListInit(&edits);
    CellOptions options;
    InitCellOptions(&options);
    options.edgeEdits = &edits;
    SeedLine(Vec3{1, 0, 0}, Vec3{0, 1, 0}, &seeds, &options, 4, 7);
    EXPECT_EQ(PointListCount(&seeds), 5);
    ASSERT_EQ(PointListCount(&edits), 4);
    /* Newest first: steps 4, 3, 2, 1. */
    int32_t step = 4;
    for (PointListNode *e = edits.next; e != &edits; e = e->next, step--) {
        EXPECT_EQ(e->editStart, step == 1);
        EXPECT_EQ(e->editSecond, step == 4);
        EXPECT_EQ(e->editAnchor, step == 2);
        /* Consecutive seeds along the chord, about a quarter of 90 degrees apart. */
        double gap = Vec3Distance(e->seedLinks[0]->point, e->seedLinks[1]->point);
        EXPECT_GT(gap, 0.25);
        EXPECT_LT(gap, 0.5);
    }
    PointListFree(&edits);

    /* Corner circles never anchor: a third of a turn about (1, 1, 1). */
    SeedCornerCircle(Vec3{1, 1, 1}, Vec3{1, -1, 1}, &seeds, &options, 8, 3, 1.0, false);
    EXPECT_EQ(PointListCount(&edits), 8);
    for (PointListNode *e = edits.next; e != &edits; e = e->next) EXPECT_FALSE(e->editAnchor);
    for (PointListNode *s = seeds.next; s != &seeds; s = s->next)
        EXPECT_NEAR(Vec3Length(s->point), 1.0, 1e-12);
    PointListFree(&edits);
    PointListFree(&seeds);
}

} // namespace
