/* Tests of the panorel program as its users meet it, with the real plug-in: a table of
 * command lines with their exit codes, messages and what may be left behind (each
 * signal at each stage of a run among them), progress bars, and the output formats
 * kept, checked with exiftool. They skip while the plug-in is not built. */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/host/host_test_support.h"

namespace fs = std::filesystem;

namespace {

// Gives shell text and runs nothing, so a test can put variables in front of it or run it inside
// another command such as script.
std::string Panorel(const std::string &arguments)
{
    return PanorelCommand(RealPlugin(), arguments);
}

/* Names of the output writer's temp files left in folder. */
std::vector<std::string> TempFilesIn(const std::string &folder)
{
    std::vector<std::string> left;
    // The search covers one level, so files in subfolders do not count. rfind with start 0 can
    // match at the first character alone, which makes it a prefix test: ".panorel-x" is listed and
    // "a.panorel-x" is not.
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(".panorel-", 0) == 0)
            left.push_back(entry.path().filename().string());
    return left;
}

bool HaveExiftool()
{
    return RunCommand("exiftool -ver").exitCode == 0;
}

std::string Exif(const std::string &tag, const std::string &path)
{
    // -s3 prints the bare value without the tag's name, and the newline at its end is taken off so
    // that callers can compare the text exactly.
    std::string out = RunCommand("exiftool -s3 -" + tag + " '" + path + "'").output;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

} // namespace

// One folder and one input serve the whole table. For each row the loop puts an older text at
// OUTPUT, runs panorel, and then checks the exit code, a piece of the output, what is at OUTPUT,
// and that neither a record nor a temp file is left.
TEST(CliProgram, CommandLinesExitCodesMessagesAndWhatIsLeft)
{
    REQUIRE_PLUGIN();
    std::string d = FreshTempFolder(), error;
    std::string in = d + "/in.png", out = d + "/out.png", old = "an older output";
    ASSERT_TRUE(WriteHostImage(in, in, PatternImage(64, 32, 3, false, 8), &error)) << error;
    // The link's target is relative and is looked up from the link's own folder, so link.png is a
    // second name for in.png. Writing through it would overwrite the input, which is why a row
    // below expects it to be refused.
    ASSERT_EQ(symlink("in.png", (d + "/link.png").c_str()), 0);
    // A preset as the dialog saves it: the cached settings file is one (same format).
    ASSERT_EQ(RunCommand("PANOREL_TEMP=" + d + "/t " +
                         Panorel("apply " + in + " " + d + "/p.png --quiet --set output=Hammer"))
                  .exitCode,
              0);
    // Copied at once because later runs use the same PANOREL_TEMP and can put other settings in
    // the cached file.
    fs::copy_file(d + "/t/Panorel 2 cached settings D", d + "/hammer.v2v");
    std::string preset = ReadWholeFile(d + "/hammer.v2v");
    // The first 40 bytes of a real preset: the file opens but does not hold a whole settings file,
    // so its row expects exit 1, while a missing preset gives 3.
    std::ofstream(d + "/damaged.v2v") << preset.substr(0, 40);
    fs::create_directories(d + "/folder.png");
    std::string apply = "apply " + in + " " + out + " ";

    // The loop writes the older text before every row, so kNothing and kOldOutput come down to the
    // same check, that this text is still there; kOutput alone asks for a new image.
    enum Leaves { kNothing, kOutput, kOldOutput }; /* what OUTPUT is afterwards */
    // The message has to be found somewhere in the output, not to equal it, and an empty message
    // matches any output. The environment is shell text set between env and the program, so it may
    // hold variables, a command such as nohup that starts the program, or both.
    struct Case {
        std::string arguments, environment;
        int exitCode;
        std::string message;
        Leaves leaves;
    } cases[] = {
        {"", "", 2, "usage:\n  panorel apply INPUT OUTPUT", kNothing},
        {"aply " + in, "", 2, "there is no command aply; did you mean apply?", kNothing},
        {"apply " + in, "", 2, "apply needs INPUT and OUTPUT (panorel help apply)", kNothing},
        {"apply --help", "", 0, "usage: panorel apply INPUT OUTPUT [OPTION]...", kNothing},
        {"help apply", "", 0, "--preset FILE", kNothing},
        {"--help", "", 0, "Exit status:", kNothing},
        {"--version", "", 0, "OpenImageIO 2.", kNothing},
        {"list output", "", 2, "did you mean outputs?", kNothing},
        {apply + "--formt uint8", "", 2, "unknown option --formt for apply; did you mean --format?",
         kNothing},
        {apply + "--quiet=1", "", 2, "--quiet takes no value", kNothing},
        {apply + "--set=output=Hammer --quiet", "", 0, "", kOutput},
        {apply + "--set output=Hammer", "", 0,
         "panorel: wrote " + out +
             " (64 x 32, uint8); settings (--set over the defaults): "
             "output=Hammer input=equirectangular latitude=0 longitude=0 spin=0 FOV=120\n",
         kOutput},
        {apply + "--set FOV=180.5", "", 2, "FOV takes a number from 0 to 180 degrees", kOldOutput},
        {"apply " + in + " " + in, "", 2, "is the input " + in + " (the same file)", kNothing},
        {"apply " + in + " " + d + "/link.png", "", 2, "(the same file under another name)",
         kNothing},
        {"apply " + in + " " + d + "/none/o.png", "", 3,
         "the folder " + d + "/none cannot be used: No such file or directory", kNothing},
        {"apply " + in + " " + d + "/folder.png", "", 2, "folder.png: it is a folder", kNothing},
        {"apply " + in + " " + d + "/o.webq", "", 2,
         "no image format can be written with the extension .webq", kNothing},
        {"apply " + d + "/missing.png " + out, "", 3,
         "cannot read " + d + "/missing.png: No such file or directory", kOldOutput},
        {apply + "--play " + d + "/missing.json", "", 3, "missing.json: No such file or directory",
         kOldOutput},
        {apply + "--quality 80", "", 2, "--quality is for JPEG files", kOldOutput},
        {apply + "--format half", "", 2, "PNG files hold uint8 or uint16 samples", kOldOutput},
        {apply + "--record " + out, "", 2, "is OUTPUT itself", kOldOutput},
        {apply + "--preset " + d + "/hammer.v2v", "", 0, "settings (the preset", kOutput},
        {apply + "--preset " + d + "/damaged.v2v", "", 1,
         "damaged.v2v is not a settings file that can be read.", kOldOutput},
        {apply + "--preset " + d + "/missing.v2v", "", 3, "No such file or directory", kOldOutput},
        {apply + "--preset " + d + "/hammer.v2v --set FOV=90", "", 2,
         "--preset cannot go with --set: a preset holds every setting", kOldOutput},
        {apply + "--preset " + d + "/hammer.v2v --play x.json", "", 2,
         "--preset cannot go with --play", kOldOutput},
        {"settings --preset " + d + "/hammer.v2v", "", 0, "output           = Hammer", kOldOutput},
        {"info", "PANOREL_PLUGIN=" + d + "/none.so", 3,
         "cannot load the plug-in " + d + "/none.so: No such file or directory (set PANOREL_PLUGIN",
         kOldOutput},
    };
    // The signal rows are made by loops, so the fixed table is first copied to a vector that can
    // grow: four stages by three signals add 12 rows. Those pass --record, so that a cancelled run
    // has a second file it could leave behind.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Each signal at each stage: cancelled, nothing left, the older output as it was.
    for (const char *stage : {"reading", "preparing", "rendering", "writing"})
        for (const char *signal : {"INT", "TERM", "HUP"})
            all.push_back({apply + "--record " + d + "/r.json",
                           std::string("PANOREL_TEST_SIGNAL=") + stage + ":" + signal, 1,
                           "panorel: cancelled\n", kOldOutput});
    // A signal ignored when panorel starts (nohup) stays ignored: the run goes on.
    all.push_back({apply, "PANOREL_TEST_SIGNAL=rendering:HUP nohup", 0, "", kOutput});
    for (const Case &c : all) {
        SCOPED_TRACE(c.environment + " panorel " + c.arguments);
        std::ofstream(out) << old;
        // remove takes an absent file as no error, so this can run for every row; the check for
        // r.json further down then speaks of this run alone.
        fs::remove(d + "/r.json");
        // The case's variables come last, so that they win.
        CommandResult r =
            RunCommand("env PANOREL_TEMP=" + d + "/t PANOREL_PLUGIN=" + RealPlugin() + " " +
                       c.environment + " " + PANOREL_HOST_PROGRAM + " " + c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        // With no arguments the output has to begin with the usage, so its position is 0; every
        // other failing row must not show it at all.
        if (c.exitCode != 0) {
            // Mistakes and failures are one line each, and the usage shows only when asked.
            EXPECT_EQ(r.output.find("usage:"), c.arguments.empty() ? 0 : std::string::npos)
                << r.output;
            if (!c.arguments.empty()) {
                EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
            }
        }
        // The older text is no image, so a file that can be read back as one shows that the run
        // replaced it.
        if (c.leaves == kOutput) {
            HostImage back;
            EXPECT_TRUE(ReadHostImage(out, &back, &error)) << error;
        } else {
            EXPECT_EQ(ReadWholeFile(out), old);
        }
        EXPECT_FALSE(FileExists(d + "/r.json"));
        EXPECT_EQ(TempFilesIn(d), std::vector<std::string>());
    }
}

// The dialog run is the reference. Its cached settings become a preset, a Mollweide run then
// changes the cache, and the preset run has to give the same bytes as the dialog did.
TEST(CliProgram, APresetFromTheDialogRendersAModeTheTerminologyDoesNotName)
{
    REQUIRE_PLUGIN();
    std::string d = FreshTempFolder(), error;
    std::string in = d + "/in.png", env = "env PANOREL_TEMP=" + d + "/t ";
    ASSERT_TRUE(WriteHostImage(in, in, PatternImage(64, 32, 3, false, 8), &error)) << error;
    // The dialog's output list (control 51) holds every mode; "tunable egg", the entry after
    // "tunable ellipsoid", has no name in the terminology, so no --set can choose it. OK
    // (control 3) renders it.
    std::ofstream(d + "/s.txt") << "click @51\ntype tunable\nkey Down\nkey Enter\nclick @3\n";
    CommandResult r =
        RunCommand(env + Panorel("apply " + in + " " + d +
                                 "/dialog.png --quiet --dialog --script " + d + "/s.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Taken before the Mollweide run below, which shares the PANOREL_TEMP folder and would replace
    // the cached settings.
    fs::copy_file(d + "/t/Panorel 2 cached settings D", d + "/mode.v2v");
    r = RunCommand(env + Panorel("settings --preset " + d + "/mode.v2v"));
    EXPECT_NE(r.output.find("the terminology has no name for Zo"), std::string::npos) << r.output;
    // Other settings in the cache meanwhile; the preset alone decides.
    ASSERT_EQ(RunCommand(env + Panorel("apply " + in + " " + d +
                                       "/m.png --quiet --set "
                                       "output=Mollweide"))
                  .exitCode,
              0);
    r = RunCommand(env +
                   Panorel("apply " + in + " " + d + "/preset.png --preset " + d + "/mode.v2v"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(ReadWholeFile(d + "/preset.png"), ReadWholeFile(d + "/dialog.png"));
    // This gives the equality above its weight: if both modes came out as the same picture, a
    // preset run that used the cache instead would pass unnoticed.
    EXPECT_NE(ReadWholeFile(d + "/preset.png"), ReadWholeFile(d + "/m.png"));
}

// The parent starts panorel as a direct child, polls for the writer's temp file, sends the signal
// and then reads how the child ended. Each round must leave no temp file, because a leftover would
// make the next round take its run to be writing at once.
TEST(CliProgram, ASignalFromOutsideWhileWritingLeavesTheOlderOutput)
{
    REQUIRE_PLUGIN();
    std::string d = FreshTempFolder(), error;
    std::string in = d + "/in.png", out = d + "/out.png";
    // Noise, so that writing the PNG takes a while.
    ASSERT_TRUE(WriteHostImage(in, in, NoiseImage(3000, 1500, 3, 16), &error)) << error;
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        std::ofstream(out) << "older";
        pid_t child = fork();
        if (child == 0) {
            std::string plugin = "PANOREL_PLUGIN=" + RealPlugin();
            // env replaces itself with panorel in the same process, so the child's pid is
            // panorel's and kill reaches it with no shell between them. The null pointer ends
            // execl's argument list.
            execl("/usr/bin/env", "env", plugin.c_str(), PANOREL_HOST_PROGRAM, "apply", in.c_str(),
                  out.c_str(), "--quiet", "--set", "output=Hammer", (char *)nullptr);
            // Reached only when execl fails. _exit ends this copy of the test program at once,
            // without the exit handlers it shares with the parent and without going on with the
            // tests.
            _exit(127);
        }
        // Once the temp file is there, the run is writing (however slow the build is).
        bool writing = false;
        int status = 0;
        pid_t ended = 0;
        // Ends when the temp file shows or the child has ended. waitpid with WNOHANG gives 0 while
        // the child runs, so the loop then sleeps 5 ms and looks again.
        while (!writing && ended == 0) {
            writing = !TempFilesIn(d).empty();
            // Once writing is seen the child is not waited for here, so it stays unreaped and its
            // pid cannot pass to another process before kill uses it.
            if (!writing) ended = waitpid(child, &status, WNOHANG);
            if (!writing && ended == 0) usleep(5000);
        }
        // Has to stop the test before kill: if the child ended early, waitpid has already reaped
        // it and the pid is no longer its own.
        ASSERT_TRUE(writing) << "the run ended before it wrote, status " << status;
        kill(child, signal);
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A signal left to its default action would end the process without an exit status, so
        // this shows that panorel caught the signal and left by itself.
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(ReadWholeFile(out), "older");
        EXPECT_EQ(TempFilesIn(d), std::vector<std::string>());
    }
}

// script gives panorel a terminal, where it draws its bars, and copies the drawings to the
// captured output. They are then folded into one entry per stage with the last percentage seen.
// The same command into a pipe must show no percentage.
TEST(CliProgram, OneBarPerStageEndingAtAHundred)
{
    REQUIRE_PLUGIN();
    if (RunCommand("script --version").exitCode != 0) GTEST_SKIP() << "script is not available";
    std::string d = FreshTempFolder(), error;
    std::string in = d + "/in.png";
    ASSERT_TRUE(WriteHostImage(in, in, PatternImage(1024, 512, 3, false, 8), &error)) << error;
    std::string apply = Panorel("apply " + in + " " + d + "/out.png --set output=Mollweide");
    // -e passes on the command's exit code, and the session file goes to /dev/null. The command
    // stands in single quotes, so it must not contain one.
    CommandResult tty = RunCommand("script -qec '" + apply + "' /dev/null");
    ASSERT_EQ(tty.exitCode, 0) << tty.output;
    // Every drawing of a bar: its label and percentage, in order.
    std::regex bar("\r([a-z]+) +\\[[#.]{30}\\] +([0-9]+) %");
    std::vector<std::string> stages;
    std::vector<int> percents;
    for (std::sregex_iterator m(tty.output.begin(), tty.output.end(), bar), end; m != end; ++m) {
        // A new entry starts when the label differs from the last one. Drawings of reading 0,
        // reading 100, preparing 0 give the stages reading and preparing with the percentages 100
        // and 0. A stage that came back later would be entered again and fail the comparison
        // below.
        if (stages.empty() || stages.back() != (*m)[1].str()) {
            stages.push_back((*m)[1].str());
            // Starting at -1 lets a first drawing at 0 pass the check that percentages do not
            // fall.
            percents.push_back(-1);
        }
        int p = std::stoi((*m)[2].str());
        EXPECT_GE(p, percents.back()) << stages.back(); // never backwards
        percents.back() = p;
    }
    EXPECT_EQ(stages, (std::vector<std::string>{"reading", "preparing", "rendering", "writing"}));
    for (int p : percents) EXPECT_EQ(p, 100);
    CommandResult pipe = RunCommand(apply);
    EXPECT_EQ(pipe.output.find('%'), std::string::npos) << pipe.output;
}

TEST(CliProgram, OutputsKeepTheInputsSampleTypeAndTakeFormatOptions)
{
    REQUIRE_PLUGIN();
    if (!HaveExiftool()) GTEST_SKIP() << "exiftool is not available";
    std::string d = FreshTempFolder(), error;
    const std::string earth = "/usr/share/xplanet/images/earth.jpg";
    if (!FileExists(earth)) GTEST_SKIP() << "xplanet's earth map is missing";
    // ASSERT_EQ returns without a value, so the lambda must return void, and a failed conversion
    // ends make, not the test. The ! after the size makes convert ignore the picture's
    // proportions.
    auto make = [&](const std::string &name, const std::string &how) {
        ASSERT_EQ(RunCommand("/usr/bin/convert " + earth + " -resize 256x128! " + how + " '" + d +
                             "/" + name + "'")
                      .exitCode,
                  0)
            << name;
    };
    make("e16.png", "-depth 16");
    make("e16.tif", "-depth 16");
    make("ga.png", "-colorspace gray -alpha set -channel A -evaluate set 50% +channel -depth 16");
    make("rgba.gif", "-alpha set -region 40x40+0+0 -alpha transparent");
    make("e.jpg", "");
    // Made from e16.tif, so it has to come after the calls above.
    ASSERT_EQ(RunCommand("oiiotool " + d + "/e16.tif -d half -o " + d + "/half.exr").exitCode, 0);
    // expected is the tag's whole value as exiftool prints it. A row without options shows what is
    // taken from the input: half.exr gives half samples again, until --format float asks for
    // others.
    struct Case {
        std::string input, output, options, tag, expected;
    } cases[] = {
        {"half.exr", "o.exr", "", "Channels", "B half 1 1, G half 1 1, R half 1 1"},
        {"half.exr", "of.exr", "--format float", "Channels",
         "B float 1 1, G float 1 1, R float 1 1"},
        {"half.exr", "op.exr", "--compression piz", "Compression", "PIZ"},
        {"e16.png", "o16.png", "", "BitDepth", "16"},
        {"e16.tif", "o16.tif", "", "BitsPerSample", "16 16 16"},
        {"e16.tif", "o8.tif", "--format uint8", "BitsPerSample", "8 8 8"},
        {"ga.png", "ga-out.png", "", "ColorType", "Grayscale with Alpha"},
        {"rgba.gif", "gif-out.png", "", "ColorType", "RGB with Alpha"},
        {"e.jpg", "q80.jpg", "--quality 80", "FileType", "JPEG"},
        {"e.jpg", "q98.jpg", "", "FileType", "JPEG"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input + " -> " + c.output + " " + c.options);
        CommandResult r =
            RunCommand(Panorel("apply " + d + "/" + c.input + " " + d + "/" + c.output +
                               " --quiet --set output=Hammer " + c.options));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(Exif(c.tag, d + "/" + c.output), c.expected);
    }
    // Half stays as small as half, and a JPEG at quality 80 is smaller than at the default.
    EXPECT_LT(fs::file_size(d + "/o.exr") * 3 / 2, fs::file_size(d + "/of.exr"));
    EXPECT_LT(fs::file_size(d + "/q80.jpg"), fs::file_size(d + "/q98.jpg"));
    // A table row checks one tag, and for ga-out.png that is the colour type, so its depth is
    // checked here.
    EXPECT_EQ(Exif("BitDepth", d + "/ga-out.png"), "16");
}

TEST(CliProgram, TheImageLibraryIsLoadedOnlyWhenAnImageIs)
{
    REQUIRE_PLUGIN();
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the AddressSanitizer build loads the image library's libraries at start";
#endif
    // OpenImageIO is no library of the program itself: a command without images never
    // loads its 260 libraries, and a run with images loads them from the module.
    CommandResult r = RunCommand(std::string("readelf -d ") + PANOREL_HOST_PROGRAM);
    if (r.exitCode != 0) GTEST_SKIP() << "readelf is not available";
    // readelf -d lists the libraries the loader needs at start, so a direct link to OpenImageIO
    // would show its name here.
    EXPECT_EQ(r.output.find("OpenImageIO"), std::string::npos) << r.output;
    std::string d = FreshTempFolder(), error;
    std::string in = d + "/in.tif";
    ASSERT_TRUE(WriteHostImage(in, in, PatternImage(16, 8, 3, false, 8), &error)) << error;
    struct Case {
        std::string arguments;
        bool loads;
    } cases[] = {
        {"--help", false},
        {"list parameters", false},
        {"apply " + in + " " + d + "/out.tif --quiet", true},
        {"apply " + in + " " + d + "/out.png --quiet", false}, /* plain TIFF to PNG */
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments);
        // LD_DEBUG=files has the loader report each library it opens, also those opened while the
        // program runs, which readelf cannot show.
        r = RunCommand("LD_DEBUG=files " + Panorel(c.arguments));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        // The comparison works both ways: the library must appear in the rows that load it and be
        // absent from the others.
        EXPECT_EQ(r.output.find("libOpenImageIO") != std::string::npos, c.loads);
        EXPECT_EQ(r.output.find("panorel_images.so") != std::string::npos, c.loads);
    }
}

TEST(CliProgram, TheInstalledProgramFindsItsPluginAndItsManualPage)
{
    REQUIRE_PLUGIN();
    std::string d = FreshTempFolder();
    CommandResult r = RunCommand("cmake --install " + std::string(PANOREL_BINARY_DIR) +
                                 " --prefix " + d + "/usr");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // No $PANOREL_PLUGIN: the plug-in is found where the installation put it.
    r = RunCommand("env -u PANOREL_PLUGIN " + d + "/usr/bin/panorel --version");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // m points into r.output and does not copy it, so everything needed from m has to be taken
    // before r is assigned again; plugin below is such a copy.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.output, m, std::regex("plug-in: (\\S+) \\(Panorel 2")))
        << r.output;
    // A path under the new folder shows that the installed plug-in was found and not the one in
    // the build folder.
    EXPECT_EQ(m[1].str().rfind(d + "/usr/", 0), 0u) << r.output;
    EXPECT_TRUE(FileExists(m[1].str()));
    // The image library module is installed beside the plug-in.
    std::string plugin = m[1].str();
    EXPECT_TRUE(FileExists(plugin.substr(0, plugin.rfind('/')) + "/panorel_images.so"));
    std::string page = d + "/usr/share/man/man1/panorel.1";
    ASSERT_TRUE(FileExists(page));
    if (RunCommand("groff --version").exitCode != 0) GTEST_SKIP() << "groff is not available";
    // The page is well-formed troff (no warnings) and says what --help says.
    r = RunCommand("groff -man -Tutf8 -ww -z " + page);
    EXPECT_EQ(r.exitCode, 0);
    // -z drops the formatted page, so any text here is a warning.
    EXPECT_EQ(r.output, "");
    // MANWIDTH fixes the line width, and col -b removes the backspaces man may use for bold and
    // underlined letters, which would split the texts searched for.
    r = RunCommand("MANWIDTH=80 man -l " + page + " | col -b");
    if (r.exitCode == 0) {
        for (const char *text : {"EXIT STATUS", "--preset FILE", "panorel settings",
                                 "PANOREL_PLUGIN", "--compression NAME"})
            EXPECT_NE(r.output.find(text), std::string::npos) << text;
    }
}
