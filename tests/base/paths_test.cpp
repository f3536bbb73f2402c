// Bounded path builders, the temp folder and derived output names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "base/paths.h"
#include "tests/platform/test_support.h"

// Checks how output names are derived, that builders refuse paths over the fixed size, and how
// temp paths and subfolders are made. Path wraps a literal in the record the functions take. The
// bounded builders return true on success, while the temp and folder functions return 0 on success
// and a nonzero code on failure.
static PathRecord Path(const char *s)
{
    PathRecord p;
    strcpy(p.path, s);
    return p;
}

TEST(Paths, DeriveOutputPathTable)
{
    struct Case {
        const char *base;
        int32_t index, count;
        const char *ext;
        bool safe;
        const char *suffix;
        bool space;
        const char *want;
    };
    // The number appears only when count is above 1, and a suffix takes its place. The index is
    // not checked against the count (7 of 6 gives 007), safe turns the blank in the name into an
    // underscore, and only the last dot starts the extension.
    const Case cases[] = {
        {"C:\\x\\Cube map.psd", 2, 3, nullptr, false, nullptr, true, "C:\\x\\Cube map 002.psd"},
        {"C:\\x\\Cube map.psd", 2, 3, nullptr, false, "_d", true, "C:\\x\\Cube map _d.psd"},
        {"/out/Cube map.psd", 7, 6, ".jpg", true, nullptr, false, "/out/Cube_map007.jpg"},
        {"/out/a.b.psd", 0, 1, nullptr, false, nullptr, false, "/out/a.b.psd"},
        {"/out/name", 0, 0, ".obj", false, nullptr, true, "/out/name.obj"},
        {"bare.psd", 1, 2, nullptr, false, nullptr, true, "bare 001.psd"},
    };
    for (const Case &c : cases) {
        PathRecord base = Path(c.base), out;
        EXPECT_TRUE(
            DeriveOutputPath(&base, &out, c.index, c.count, c.ext, c.safe, c.suffix, c.space));
        EXPECT_STREQ(out.path, c.want) << c.base;
    }
    PathRecord base = Path("/out/x.psd"), out;
    EXPECT_TRUE(PathWithExtension(&base, &out, ".stl", false));
    EXPECT_STREQ(out.path, "/out/x.stl");
}

TEST(Paths, BuildersFailCleanlyAtTheBound)
{
    // 259 characters and the terminator fit in 260 bytes; one more does not.
    std::string folder(200, 'f'), name58(58, 'n'), name59(59, 'n');
    PathRecord p;
    // 200 + 1 for the separator + 58 = 259 characters.
    EXPECT_TRUE(JoinPathRecord(&p, folder.c_str(), name58.c_str(), kPathBytes));
    EXPECT_EQ(strlen(p.path), 259u);
    EXPECT_FALSE(JoinPathRecord(&p, folder.c_str(), name59.c_str(), kPathBytes));
    // The record held a valid path from the call before; failure empties it, so no stale or cut
    // path is left.
    EXPECT_STREQ(p.path, "");
    // A folder that already ends in a slash gets no second one, and an empty folder adds none.
    EXPECT_TRUE(JoinPathRecord(&p, "/a/", "b", kPathBytes));
    EXPECT_STREQ(p.path, "/a/b");
    EXPECT_TRUE(JoinPathRecord(&p, "", "b", kPathBytes));
    EXPECT_STREQ(p.path, "b");

    // A derived name that would pass the bound leaves an empty path and fails.
    std::string longBase = "/" + std::string(250, 'd') + ".psd";
    // The base itself fits with 255 characters; the blank and "_suffix" add 8, and 263 is too
    // long.
    PathRecord base = Path(longBase.c_str()), out;
    EXPECT_FALSE(DeriveOutputPath(&base, &out, 1, 3, nullptr, false, "_suffix", true));
    EXPECT_STREQ(out.path, "");

    // SetPathRecord always terminates.
    memset(p.path, 'x', sizeof p.path);
    // The length argument limits the copy to three of the six characters. An overlong text, by
    // contrast, is refused below and not shortened.
    EXPECT_TRUE(SetPathRecord(&p, "abcdef", 3));
    EXPECT_STREQ(p.path, "abc");
    EXPECT_FALSE(SetPathRecord(&p, std::string(300, 'a').c_str(), 300));
    EXPECT_STREQ(p.path, "");
}

TEST(Paths, TempFolderAndSubfolders)
{
    std::string temp = FreshTestTempFolder("base-");
    ASSERT_FALSE(temp.empty());
    PathRecord p;
    // The expected path starts with the fresh folder, so this also shows that BuildTempPath
    // follows the test's temp folder.
    EXPECT_EQ(BuildTempPath(&p, "Panorel 2 undo 0"), 0);
    EXPECT_EQ(std::string(p.path), temp + "/Panorel 2 undo 0");
    EXPECT_EQ(BuildTempPath(nullptr, "x"), 1);
    EXPECT_EQ(BuildTempPath(&p, std::string(300, 'n').c_str()), 1);
    EXPECT_STREQ(p.path, "");

    PathRecord folder = Path((temp + "/").c_str()), made;
    EXPECT_EQ(CreateSubfolder(&folder, "web_images", &made), 0);
    // The returned folder keeps a trailing slash, as the parent passed in has.
    EXPECT_EQ(std::string(made.path), temp + "/web_images/");
    struct stat st;
    EXPECT_EQ(stat(made.path, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(CreateSubfolder(&folder, "web_images", &made), 0); // an existing one is fine
    // Each function reports a null input with a code of its own.
    EXPECT_EQ(CreateSubfolder(nullptr, "x", &made), 396);
    EXPECT_EQ(PathRecordFolder(nullptr, &made), 398);
}
