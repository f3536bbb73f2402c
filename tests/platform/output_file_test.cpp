/* Tests of the whole-file output writer: a file is the old one or the complete new one,
 * a failure leaves no temp file, planted links are never followed, and the cancel hook
 * removes what is in progress. */
#include <errno.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/output_file.h"
#include "tests/platform/test_support.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WriteWhole(const std::string &target, const std::string &text, int32_t *error)
{
    PlatformOutput out;
    if (!PlatformOutputBegin(target.c_str(), 0, &out, error)) return false;
    PlatformOutputWrite(out, text.data(), (int64_t)text.size(), -1);
    return PlatformOutputCommit(&out, error);
}

/* Fixed letters for the temp name: every name the writer tries is known. */
uint32_t nextLetter = 0;
uint32_t CountingLetters()
{
    return nextLetter++;
}

} // namespace

TEST(OutputFile, ReplacesOnlyAfterACompleteWrite)
{
    std::string base = FreshTempFolder();
    setenv("PANOREL_TEMP", (base + "/private").c_str(), 1); // out/ is not the temp folder
    std::string folder = base + "/out";
    fs::create_directories(folder);
    std::string target = folder + "/picture.png";
    std::ofstream(target) << "old";
    chmod(target.c_str(), 0640);

    PlatformOutput out;
    int32_t error = -99;
    ASSERT_TRUE(PlatformOutputBegin(target.c_str(), 0, &out, &error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(PlatformOutputsOpen(), 1);
    ASSERT_TRUE(PlatformOutputWrite(out, "new contents", 12, -1));
    ASSERT_TRUE(PlatformOutputWrite(out, "N", 1, 0)); // at an offset, position unchanged
    char back[4] = {};
    EXPECT_EQ(PlatformOutputRead(out, back, 3, 0), 3);
    EXPECT_EQ(std::string(back), "New");
    EXPECT_EQ(Read(target), "old"); // untouched until the commit
    ASSERT_TRUE(PlatformOutputCommit(&out, &error));
    EXPECT_EQ(Read(target), "New contents");
    struct stat info;
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u); // the replaced file's mode is kept
    EXPECT_EQ(FolderNames(folder), std::set<std::string>{"picture.png"});
    EXPECT_EQ(PlatformOutputsOpen(), 0);
    // Inside the temp folder every file is private, whatever it replaces.
    fs::create_directories(base + "/private");
    std::ofstream(base + "/private/settings") << "old";
    chmod((base + "/private/settings").c_str(), 0644);
    ASSERT_TRUE(WriteWhole(base + "/private/settings", "new", &error));
    ASSERT_EQ(stat((base + "/private/settings").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The longest legal name works: the temp name does not grow with it.
    std::string longest = folder + "/" + std::string(255, 'n');
    EXPECT_TRUE(WriteWhole(longest, "x", &error)) << PlatformOutputErrorText(error);
    EXPECT_FALSE(WriteWhole(longest + "n", "x", &error));
    EXPECT_EQ(error, ENAMETOOLONG);
}

TEST(OutputFile, EveryFailureLeavesTheOldFileAndNoTempFile)
{
    std::string folder = FreshTempFolder() + "/out";
    fs::create_directories(folder);
    std::string target = folder + "/keep.txt";
    std::ofstream(target) << "old";
    enum How { Fail, Abandon, RenameOntoFolder };
    for (How how : {Fail, Abandon, RenameOntoFolder}) {
        SCOPED_TRACE(how);
        std::string name = how == RenameOntoFolder ? folder + "/later" : target;
        PlatformOutput out;
        int32_t error;
        ASSERT_TRUE(PlatformOutputBegin(name.c_str(), 0, &out, &error));
        PlatformOutputWrite(out, "half", 4, -1);
        if (how == Fail) {
            PlatformOutputFail(out, ENOSPC);
            EXPECT_FALSE(PlatformOutputWrite(out, "more", 4, -1)); // later writes fail too
            EXPECT_FALSE(PlatformOutputCommit(&out, &error));
            EXPECT_EQ(error, ENOSPC);
        } else if (how == Abandon) {
            PlatformOutputAbandon(&out);
        } else {
            fs::create_directories(name + "/full");
            EXPECT_FALSE(PlatformOutputCommit(&out, &error));
            fs::remove_all(name);
        }
        EXPECT_EQ(out.fd, -1);
        EXPECT_EQ(Read(target), "old");
        EXPECT_EQ(FolderNames(folder), std::set<std::string>{"keep.txt"});
    }
    // Targets that are not files to replace, and folders that are not there.
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
    struct Case {
        std::string target;
        int32_t error;
    } refused[] = {
        {folder, EISDIR},
        {folder + "/", EISDIR},
        {folder + "/fifo", kPlatformOutputNotRegular},
        {folder + "/missing/x", ENOENT},
        {"", ENOENT},
    };
    for (const Case &c : refused) {
        int32_t error = 0;
        EXPECT_FALSE(WriteWhole(c.target, "x", &error)) << c.target;
        EXPECT_EQ(error, c.error) << c.target << ": " << PlatformOutputErrorText(error);
    }
    EXPECT_EQ(PlatformOutputsOpen(), 0);
}

TEST(OutputFile, FullDiskInAChildKeepsTheOldFile)
{
    // A file-size limit makes writes fail as a full disk does (EFBIG with SIGXFSZ ignored).
    std::string folder = FreshTempFolder();
    std::string target = folder + "/big.bin";
    std::ofstream(target) << "old";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string block(4096, 'z');
        PlatformOutput out;
        int32_t error = 0;
        if (!PlatformOutputBegin(target.c_str(), 0, &out, &error)) _exit(10);
        PlatformOutputWrite(out, block.data(), (int64_t)block.size(), -1);
        bool committed = PlatformOutputCommit(&out, &error);
        _exit(committed ? 11 : error == EFBIG ? 0 : 12);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(FolderNames(folder), std::set<std::string>{"big.bin"});
}

TEST(OutputFile, PlantedLinksAreNeverFollowed)
{
    std::string folder = FreshTempFolder();
    std::string victim = folder + "-victim";
    std::ofstream(victim) << "victim";
    // A link at the first temp name the writer will try: it takes the next name.
    PlatformSetOutputRandomSource(CountingLetters);
    nextLetter = 0;
    fs::create_symlink(victim, folder + "/.panorel-abcdefgh");
    nextLetter = 0;
    int32_t error;
    EXPECT_TRUE(WriteWhole(folder + "/out.txt", "mine", &error)) << PlatformOutputErrorText(error);
    PlatformSetOutputRandomSource(nullptr);
    EXPECT_EQ(Read(victim), "victim");
    EXPECT_EQ(Read(folder + "/out.txt"), "mine");
    // A link at the target is replaced by the new file, not written through.
    fs::create_symlink(victim, folder + "/link.txt");
    EXPECT_TRUE(WriteWhole(folder + "/link.txt", "mine", &error));
    EXPECT_EQ(Read(victim), "victim");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder + "/link.txt")));
    fs::remove(victim);
}

TEST(OutputFile, CancelRemovesEveryTempFileInProgress)
{
    std::string folder = FreshTempFolder();
    std::ofstream(folder + "/a") << "old a";
    PlatformOutput a, b;
    int32_t error;
    ASSERT_TRUE(PlatformOutputBegin((folder + "/a").c_str(), 0, &a, &error));
    ASSERT_TRUE(PlatformOutputBegin((folder + "/b").c_str(), 0, &b, &error));
    PlatformOutputWrite(a, "new", 3, -1);
    EXPECT_EQ(FolderNames(folder).size(), 3u);
    PlatformOutputCancelAll();
    EXPECT_EQ(FolderNames(folder), std::set<std::string>{"a"});
    EXPECT_EQ(Read(folder + "/a"), "old a");
    EXPECT_FALSE(PlatformOutputCommit(&a, &error)); // the temp file is gone
    PlatformOutputAbandon(&b);
    EXPECT_EQ(Read(folder + "/a"), "old a");
    EXPECT_EQ(PlatformOutputsOpen(), 0);
    // A process that exits with an output unfinished leaves no temp file either.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PlatformOutput left;
        int32_t e;
        if (PlatformOutputBegin((folder + "/c").c_str(), 0, &left, &e))
            PlatformOutputWrite(left, "unfinished", 10, -1);
        exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(FolderNames(folder), std::set<std::string>{"a"});
}

namespace {

std::vector<std::pair<std::string, int32_t>> gNoted;
int32_t gNotedFolder = -1;

void NoteForTest(int32_t dirfd, const char *temp, int32_t live)
{
    gNoted.push_back({temp, live});
    gNotedFolder = dirfd;
    PlatformOutputNoteForeign(dirfd, temp, live);
}

} // namespace

TEST(OutputFile, TheCancelHookRemovesTheTempFilesOfAnotherModulesWriter)
{
    std::string folder = FreshTempFolder();
    // This module stands for the plug-in: its writer tells the observer about each temp
    // file, as a plug-in's copy of the writer tells the host's.
    gNoted.clear();
    PlatformSetOutputObserver(NoteForTest);
    PlatformOutput a, b;
    int32_t error;
    ASSERT_TRUE(PlatformOutputBegin((folder + "/a").c_str(), 0, &a, &error));
    ASSERT_TRUE(PlatformOutputBegin((folder + "/b").c_str(), 0, &b, &error));
    ASSERT_EQ(gNoted.size(), 2u);
    EXPECT_EQ(gNoted[0].second, 1);
    EXPECT_TRUE(PlatformOutputCommit(&a, &error));
    ASSERT_EQ(gNoted.size(), 3u);
    EXPECT_EQ(gNoted[2], std::make_pair(gNoted[0].first, 0)); // renamed: no longer noted
    PlatformSetOutputObserver(nullptr);
    // The foreign table alone (as if the other module's slots were not this one's) still
    // names b's temp file: the hook removes it, and a's file stays.
    std::string temp = gNoted[1].first;
    ASSERT_TRUE(fs::exists(folder + "/" + temp));
    PlatformOutputCancelAll();
    EXPECT_EQ(FolderNames(folder), std::set<std::string>{"a"});
    PlatformOutputNoteForeign(gNotedFolder, temp.c_str(), 0);
    PlatformOutputAbandon(&b);
    EXPECT_EQ(PlatformOutputsOpen(), 0);
}
