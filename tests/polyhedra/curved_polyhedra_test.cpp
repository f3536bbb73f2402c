/* Curved polyhedra: pieces and faces per base face, slots and their groups,
   disc caps paired through the groups, the join points of the square-faced
   solids, and the fold-angle cache of one build. */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "polyhedra/curved_polyhedra.h"
#include "polyhedra/net_builder.h"
#include "polyhedra/solid_catalogue.h"
#include "polyhedra/solid_generators.h"
#include "solid_checks.h"

namespace {

using namespace solid_checks;

struct Family {
    int32_t solidId, baseType, baseFaces, corners;
};

const Family kFamilies[] = {
    {165, 0, 4, 3},  {167, 0, 4, 3}, {169, 5, 2, 3}, {171, 8, 2, 5},
    {173, 2, 8, 3},  {175, 1, 6, 4}, {177, 1, 6, 4}, {179, 3, 12, 5},
    {181, 4, 20, 3}, {183, 6, 2, 4}, {187, 6, 2, 4},
};

TEST(CurvedPolyhedraTest, PiecesSlotsGroupsAndDiscs)
{
    for (const Family &f : kFamilies) {
        SCOPED_TRACE(f.solidId);
        ModelPtr m = NewModel();
        m->solidId = f.solidId;
        BuildCurvedSolid(m.get(), nullptr, f.solidId);
        EXPECT_EQ(m->error, 0);
        int32_t n = f.corners, perFace = 2 * n + 1;
        EXPECT_EQ(m->solidFaceCount, f.baseFaces * (1 + 30 * n));
        int32_t highestSlot = -1;
        for (int32_t s = 0; s < kCurvedSlots; s++)
            if (m->slotVertices[s][0] != -1) highestSlot = s;
        EXPECT_EQ(highestSlot, perFace * f.baseFaces - 1);

        /* The centre piece of each face and the first strip of each of its
           edges share two ids, so one group; every strip touches a base face. */
        std::set<int32_t> discsInGroups;
        for (int32_t face = 0; face < f.baseFaces; face++) {
            int32_t centre = perFace * face;
            for (int32_t e = 0; e < n; e++) {
                EXPECT_EQ(m->slotGroup[centre], m->slotGroup[centre + 1 + 2 * e]) << face << e;
                EXPECT_GE(m->slotGroup[centre], 0);
                int16_t first = m->slotFace[centre + 1 + 2 * e][0];
                EXPECT_TRUE(first >= 1 && first <= f.baseFaces) << first;
            }
        }
        EXPECT_EQ(m->discCount, f.baseFaces * n); /* one cap per face edge */
        for (int32_t g = 0; g < kCurvedSlots; g++)
            for (int32_t k = 0; k < 2; k++)
                if (m->slotGroupDisc[g][k] >= 0) discsInGroups.insert(m->slotGroupDisc[g][k]);
        /* Every disc strip has a group (its own at least), so every disc is paired. */
        EXPECT_EQ((int32_t)discsInGroups.size(), m->discCount);
        for (int32_t s = 0; s < perFace * f.baseFaces; s++) {
            EXPECT_EQ(m->groupLayer[s], m->slotGroup[s]);
            EXPECT_EQ(m->piecePair[s][0], m->slotFace[s][0]);
        }

        /* Each strip pair closes at the template corner, where the lens and
           the gap between the inner curves are gone: the lens strip's last
           triangle (P1, Q1, R) has Q1 on the other strip's tip P'. */
        std::map<int32_t, int32_t> lastFace;
        for (int32_t face = 0; face < m->solidFaceCount; face++)
            lastFace[m->faces[face].group] = face;
        for (int32_t base = 0; base < f.baseFaces; base++)
            for (int32_t e = 0; e < n; e++) {
                const NetFace &tip = m->faces[lastFace[perFace * base + 1 + 2 * e]];
                const NetFace &lens = m->faces[lastFace[perFace * base + 2 + 2 * e]];
                ASSERT_EQ(tip.solidCornerCount, 3);
                ASSERT_EQ(lens.solidCornerCount, 3);
                EXPECT_EQ(lens.solidCorner[1], tip.solidCorner[1]) << base << " " << e;
            }

        /* The centre pieces are the base faces: seen from the centre they
           cover the sphere once (the two-faced solids have no inside). */
        if (f.baseType <= 4) {
            double centres = 0.0;
            for (int32_t face = 0; face < m->solidFaceCount; face++)
                if (m->faces[face].group % perFace == 0) centres += FaceSolidAngle(m.get(), face);
            EXPECT_NEAR(centres, kFourPi, 1e-9);
        }
        if (n == 4) {
            for (int32_t i = 0; i < 6; i++) {
                EXPECT_GE(m->joinEdges[i], 0) << i;
                EXPECT_LT(m->joinEdges[i], m->solidVertexCount) << i;
            }
            EXPECT_EQ(m->joinEdges[6], -1);
        }
    }
}

/* The net shows each face at most once. The display form keeps every face
   in the piece of the base face it belongs to (the centre piece and all its
   strips unfold together); the export form shows every face. Only a strip's
   closing triangle may be left out of a display piece, where it would
   overlap the piece's other faces. */
TEST(CurvedPolyhedraTest, EachBaseFaceUnfoldsIntoItsOwnPiece)
{
    for (const Family &f : kFamilies)
        for (int32_t id : {f.solidId, f.solidId + 1}) {
            SCOPED_TRACE(id);
            ModelPtr m = NewModel();
            BuildNet(m.get(), id, kLayoutLinked, kFitNone, 0.0, 0, nullptr, 1);
            EXPECT_EQ(m->error, 0);
            ASSERT_EQ(m->solidFaceCount, f.baseFaces * (1 + 30 * f.corners));
            std::map<int32_t, int32_t> shown, lastOfSlot;
            for (int32_t face = 0; face < m->solidFaceCount; face++)
                lastOfSlot[m->faces[face].group] = face;
            int32_t wrongPiece = 0;
            for (int32_t nf = 0; nf < m->netFaceCount; nf++) {
                int32_t source = m->faces[nf].source;
                ASSERT_GE(source, 0);
                shown[source]++;
                int32_t baseFace = m->faces[source].group / (2 * f.corners + 1) + 1;
                wrongPiece += m->faces[nf].piece != baseFace;
            }
            for (const auto &[face, count] : shown) EXPECT_EQ(count, 1) << face;
            if (!IsCurvedDisplaySolid(id)) {
                EXPECT_EQ((int32_t)shown.size(), m->solidFaceCount);
                continue;
            }
            EXPECT_EQ(m->pieceCount, f.baseFaces);
            EXPECT_EQ(wrongPiece, 0);
            int32_t missing = 0;
            for (int32_t face = 0; face < m->solidFaceCount; face++)
                if (!shown.count(face)) {
                    missing++;
                    EXPECT_EQ(face, lastOfSlot[m->faces[face].group]) << face;
                }
            EXPECT_LE(missing, f.baseFaces * f.corners);
        }
}

TEST(CurvedPolyhedraTest, TemplatePassFillsOnlyTheFoldCache)
{
    ModelPtr m = NewModel();
    GeneratorContext context{};
    context.model = m.get();
    BuildCurvedTetrahedronA(&context);
    for (int32_t slot = 0; slot < kFoldCacheSlots; slot++)
        EXPECT_EQ(context.foldAngleValid[slot], slot >= 1 && slot <= 15) << slot;
    /* The model holds the four faces' pieces and nothing of the template. */
    EXPECT_EQ(m->solidFaceCount, 4 * (1 + 30 * 3));
    EXPECT_EQ(m->faces[0].group, 0);

    /* A fresh context solves again and lands on the same solid. */
    ModelPtr again = NewModel();
    GeneratorContext fresh{};
    fresh.model = again.get();
    BuildCurvedTetrahedronA(&fresh);
    ASSERT_EQ(again->solidVertexCount, m->solidVertexCount);
    for (int32_t v = 0; v < m->solidVertexCount; v++)
        EXPECT_LT(Vec3Distance(GetSolidVertex(m.get(), v), GetSolidVertex(again.get(), v)), 1e-12);
    for (int32_t slot = 1; slot <= 15; slot++)
        EXPECT_EQ(fresh.foldAngle[slot], context.foldAngle[slot]);
}

} // namespace
