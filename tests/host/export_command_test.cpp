/* `panorel export` with the real plug-in: exit codes and messages, the PSD size options,
 * the cube map's six files, the presets page, the record, and a cancel that leaves
 * nothing. They skip while the plug-in is not built. */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/host_test_support.h"

namespace {

const std::string kPlugin = std::string(PANOREL_BINARY_DIR) + "/panorel2.so";

// environment is shell text such as NAME=value set before the program; when it is empty, an extra
// space is all that is left of it.
std::string Panorel(const std::string &arguments, const std::string &environment = "")
{
    return "PANOREL_PLUGIN=" + kPlugin + " " + environment + " " + PANOREL_HOST_PROGRAM + " " +
           arguments;
}

// A directory is read in no fixed order, so the names are sorted. Callers compare the whole list,
// so an unexpected extra file fails a test just as a missing one does.
std::vector<std::string> Names(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The exports go to out/ beside the input: the plug-in's temp folder (its settings and
// memory-dot map) is the test's folder.
struct ExportCommandTest : ::testing::Test {
    std::string folder, input, out;
    void SetUp() override
    {
        // A skip in SetUp keeps the test's body from running, so the tests need no check of their
        // own for the plug-in.
        if (!FileExists(kPlugin)) GTEST_SKIP() << kPlugin << " is not built";
        folder = FreshTempFolder();
        input = folder + "/in.png";
        out = folder + "/out";
        std::filesystem::create_directories(out);
        std::string error;
        ASSERT_TRUE(WriteHostImage(input, input, PatternImage(64, 32, 3, false, 8), &error))
            << error;
    }
    // --quiet is left off when there are no arguments, so that the first row of the table below
    // really runs export alone.
    CommandResult Export(const std::string &arguments, const std::string &environment = "")
    {
        return RunCommand(
            Panorel("export " + arguments + (arguments.empty() ? "" : " --quiet"), environment));
    }
    // Gives one line for each image identify finds in the file, with its width, height and depth,
    // such as "64x32 8".
    std::string Size(const std::string &path)
    {
        return RunCommand("/usr/bin/identify -format '%wx%h %z\\n' '" + path + "'").output;
    }
};

} // namespace

// Rows with exit 2 are mistakes in the command line; rows with 3 name a file, folder or output
// mode that cannot serve. All rows share out, so the one listing at the end covers them together:
// no refusal may leave a file there.
TEST_F(ExportCommandTest, ExitCodesAndMessages)
{
    struct Case {
        std::string arguments;
        int exit;
        std::string says;
    } cases[] = {
        {"", 2, "export needs KIND INPUT OUTPUT"},
        {"bogus a b", 2, "no export kind bogus"},
        {"psd " + input, 2, "export psd needs INPUT and OUTPUT"},
        {"presets " + folder, 2, "export presets needs FOLDER and OUTPUT"},
        {"psd " + input + " o.psd --width 1", 2, "--width needs a whole number from 2 to 30000"},
        {"psd " + input + " o.psd --height 30001", 2, "--height needs a whole number"},
        {"psd " + input + " o.psd --side 64", 2, "unknown option --side for export psd"},
        {"cube " + input + " o.psd --open", 2, "unknown option --open for export cube"},
        {"psd " + input + " o.psd --set nothing=1", 2, "nothing"},
        {"psd " + folder + "/none.png " + out + "/o.psd", 3, "none.png"},
        {"psd " + input + " " + out + "/no/o.psd", 3,
         "the folder " + out + "/no cannot be used: No such file or directory"},
        {"faces " + input + " " + out + "/f.psd", 3, "the output has no faces"},
        {"bricks " + input + " o --layers 2", 2, "--layers needs a whole number from 3 to 150"},
        {"bricks " + input + " o --colours black,pink", 2, "not \"pink\""},
        {"obj " + input + " o.obj --plates", 2, "unknown option --plates for export obj"},
        {"obj " + input + " " + out + "/flat", 3, "flat.obj\": the output has no polyhedron"},
    };
    for (const Case &c : cases) {
        CommandResult r = Export(c.arguments);
        EXPECT_EQ(r.exitCode, c.exit) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.arguments << "\n" << r.output;
    }
    EXPECT_EQ(Names(out), std::vector<std::string>{});
}

TEST_F(ExportCommandTest, PsdSizeFromTheInputOrTheOptions)
{
    if (!FileExists("/usr/bin/identify")) GTEST_SKIP() << "ImageMagick is not installed";
    struct Case {
        const char *options, *size;
    } cases[] = {
        {"", "64x32"},                       // neither: the input's size
        {"--width 40", "40x20"},             // one: the input's proportions
        {"--height 10", "20x10"},            //
        {"--width 50 --height 50", "50x50"}, // both: as given
    };
    for (const Case &c : cases) {
        CommandResult r = Export("psd " + input + " " + out + "/o.psd " + c.options);
        ASSERT_EQ(r.exitCode, 0) << c.options << "\n" << r.output;
        // identify reports the merged picture and then the layer, both of the full size, so the
        // line is expected twice. For --width 40 the height is 40 * 32 / 64 = 20, and for --height
        // 10 the width is 10 * 64 / 32 = 20.
        std::string line = std::string(c.size) + " 8\n";
        EXPECT_EQ(Size(out + "/o.psd"), line + line) << c.options;
    }
}

TEST_F(ExportCommandTest, CubeMapWritesSixFilesBesideTheName)
{
    // The name has a space, hence the quotes around the path. Each face's letter goes between the
    // name and its extension: Cube map.psd becomes Cube map_b.psd and five more.
    CommandResult r = Export("cube " + input + " '" + out + "/Cube map.psd' --side 32");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Names(out),
              (std::vector<std::string>{"Cube map_b.psd", "Cube map_d.psd", "Cube map_f.psd",
                                        "Cube map_l.psd", "Cube map_r.psd", "Cube map_u.psd"}));
    if (FileExists("/usr/bin/identify")) {
        EXPECT_EQ(Size(out + "/Cube map_r.psd"), "32x32 8\n32x32 8\n");
    }
}

TEST_F(ExportCommandTest, ARecordedExportEqualsTheRecordedRender)
{
    // Both commands get this same settings text, so their records have to be equal byte for byte,
    // whichever command wrote them.
    std::string sets = " --set output=stereographic --set latitude=-90 --set FOV=120";
    CommandResult r = RunCommand(Panorel("apply " + input + " " + folder + "/out.png" + sets +
                                         " --record " + folder + "/apply.json --quiet"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    r = Export("psd " + input + " " + folder + "/p.psd" + sets + " --record " + folder +
               "/export.json");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::string recorded = ReadWholeFile(folder + "/export.json");
    // Two empty records would be equal too, so this has to hold before the comparison means
    // anything.
    EXPECT_FALSE(recorded.empty());
    EXPECT_EQ(recorded, ReadWholeFile(folder + "/apply.json"));
}

TEST_F(ExportCommandTest, ThePresetsPageOfAFolderOpensWhenAsked)
{
    std::string presets = folder + "/presets";
    std::filesystem::create_directories(presets);
    CommandResult made = RunCommand("python3 " + std::string(PANOREL_SOURCE_DIR) +
                                    "/tools/preset_fixtures.py " + presets);
    if (made.exitCode != 0) GTEST_SKIP() << "python3 cannot write the presets: " << made.output;
    std::string opener = folder + "/opener.sh", opened = folder + "/opened.txt";
    {
        FILE *f = fopen(opener.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // The script writes its argument to a .part file and renames it at the end. The rename
        // makes opened.txt appear with its text complete, so the wait below can go by the file's
        // existence alone.
        fprintf(f, "#!/bin/sh\necho \"$1\" > '%s.part' && mv '%s.part' '%s'\n", opened.c_str(),
                opened.c_str(), opened.c_str());
        fclose(f);
        chmod(opener.c_str(), 0755);
    }
    CommandResult r =
        Export("presets " + presets + " " + folder + "/page.html --open", "PANOREL_OPEN=" + opener);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::string page = ReadWholeFile(folder + "/page.html");
    EXPECT_NE(page.find("Panorel 2 presets from " + presets), std::string::npos);
    EXPECT_NE(page.find("web_images/v48.jpg"), std::string::npos);
    EXPECT_TRUE(FileExists(folder + "/web_images/v48.jpg"));
    EXPECT_TRUE(FileExists(folder + "/web_images/top.gif"));
    // The opener runs on its own; give it a moment.
    for (int i = 0; i < 100 && !FileExists(opened); i++) usleep(20000);
    // The wait gives up after 100 rounds of 20 ms, about 2 seconds, and this comparison then
    // fails. The newline comes from the script's echo.
    EXPECT_EQ(ReadWholeFile(opened), folder + "/page.html\n");
}

TEST_F(ExportCommandTest, ACancelledExportLeavesNothing)
{
    CommandResult r =
        Export("cube " + input + " " + out + "/c.psd --side 32", "PANOREL_TEST_INTERRUPT=1");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("cancelled"), std::string::npos) << r.output;
    // An empty list covers all six faces and any temp file beside them.
    EXPECT_EQ(Names(out), std::vector<std::string>{});
}

// The brick sphere's files are OUTPUT with .psd, .html and .ldr; each option
// sets its parameter.
TEST_F(ExportCommandTest, BrickSphereFilesBesideTheName)
{
    CommandResult r = Export("bricks " + input + " " + out + "/sphere --layers 20 --ldraw");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Names(out), (std::vector<std::string>{"sphere.html", "sphere.ldr", "sphere.psd"}));
    if (FileExists("/usr/bin/identify")) {
        std::string sizes =
            RunCommand("/usr/bin/identify -format '%wx%h\\n' " + out + "/sphere.psd").output;
        std::string all;
        // 20 layers make 21 lines, since the merged picture is reported besides them.
        for (int i = 0; i < 21; i++) all += "217x217\n";
        EXPECT_EQ(sizes, all);
    }
    // Without this the first run's sphere files would be in the second listing.
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    // --no-plan and --no-stats leave out the .psd and the .html, so p.ldr alone remains. The .psd
    // in the given name is replaced, not added to.
    r = Export("bricks " + input + " " + out + "/p.psd --no-plan --no-stats --ldraw --plates " +
               "--diffuse --colours 'black, white' --layers 5");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Names(out), std::vector<std::string>{"p.ldr"});
    std::string model = ReadWholeFile(out + "/p.ldr");
    EXPECT_NE(model.find("0 Layer 5 of 5\r\n"), std::string::npos);
    // Counts the lines that start with "1 ", which are part lines in the LDraw format. Each search
    // begins one character past the last match, so the same line is not found twice.
    size_t parts = 0;
    for (size_t at = model.find("\r\n1 "); at != std::string::npos;
         at = model.find("\r\n1 ", at + 1)) {
        parts++;
        // The match is four characters long, so the colour code runs from at + 4 to the next
        // space: a line "1 15 0 ..." gives "15".
        std::string code = model.substr(at + 4, model.find(' ', at + 4) - at - 4);
        EXPECT_TRUE(code == "0" || code == "15" || code == "7") << code;
        // The search starts at at + 2 to pass the line break that begins the match; the 8
        // characters before the next break are the end of the part line, its file name.
        EXPECT_EQ(model.substr(model.find("\r\n", at + 2) - 8, 8), "3024.DAT");
    }
    // Without a part line the checks in the loop would not have run at all.
    EXPECT_GT(parts, 0u);
    r = RunCommand(Panorel("list exports"));
    EXPECT_NE(r.output.find("\nobj\t[--face-size N]"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\nbricks\t[--layers N]"), std::string::npos) << r.output;
}
