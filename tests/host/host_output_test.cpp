/* Tests of the host's output under faults: a full disk in every output format and for
 * the record, JPEG sides the format cannot hold, links planted where temp files used to
 * be, and the longest names. They run panorel with the fixture plug-in. */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/host/host_test_support.h"

namespace fs = std::filesystem;

namespace {

std::string Apply(const std::string &arguments)
{
    return PanorelCommand(PANOREL_FIXTURE_PLUGIN, "apply " + arguments + " --quiet");
}

/* Runs a command with writes failing as on a full disk: inside a private 1 MB tmpfs
 * over folder/disk when this machine lets the test mount one (ENOSPC), else under a
 * file-size limit of `blocks` x 512 bytes with SIGXFSZ ignored (EFBIG). setup runs
 * first in the same place. */
CommandResult RunWithFullDisk(const std::string &folder, const std::string &setup,
                              const std::string &command, bool tmpfs, int blocks)
{
    std::string script = "cd " + folder + " && " + setup + " && " + command;
    if (tmpfs) {
        std::string mount = "mount -t tmpfs -o size=1m panorel-test " + folder + "/disk";
        return RunCommand("unshare -m sh -c '" + mount + " && " + script +
                          "; echo exit=$?; ls -A disk'");
    }
    return RunCommand("sh -c \"trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; " + script +
                      "; echo exit=\\$?; ls -A disk\"");
}

bool CanMountTmpfs()
{
    static int can = -1;
    if (can < 0) {
        std::string folder = FreshTempFolder();
        fs::create_directories(folder + "/m");
        can = RunCommand("unshare -m sh -c 'mount -t tmpfs -o size=1m x " + folder + "/m'")
                  .exitCode == 0;
    }
    return can == 1;
}

} // namespace

TEST(HostOutputFaults, FullDiskKeepsTheOldOutputAndLeavesNoTempFile)
{
    bool tmpfs = CanMountTmpfs();
    std::string folder = FreshTempFolder();
    fs::create_directories(folder + "/disk");
    std::string error;
    // Megabytes of output in every format, more than the disk holds; and a record that
    // does not fit where the small image does.
    ASSERT_TRUE(WriteHostImage(folder + "/in.tif", folder + "/in.tif",
                               NoiseImage(1536, 1024, 3, 16), &error));
    ASSERT_TRUE(WriteHostImage(folder + "/small.png", folder + "/small.png", NoiseImage(8, 8, 3, 8),
                               &error));
    std::ofstream play(folder + "/keys.json");
    play << "{\"descriptor\": [";
    for (int i = 0; i < 16; i++)
        play << (i ? ", " : "") << "{\"key\": \"k" << 100 + i << "\", \"type\": \"integer\", "
             << "\"value\": " << i << "}";
    play << "]}";
    play.close();
    struct Case {
        const char *output;
        std::string arguments;
        int blocks; // the file-size limit
    } cases[] = {
        {"disk/o.png", "in.tif disk/o.png", 64},
        {"disk/o.jpg", "in.tif disk/o.jpg", 64},
        {"disk/o.tif", "in.tif disk/o.tif", 64},
        {"disk/o.exr", "in.tif disk/o.exr", 64},
        {"disk/r.json", "small.png disk/small.png --play keys.json --record disk/r.json", 1},
    };
    for (bool mount : {false, true}) {
        if (mount && !tmpfs) continue;
        for (const Case &c : cases) {
            bool isRecord = std::string(c.output) == "disk/r.json";
            if (mount && isRecord) continue; // a tmpfs is too big for a record to fill
            SCOPED_TRACE(std::string(c.output) + (mount ? " on a full tmpfs" : " over the limit"));
            std::string setup = "printf old > " + std::string(c.output);
            if (isRecord) setup += " && printf old > disk/small.png";
            CommandResult r = RunWithFullDisk(folder, setup, Apply(c.arguments), mount, c.blocks);
            EXPECT_NE(r.output.find("exit=3"), std::string::npos) << r.output;
            EXPECT_NE(r.output.find(mount ? "No space left on device" : "File too large"),
                      std::string::npos)
                << r.output;
            EXPECT_NE(r.output.find(std::string("cannot write ") + c.output), std::string::npos)
                << r.output;
            EXPECT_EQ(r.output.find(".panorel-"), std::string::npos) << r.output; // no temp file
            if (!mount) { // the old files (a tmpfs goes with its run)
                EXPECT_EQ(ReadWholeFile(folder + "/" + c.output), "old");
                if (isRecord) {
                    EXPECT_EQ(ReadWholeFile(folder + "/disk/small.png"), "old");
                }
                EXPECT_EQ(FolderNames(folder + "/disk").size(), isRecord ? 2u : 1u);
                fs::remove_all(folder + "/disk");
                fs::create_directories(folder + "/disk");
            }
        }
    }
}

TEST(HostOutputFaults, JpegSidesOverTheFormatsLimitAreRefusedBeforeTheRun)
{
    std::string folder = FreshTempFolder();
    std::string error;
    ASSERT_TRUE(WriteHostImage(folder + "/wide.png", folder + "/wide.png",
                               PatternImage(65501, 2, 1, false, 8), &error));
    std::ofstream(folder + "/out.jpg") << "old";
    CommandResult r = RunCommand(Apply(folder + "/wide.png " + folder + "/out.jpg"));
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("a JPEG file holds at most 65500 pixels on a side, and the image is "
                            "65501 x 2"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(ReadWholeFile(folder + "/out.jpg"), "old");
    EXPECT_EQ(FolderNames(folder), (std::set<std::string>{"out.jpg", "wide.png"}));
    // The writer refuses it too, without touching the file.
    HostImage wide = PatternImage(2, 65501, 3, false, 8);
    EXPECT_FALSE(WriteHostImage(folder + "/out.jpg", folder + "/out.jpg", wide, &error));
    EXPECT_NE(error.find("65500"), std::string::npos) << error;
    EXPECT_EQ(ReadWholeFile(folder + "/out.jpg"), "old");
}

TEST(HostOutputFaults, LinksPlantedAtTheOutputsAreNotFollowed)
{
    std::string folder = FreshTempFolder();
    std::string error;
    ASSERT_TRUE(WriteHostImage(folder + "/in.png", folder + "/in.png",
                               PatternImage(8, 4, 3, false, 8), &error));
    fs::create_directories(folder + "/d");
    std::ofstream(folder + "/victim") << "victim";
    // Links at the names earlier versions used for their temp files (".panorel-PID-NAME",
    // the PID known to the shell that execs panorel), and at the outputs themselves.
    std::string plant = "cd " + folder + " && ln -s ../victim d/.panorel-$$-o.png && " +
                        "ln -s ../victim d/.panorel-$$-r.json && ln -s ../victim d/link.png && " +
                        "ln -s ../victim d/link.json && exec ";
    CommandResult r =
        RunCommand("sh -c '" + plant + Apply("in.png d/o.png --record d/r.json") + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    r = RunCommand("sh -c 'cd " + folder + " && exec " +
                   Apply("in.png d/link.png --record d/link.json") + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(ReadWholeFile(folder + "/victim"), "victim");
    for (const char *name : {"o.png", "r.json", "link.png", "link.json"})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder + "/d/" + name))) << name;
    HostImage out;
    EXPECT_TRUE(ReadHostImage(folder + "/d/link.png", &out, &error)) << error;
}

TEST(HostOutputFaults, TheLongestNamesCanBeWritten)
{
    std::string folder = FreshTempFolder();
    std::string error;
    ASSERT_TRUE(WriteHostImage(folder + "/in.png", folder + "/in.png",
                               PatternImage(8, 4, 3, false, 8), &error));
    std::string image = folder + "/" + std::string(251, 'i') + ".png";
    std::string record = folder + "/" + std::string(250, 'r') + ".json";
    CommandResult r = RunCommand(Apply(folder + "/in.png " + image + " --record " + record));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(FileExists(image));
    EXPECT_TRUE(FileExists(record));
    r = RunCommand(Apply(folder + "/in.png " + folder + "/" + std::string(253, 'x') + ".png"));
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("File name too long"), std::string::npos) << r.output;
    EXPECT_EQ(FolderNames(folder).size(), 3u);
}
