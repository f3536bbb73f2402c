/* Tests of what input images may claim: header bombs and images over the memory limit
 * are refused at once in little memory, truncated files are damaged unless accepted,
 * and non-finite float samples are replaced before they can spread. */
#include <math.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/image_limits.h"
#include "tests/host/host_test_support.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
const int64_t kPeakLimitKilobytes = 900 << 10; /* the sanitizers' own shadow memory */
#else
const int64_t kPeakLimitKilobytes = 300 << 10;
#endif

std::string Apply(const std::string &arguments)
{
    return PanorelCommand(PANOREL_FIXTURE_PLUGIN, "apply " + arguments + " --quiet");
}

void Put32(std::string *s, uint32_t v, bool big)
{
    for (int i = 0; i < 4; i++) *s += (char)(big ? v >> (24 - 8 * i) : v >> (8 * i));
}

uint32_t Crc32(const std::string &bytes)
{
    uint32_t crc = 0xffffffffu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void PngChunk(std::string *png, const char *type, const std::string &data)
{
    Put32(png, (uint32_t)data.size(), true);
    std::string body = std::string(type, 4) + data;
    *png += body;
    Put32(png, Crc32(body), true);
}

/* A PNG header claiming width x height RGB pixels, with ten bytes of image data. */
std::string PngBomb(uint32_t width, uint32_t height)
{
    std::string png = "\x89PNG\r\n\x1a\n", header;
    Put32(&header, width, true);
    Put32(&header, height, true);
    header += std::string("\x08\x02\x00\x00\x00", 5);
    PngChunk(&png, "IHDR", header);
    // zlib: a stored block of ten zero bytes and its Adler-32.
    std::string data = std::string("\x78\x01\x01\x0a\x00\xf5\xff", 7) + std::string(10, '\0');
    Put32(&data, 0x000a0001, true);
    PngChunk(&png, "IDAT", data);
    PngChunk(&png, "IEND", "");
    return png;
}

/* A little-endian TIFF of one RGB strip with the given compression and RowsPerStrip. */
std::string TiffBomb(uint32_t width, uint32_t height, uint32_t compression, uint32_t rowsPerStrip,
                     size_t dataBytes)
{
    struct Entry {
        uint16_t tag, type;
        uint32_t value;
    } entries[] = {{256, 4, width},
                   {257, 4, height},
                   {258, 3, 8},
                   {259, 3, compression},
                   {262, 3, 2},
                   {273, 4, 0},
                   {277, 3, 3},
                   {278, 4, rowsPerStrip},
                   {279, 4, (uint32_t)dataBytes}};
    const uint32_t count = sizeof entries / sizeof entries[0];
    std::string tiff = "II*";
    tiff += '\0';
    Put32(&tiff, 8, false);
    tiff += (char)count;
    tiff += '\0';
    for (Entry e : entries) {
        if (e.tag == 273) e.value = 8 + 2 + 12 * count + 4;
        tiff += (char)e.tag;
        tiff += (char)(e.tag >> 8);
        tiff += (char)e.type;
        tiff += '\0';
        Put32(&tiff, 1, false);
        Put32(&tiff, e.value, false);
    }
    Put32(&tiff, 0, false);
    return tiff + std::string(dataBytes, '\1');
}

} // namespace

TEST(HostImageLimits, HeaderBombsAndImagesOverTheLimitAreRefusedAtOnce)
{
    std::string folder = FreshTempFolder();
    std::string error;
    ASSERT_TRUE(WriteHostImage(folder + "/valid.png", folder + "/valid.png",
                               NoiseImage(2000, 1000, 3, 8), &error));
    struct Case {
        const char *name;
        std::string bytes; // empty: the file is already there
        const char *options;
        const char *message;
    } cases[] = {
        {"tall.png", PngBomb(100000, 100000), "", ""},
        {"wide.png", PngBomb(65536, 32768), "", ""},
        {"strips.tif", TiffBomb(16, 16, 5, 1701869940, 40), "", ""},
        {"big.tif", TiffBomb(40000, 40000, 1, 40000, 4000), "", ""},
        {"valid.png", "", "--max-memory 4M", "needs 11.4 MiB, more than the limit of 4.0 MiB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder + "/" + c.name;
        if (!c.bytes.empty()) std::ofstream(path, std::ios::binary) << c.bytes;
        MeasuredResult r = RunCommandMeasured(Apply(path + " " + folder + "/out.png " + c.options));
        EXPECT_EQ(r.exitCode, 3) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_LT(r.peakKilobytes, kPeakLimitKilobytes) << r.output;
        EXPECT_LT(r.seconds, 20.0); /* refused from the header: no decoding at all */
        EXPECT_FALSE(FileExists(folder + "/out.png"));
    }
    // The same valid image under a limit it fits.
    CommandResult r =
        RunCommand(Apply(folder + "/valid.png " + folder + "/out.png --max-memory 1G"));
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(HostImageLimits, ClaimsAgainstTheLimitAndTheCodecsLargestRatio)
{
    // The host holds the pixels twice (the image and the run's copy); a PNG decoder
    // holds one more image, a TIFF decoder one strip.
    ImageClaim png;
    png.width = 1000, png.height = 500, png.channels = 3, png.format = "png";
    png.scanlineBytes = 3000, png.fileSize = 100000;
    EXPECT_EQ(ClaimMemory(png), 3000000);
    ImageClaim strips = png;
    strips.format = "tiff", strips.rowsPerStrip = 2000;
    EXPECT_EQ(ClaimMemory(strips), 1500000 + 6000000);
    ImageLimits limits;
    limits.maxMemory = 2999999;
    std::string message;
    EXPECT_EQ(CheckImageClaim("p.png", png, limits, &message), kClaimOverLimit);
    limits.maxMemory = 3000000;
    EXPECT_EQ(CheckImageClaim("p.png", png, limits, &message), kClaimOk);
    png.fileSize = 1400; // 1.5 MB cannot come from 1,400 bytes of deflate
    EXPECT_EQ(CheckImageClaim("p.png", png, limits, &message), kClaimImplausible);
    EXPECT_EQ(message, "p.png is damaged: its 1.4 KiB cannot hold the 1000 x 500 pixels its "
                       "header claims");
    struct Ratio {
        const char *format, *compression;
        double ratio;
    } ratios[] = {{"png", "", 1032},     {"jpeg", "jpeg", 2048}, {"tiff", "none", 1},
                  {"tiff", "LZW", 1400}, {"tiff", "zip", 1032},  {"tiff", "packbits", 64},
                  {"tiff", "zstd", 0},   {"openexr", "piz", 0},  {"openexr", "none", 1},
                  {"bmp", "", 0}};
    for (const Ratio &r : ratios)
        EXPECT_EQ(LargestExpansion(r.format, r.compression), r.ratio) << r.format << r.compression;
    struct Size {
        const char *text;
        int64_t bytes; // 0: refused
    } sizes[] = {{"1048576", 1 << 20},
                 {"512M", 512ll << 20},
                 {"2g", 2ll << 30},
                 {"1.5GiB", 3ll << 29},
                 {"4KB", 4096},
                 {"0", 0},
                 {"-1G", 0},
                 {"G", 0},
                 {"3X", 0}};
    for (const Size &s : sizes) {
        int64_t bytes = 0;
        EXPECT_EQ(ParseMemorySize(s.text, &bytes), s.bytes != 0) << s.text;
        if (s.bytes != 0) {
            EXPECT_EQ(bytes, s.bytes) << s.text;
        }
    }
    EXPECT_GT(DefaultMaxMemory(), 64ll << 20);
}

TEST(HostImageLimits, FlatImagesThatCompressWellAreNotDamaged)
{
    // A flat colour is stored in a few hundred bytes: as palette indices of one bit, or
    // squeezed by the codec; the codec's ratio is measured against what the file stores.
    if (access("/usr/bin/convert", X_OK) != 0) GTEST_SKIP() << "ImageMagick is not installed";
    std::string folder = FreshTempFolder();
    struct Case {
        const char *name, *options;
    } cases[] = {
        {"palette.png", ""},                     // 1-bit indices, 376 bytes
        {"black.png", ""},                       // 1-bit grey
        {"rgb.png", "-define png:color-type=2"}, // 8-bit RGB rows of one value
        {"palette.tif", "-type Palette -compress zip"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder + "/" + c.name;
        std::string colour = std::string(c.name) == "black.png" ? "black" : "#336699";
        ASSERT_EQ(RunCommand("/usr/bin/convert -size 1200x600 'xc:" + colour + "' " + c.options +
                             " " + path)
                      .exitCode,
                  0);
        CommandResult r = RunCommand(Apply(path + " " + folder + "/out.png"));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output.find("damaged"), std::string::npos) << r.output;
    }
    // The header bombs stay refused: one bit a pixel still needs more than their bytes.
    int64_t samples = 0;
    int32_t bits = 0;
    std::ofstream(folder + "/bomb.png", std::ios::binary) << PngBomb(65536, 32768);
    ASSERT_TRUE(ReadPngStoredLayout(folder + "/bomb.png", &samples, &bits));
    EXPECT_EQ(samples, 3);
    EXPECT_EQ(bits, 8);
    EXPECT_FALSE(ReadPngStoredLayout(folder + "/palette.tif", &samples, &bits));
    ImageClaim oneBit;
    oneBit.width = 65536, oneBit.height = 32768, oneBit.channels = 3, oneBit.format = "png";
    oneBit.fileChannels = 1, oneBit.fileBitsPerSample = 1, oneBit.fileSize = 83;
    ImageLimits limits;
    limits.maxMemory = 1ll << 40;
    std::string message;
    EXPECT_EQ(CheckImageClaim("p.png", oneBit, limits, &message), kClaimImplausible);
}

TEST(HostImageLimits, TruncatedFilesAreDamagedUnlessAccepted)
{
    std::string folder = FreshTempFolder();
    std::string error;
    HostImage noise = NoiseImage(300, 200, 3, 8);
    noise.fileFormat = "tiff";
    noise.compression = "none"; // strips the reader can find missing
    ASSERT_TRUE(WriteHostImage(folder + "/full.jpg", folder + "/full.jpg", noise, &error));
    ASSERT_TRUE(WriteHostImage(folder + "/full.tif", folder + "/full.tif", noise, &error));
    struct Case {
        const char *source;
        int percent;
    } cases[] = {
        {"full.jpg", 50}, {"full.jpg", 90}, {"full.tif", 10}, {"full.tif", 50}, {"full.tif", 90}};
    for (const Case &c : cases) {
        std::string whole = ReadWholeFile(folder + "/" + c.source);
        std::string cut = folder + "/cut" + std::to_string(c.percent) + "-" + c.source;
        std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.size() * c.percent / 100);
        SCOPED_TRACE(cut);
        CommandResult r = RunCommand(Apply(cut + " " + folder + "/out.png"));
        EXPECT_EQ(r.exitCode, 3) << r.output;
        EXPECT_NE(r.output.find(cut + " is damaged"), std::string::npos) << r.output;
        EXPECT_FALSE(FileExists(folder + "/out.png"));
        r = RunCommand(Apply(cut + " " + folder + "/out.png --accept-damaged"));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("warning: " + cut + " is damaged"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("% of the image"), std::string::npos) << r.output;
        EXPECT_TRUE(FileExists(folder + "/out.png"));
        std::remove((folder + "/out.png").c_str());
    }
}

TEST(HostImageLimits, NonFiniteSamplesAreCountedAndReplaced)
{
    std::string folder = FreshTempFolder();
    HostImage image = PatternImage(4, 2, 3, false, 32);
    float *f = (float *)image.pixels.data();
    for (int i = 0; i < 24; i++) f[i] = 0.25f + 0.01f * i; // channel c: 0.25 + 0.01 (3x + c)
    f[0] = NAN;                                            // red of pixel 0
    f[4] = INFINITY;                                       // green of pixel 1
    f[8] = -INFINITY;                                      // blue of pixel 2
    std::string path = folder + "/nan.exr", error;
    ASSERT_TRUE(WriteHostImage(path, path, image, &error)) << error;
    HostImage back;
    std::vector<std::string> warnings;
    ASSERT_TRUE(ReadHostImage(path, &back, ImageLimits(), &warnings, &error)) << error;
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("3 samples are not finite numbers"), std::string::npos);
    const float *b = (const float *)back.pixels.data();
    EXPECT_EQ(b[0], 0.0f);                     // NaN: 0
    EXPECT_FLOAT_EQ(b[4], 0.25f + 0.01f * 22); // +Inf: the largest green
    EXPECT_FLOAT_EQ(b[8], 0.25f + 0.01f * 2);  // -Inf: the smallest blue
    for (int i = 0; i < 24; i++) EXPECT_TRUE(isfinite(b[i])) << i;
    // The program says so.
    CommandResult r = RunCommand(Apply(path + " " + folder + "/out.exr"));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("warning: " + path + ": 3 samples are not finite"), std::string::npos)
        << r.output;
}

TEST(HostImageLimits, AnAllocationThatFailsEndsTheRunWithExitThree)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#else
    std::string folder = FreshTempFolder();
    std::string error;
    ASSERT_TRUE(WriteHostImage(folder + "/small.png", folder + "/small.png",
                               PatternImage(8, 4, 3, false, 8), &error));
    HostImage big; // 192 MB of pixels, a small file
    ASSERT_TRUE(ShapeHostImage(&big, 8000, 8000, 3, false, 8));
    ASSERT_TRUE(WriteHostImage(folder + "/big.png", folder + "/big.png", big, &error));
    auto under = [&](int64_t kilobytes, const std::string &input) {
        return RunCommand("sh -c 'ulimit -v " + std::to_string(kilobytes) + "; exec " +
                          Apply(folder + "/" + input + " " + folder + "/out.png --max-memory 4G") +
                          "'");
    };
    // The least address space a small run needs, then a little more: the big image's
    // buffers cannot be had there.
    int64_t low = 100 << 10, high = 8 << 20;
    if (under(high, "small.png").exitCode != 0) GTEST_SKIP() << "address-space limits do not work";
    while (high - low > (16 << 10)) {
        int64_t mid = (low + high) / 2;
        (under(mid, "small.png").exitCode == 0 ? high : low) = mid;
    }
    CommandResult r = under(high + (64 << 10), "big.png");
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("out of memory"), std::string::npos) << r.output;
#endif
}
