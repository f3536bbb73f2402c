/* Tests of image reading and writing at the host's depths: values survive a file round
 * trip exactly, 16-bit files map 0..65535 onto the host's 0..32768, and an independent
 * reader sees what was written. */
#include <math.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/host/host_test_support.h"

TEST(HostImageFiles, RoundTripsAtEveryDepth)
{
    std::string folder = FreshTempFolder();
    struct Case {
        const char *name;
        int32_t channels;
        bool alpha;
        int32_t depth;
    } cases[] = {
        {"g8.png", 1, false, 8},     {"ga8.png", 2, true, 8},      {"rgba8.png", 4, true, 8},
        {"rgb16.png", 3, false, 16}, {"ga16.tif", 2, true, 16},    {"rgb32.exr", 3, false, 32},
        {"rgba32.tif", 4, true, 32}, {"five16.tif", 5, false, 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HostImage image = PatternImage(5, 3, c.channels, c.alpha, c.depth, 1);
        if (c.depth == 16) { // the ends of the host's 16-bit range and their neighbours
            uint16_t *w = (uint16_t *)image.pixels.data();
            w[0] = 0, w[1] = 1, w[2] = 16384, w[3] = 32767, w[4] = 32768;
        }
        if (c.depth == 32) ((float *)image.pixels.data())[0] = 1.5f; // float keeps values above 1
        std::string path = folder + "/" + c.name, error;
        ASSERT_TRUE(WriteHostImage(path, path, image, &error)) << error;
        HostImage back;
        ASSERT_TRUE(ReadHostImage(path, &back, &error)) << error;
        EXPECT_EQ(back.channels, c.channels);
        EXPECT_EQ(back.depth, c.depth);
        EXPECT_EQ(back.hasAlpha, c.alpha);
        EXPECT_EQ(back.multichannel, c.channels == 5);
        EXPECT_EQ(back.pixels, image.pixels);
    }
}

TEST(HostImageFiles, SixteenBitScaleSeenByAnotherReader)
{
    std::string folder = FreshTempFolder();
    HostImage image;
    ShapeHostImage(&image, 3, 1, 1, false, 16);
    uint16_t *w = (uint16_t *)image.pixels.data();
    w[0] = 0, w[1] = 16384, w[2] = 32768;
    std::string path = folder + "/scale.png", error;
    ASSERT_TRUE(WriteHostImage(path, path, image, &error)) << error;
    CommandResult r = RunCommand("/usr/bin/convert " + path + " -depth 16 txt:-");
    if (r.exitCode != 0) GTEST_SKIP() << "ImageMagick is not available";
    // 16384 of 32768 is 32768 of 65535 after rounding (exactly half would be 32767.5).
    EXPECT_NE(r.output.find("0,0: (0,"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("1,0: (32768,"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("2,0: (65535,"), std::string::npos) << r.output;
}

TEST(HostImageFiles, AlphaColoursArriveAsStored)
{
    std::string folder = FreshTempFolder();
    std::string path = folder + "/half.png", error;
    // Written by ImageMagick: colour (200, 100, 50) at alpha 128 of 255, straight.
    CommandResult r = RunCommand(
        "/usr/bin/convert -size 2x1 'xc:rgba(200,100,50,0.50196)' -depth 8 PNG32:" + path);
    if (r.exitCode != 0) GTEST_SKIP() << "ImageMagick is not available: " << r.output;
    HostImage image;
    ASSERT_TRUE(ReadHostImage(path, &image, &error)) << error;
    ASSERT_TRUE(image.hasAlpha);
    ASSERT_EQ(image.channels, 4);
    EXPECT_EQ(std::vector<int>(image.pixels.begin(), image.pixels.begin() + 4),
              (std::vector<int>{200, 100, 50, 128}));
}

TEST(HostImageFiles, OutputKeepsTheInputsCompressionInTheSameFormat)
{
    // Inputs written by ImageMagick; the compression of each output as ImageMagick reads it.
    std::string folder = FreshTempFolder();
    struct Case {
        const char *input, *convertOptions, *output, *expected;
    } cases[] = {
        {"none.tif", "-compress none", "none-out.tif", "None"},
        {"lzw.tif", "-compress lzw", "lzw-out.tif", "LZW"},
        {"png.png", "", "from-png.tif", "Zip"}, // another format: the TIFF writer's default
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        std::string in = folder + "/" + c.input, out = folder + "/" + c.output, error;
        CommandResult r =
            RunCommand(std::string("/usr/bin/convert -size 6x4 gradient:red-blue -depth 8 ") +
                       c.convertOptions + " " + in);
        if (r.exitCode != 0) GTEST_SKIP() << "ImageMagick is not available: " << r.output;
        HostImage image;
        ASSERT_TRUE(ReadHostImage(in, &image, &error)) << error;
        ASSERT_TRUE(WriteHostImage(out, out, image, &error)) << error;
        r = RunCommand("/usr/bin/identify -format %C " + out);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output, c.expected);
        HostImage back;
        ASSERT_TRUE(ReadHostImage(out, &back, &error)) << error;
        EXPECT_EQ(back.pixels, image.pixels);
    }
}

TEST(HostImageFiles, PngDefaultsToTheFastLevelAndAnExplicitLevelWins)
{
    // The level as the file itself records it: FLEVEL, the top two bits of the zlib
    // stream's second byte (0 for level 1, 2 for zlib's default 6, 3 for level 9).
    std::string folder = FreshTempFolder();
    HostImage image = NoiseImage(64, 32, 3, 8);
    struct Case {
        const char *name, *compression;
        int flevel;
    } cases[] = {{"default.png", "", 0}, {"zip.png", "zip", 2}, {"zip9.png", "zip:9", 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder + "/" + c.name, error;
        ImageWriteOptions options;
        options.compression = c.compression;
        ASSERT_TRUE(WriteHostImage(path, path, image, &error, options)) << error;
        std::string bytes = ReadWholeFile(path);
        size_t idat = bytes.find("IDAT");
        ASSERT_NE(idat, std::string::npos);
        ASSERT_LT(idat + 5, bytes.size());
        EXPECT_EQ((unsigned char)bytes[idat + 4] & 0x0f, 8); // deflate
        EXPECT_EQ((unsigned char)bytes[idat + 5] >> 6, c.flevel);
        HostImage back;
        ASSERT_TRUE(ReadHostImage(path, &back, &error)) << error;
        EXPECT_EQ(back.pixels, image.pixels);
    }
}
