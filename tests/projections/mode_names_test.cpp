/* The mode catalogue's names. */
#include <gtest/gtest.h>

#include <string>

#include "projections/mode_names.h"

namespace {

// Pins the catalogue's lookup functions from several sides: which ids have a text, the exact
// wording of chosen entries, and which output ids share one stored string. Unnamed ids yield an
// empty string and not null, so callers can print or test the result directly. Any change to the
// catalogue's texts or ids may need a matching change here.
TEST(ModeNamesTest, NamedIdsAndEmptyTexts)
{
    int named = 0;
    // The ids are sparse, so the sweep starts below zero and runs past the highest named id tested
    // here, 100335, to catch stray entries in the gaps.
    for (int32_t id = -5; id <= 100400; id++) {
        const char *n = OutputModeName(id);
        // This has to stop the test on null, because the next line reads the first character.
        ASSERT_NE(n, nullptr);
        if (*n) named++;
    }
    // Counts ids, not distinct texts: 295 and 1050 share a name and add two.
    EXPECT_EQ(named, 355);
    for (int32_t id = 1; id <= 32; id++) EXPECT_STRNE(InputProjectionName(id), "") << id;
    for (int32_t id = 1; id <= 63; id++) EXPECT_STRNE(GlueModeName(id), "") << id;
    // These ids lie just outside the filled ranges 1 to 32 and 1 to 63.
    for (int32_t id : {0, 33, -1}) EXPECT_STREQ(InputProjectionName(id), "");
    for (int32_t id : {0, 64}) EXPECT_STREQ(GlueModeName(id), "");
    for (int32_t id : {0, 337, 1042, 1043, 1045, 4044, 100336})
        EXPECT_STREQ(OutputModeName(id), "");
}

TEST(ModeNamesTest, ExactTexts)
{
    struct Case {
        // The function pointer lets one table cover all the lookups, since they share a signature.
        const char *(*fn)(int32_t);
        int32_t id;
        const char *text;
    } cases[] = {
        {InputProjectionName, 1, "equirectangular"},
        {InputProjectionName, 19, "gores: 12 radial"},
        {InputProjectionName, 26, "zenith & nadir"},
        {InputProjectionName, 32, "spinner guess width"},
        {OutputModeName, 1, "equirectangular"},
        {OutputModeName, 202, "sphericon 4/0+"},
        {OutputModeName, 292, "rhombic hexecontahedron A"},
        {OutputModeName, 336, "curlicue 33"},
        {OutputModeName, 800, "splattest"},
        {OutputModeName, 1038, "3-floret"},
        {OutputModeName, 1050, "squirclecube"},
        {OutputModeName, 4036, "Tribox"},
        {OutputModeName, 4037, "YangOct"},
        {OutputModeName, 4039, "squarebox B"},
        {OutputModeName, 100335, "logarithmic"},
        {GlueModeName, 1, "normal"},
        {GlueModeName, 19, "spin light"},
        {GlueModeName, 63, "starbright"},
        {OutputModeSubtitle, 3, "azimuthal"},
        {OutputModeSubtitle, 16, "conformal"},
        {OutputModeSubtitle, 36, "globe"},
        {OutputModeSubtitle, 42, "origami"},
        {OutputModeSubtitle, 100, "conformal"},
        {OutputModeSubtitle, 134, ""},
        {OutputModeSubtitle, 139, "orthographic"},
        {OutputModeSubtitle, 140, "equal-area"},
        {OutputModeSubtitle, 1040, "conformal"},
        {OutputModeSubtitle, 199, "sphericon"},
        {OutputModeSubtitle, 246, "sphericon"},
        {OutputModeSubtitle, 247, ""},
        {OutputModeSubtitle, 1, ""},
        {OutputModeSubtitle, 100335, ""},
    };
    for (const Case &c : cases) EXPECT_STREQ(c.fn(c.id), c.text) << c.id;
}

TEST(ModeNamesTest, SharedNamesAreStoredOnce)
{
    const int32_t pairs[][2] = {{1047, 289}, {1048, 290}, {1049, 291}, {1050, 295}, {4035, 256},
                                {4036, 258}, {4037, 257}, {4038, 259}, {4039, 260}, {4040, 261},
                                {4041, 262}, {4042, 294}, {4043, 296}};
    // EXPECT_EQ on two char pointers compares addresses, not characters, so a separately stored
    // copy with the same spelling would not satisfy it. EXPECT_STREQ would miss that difference.
    for (const auto &p : pairs) EXPECT_EQ(OutputModeName(p[0]), OutputModeName(p[1])) << p[0];
}

} // namespace
