/* The output mode table against the scripting terminology and against
   itself: every mode that scripting can name has its row under the same
   name, no number has two rows, and the lookups find every row. */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "projections/output_modes.h"
#include "resources/terminology_data.h"

namespace {

/* Names compared without case, spaces, colons, leading zeros of numbers or
   the symbol bytes some terminology names end with. */
std::string Plain(const char *s)
{
    std::string out;
    for (const unsigned char *p = (const unsigned char *)s; *p; p++) {
        if (*p == ' ' || *p == ':' || *p >= 0x80) continue;
        bool numberStart = !out.empty() ? !std::isdigit((unsigned char)out.back()) : true;
        if (*p == '0' && numberStart && std::isdigit(p[1])) continue;
        out += (char)std::tolower(*p);
    }
    return out;
}

TEST(OutputModeTable, RowsAscendAndTheLookupFindsEach)
{
    ASSERT_GT(OutputModeRowCount(), 0);
    std::set<std::string> ids;
    for (int32_t i = 0; i < OutputModeRowCount(); i++) {
        const OutputModeRow *row = OutputModeRowAt(i);
        if (i > 0) {
            EXPECT_GT(row->number, OutputModeRowAt(i - 1)->number) << row->id;
        }
        EXPECT_EQ(FindOutputMode(row->number), row) << row->number;
        EXPECT_TRUE(ids.insert(row->id).second) << row->id;
    }
    EXPECT_EQ(OutputModeRowAt(-1), nullptr);
    EXPECT_EQ(OutputModeRowAt(OutputModeRowCount()), nullptr);
    for (int32_t mode : {0, -1, 337, 399, 400, 1044, 99999, 100336})
        EXPECT_EQ(FindOutputMode(mode), nullptr) << mode;
    EXPECT_EQ(OutputModeFlags(99999), 0u);
}

TEST(OutputModeTable, EveryScriptableModeHasItsRowUnderItsName)
{
    /* The numbers for which the terminology keeps names of its own. */
    const std::set<int32_t> kOwnSpellings = {53, 73, 84, 90, 91, 99, 114, 116, 138, 152, 300};
    for (const OutputTerm &t : kOutputTerms) {
        if (t.number < 0) continue; /* no OutputMode number */
        const OutputModeRow *row = FindOutputMode(t.number);
        ASSERT_NE(row, nullptr) << t.name << " " << t.number;
        bool sphericon = t.number >= kModeSphericon3_0 && t.number <= kModeSphericon11_5;
        if (!*row->name || sphericon || kOwnSpellings.count(t.number)) continue;
        EXPECT_EQ(Plain(t.name), Plain(row->name)) << t.number;
    }
    for (const OutputCode &c : kOutputExtraCodes)
        EXPECT_NE(FindOutputMode(c.number), nullptr) << c.number;
}

TEST(OutputModeTable, EveryRowIsMappedOrMarkedNotBuilt)
{
    for (int32_t i = 0; i < OutputModeRowCount(); i++) {
        const OutputModeRow *row = OutputModeRowAt(i);
        const ModeMap &m = row->map;
        EXPECT_EQ(m.fn != nullptr, m.state == kMapBuilt) << row->number;
        EXPECT_EQ(OutputModeMap(row->number), m.state == kMapBuilt ? m.fn : nullptr);
        switch (row->family) {
        case kFamilyNone: EXPECT_EQ(m.state, kMapNone) << row->number; break;
        case kFamilyCylindrical:
        case kFamilyOutline:
        case kFamilyAzimuthal:
        case kFamilyStereo:
        case kFamilyLens:
        case kFamilyTableMap:
        case kFamilyPanel: EXPECT_EQ(m.state, kMapBuilt) << row->number; break;
        case kFamilySpecialShape:
            EXPECT_TRUE(m.state == kMapBuilt || m.state == kMapNotBuilt) << row->number;
            break;
        default: // the driver's own steps map these
            EXPECT_TRUE(m.state == kMapByDriver || m.state == kMapNotBuilt) << row->number;
            break;
        }
    }
    // The brick preview and the map of faces are drawn by their steps.
    EXPECT_EQ(FindOutputMode(kModeBrickPreview)->map.state, kMapByDriver);
    EXPECT_EQ(FindOutputMode(kModeFacesMap)->map.state, kMapByDriver);
    EXPECT_EQ(OutputModeMap(99999), nullptr);
}

TEST(OutputModeTable, EnumNamesAreTheRowNumbers)
{
    EXPECT_EQ(kModeEquirectangular, 1);
    EXPECT_EQ(kModeMollweide, 46);
    EXPECT_EQ(kModeCurlicue33, 336);
    EXPECT_EQ(kModeFacesMap, 1045);
    EXPECT_EQ(kModeLogarithmic, 100335);
    EXPECT_STREQ(FindOutputMode(kModeShiftLens)->id, "ShiftLens");
}

TEST(OutputModeTable, ViewsGridsNameTheNetOfTheirFaces)
{
    for (int32_t i = 0; i < OutputModeRowCount(); i++) {
        const OutputModeRow *row = OutputModeRowAt(i);
        bool grid = (row->flags & kRowViewsGrid) != 0;
        EXPECT_EQ(IsMultiViewCode(row->number), grid) << row->number;
        EXPECT_EQ(grid, row->window.kind == kWindowViewsGrid) << row->number;
        if (grid) {
            const OutputModeRow *net = FindOutputMode(row->gridNetMode);
            ASSERT_NE(net, nullptr) << row->number;
            EXPECT_EQ(net->family, kFamilyNet) << row->number;
        }
    }
}

} // namespace
