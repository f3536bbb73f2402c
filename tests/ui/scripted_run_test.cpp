// panorel's dialog driven by scripts, each against the `--set` line that asks for the
// same settings: the same pixels (ImageMagick's compare) and the same recorded settings,
// each run with a fresh temp folder. Cancel writes nothing and exits 1; a bad line or a
// script that ends with the dialog open exits 2.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/platform/test_support.h"

namespace {

// Runs the panorel binary through the shell in a scratch folder and judges it by exit code, log
// text and output files. The two table-driven tests first make earth.png, which each of their
// cases reads, and then go through Folder::Panorel, so file names in the arguments can be relative
// to the folder's root. A run's name ties together its temp folder, its log and, in the tests, its
// script and picture, so names must not repeat within one Folder.
const char *kPanorel = PANOREL_BINARY_DIR "/host/panorel";
const char *kEarth = "/usr/share/xplanet/images/earth.jpg";

// system() gives a wait status, not an exit code. If the shell did not exit normally the result is
// -1, which no test expects, so such a run can't pass for a cancelled (1) or failed (2) one.
int32_t Shell(const std::string &command)
{
    int r = system(command.c_str());
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

// A file that can't be opened gives an empty string rather than an error.
std::string ReadFile(const std::string &path)
{
    std::ifstream in(path);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

struct Folder {
    std::string root;
    Folder() { root = FreshTempFolder(); }
    // A run of panorel with a temp folder of its own; its exit code.
    int32_t Panorel(const std::string &name, const std::string &arguments)
    {
        std::string temp = root + "/temp-" + name;
        std::filesystem::create_directories(temp);
        // The redirection belongs to panorel alone, and both streams go to the log because the
        // tests search it for messages. The arguments are left unquoted so that the shell splits
        // them into words; a path with a space in them would break apart.
        return Shell("cd '" + root + "' && PANOREL_TEMP='" + temp + "' " + kPanorel + " apply " +
                     arguments + " > '" + root + "/" + name + ".log' 2>&1");
    }
};

bool Tools()
{
    return access("/usr/bin/compare", X_OK) == 0 && access("/usr/bin/convert", X_OK) == 0 &&
           access(kEarth, R_OK) == 0;
}

} // namespace

TEST(ScriptedRun, EqualsTheSetLine)
{
    if (!Tools()) GTEST_SKIP() << "ImageMagick or xplanet's earth map is missing";
    Folder f;
    ASSERT_EQ(Shell(std::string("/usr/bin/convert ") + kEarth + " -resize 480x240 '" + f.root +
                    "/earth.png'"),
              0);
    // After typing a number the scripts wait 1000 ms, so that the dialog's typing timer has fired
    // before the next step. In memory-dot the first click on 47 comes at latitude 30 and the
    // second at 50, and the expected 30 shows that the second click brings the earlier value back.
    // An empty sets, as in zoom-and-drag, means the steps must leave the result as a run without
    // settings gives it.
    struct Case {
        const char *name;
        const char *script;
        const char *sets;
    } cases[] = {
        {"dropdown", "click @51\ntype Mollweide\nkey Enter\nclick @3\n", "--set output=Mollweide"},
        {"cycle",
         "click @51\ntype Mollweide\nkey Enter\nclick @13\nclick @13\nclick @13\n"
         "click @13\nclick @13\nclick @3\n",
         "--set output=Mollweide --set grid2=#6"},
        {"latitude", "click @86\nkey ctrl+a\ntype 30\nwait 1000\nkey Enter\n", "--set latitude=30"},
        {"zoom-and-drag", "click @32\nclick @32\ndrag @18 300 100\nclick @34\nclick @3\n", ""},
        {"memory-dot",
         "click @86\nkey ctrl+a\ntype 30\nwait 1000\nclick @47\nclick @86\nkey ctrl+a\n"
         "type 50\nwait 1000\nclick @47\nwait 100\nclick @3\n",
         "--set latitude=30"},
        {"preset",
         "click @86\nkey ctrl+a\ntype 40\nwait 1000\nclick @26\nkey ctrl+a\ntype kept\n"
         "key Enter\nclick @86\nkey ctrl+a\ntype 0\nwait 1000\nclick @35\nkey ctrl+a\n"
         "type kept.v2v\nkey Enter\nwait 100\nclick @3\n",
         "--set latitude=40"},
        {"colour",
         "click @51\ntype Mollweide\nkey Enter\nclick @8\nclick @34\nkey ctrl+a\ntype 255\n"
         "click @36\nkey ctrl+a\ntype 0\nclick @38\nkey ctrl+a\ntype 0\nkey Enter\nclick @3\n",
         "--set output=Mollweide --set 0004=255 --set 0005=0 --set 0006=0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = f.root + "/" + c.name + ".txt";
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the script before panorel reads it.
        std::ofstream(script) << c.script;
        std::string n = c.name;
        // The assertion ends the whole test at the first failed run, since there would be no
        // picture to compare; the log is printed with the failure.
        ASSERT_EQ(f.Panorel(n, "earth.png " + n + ".png --record " + n +
                                   ".json --dialog --script " + script),
                  0)
            << ReadFile(f.root + "/" + n + ".log");
        ASSERT_EQ(f.Panorel(n + "-set",
                            "earth.png " + n + "-set.png --record " + n + "-set.json " + c.sets),
                  0)
            << ReadFile(f.root + "/" + n + "-set.log");
        // compare exits with 0 only when the images match under the metric, here a count of
        // differing pixels. That count goes to stderr and is dropped, and null: discards the
        // difference picture.
        EXPECT_EQ(Shell("/usr/bin/compare -metric AE '" + f.root + "/" + n + ".png' '" + f.root +
                        "/" + n + "-set.png' null: 2>/dev/null"),
                  0);
        EXPECT_EQ(ReadFile(f.root + "/" + n + ".json"), ReadFile(f.root + "/" + n + "-set.json"));
    }
}

TEST(ScriptedRun, CancelBadLinesAndAnUnfinishedScript)
{
    if (!Tools()) GTEST_SKIP() << "ImageMagick or xplanet's earth map is missing";
    Folder f;
    ASSERT_EQ(Shell(std::string("/usr/bin/convert ") + kEarth + " -resize 200x100 '" + f.root +
                    "/earth.png'"),
              0);
    // The name also becomes the script's file name, which is why bad-line expects
    // "bad-line.txt:2": its first line is valid and the second has a word where the milliseconds
    // belong.
    struct Case {
        const char *name, *script;
        int32_t exitCode;
        const char *message;
    } cases[] = {
        {"escape", "key Escape\n", 1, "cancelled"},
        {"cancel", "click @2\n", 1, "cancelled"},
        {"close", "close\n", 1, "cancelled"},
        {"unfinished", "click @37\n", 2, "ended with a window open"},
        {"bad-line", "click @37\nwait soon\n", 2, "bad-line.txt:2: wait needs milliseconds"},
        {"no-control", "click @500\n", 2, "has no control 500"},
        {"no-window", "window Nothing\n", 2, "no window titled \"Nothing\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = f.root + "/" + c.name + ".txt";
        std::ofstream(script) << c.script;
        std::string out = std::string(c.name) + ".png";
        EXPECT_EQ(f.Panorel(c.name, "earth.png " + out + " --dialog --script " + script),
                  c.exitCode);
        EXPECT_NE(ReadFile(f.root + "/" + c.name + ".log").find(c.message), std::string::npos)
            << ReadFile(f.root + "/" + c.name + ".log");
        // Checked for the exit code 2 cases as well: a script that fails halfway must not leave a
        // picture either.
        EXPECT_FALSE(std::filesystem::exists(f.root + "/" + out));
    }
}

TEST(ScriptedRun, TheAboutBoxOpensTheMakersSite)
{
    Folder f;
    std::ofstream(f.root + "/about.txt") << "click @5\n";
    std::string temp = f.root + "/temp-about";
    std::filesystem::create_directories(temp);
    // Built by hand because Folder::Panorel puts "apply" in front of its arguments. No picture is
    // read, so the test runs without the Tools() check.
    EXPECT_EQ(Shell("cd '" + f.root + "' && PANOREL_TEMP='" + temp + "' " + kPanorel +
                    " about --dialog --script about.txt > about.log 2>&1"),
              0);
    EXPECT_NE(ReadFile(f.root + "/about.log").find("panorel: script: open http"), std::string::npos)
        << ReadFile(f.root + "/about.log");
}
