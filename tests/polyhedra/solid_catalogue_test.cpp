// The solid catalogue: its rows by layout kind and source, the entry that a
// mode without a row gets, the family predicates and their lists.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "polyhedra/solid_catalogue.h"
#include "polyhedra/solid_tables.h"
#include "projections/output_modes.h"
#include "projections/panel_layout.h"

namespace {

TEST(SolidCatalogue, RowsPerLayoutKindAndSource)
{
    std::map<std::pair<int32_t, int32_t>, int32_t> count;
    std::set<int32_t> modes;
    for (int32_t i = 0; i < SolidCatalogueRowCount(); i++) {
        const SolidCatalogueRow *r = SolidCatalogueRowAt(i);
        // A map entry that does not exist yet starts at 0, so combinations need no setup.
        count[{r->layoutKind, r->layoutSource}]++;
        // insert reports false for a mode it already holds, which catches two rows for one mode.
        EXPECT_TRUE(modes.insert(r->mode).second) << r->mode;
        // Every row's solid is stored or generated (22 is declared only).
        EXPECT_TRUE(IsStoredSolid(r->solidId) || IsGeneratedSolid(r->solidId) || r->solidId == 22)
            << r->mode;
        // The id predicate and the table lookup must agree in both directions, so a solid can't be
        // called stored without having tables, or have tables without being called stored.
        EXPECT_EQ(IsStoredSolid(r->solidId), FindStaticSolidTables(r->solidId) != nullptr);
        SolidCatalogueEntry e;
        LookupSolidForMode(r->mode, &e);
        EXPECT_EQ(e.solidId, r->solidId);
        EXPECT_EQ(e.fitMode, kFitScale);
        EXPECT_TRUE(IsNetMode(r->mode));
    }
    // The counts below add up to this total: 21 + 31 + 1 + 2 + 23 + 82 + 65 = 225. No row can
    // therefore sit in a combination that isn't listed, and a new row changes both the total and
    // one of the counts.
    EXPECT_EQ(SolidCatalogueRowCount(), 225);
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the braces.
    EXPECT_EQ((count[{kLayoutStored, kSourceCaller}]), 21);
    EXPECT_EQ((count[{kLayoutStored, kSourceCatalogue}]), 31);
    EXPECT_EQ((count[{kLayoutStoredPlain, kSourceCatalogue}]), 1);
    EXPECT_EQ((count[{kLayoutFull, kSourceCatalogue}]), 2);
    EXPECT_EQ((count[{kLayoutStored, kSourceMixed}]), 23);
    EXPECT_EQ((count[{kLayoutLinked, kSourceCatalogue}]), 8 + 48 + 26);
    EXPECT_EQ((count[{kLayoutTiles, kSourceCatalogue}]), 2 + 10 + 20 + 33);
}

TEST(SolidCatalogue, RowsAreTheNetModesOfTheModeTable)
{
    // Every mode the table marks as a net has a catalogue row, and every row
    // is a net of the table (1043, a panel with a row, among the panels).
    for (int32_t i = 0; i < OutputModeRowCount(); i++) {
        const OutputModeRow *row = OutputModeRowAt(i);
        if (row->family == kFamilyNet) {
            EXPECT_TRUE(IsNetMode(row->number)) << row->number;
        }
    }
    for (int32_t i = 0; i < SolidCatalogueRowCount(); i++) {
        int32_t m = SolidCatalogueRowAt(i)->mode;
        const OutputModeRow *row = FindOutputMode(m);
        // This has to be an ASSERT, since the next check reads through row.
        ASSERT_NE(row, nullptr) << m;
        EXPECT_TRUE(row->family == kFamilyNet || (row->family == kFamilyPanelSolid && m == 1043))
            << m;
    }
}

TEST(SolidCatalogue, EntriesOfSingleModes)
{
    struct Case {
        int32_t mode, solid, kind;
        float angle;
        int32_t source;
    } cases[] = {
        {1, -1, kLayoutStored, 0.0f, kSourceCaller}, // equirectangular: no net
        {1043, 49, kLayoutLinked, 3.0927236f, kSourceCatalogue},
        {7, 18, kLayoutStored, 0.0f, kSourceCaller},
        {172, 18, kLayoutTiles, 0.0f, kSourceCatalogue},
        {173, 75, kLayoutTiles, 0.0f, kSourceCatalogue},
        {268, 211, kLayoutTiles, 0.0f, kSourceCatalogue},
        {287, 230, kLayoutTiles, 0.0f, kSourceCatalogue},
        {304, 264, kLayoutTiles, 0.0f, kSourceCatalogue},
        {336, 296, kLayoutTiles, 0.0f, kSourceCatalogue},
        {253, 156, kLayoutTiles, -2.3998277f, kSourceCatalogue},
        {181, 88, kLayoutStored, 2.670354f, kSourceMixed},
        {1046, 22, kLayoutStored, 0.0f, kSourceCaller},
        {288, -1, kLayoutStored, 0.0f, kSourceCaller},
    };
    for (const Case &c : cases) {
        // The entry is filled with 7s first, so that a field the lookup leaves unwritten shows up,
        // above all for the modes without a row, which must still get a complete default entry.
        SolidCatalogueEntry e{7, 7, 7, 7.0f, 7};
        LookupSolidForMode(c.mode, &e);
        EXPECT_EQ(e.solidId, c.solid) << c.mode;
        EXPECT_EQ(e.layoutKind, c.kind) << c.mode;
        EXPECT_EQ(e.angle, c.angle) << c.mode;
        EXPECT_EQ(e.layoutSource, c.source) << c.mode;
        EXPECT_EQ(e.fitMode, kFitScale) << c.mode;
        // A solid of -1 is how the entry says that the mode has no net, and IsNetMode must say the
        // same.
        EXPECT_EQ(IsNetMode(c.mode), c.solid != -1) << c.mode;
    }
}

TEST(SolidCatalogue, ExportableModesAndExportVariants)
{
    // These modes have catalogue rows but can't be exported as solids. The loop expects the other
    // rows to be exportable unless the mode has a panel solid, so a new row counts as exportable
    // until it is listed here.
    const std::set<int32_t> flat = {21,  41,  42,  64,  86,  97,  98,  100, 101, 102, 103,
                                    104, 105, 106, 107, 113, 114, 115, 116, 117, 122, 123,
                                    124, 125, 126, 127, 128, 129, 137, 144, 150, 167};
    for (int32_t i = 0; i < SolidCatalogueRowCount(); i++) {
        int32_t m = SolidCatalogueRowAt(i)->mode;
        EXPECT_EQ(IsExportableSolidMode(m), !flat.count(m) && !HasPanelSolid(m)) << m;
    }
    EXPECT_FALSE(IsExportableSolidMode(1));
    const int32_t pairs[][2] = {{256, 4035}, {257, 4037}, {258, 4036}, {259, 4038}, {260, 4039},
                                {261, 4040}, {262, 4041}, {289, 1047}, {290, 1048}, {291, 1049},
                                {294, 4042}, {295, 1050}, {296, 4043}};
    for (const auto &p : pairs) {
        EXPECT_EQ(ExportVariantMode(p[0]), p[1]);
        // An export variant maps to itself, so applying the function twice does no harm: 256 gives
        // 4035, and 4035 gives 4035 again.
        EXPECT_EQ(ExportVariantMode(p[1]), p[1]);
        EXPECT_TRUE(IsCurvedDisplaySolid(SolidIdForMode(p[0]))) << p[0];
        EXPECT_TRUE(IsCurvedExportSolid(SolidIdForMode(p[1]))) << p[1];
    }
    EXPECT_EQ(SolidIdForMode(ExportVariantMode(260)), 186);
    // A mode without a separate export variant comes back unchanged.
    EXPECT_EQ(ExportVariantMode(7), 7);
}

TEST(SolidCatalogue, FamiliesAndSeedMasks)
{
    // The curve solids lie at two fixed distances from their cells: 230 - 210 and 211 - 191 are
    // 20, while 264 - 231 and 296 - 263 are 33. Other ids, such as 100, pass through unchanged.
    EXPECT_EQ(CurveToCellSolid(230), 210);
    EXPECT_EQ(CurveToCellSolid(264), 231);
    EXPECT_EQ(CurveToCellSolid(211), 191);
    EXPECT_EQ(CurveToCellSolid(296), 263);
    EXPECT_EQ(CurveToCellSolid(100), 100);
    int32_t display = 0, exported = 0;
    for (int32_t s = 0; s < 400; s++) {
        // Each predicate adds 1 when it holds. The totals of 13 match the 13 mode pairs in the
        // export variant test, so no further solid of either family exists below id 400.
        display += IsCurvedDisplaySolid(s);
        exported += IsCurvedExportSolid(s);
        EXPECT_FALSE(IsStoredSolid(s) && IsGeneratedSolid(s)) << s;
        EXPECT_EQ(IsCellSolid(s), (s >= 155 && s <= 164) || IsCellVariantSolid(s)) << s;
    }
    EXPECT_EQ(display, 13);
    EXPECT_EQ(exported, 13);
    EXPECT_TRUE(ModeIsSphericon(224));
    EXPECT_FALSE(ModeIsSphericon(248));
    EXPECT_TRUE(ModeIsCellShape(248));
    EXPECT_TRUE(ModeIsCurveVariant(268));
    // The rows cover each cell solid from 191 to 210 once, though not in numerical order.
    const int32_t masks[][2] = {{191, 560},  {192, 1514}, {193, 2756}, {199, 2756}, {194, 3841},
                                {195, 3},    {196, 3938}, {200, 3938}, {197, 454},  {198, 3552},
                                {201, 1312}, {202, 548},  {203, 817},  {204, 976},  {205, 1315},
                                {206, 3664}, {207, 3795}, {208, 3978}, {209, 4074}, {210, 48}};
    for (const auto &m : masks) {
        EXPECT_EQ(CellSeedMask(m[0]), m[1]) << m[0];
        EXPECT_EQ(CellSeedMask(m[0] + 20), m[1]) << m[0] + 20; // its face-strip curve
    }
    // Solids outside the two ranges 191 to 210 and 211 to 230 have no seeds, and the mask for them
    // is 0.
    EXPECT_EQ(CellSeedMask(155), 0);
    EXPECT_EQ(CellSeedMask(231), 0);
    EXPECT_EQ(CellSeedMask(9), 0);
}

} // namespace
