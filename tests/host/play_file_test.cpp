/* Tests of --play files as outside input: large files are bounded and read in linear
 * time, folders, binary and missing files get plain messages with no raw bytes, and
 * an empty text item reads back as an empty handle. */
#include <stdio.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "host/descriptor_json.h"
#include "host/host_procs.h"
#include "host/play_file.h"
#include "tests/host/host_test_support.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
const double kSeconds = 30; /* a quadratic reader takes many minutes for these */
#else
const double kSeconds = 10;
#endif

/* n items with distinct keys, one per line. */
std::string ManyItems(int32_t n)
{
    std::string text = "{\"descriptor\": [\n";
    char item[96];
    for (int32_t i = 0; i < n; i++) {
        snprintf(item, sizeof item,
                 "%s{\"key\": \"0x%08X\", \"type\": \"integer\", \"value\": %d}\n", i ? "," : "",
                 (unsigned)i + 0x10000000u, i);
        text += item;
    }
    return text + "]}\n";
}

double SecondsFor(const std::function<void()> &work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Apply(const std::string &arguments)
{
    return PanorelCommand(PANOREL_FIXTURE_PLUGIN, "apply " + arguments + " --quiet");
}

} // namespace

TEST(HostPlayFile, LargeFilesAreBoundedAndReadInLinearTime)
{
    std::string folder = FreshTempFolder();
    Descriptor d;
    std::string error;
    std::string most = ManyItems(kDescriptorMaxItems);
    EXPECT_LT(SecondsFor([&] { EXPECT_TRUE(DescriptorFromJson(most, &d, &error)) << error; }),
              kSeconds);
    EXPECT_EQ(d.items.size(), (size_t)kDescriptorMaxItems);
    EXPECT_FALSE(DescriptorFromJson(ManyItems(kDescriptorMaxItems + 1), &d, &error));
    EXPECT_NE(error.find("more than 100000 items"), std::string::npos) << error;

    // Through the program: the largest descriptor plays; a million items are refused.
    std::string error2;
    ASSERT_TRUE(WriteHostImage(folder + "/in.png", folder + "/in.png",
                               PatternImage(8, 4, 3, false, 8), &error2));
    std::ofstream(folder + "/most.json") << most;
    std::ofstream(folder + "/million.json") << ManyItems(1000000);
    MeasuredResult r = RunCommandMeasured(
        Apply(folder + "/in.png " + folder + "/o.png --play " + folder + "/most.json"));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_LT(r.seconds, kSeconds);
    r = RunCommandMeasured(
        Apply(folder + "/in.png " + folder + "/o.png --play " + folder + "/million.json"));
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("million.json is larger than 16 MiB"), std::string::npos) << r.output;
    EXPECT_LT(r.seconds, kSeconds);
}

TEST(HostPlayFile, FoldersBinaryAndMissingFilesAreNamedPlainly)
{
    std::string folder = FreshTempFolder();
    std::string error;
    ASSERT_TRUE(WriteHostImage(folder + "/in.png", folder + "/in.png",
                               PatternImage(8, 4, 3, false, 8), &error));
    std::ofstream(folder + "/binary.json", std::ios::binary) << ReadWholeFile(folder + "/in.png");
    std::ofstream(folder + "/control.json", std::ios::binary)
        << "{\"descriptor\": [{\"key\": \"a\\u001b[b\", \"value\": 1}]}";
    struct Case {
        const char *play;
        int exitCode;
        std::string message;
    } cases[] = {
        {"", 2, " is a folder, not a --play file"},
        {"/binary.json", 2, "line 1: unexpected character '\\x89'"},
        {"/control.json", 2, "key \"a\\x1B[b\": \"type\" is missing"},
        {"/missing.json", 3, "missing.json: No such file or directory"},
    };
    for (const Case &c : cases) {
        CommandResult r =
            RunCommand(Apply(folder + "/in.png " + folder + "/o.png --play " + folder + c.play));
        EXPECT_EQ(r.exitCode, c.exitCode) << c.play << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.play << "\n" << r.output;
        for (unsigned char b : r.output) // no raw control or broken bytes reach the terminal
            EXPECT_TRUE((b >= 32 && b < 127) || b == '\n' || b == '\t') << c.play << ": " << (int)b;
    }
}

TEST(HostProcs, AnEmptyTextItemReadsAsAnEmptyHandle)
{
    Descriptor d;
    DescriptorItem item;
    item.key = PR_FOURCC('t', 'e', 'x', 't');
    item.type = kDescTypeText;
    d.Put(item);
    HostHandle descriptor = NewDescriptorHandle(d);
    ReadDescriptorProcs *read = HostReadDescriptorProcs();
    HostReadToken token = read->openReadDescriptorProc(descriptor, nullptr);
    FourCC key, type;
    int32_t flags;
    ASSERT_TRUE(read->getKeyProc(token, &key, &type, &flags));
    HostHandle text = nullptr;
    EXPECT_EQ(read->getTextProc(token, &text), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(HostHandleProcs()->getSizeProc(text), 0);
    HostHandleProcs()->disposeProc(text);
    EXPECT_EQ(read->closeReadDescriptorProc(token), 0);
    HostHandleProcs()->disposeProc(descriptor);
    EXPECT_EQ(LiveHostHandles(), 0);
}
