/* Tests of the platform services: random numbers, paths, files, folders, temp folder,
 * clock, processor count and alert texts. Threads and events are in threads_test.cpp. */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/alerts.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/host_export.h"
#include "platform/host_run.h"
#include "platform/host_window.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "platform/temp_folder.h"
#include "tests/platform/test_support.h"

namespace fs = std::filesystem;

// The tests call the platform functions with fixed inputs and compare return values, output
// buffers and the files left on disk. Much of what they touch belongs to the whole process, such
// as environment variables, the clock sources, the processor count override and the random seed,
// so they set it up before use or reset it at the end. File tests start from FreshTempFolder,
// whose folder is also expected to be the current temp folder. The window tests fill a
// HostWindowRecord by hand and let its callbacks write into an AlertCapture.
TEST(Random, ClassicSequenceFromSeedOneAndReseeding)
{
    // The first values of the classic C runtime generator seeded with 1.
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    // Each state is the previous one times 214013 plus 2531011, and the value is read from bit 16
    // upward: seed 1 gives state 2745024, and 2745024 / 65536 is 41, the first entry.
    PlatformSeedRandom(1);
    for (int32_t value : expected) EXPECT_EQ(PlatformRandom(), value);
    // Seed 0: state 2531011 gives 38; reseeding repeats the sequence exactly.
    PlatformSeedRandom(0);
    EXPECT_EQ(PlatformRandom(), 38);
    PlatformSeedRandom(12345);
    std::vector<int32_t> first, second;
    for (int i = 0; i < 1000; i++) first.push_back(PlatformRandom());
    PlatformSeedRandom(12345);
    for (int i = 0; i < 1000; i++) second.push_back(PlatformRandom());
    EXPECT_EQ(first, second);
    // ASSERT stops at the first bad value, where EXPECT could report a thousand of them.
    for (int32_t v : first) ASSERT_TRUE(v >= 0 && v <= kPlatformRandMax);
}

TEST(Paths, JoinSplitAndBounds)
{
    // A separator is added only after a non-empty folder that does not already end in one, and a
    // backslash counts as one. An empty name still gets it, so "/a" turns into the folder form
    // "/a/".
    struct JoinCase {
        const char *folder, *name, *expected;
    } joins[] = {
        {"/a/b", "c.txt", "/a/b/c.txt"},
        {"/a/b/", "c.txt", "/a/b/c.txt"},
        {"C:\\x\\", "c.txt", "C:\\x\\c.txt"},
        {"", "c.txt", "c.txt"},
        {"/a", "", "/a/"},
    };
    char out[kPlatformPathCapacity];
    for (const JoinCase &c : joins) {
        EXPECT_TRUE(PlatformJoinPath(out, sizeof out, c.folder, c.name)) << c.folder;
        EXPECT_STREQ(out, c.expected);
    }
    // 259 characters fit with the terminator, 260 do not: the result is empty, not cut.
    std::string folder(200, 'f'), name58(58, 'n'), name59(59, 'n');
    // 200 + 1 separator + 58 is 259 characters, or 260 bytes with the terminator; name59 would
    // need 261.
    EXPECT_TRUE(PlatformJoinPath(out, sizeof out, folder.c_str(), name58.c_str()));
    EXPECT_EQ(strlen(out), 259u);
    EXPECT_FALSE(PlatformJoinPath(out, sizeof out, folder.c_str(), name59.c_str()));
    EXPECT_STREQ(out, "");
    // A bigger buffer does not lift the 260-byte bound; a smaller one lowers it.
    char big[1000];
    EXPECT_FALSE(PlatformJoinPath(big, sizeof big, folder.c_str(), name59.c_str()));
    char small[8];
    // "/abc/def" has 8 characters and needs 9 bytes; "/ab/def" has 7 and fills the 8 bytes
    // exactly.
    EXPECT_FALSE(PlatformJoinPath(small, sizeof small, "/abc", "def"));
    EXPECT_TRUE(PlatformJoinPath(small, sizeof small, "/ab", "def"));
    EXPECT_FALSE(PlatformJoinPath(out, sizeof out, nullptr, "x"));
    EXPECT_FALSE(PlatformCopyPath(out, sizeof out, std::string(260, 'x').c_str()));
    EXPECT_STREQ(out, "");

    // last is the index of the last separator of either kind, or -1 without one. The folder part
    // keeps that separator, so it is last + 1 characters long ("dir\sub/" has 8 for index 7), and
    // folder and name put end to end give the path again.
    struct SplitCase {
        const char *path, *folder, *name;
        int32_t last;
    } splits[] = {
        {"/a/b/c.v2v", "/a/b/", "c.v2v", 4},
        {"C:\\x\\Cube map.psd", "C:\\x\\", "Cube map.psd", 4},
        {"dir\\sub/mixed.txt", "dir\\sub/", "mixed.txt", 7},
        {"name.v2v", "", "name.v2v", -1},
        {"/", "/", "", 0},
    };
    char folderOut[kPlatformPathCapacity], nameOut[kPlatformPathCapacity];
    for (const SplitCase &c : splits) {
        EXPECT_EQ(PlatformLastSeparator(c.path), c.last) << c.path;
        EXPECT_TRUE(
            PlatformSplitPath(c.path, folderOut, sizeof folderOut, nameOut, sizeof nameOut));
        EXPECT_STREQ(folderOut, c.folder) << c.path;
        EXPECT_STREQ(nameOut, c.name) << c.path;
    }
}

// For a written file PlatformClose is the step that puts it in place, so its result matters as
// much as that of a write. PlatformAbandon is the other way to end one. The same PlatformFile is
// reused throughout, which works because each use ends in one of the two.
TEST(Files, WritesReplaceTheWholeFileAtClose)
{
    std::string folder = FreshTempFolder();
    std::string path = folder + "/data.bin";
    PlatformFile file;
    ASSERT_TRUE(PlatformOpenForWrite(path.c_str(), &file));
    int64_t done = 0;
    ASSERT_TRUE(PlatformWrite(file, "0123456789", 10, &done));
    EXPECT_EQ(done, 10);
    EXPECT_FALSE(PlatformExists(path.c_str())); // nothing at the path before the close
    ASSERT_TRUE(PlatformClose(&file));
    EXPECT_EQ(file.fd, -1);
    // With fd at -1 a second close must fail; otherwise it could close a descriptor number that
    // has since been given to another file.
    EXPECT_FALSE(PlatformClose(&file));

    // A new write starts empty; seek, read back and cut work on it as on any file.
    ASSERT_TRUE(PlatformOpenForWrite(path.c_str(), &file));
    ASSERT_TRUE(PlatformWrite(file, "abcdef", 6, &done));
    int64_t size = 0;
    ASSERT_TRUE(PlatformFileSize(file, &size));
    EXPECT_EQ(size, 6);
    // Cutting happens at the current position, so the seek to 4 turns "abcdef" into "abcd".
    ASSERT_TRUE(PlatformSeek(file, 4, kPlatformSeekSet, nullptr));
    ASSERT_TRUE(PlatformTruncateHere(file));
    ASSERT_TRUE(PlatformSeek(file, 0, kPlatformSeekSet, nullptr));
    char head[2];
    ASSERT_TRUE(PlatformRead(file, head, 2, &done));
    EXPECT_EQ(std::string(head, 2), "ab");
    // The read of two bytes left the position at 2. Without this seek "23" would overwrite "cd"
    // and give "ab23"; with it the file becomes "abcd23", the 6 bytes checked below.
    ASSERT_TRUE(PlatformSeek(file, 0, kPlatformSeekEnd, nullptr));
    ASSERT_TRUE(PlatformWrite(file, "23", 2, &done));
    ASSERT_TRUE(PlatformClose(&file));

    // An abandoned write leaves the old file as it was.
    ASSERT_TRUE(PlatformOpenForWrite(path.c_str(), &file));
    ASSERT_TRUE(PlatformWrite(file, "lost", 4, &done));
    PlatformAbandon(&file);
    EXPECT_EQ(file.fd, -1);

    ASSERT_TRUE(PlatformOpenForRead(path.c_str(), &file));
    char buffer[16] = {};
    // Asking for 16 bytes of a 6-byte file is no failure: the call succeeds and done tells how
    // much of the buffer is filled. Callers must look at done, not only at the result.
    ASSERT_TRUE(PlatformRead(file, buffer, sizeof buffer, &done));
    EXPECT_EQ(done, 6);
    EXPECT_EQ(std::string(buffer, 6), "abcd23");
    int64_t position = 0;
    // One back from the end of 6 bytes is position 5, the last byte.
    ASSERT_TRUE(PlatformSeek(file, -1, kPlatformSeekEnd, &position));
    EXPECT_EQ(position, 5);
    ASSERT_TRUE(PlatformRead(file, buffer, 1, &done));
    EXPECT_EQ(buffer[0], '3');
    // Writing to a file opened for reading fails.
    EXPECT_FALSE(PlatformWrite(file, "x", 1, &done));
    PlatformClose(&file);
    EXPECT_EQ(FolderNames(folder), std::set<std::string>{"data.bin"}); // no temp file left

    std::string moved = folder + "/moved.bin";
    EXPECT_TRUE(PlatformRename(path.c_str(), moved.c_str()));
    EXPECT_FALSE(PlatformExists(path.c_str()));
    EXPECT_TRUE(PlatformExists(moved.c_str()));
    EXPECT_TRUE(PlatformDelete(moved.c_str()));
    EXPECT_FALSE(PlatformExists(moved.c_str()));
    EXPECT_FALSE(PlatformOpenForRead(moved.c_str(), &file));
    EXPECT_EQ(file.fd, -1);
    EXPECT_FALSE(PlatformOpenForRead(folder.c_str(), &file)); // a folder is not a file
    EXPECT_FALSE(PlatformDelete(moved.c_str()));
}

TEST(Folders, ListingIsSortedAndFiltered)
{
    std::string folder = FreshTempFolder();
    for (const char *name : {"b.v2v", "a.v2v", "C.v2v", "_z"})
        std::ofstream(folder + "/" + name) << "x";
    ASSERT_TRUE(PlatformMakeFolder((folder + "/sub").c_str(), 0700));
    EXPECT_TRUE(PlatformMakeFolder((folder + "/sub").c_str(), 0700));    // existing is fine
    EXPECT_FALSE(PlatformMakeFolder((folder + "/a.v2v").c_str(), 0700)); // a file is there
    std::vector<std::string> names;
    ASSERT_TRUE(PlatformListFolder(folder.c_str(), kPlatformListFiles, &names));
    // The order is by byte value, not alphabetical: "C" (67) comes before "_" (95), and both
    // before "a" (97).
    EXPECT_EQ(names, (std::vector<std::string>{"C.v2v", "_z", "a.v2v", "b.v2v"}));
    ASSERT_TRUE(PlatformListFolder(folder.c_str(), kPlatformListFolders, &names));
    EXPECT_EQ(names, (std::vector<std::string>{"sub"}));
    ASSERT_TRUE(PlatformListFolder(folder.c_str(), kPlatformListAll, &names));
    // Four files and one subfolder; the entries "." and ".." are not listed.
    EXPECT_EQ(names.size(), 5u);
    // names still holds five entries here, so the check after this one shows that a failed listing
    // clears the vector.
    EXPECT_FALSE(PlatformListFolder((folder + "/missing").c_str(), kPlatformListAll, &names));
    EXPECT_TRUE(names.empty());
}

TEST(TempFolder, ChosenFromEnvironmentCreatedPrivate)
{
    std::string base = FreshTempFolder();
    char out[kPlatformPathCapacity];

    // $PANOREL_TEMP wins and need not exist yet; it is created 0700 with its parents.
    std::string own = base + "/own/deeper";
    // The doubled slash at the end is trimmed, and the result ends in exactly one.
    setenv("PANOREL_TEMP", (own + "//").c_str(), 1);
    ASSERT_TRUE(PlatformTempFolder(out, sizeof out));
    EXPECT_EQ(std::string(out), own + "/");
    struct stat info;
    ASSERT_EQ(stat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Without it: $XDG_CACHE_HOME/panorel2, then $HOME/.cache/panorel2.
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    // Copied into strings because later setenv and unsetenv calls may invalidate what getenv
    // returned. An empty string stands for "not set", and the loop at the end then unsets the
    // variable.
    std::string savedCache = getenv("XDG_CACHE_HOME") ? getenv("XDG_CACHE_HOME") : "";
    unsetenv("PANOREL_TEMP");
    setenv("XDG_CACHE_HOME", (base + "/xdg").c_str(), 1);
    ASSERT_TRUE(PlatformTempFolder(out, sizeof out));
    EXPECT_EQ(std::string(out), base + "/xdg/panorel2/");
    // Must go first: while it is set, it wins over HOME.
    unsetenv("XDG_CACHE_HOME");
    setenv("HOME", (base + "/home").c_str(), 1);
    ASSERT_TRUE(PlatformTempFolder(out, sizeof out));
    EXPECT_EQ(std::string(out), base + "/home/.cache/panorel2/");
    ASSERT_EQ(stat((base + "/home/.cache/panorel2").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A symbolic link in place of the folder is refused; so is an overlong name.
    fs::create_directories(base + "/elsewhere");
    // The link leads to an existing folder, so the link itself is the reason for the refusal.
    fs::create_symlink(base + "/elsewhere", base + "/linked");
    setenv("PANOREL_TEMP", (base + "/linked").c_str(), 1);
    EXPECT_FALSE(PlatformTempFolder(out, sizeof out));
    EXPECT_STREQ(out, "");
    // A name of 255 characters is legal on Linux, so it is the length of the path that is refused:
    // 5 + 255 is 260 characters, with no room for the terminator.
    setenv("PANOREL_TEMP", ("/tmp/" + std::string(255, 'x')).c_str(), 1);
    EXPECT_FALSE(PlatformTempFolder(out, sizeof out));
    for (const auto &saved :
         {std::make_pair("HOME", savedHome), std::make_pair("XDG_CACHE_HOME", savedCache)}) {
        if (saved.second.empty())
            unsetenv(saved.first);
        else
            setenv(saved.first, saved.second.c_str(), 1);
    }
    // PANOREL_TEMP still holds the overlong path; this call gives the tests that follow a usable
    // temp folder again.
    FreshTempFolder();
}

TEST(TempFolder, RefusedWhenOthersCouldPlantFilesThere)
{
    std::string base = FreshTempFolder();
    char out[kPlatformPathCapacity];
    fs::create_directories(base + "/real");
    fs::create_symlink(base + "/real", base + "/link");
    std::ofstream(base + "/file") << "x";
    // Write permission for the group or for others is enough to be refused. The sticky bit does
    // not help: it limits deleting and renaming, but others can still create names there.
    // "file/below" cannot be made because a plain file stands in its path.
    struct Case {
        const char *name;
        uint32_t mode; // 0: leave as made
        int32_t problem;
    } cases[] = {
        {"private", 0700, kTempFolderOk},      {"group", 0770, kTempFolderShared},
        {"world", 0777, kTempFolderShared},    {"sticky", 01777, kTempFolderShared},
        {"link", 0, kTempFolderLink},          {"file", 0, kTempFolderNotFolder},
        {"file/below", 0, kTempFolderNotMade},
    };
    for (const Case &c : cases) {
        std::string folder = base + "/" + c.name;
        if (c.mode != 0) {
            fs::create_directories(folder);
            // The mode given to a new folder is reduced by the umask, so under 022 "world" would
            // come out as 0755 and no longer be writable by others. chmod sets the exact bits.
            ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
        }
        setenv("PANOREL_TEMP", folder.c_str(), 1);
        EXPECT_EQ(PlatformCheckTempFolder(out, sizeof out, nullptr), c.problem) << c.name;
        EXPECT_EQ(std::string(out), folder + "/") << c.name; // named even when refused
        // Asked last because it reuses out: PlatformTempFolder empties the buffer on refusal,
        // while PlatformCheckTempFolder leaves the name in it.
        EXPECT_EQ(PlatformTempFolder(out, sizeof out), c.problem == kTempFolderOk) << c.name;
    }
    // A folder of another user (only root can make one here).
    std::string foreign = base + "/foreign";
    fs::create_directories(foreign);
    // With mode 0700 the permissions give no reason to refuse, so only the owner can be the cause.
    // Where chown is not permitted, the case is skipped.
    chmod(foreign.c_str(), 0700);
    if (chown(foreign.c_str(), 65534, 65534) == 0) {
        setenv("PANOREL_TEMP", foreign.c_str(), 1);
        EXPECT_EQ(PlatformCheckTempFolder(out, sizeof out, nullptr), kTempFolderForeign);
    }
    // Nothing names a folder.
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    unsetenv("PANOREL_TEMP");
    unsetenv("HOME");
    std::string savedCache = getenv("XDG_CACHE_HOME") ? getenv("XDG_CACHE_HOME") : "";
    unsetenv("XDG_CACHE_HOME");
    // PANOREL_TEMP, XDG_CACHE_HOME and HOME must all be gone to get this result, as each of them
    // alone can name a folder.
    EXPECT_EQ(PlatformCheckTempFolder(out, sizeof out, nullptr), kTempFolderUnnamed);
    if (!savedHome.empty()) setenv("HOME", savedHome.c_str(), 1);
    if (!savedCache.empty()) setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
    FreshTempFolder();
}

TEST(TempFolder, FilesThereDoNotFollowLinks)
{
    std::string folder = FreshTempFolder();
    // Lies beside the temp folder and shares its whole path as a prefix. PlatformIsInTempFolder
    // must therefore compare up to a separator, or it would count this file as inside.
    std::string outside = folder + "-outside.txt";
    std::ofstream(outside) << "precious";
    fs::create_symlink(outside, folder + "/cached.bin");
    PlatformFile file;
    EXPECT_TRUE(PlatformIsInTempFolder((folder + "/cached.bin").c_str()));
    EXPECT_FALSE(PlatformOpenForRead((folder + "/cached.bin").c_str(), &file));
    // Writing replaces the link itself with a new file; what it pointed to stays.
    ASSERT_TRUE(PlatformOpenForWrite((folder + "/cached.bin").c_str(), &file));
    int64_t done;
    ASSERT_TRUE(PlatformWrite(file, "new", 3, &done));
    ASSERT_TRUE(PlatformClose(&file));
    // symlink_status looks at the entry itself. Asking about the path alone would follow a link
    // and be true for the untouched link as well.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder + "/cached.bin")));
    std::ifstream in(outside);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "precious");
    // A FIFO is neither read (the open does not wait for a writer) nor replaced.
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
    EXPECT_FALSE(PlatformOpenForRead((folder + "/fifo").c_str(), &file));
    EXPECT_FALSE(PlatformOpenForWrite((folder + "/fifo").c_str(), &file));
    // Outside the temp folder links are followed as usual.
    EXPECT_FALSE(PlatformIsInTempFolder(outside.c_str()));
    std::string link = folder + "-link.txt";
    // Clears a link left by an earlier run, since create_symlink throws when the name exists;
    // removing a missing file is no error.
    fs::remove(link);
    fs::create_symlink(outside, link);
    EXPECT_TRUE(PlatformOpenForRead(link.c_str(), &file));
    PlatformClose(&file);
    // Both lie outside the folder of this test, so they are removed by hand.
    fs::remove(link);
    fs::remove(outside);
    // A new file in the temp folder is private.
    ASSERT_TRUE(PlatformOpenForWrite((folder + "/new.bin").c_str(), &file));
    PlatformClose(&file);
    struct stat info;
    ASSERT_EQ(stat((folder + "/new.bin").c_str(), &info), 0);
    // Only the bits of group and others are tested; the owner's bits are left open. The file
    // exists although nothing was written to it, because closing is enough to create it.
    EXPECT_EQ(info.st_mode & 0077, 0u);
}

static int64_t FixedMilliseconds()
{
    return 123456;
}
static int64_t FixedSeconds()
{
    return 951782400;
} // 2000-02-29 00:00:00 UTC

TEST(Clock, InjectedSourcesAndUtcFields)
{
    // Two calls can fall into the same millisecond, so the second value may equal the first but
    // not be smaller.
    int64_t before = PlatformMilliseconds();
    EXPECT_GE(PlatformMilliseconds(), before);
    EXPECT_GT(PlatformSystemSeconds(), 1600000000);
    PlatformSetClockSources(FixedMilliseconds, FixedSeconds);
    EXPECT_EQ(PlatformMilliseconds(), 123456);
    EXPECT_EQ(PlatformSystemSeconds(), 951782400);
    PlatformDateTime t;
    // 86399 is 23 * 3600 + 59 * 60 + 59, the last second of the same day. The date is a leap day
    // in a year divisible by 100 and by 400, so a calendar that drops century leap years would
    // give March 1 here.
    PlatformUtcFields(PlatformSystemSeconds() + 86399, &t);
    EXPECT_EQ(t.year, 2000);
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 29);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.minute, 59);
    EXPECT_EQ(t.second, 59);
    // Null puts the real sources back; without this, later tests would run with a clock that
    // stands still.
    PlatformSetClockSources(nullptr, nullptr);
    EXPECT_NE(PlatformSystemSeconds(), 951782400);
}

TEST(ProcessorCount, AffinityMaskOverrides)
{
    cpu_set_t set;
    // The expected count comes from the affinity mask of this process, which can be smaller than
    // the number of processors in the machine.
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    // An inherited value would win over the mask and spoil the first comparison.
    unsetenv("PANOREL_THREADS");
    EXPECT_EQ(PlatformProcessorCount(), CPU_COUNT(&set));
    setenv("PANOREL_THREADS", "3", 1);
    EXPECT_EQ(PlatformProcessorCount(), 3);
    // A value counts only if the whole string is a positive number: "4x" is not read as 4. Bad
    // values fall back to the mask count and are not reported as errors.
    for (const char *bad : {"0", "-2", "x", "4x", ""}) {
        setenv("PANOREL_THREADS", bad, 1);
        EXPECT_EQ(PlatformProcessorCount(), CPU_COUNT(&set)) << bad;
    }
    PlatformSetProcessorCountOverride(7);
    EXPECT_EQ(PlatformProcessorCount(), 7);
    // 0 removes the override. The variable is unset next, so the last check sees the plain mask
    // count again.
    PlatformSetProcessorCountOverride(0);
    unsetenv("PANOREL_THREADS");
    EXPECT_EQ(PlatformProcessorCount(), CPU_COUNT(&set));
}

TEST(Alerts, SubstitutionTable)
{
    const char *params[4] = {"zero", "", nullptr, "three"};
    // Only ^0 to ^3 are markers, and one whose parameter is empty or null stays in the text as it
    // is. In "^^0" the first ^ starts no marker and is copied, then reading goes on at the second
    // one, which gives "^zero".
    struct Case {
        const char *templ, *expected;
    } cases[] = {
        {"no markers", "no markers"},
        {"^0 and ^3", "zero and three"},
        {"empty ^1 stays, null ^2 stays", "empty ^1 stays, null ^2 stays"},
        {"^4 is no marker, ^^0 is", "^4 is no marker, ^zero is"},
        {"trailing ^", "trailing ^"},
        {"^0^0", "zerozero"},
    };
    char out[64];
    for (const Case &c : cases) {
        EXPECT_TRUE(PlatformSubstituteAlertText(c.templ, params, out, sizeof out));
        EXPECT_STREQ(out, c.expected);
    }
    char small[8];
    // "zerothree" has 9 characters and the buffer takes 7 plus the terminator. Unlike the path
    // functions, this one keeps the cut text and reports the cut by returning false.
    EXPECT_FALSE(PlatformSubstituteAlertText("^0^3", params, small, sizeof small));
    EXPECT_STREQ(small, "zerothr");
}

// Passed to the callbacks as the record's context. The strings are copies, so they can be checked
// after the call that delivered them.
struct AlertCapture {
    std::string name, text, about;
};

static void CaptureAlert(void *context, const char *name, const char *text)
{
    static_cast<AlertCapture *>(context)->name = name;
    static_cast<AlertCapture *>(context)->text = text;
}

static void CaptureAbout(void *context, const char *text)
{
    static_cast<AlertCapture *>(context)->about = text;
}

// Stores into text, the same field as CaptureAlert, so a test has to clear it between uses.
static void CaptureAddress(void *context, const char *address)
{
    static_cast<AlertCapture *>(context)->text = address;
}

TEST(HostWindow, VersionTwoOpensAddressesAndCarriesTheExportRequest)
{
    AlertCapture capture;
    HostExportRequest request = {kHostExportCube, "cube.psd", nullptr, 0, 0, 0, 0};
    HostRunRequest run = {"a.v2v", 0, 0};
    // Filled by position, here and in DeliveredThroughTheHostRecordOnly: a field added to or moved
    // within HostWindowRecord has to be matched in both.
    HostWindowRecord host = {kHostWindowMagic, 2,        &capture, CaptureAlert, CaptureAbout,
                             CaptureAddress,   &request, nullptr,  &run,         nullptr};
    EXPECT_EQ(PlatformOpenAddress(&host, "/tmp/page.html"), 1);
    EXPECT_EQ(capture.text, "/tmp/page.html");
    // The very same pointer comes back, not a copy, so the request must live as long as the record
    // is in use.
    EXPECT_EQ(PlatformExportRequest(&host), &request);
    // The run request came with version 3.
    EXPECT_EQ(PlatformRunRequest(&host), nullptr);
    host.version = 3;
    EXPECT_EQ(PlatformRunRequest(&host), &run);
    host.version = 2;
    // A version-1 record has neither field; a host without an opener says so.
    HostWindowRecord old = host;
    old.version = 1;
    // Emptied so that the check below proves the opener was not called; it still holds the address
    // from the first call.
    capture.text.clear();
    EXPECT_EQ(PlatformOpenAddress(&old, "x"), 0);
    EXPECT_EQ(PlatformExportRequest(&old), nullptr);
    EXPECT_EQ(capture.text, "");
    host.openAddress = nullptr;
    EXPECT_EQ(PlatformOpenAddress(&host, "x"), 0);
    EXPECT_EQ(PlatformOpenAddress(nullptr, "x"), 0);
}

TEST(Alerts, DeliveredThroughTheHostRecordOnly)
{
    AlertCapture capture;
    HostWindowRecord host = {kHostWindowMagic, kHostWindowVersion,
                             &capture,         CaptureAlert,
                             CaptureAbout,     nullptr,
                             nullptr,          nullptr,
                             nullptr,          nullptr};
    PlatformDeliverAlert(&host, "REFUSAL3", "the text");
    EXPECT_EQ(capture.name, "REFUSAL3");
    EXPECT_EQ(capture.text, "the text");
    PlatformDeliverAbout(&host, "about");
    EXPECT_EQ(capture.about, "about");
    // Anything that is not our record goes to stderr instead.
    HostWindowRecord foreign = host;
    // The callbacks and the context stay in place, so only the magic number keeps the alert from
    // reaching them. The last line of the test confirms it: text still has its earlier value.
    foreign.magic = 0;
    EXPECT_EQ(PlatformHostWindow(&foreign), nullptr);
    EXPECT_EQ(PlatformHostWindow(nullptr), nullptr);
    testing::internal::CaptureStderr();
    PlatformDeliverAlert(&foreign, "X", "to stderr");
    PlatformDeliverAlert(nullptr, nullptr, nullptr);
    // The first call prints its text and a newline, the second, with null text, only a newline.
    // The name "X" is not printed.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr\n\n");
    EXPECT_EQ(capture.text, "the text");
}
