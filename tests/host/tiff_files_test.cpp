/* Tests of the TIFF and PNG files read and written without the image library: each file
 * reads as the library reads it and is written byte for byte as the library writes it
 * (a TIFF's time of writing aside); anything else is left to the library. */
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/image_library.h"
#include "host/png_files.h"
#include "host/tiff_files.h"
#include "tests/host/host_test_support.h"

namespace {

/* Writes the image to path through the image library or through WritePlainTiff. */
bool WriteThrough(bool plain, const std::string &path, const HostImage &image,
                  const ImageWriteOptions &options, std::string *error)
{
    PlatformOutput out;
    int32_t failure = 0;
    if (!PlatformOutputBegin(path.c_str(), 0, &out, &failure)) return false;
    bool ok = !plain ? TestImageLibrary()->writeTo(out, path, path, image, error, options)
              : NamesPngFile(path) ? WritePlainPng(out, path, image, error)
                                   : WritePlainTiff(out, path, image, error);
    if (!ok) {
        PlatformOutputAbandon(&out);
        return false;
    }
    return PlatformOutputCommit(&out, &failure);
}

/* The file's bytes with the characters of its DateTime field (tag 306) blanked. */
std::string BytesWithoutTime(const std::string &path)
{
    std::string b = ReadWholeFile(path);
    if (b.size() < 8 || b.compare(0, 2, "II") != 0) return b;
    auto u16 = [&](size_t at) {
        return (uint32_t)(unsigned char)b[at] | (unsigned char)b[at + 1] << 8;
    };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    uint32_t ifd = u32(4), entries = u16(ifd);
    for (uint32_t i = 0; i < entries; i++) {
        size_t e = ifd + 2 + 12 * (size_t)i;
        if (u16(e) == 306 && u32(e + 4) <= 64) b.replace(u32(e + 8), u32(e + 4), u32(e + 4), 'X');
    }
    return b;
}

} // namespace

TEST(PlainTiff, ReadsAndWritesAsTheImageLibrary)
{
    std::string d = FreshTempFolder(), error;
    const std::vector<unsigned char> icc = {0, 0, 1, 2, 'a', 'c', 's', 'p', 9, 8, 7};
    struct Case {
        int32_t width, height, channels;
        bool alpha;
        int32_t depth;
        const char *compression;
        bool icc;
    } cases[] = {
        {37, 70, 3, false, 8, "none", false},  {5, 33, 1, false, 8, "none", true},
        {9, 4, 2, true, 8, "none", false},     {64, 65, 4, true, 8, "none", true},
        {12, 40, 3, false, 16, "none", false}, {7, 3, 1, false, 16, "none", false},
        {30, 31, 4, true, 16, "none", false},  {40, 50, 3, false, 8, "lzw", false},
        {20, 70, 2, true, 16, "zip", false},   {33, 9, 3, false, 8, "packbits", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.channels
                                        << " channels, " << c.depth << " bits, " << c.compression);
        HostImage image = NoiseImage(c.width, c.height, c.channels, c.depth);
        image.hasAlpha = c.alpha;
        image.colorChannels = c.alpha ? c.channels - 1 : c.channels;
        image.multichannel = false;
        if (c.icc) image.iccProfile = icc;
        ImageWriteOptions options;
        options.compression = c.compression;
        std::string library = d + "/library.tif", plain = d + "/plain.tif";
        ASSERT_TRUE(WriteThrough(false, library, image, options, &error)) << error;
        HostImage byLibrary, byHost;
        ASSERT_TRUE(TestImageLibrary()->read(library, &byLibrary, ImageLimits(), nullptr, &error))
            << error;
        ASSERT_TRUE(ReadPlainTiff(library, &byHost, ImageLimits()));
        ExpectSameHostImage(byHost, byLibrary);
        // Written back uncompressed: the same bytes either way.
        ImageWriteOptions none;
        none.compression = "none";
        ASSERT_TRUE(WritesPlainTiff(plain, byHost, none));
        ASSERT_TRUE(WriteThrough(false, library, byHost, none, &error)) << error;
        ASSERT_TRUE(WriteThrough(true, plain, byHost, none, &error)) << error;
        EXPECT_TRUE(BytesWithoutTime(plain) == BytesWithoutTime(library));
    }
}

TEST(PlainTiff, OtherFilesAndWritesAreLeftToTheImageLibrary)
{
    std::string d = FreshTempFolder(), error;
    HostImage rgb = PatternImage(16, 16, 3, false, 8);
    ImageWriteOptions none, tiled, half, quality;
    none.compression = "none";
    half.sampleType = "half";
    half.compression = "none";
    // Files the host does not read itself: float samples, a JPEG-compressed one, a
    // truncated one, one over the memory limit, a TIFF named otherwise.
    HostImage floats = PatternImage(16, 16, 3, false, 32);
    ASSERT_TRUE(WriteThrough(false, d + "/float.tif", floats, none, &error)) << error;
    ImageWriteOptions jpeg;
    jpeg.compression = "jpeg";
    ASSERT_TRUE(WriteThrough(false, d + "/jpeg.tif", rgb, jpeg, &error)) << error;
    HostImage big = NoiseImage(200, 200, 3, 8);
    ASSERT_TRUE(WriteThrough(false, d + "/big.tif", big, none, &error)) << error;
    std::string whole = ReadWholeFile(d + "/big.tif");
    FILE *f = fopen((d + "/cut.tif").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(whole.data(), 1, whole.size() / 2, f);
    fclose(f);
    ASSERT_EQ(rename((d + "/big.tif").c_str(), (d + "/big.image").c_str()), 0);
    ImageLimits small;
    small.maxMemory = 1000;
    struct ReadCase {
        std::string file;
        ImageLimits limits;
    } reads[] = {
        {"float.tif", ImageLimits()}, {"jpeg.tif", ImageLimits()},  {"cut.tif", ImageLimits()},
        {"cut.tif", small},           {"big.image", ImageLimits()}, {"missing.tif", ImageLimits()},
    };
    for (const ReadCase &c : reads) {
        SCOPED_TRACE(c.file);
        HostImage image;
        EXPECT_FALSE(ReadPlainTiff(d + "/" + c.file, &image, c.limits));
        // The host then says what the library says.
        std::string mine, theirs;
        HostImage a, b;
        bool read = ReadHostImage(d + "/" + c.file, &a, c.limits, nullptr, &mine);
        EXPECT_EQ(read, TestImageLibrary()->read(d + "/" + c.file, &b, c.limits, nullptr, &theirs));
        EXPECT_EQ(mine, theirs);
    }
    // Writes: only uncompressed TIFF at the host's own 8- or 16-bit depth.
    HostImage fromPng = rgb, fromTiff = rgb;
    fromPng.fileFormat = "png";
    fromTiff.fileFormat = "tiff";
    fromTiff.compression = "none";
    HostImage five = PatternImage(4, 4, 5, false, 16);
    // Above 4000 MiB of samples the library writes BigTIFF (64-bit offsets):
    // such a file cannot be classic TIFF. The layout alone decides; no pixels.
    HostImage huge, large;
    huge.width = 40000;
    huge.height = 20000;
    huge.channels = huge.colorChannels = 3;
    huge.depth = 16;
    large = huge;
    large.height = 17000;
    quality.quality = 90;
    struct WriteCase {
        const char *path;
        const HostImage *image;
        const ImageWriteOptions *options;
        bool plain;
    } writes[] = {
        {"o.tif", &fromTiff, &tiled, true},  {"o.TIFF", &rgb, &none, true},
        {"o.tif", &fromPng, &tiled, false},  {"o.tif", &rgb, &half, false},
        {"o.tif", &floats, &none, false},    {"o.tif", &five, &none, false},
        {"o.png", &fromTiff, &tiled, false}, {"o.tif", &rgb, &quality, false},
        {"o.tif", &huge, &none, false},      {"o.tif", &large, &none, true},
    };
    for (const WriteCase &c : writes) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WritesPlainTiff(c.path, *c.image, *c.options), c.plain);
    }
}

TEST(PlainPng, WrittenAsTheImageLibraryWritesIt)
{
    std::string d = FreshTempFolder(), error;
    struct Case {
        int32_t width, height, channels;
        bool alpha;
        int32_t depth;
    } cases[] = {
        {37, 70, 3, false, 8}, {5, 33, 1, false, 8},   {9, 4, 2, true, 8},
        {64, 65, 4, true, 8},  {12, 40, 3, false, 16}, {30, 31, 4, true, 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.channels
                                        << " channels, " << c.depth << " bits");
        HostImage image = NoiseImage(c.width, c.height, c.channels, c.depth);
        image.hasAlpha = c.alpha;
        image.colorChannels = c.alpha ? c.channels - 1 : c.channels;
        image.multichannel = false;
        image.fileFormat = "tiff";
        ImageWriteOptions defaults;
        ASSERT_TRUE(WritesPlainPng(d + "/plain.png", image, defaults));
        ASSERT_TRUE(WriteThrough(false, d + "/library.png", image, defaults, &error)) << error;
        ASSERT_TRUE(WriteThrough(true, d + "/plain.png", image, defaults, &error)) << error;
        EXPECT_TRUE(ReadWholeFile(d + "/plain.png") == ReadWholeFile(d + "/library.png"));
    }
    // Left to the library: a colour profile, a PNG input's own compression, a level or
    // a sample type asked for, samples of another depth, extra channels.
    HostImage rgb = PatternImage(8, 8, 3, false, 8), icc = rgb, fromPng = rgb;
    icc.iccProfile = {1, 2, 3};
    fromPng.fileFormat = "png";
    fromPng.compression = "zip";
    HostImage floats = PatternImage(8, 8, 3, false, 32), five = PatternImage(4, 4, 5, false, 8);
    ImageWriteOptions defaults, level, sixteen;
    level.compression = "zip:9";
    sixteen.sampleType = "uint16";
    EXPECT_TRUE(WritesPlainPng("a.PNG", rgb, defaults));
    for (const HostImage *image : {&icc, &fromPng, &floats, &five})
        EXPECT_FALSE(WritesPlainPng("a.png", *image, defaults));
    EXPECT_FALSE(WritesPlainPng("a.png", rgb, level));
    EXPECT_FALSE(WritesPlainPng("a.png", rgb, sixteen));
    EXPECT_FALSE(WritesPlainPng("a.tif", rgb, defaults));
}
