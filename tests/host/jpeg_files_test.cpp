/* Tests of the JPEG files read without the image library: each plain file reads as the
 * library reads it, pixel for pixel and field for field; anything else is left to it,
 * and the host then says what the library says. */
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "host/image_library.h"
#include "host/jpeg_files.h"
#include "tests/host/host_test_support.h"

namespace {

/* How a fixture is coded. */
struct Coding {
    int32_t width = 37, height = 70, components = 3;
    bool progressive = false, arithmetic = false;
    int32_t orientation = 0;    /* an EXIF orientation, 0: no EXIF */
    int32_t iccPieces = 0;      /* the profile split into this many APP2 markers */
    bool iccOutOfOrder = false; /* its pieces written last first */
};

const size_t kIccBytes = 1000;

/* Writes a noise image with libjpeg's compressor. */
void WriteJpeg(const std::string &path, const Coding &c)
{
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = (JDIMENSION)c.width;
    cinfo.image_height = (JDIMENSION)c.height;
    cinfo.input_components = c.components;
    cinfo.in_color_space = c.components == 1   ? JCS_GRAYSCALE
                           : c.components == 3 ? JCS_RGB
                                               : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 80, TRUE);
    if (c.progressive) jpeg_simple_progression(&cinfo);
    cinfo.arith_code = c.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    if (c.orientation != 0) {
        const unsigned char exif[] = {'E', 'x',  'i', 'f', 0,
                                      0,   'I',  'I', 42,  0,
                                      8,   0,    0,   0,   1,
                                      0,   0x12, 1,   3,   0,
                                      1,   0,    0,   0,   (unsigned char)c.orientation,
                                      0,   0,    0,   0,   0,
                                      0,   0};
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif, sizeof exif);
    }
    std::vector<unsigned char> icc(kIccBytes);
    for (size_t i = 0; i < icc.size(); i++) icc[i] = (unsigned char)(i * 7 + 3);
    for (int32_t k = 0; k < c.iccPieces; k++) {
        int32_t piece = c.iccOutOfOrder ? c.iccPieces - 1 - k : k;
        size_t from = icc.size() * piece / c.iccPieces, to = icc.size() * (piece + 1) / c.iccPieces;
        std::vector<unsigned char> m(14);
        memcpy(m.data(), "ICC_PROFILE", 12);
        m[12] = (unsigned char)(piece + 1);
        m[13] = (unsigned char)c.iccPieces;
        m.insert(m.end(), icc.begin() + from, icc.begin() + to);
        jpeg_write_marker(&cinfo, JPEG_APP0 + 2, m.data(), (unsigned int)m.size());
    }
    HostImage noise = NoiseImage(c.width, c.height, c.components, 8);
    for (int32_t y = 0; y < c.height; y++) {
        JSAMPROW row = noise.Pixel(0, y);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    fclose(f);
}

} // namespace

TEST(PlainJpeg, ReadsAsTheImageLibrary)
{
    std::string d = FreshTempFolder(), error;
    struct Case {
        const char *name;
        Coding coding;
    } cases[] = {
        {"rgb.jpg", {}},
        {"grey.JPEG", {.width = 65, .height = 9, .components = 1}},
        {"progressive.jpg", {.progressive = true}},
        {"grey-progressive.jpe", {.width = 16, .height = 17, .components = 1, .progressive = true}},
        {"arithmetic.jpg", {.arithmetic = true}},
        {"rotated.jpg", {.orientation = 6}},
        {"profile.jpg", {.iccPieces = 1}},
        {"profile-in-three.jfif", {.progressive = true, .iccPieces = 3}},
    };
    std::vector<std::string> files;
    for (const Case &c : cases) {
        WriteJpeg(d + "/" + c.name, c.coding);
        files.push_back(d + "/" + c.name);
    }
    const char *earth = "/usr/share/xplanet/images/earth.jpg";
    if (FILE *f = fopen(earth, "rb")) {
        fclose(f);
        files.push_back(earth);
    }
    for (const std::string &file : files) {
        SCOPED_TRACE(file);
        HostImage byLibrary, byHost;
        ASSERT_TRUE(TestImageLibrary()->read(file, &byLibrary, ImageLimits(), nullptr, &error))
            << error;
        ASSERT_TRUE(ReadPlainJpeg(file, &byHost, ImageLimits()));
        ExpectSameHostImage(byHost, byLibrary);
    }
}

TEST(PlainJpeg, OtherFilesAreLeftToTheImageLibrary)
{
    std::string d = FreshTempFolder();
    WriteJpeg(d + "/cmyk.jpg", {.components = 4});
    WriteJpeg(d + "/shuffled.jpg", {.iccPieces = 2, .iccOutOfOrder = true});
    WriteJpeg(d + "/big.jpg", {.width = 300, .height = 200});
    std::string whole = ReadWholeFile(d + "/big.jpg");
    for (const auto &[name, bytes] :
         {std::pair<std::string, size_t>{"cut.jpg", whole.size() / 2}, {"head.jpg", 300}}) {
        FILE *f = fopen((d + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(whole.data(), 1, bytes, f);
        fclose(f);
    }
    ASSERT_EQ(rename((d + "/big.jpg").c_str(), (d + "/big.image").c_str()), 0);
    FILE *f = fopen((d + "/text.jpg").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("not a picture\n", f);
    fclose(f);
    ImageLimits small, damaged;
    small.maxMemory = 1000;
    damaged.acceptDamaged = true;
    struct ReadCase {
        std::string file;
        ImageLimits limits;
    } reads[] = {
        {"cmyk.jpg", ImageLimits()},    {"shuffled.jpg", ImageLimits()},
        {"cut.jpg", ImageLimits()},     {"cut.jpg", damaged},
        {"head.jpg", ImageLimits()},    {"cmyk.jpg", small},
        {"big.image", ImageLimits()},   {"text.jpg", ImageLimits()},
        {"missing.jpg", ImageLimits()},
    };
    for (const ReadCase &c : reads) {
        SCOPED_TRACE(c.file);
        HostImage image;
        EXPECT_FALSE(ReadPlainJpeg(d + "/" + c.file, &image, c.limits));
        std::string mine, theirs;
        std::vector<std::string> myWarnings, theirWarnings;
        HostImage a, b;
        bool read = ReadHostImage(d + "/" + c.file, &a, c.limits, &myWarnings, &mine);
        EXPECT_EQ(read, TestImageLibrary()->read(d + "/" + c.file, &b, c.limits, &theirWarnings,
                                                 &theirs));
        EXPECT_EQ(mine, theirs);
        EXPECT_EQ(myWarnings, theirWarnings);
        if (read) ExpectSameHostImage(a, b);
    }
}
