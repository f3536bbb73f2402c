// File primitives: big-endian values, short reads, writers that replace the
// whole file at close, and the 400-byte buffered writer.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "tests/platform/test_support.h"

// Checks the file functions by writing small files into fresh temp folders and comparing their
// exact bytes. Slurp reads them through a standard stream instead of the functions under test, so
// an error shared by writer and reader cannot cancel out. It also reads a file while a writer is
// still open on it.
static std::vector<unsigned char> Slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {});
}

TEST(FileIo, ValuesAreBigEndianAndReadBack)
{
    std::string path = FreshTestTempFolder("base-") + "/values.bin";
    PlatformFile f;
    ASSERT_EQ(OpenFile(path.c_str(), &f, kOpenForWrite), 0);
    EXPECT_EQ(WriteInt32BE(0x01020304, f), 0);
    EXPECT_EQ(WriteInt32LE(0x01020304, f), 0);
    EXPECT_EQ(WriteInt16BE(-2, f), 0);
    EXPECT_EQ(WriteByte(0xAB, f), 0);
    EXPECT_EQ(WriteZeros(0, f), 0);
    EXPECT_EQ(WriteZeros(2, f), 0);
    EXPECT_EQ(WriteFloatBE(1.0f, f), 0);
    EXPECT_EQ(WriteText("hi", f), 0);
    // A null text returns 99 and adds no byte: the expected contents end right after "hi".
    EXPECT_EQ(WriteText(nullptr, f), 99);
    EXPECT_EQ(CloseFile(&f), 0);

    // These are 19 bytes: 4 + 4 for the two integers, 2 for -2, 1 for 0xAB, 2 zeros, 4 for the
    // float and 2 for the text, which has neither length nor terminator.
    const std::vector<unsigned char> want = {1,    2, 3, 4,    4,    3, 2, 1,   0xFF, 0xFE,
                                             0xAB, 0, 0, 0x3F, 0x80, 0, 0, 'h', 'i'};
    EXPECT_EQ(Slurp(path), want);

    ASSERT_EQ(OpenFile(path.c_str(), &f, kOpenForRead), 0);
    int32_t v;
    float x;
    uint8_t b;
    EXPECT_EQ(ReadInt32BE(&v, f), 0);
    EXPECT_EQ(v, 0x01020304);
    // Six bytes are the little-endian integer and the 16-bit -2, which leaves the position at
    // 0xAB.
    EXPECT_EQ(SkipBytes(6, f, 0, nullptr), 0);
    EXPECT_EQ(ReadByte(&b, f), 0);
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(SkipBytes(2, f, 0, nullptr), 0);
    EXPECT_EQ(ReadFloatBE(&x, f), 0);
    EXPECT_EQ(x, 1.0f);
    // A known value shows that the failed read leaves its target alone.
    v = 7;
    EXPECT_EQ(ReadInt32BE(&v, f), -19); // two bytes left: a short read fails
    EXPECT_EQ(v, 7);
    EXPECT_EQ(SkipBytes(300, f, 0, nullptr), -19);
    CloseFile(&f);
    EXPECT_EQ(OpenFile((path + ".missing").c_str(), &f, kOpenForRead), 99);
}

TEST(FileIo, WritersReplaceTheWholeFileOnlyWhenClosed)
{
    std::string path = FreshTestTempFolder("base-") + "/cut.bin";
    PlatformFile f;
    ASSERT_EQ(OpenFile(path.c_str(), &f, kOpenForWrite), 0);
    for (int i = 0; i < 10; i++) WriteInt32BE(i, f);
    EXPECT_EQ(CloseFile(&f), 0);
    ASSERT_EQ(OpenFile(path.c_str(), &f, kOpenForWrite), 0);
    // Four bytes replace the 40 of the first round, so any leftover of the old file would show in
    // the final size.
    WriteInt32BE(-1, f);
    EXPECT_EQ(Slurp(path).size(), 40u); // the old file stays until the close
    EXPECT_EQ(TruncateFile(f), 0);
    EXPECT_EQ(CloseFile(&f), 0);
    EXPECT_EQ(Slurp(path), std::vector<unsigned char>(4, 0xFF)); // no old tail
}

TEST(FileIo, BufferedWriterFlushesEvery400Bytes)
{
    std::string path = FreshTestTempFolder("base-") + "/buffered.bin";
    PlatformFile f;
    ASSERT_EQ(OpenFile(path.c_str(), &f, kOpenForWrite), 0);
    BufferedWriter w;
    InitBufferedWriter(&w, f);
    int64_t size = -1;
    // One byte short of a full buffer, so the file must still be empty.
    for (int i = 0; i < 399; i++) BufferedPutByte((uint8_t)i, &w);
    ASSERT_TRUE(PlatformFileSize(f, &size));
    EXPECT_EQ(size, 0);
    // The 400th byte itself triggers the flush; the writer does not wait for the next one.
    BufferedPutByte(0, &w);
    ASSERT_TRUE(PlatformFileSize(f, &size));
    EXPECT_EQ(size, 400);
    EXPECT_EQ(w.fill, 0);
    BufferedPut16LE(0x0102, &w);
    // Swap32 gives 0x0D0C0B0A, which written low byte first comes out as 0A 0B 0C 0D.
    BufferedPut32LE(Swap32(0x0A0B0C0D), &w);
    // The last six bytes are still in the buffer, and CloseFile gets only the file, so the flush
    // has to come first.
    FlushBufferedWriter(&w);
    CloseFile(&f);
    std::vector<unsigned char> all = Slurp(path);
    ASSERT_EQ(all.size(), 406u);
    EXPECT_EQ(std::vector<unsigned char>(all.begin() + 400, all.end()),
              (std::vector<unsigned char>{2, 1, 0x0A, 0x0B, 0x0C, 0x0D}));
    EXPECT_EQ(Swap16(0x1234), 0x3412);
}
