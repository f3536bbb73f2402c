/* Tests of the plug-in's cached settings as panorel runs see them: concurrent runs
 * never mix two runs' settings, a full disk keeps the old file, a cancelled render still
 * caches its settings, and a temp folder others can write to is refused with a
 * warning (a settings file planted there is not read). They run the real plug-in and
 * skip while it is not built. */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "host/host_session.h"
#include "host/terminology.h"
#include "tests/host/host_test_support.h"

namespace fs = std::filesystem;

namespace {

const char kCachedName[] = "Panorel 2 cached settings D";

std::string Panorel(const std::string &arguments)
{
    return PanorelCommand(RealPlugin(), arguments);
}

int32_t Be32(const std::string &bytes, size_t at)
{
    if (bytes.size() < at + 4) return -1;
    const unsigned char *b = (const unsigned char *)bytes.data() + at;
    return (int32_t)((uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3]);
}

/* outputMode, fovDegrees and latitudeDegrees of a settings file (their fixed offsets). */
std::tuple<int32_t, int32_t, int32_t> ModeFovLatitude(const std::string &file)
{
    return {Be32(file, 80), Be32(file, 156), Be32(file, 56)};
}

std::string SmallInput(const std::string &folder)
{
    std::string in = folder + "/in.png", error;
    EXPECT_TRUE(WriteHostImage(in, in, PatternImage(16, 8, 3, false, 8), &error)) << error;
    return in;
}

} // namespace

TEST(PluginSettings, ConcurrentRunsNeverMixTwoRunsSettings)
{
    REQUIRE_PLUGIN();
    std::string folder = FreshTempFolder();
    PluginModule module;
    std::string error;
    ASSERT_TRUE(LoadPlugin(RealPlugin(), &module, &error)) << error;
    // Eight runs at once, each with its own output mode, field of view and latitude:
    // separate processes (forked, so that each is a whole run of the plug-in without
    // the program's start-up time) sharing one temp folder.
    const char *modes[] = {"Hammer",          "Mollweide",    "sinusoidal",  "Werner",
                           "equirectangular", "orthographic", "rectilinear", "polar"};
    HostOptions options[8];
    for (int i = 0; i < 8; i++) {
        options[i].haveDescriptor = true;
        for (std::string set :
             {std::string("output=") + modes[i], "FOV integer=" + std::to_string(20 + i),
              "latitude integer=" + std::to_string(-40 + i)}) {
            DescriptorItem item;
            ASSERT_TRUE(ResolveSetting(module.aete, set, &item, &error)) << error;
            options[i].descriptor.Put(item);
        }
    }
    auto runAll = [&](int first, int count) {
        std::vector<pid_t> children;
        for (int i = first; i < first + count; i++) {
            pid_t child = fork();
            if (child == 0) {
                setenv("PANOREL_THREADS", "1", 1);
                HostImage image = PatternImage(16, 8, 3, false, 8);
                HostRun run;
                const char *stage;
                std::string why;
                bool ok = InitHostRun(&run, &module, &image, options[i], &why) &&
                          RunFilter(&run, &stage) == 0;
                _exit(ok ? 0 : 1);
            }
            children.push_back(child);
        }
        for (pid_t child : children) {
            int status = 0;
            EXPECT_GT(child, 0);
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
    };
    // Each run's settings file alone, then rounds of all eight at once: every file left
    // must be exactly one of the eight.
    std::map<std::string, int> alone;
    for (int i = 0; i < 8; i++) {
        runAll(i, 1);
        alone[ReadWholeFile(folder + "/" + kCachedName)] = i;
    }
    ASSERT_EQ(alone.size(), 8u);
    for (int round = 0; round < 50; round++) {
        runAll(0, 8);
        std::string cached = ReadWholeFile(folder + "/" + kCachedName);
        auto found = alone.find(cached);
        ASSERT_NE(found, alone.end()) << "round " << round << ": two runs' settings mixed";
    }
    for (const std::string &name : FolderNames(folder))
        EXPECT_EQ(name.rfind(".panorel-", 0), std::string::npos) << name; // no temp file left
}

TEST(PluginSettings, FullDiskKeepsTheCachedSettings)
{
    REQUIRE_PLUGIN();
    std::string folder = FreshTempFolder();
    std::string in = SmallInput(folder);
    CommandResult r =
        RunCommand(Panorel("apply " + in + " " + folder + "/a.png --quiet --set output=Hammer"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::string before = ReadWholeFile(folder + "/" + kCachedName);
    ASSERT_EQ(std::get<0>(ModeFovLatitude(before)), 11);
    // The small output fits under the limit; the settings file with its thumbnail does not.
    r = RunCommand("sh -c \"trap '' XFSZ; ulimit -f 1; exec " +
                   Panorel("apply " + in + " " + folder + "/b.png --quiet --set output=Mollweide") +
                   "\"");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(FileExists(folder + "/b.png"));
    EXPECT_EQ(ReadWholeFile(folder + "/" + kCachedName), before);
    for (const std::string &name : FolderNames(folder))
        EXPECT_EQ(name.rfind(".panorel-", 0), std::string::npos) << name;
}

TEST(PluginSettings, ACancelledRenderStillCachesItsSettings)
{
    REQUIRE_PLUGIN();
    std::string folder = FreshTempFolder();
    std::string in = SmallInput(folder);
    CommandResult r =
        RunCommand("PANOREL_TEST_INTERRUPT=1 " +
                   Panorel("apply " + in + " " + folder + "/a.png --set output=Hammer"));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_FALSE(FileExists(folder + "/a.png"));
    // The next run without settings renders what the cancelled one asked for.
    r = RunCommand(
        Panorel("apply " + in + " " + folder + "/b.png --quiet --record " + folder + "/r.json"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(ReadWholeFile(folder + "/r.json").find("\"Zo11\""), std::string::npos);
}

TEST(PluginSettings, TempFoldersOthersCanWriteToAreRefusedWithAWarning)
{
    REQUIRE_PLUGIN();
    std::string base = FreshTempFolder();
    std::string in = SmallInput(base);
    // A Hammer settings file, planted in each folder below.
    std::string good = base + "/good";
    fs::create_directories(good);
    chmod(good.c_str(), 0700);
    CommandResult r =
        RunCommand("PANOREL_TEMP=" + good + " " +
                   Panorel("apply " + in + " " + base + "/o.png --quiet " + "--set output=Hammer"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::string planted = ReadWholeFile(good + "/" + kCachedName);
    fs::create_directories(base + "/real");
    fs::create_symlink(base + "/real", base + "/link");
    struct Case {
        const char *name;
        uint32_t mode;
        bool foreign;
        const char *reason;
    } cases[] = {
        {"world", 0777, false, "other users can write to it"},
        {"sticky", 01777, false, "other users can write to it"},
        {"group", 0770, false, "other users can write to it"},
        {"foreign", 0700, true, "it belongs to another user"},
        {"link", 0, false, "it is a symbolic link"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder = base + "/" + c.name;
        if (c.mode != 0) {
            fs::create_directories(folder);
            std::ofstream(folder + "/" + kCachedName, std::ios::binary) << planted;
            chmod(folder.c_str(), c.mode);
        } else {
            std::ofstream(folder + "/" + kCachedName, std::ios::binary) << planted;
        }
        if (c.foreign && chown(folder.c_str(), 65534, 65534) != 0) continue; // root only
        r = RunCommand(
            "PANOREL_TEMP=" + folder + " timeout 60 " +
            Panorel("apply " + in + " " + base + "/o.png --quiet --record " + base + "/r.json"));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("warning: the temp folder " + folder + " is not used (" + c.reason +
                                "): settings, memory dots and undo will not be kept"),
                  std::string::npos)
            << r.output;
        // The planted settings were not read: the run used the defaults.
        EXPECT_EQ(ReadWholeFile(base + "/r.json").find("\"Zo11\""), std::string::npos);
    }
    // A file where the folder should be.
    std::ofstream(base + "/afile") << "x";
    r = RunCommand("PANOREL_TEMP=" + base + "/afile " +
                   Panorel("apply " + in + " " + base + "/o.png --quiet"));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("afile is not used (it is not a folder)"), std::string::npos)
        << r.output;
    // Without any folder named.
    r = RunCommand("env -u HOME -u XDG_CACHE_HOME -u PANOREL_TEMP " +
                   Panorel("apply " + in + " " + base + "/o.png --quiet"));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("warning: no temp folder"), std::string::npos) << r.output;
    // A FIFO at the settings' name: named in a warning, never opened; the run completes.
    fs::remove(good + "/" + kCachedName);
    ASSERT_EQ(mkfifo((good + "/" + kCachedName).c_str(), 0600), 0);
    r = RunCommand("PANOREL_TEMP=" + good + " timeout 60 " +
                   Panorel("apply " + in + " " + base + "/o.png --quiet"));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("which is not a regular file: the plug-in ignores it"),
              std::string::npos)
        << r.output;
}
