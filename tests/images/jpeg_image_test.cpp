// Tests of JPEG coding on TiledImages, the JPEG file writer with its
// thumbnail header.
#include "images/jpeg_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "base/file_io.h"
#include "images/jpeg_codec.h"
#include "images/tiled_image.h"
#include "tests/images/image_holder.h"
#include "tests/images/test_files.h"
#include "tests/platform/test_support.h"

namespace {

// Encodes rect into a 1 MiB buffer, then cuts the buffer to the length the coder reports. EXPECT
// is used because ASSERT cannot stand in a function that returns a value. If the call fails and
// leaves length at 0, the result is an empty vector.
std::vector<unsigned char> Compress(const TiledImage *t, IntRect rect)
{
    std::vector<unsigned char> block(1 << 20);
    int64_t length = 0;
    EXPECT_EQ(CompressJpegToMemory(t, rect, block.data(), (int64_t)block.size(), 80, false, &length,
                                   0, nullptr, nullptr, nullptr),
              0);
    block.resize((size_t)length);
    return block;
}

// Reads the dimensions back through libjpeg directly, so the check does not lean on the project's
// own decoder. The header alone holds them; no pixels are decoded.
void JpegSize(const std::vector<unsigned char> &j, int *w, int *h, int *comps)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error manager must be set before jpeg_create_decompress, which reports its own failures
    // through it. The standard manager ends the process on a fatal error.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, j.data(), (unsigned long)j.size());
    jpeg_read_header(&cinfo, TRUE);
    *w = (int)cinfo.image_width;
    *h = (int)cinfo.image_height;
    *comps = cinfo.num_components;
    jpeg_destroy_decompress(&cinfo);
}

int32_t Be32(const unsigned char *p)
{
    // The first byte is widened to unsigned before the shift, since a byte of 128 or more shifted
    // by 24 would reach the sign bit of int. Bytes 0, 0, 0, 40 give 40.
    return (int32_t)((uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]);
}

} // namespace

TEST(JpegImage, SmallImagesAreEncodedAtLeast16Square)
{
    SizedImage img(10, 10);
    FillColour(&img.t, 10, 200, 30);
    int w, h, c;
    JpegSize(Compress(&img.t, IntRect{0, 0, 10, 10}), &w, &h, &c);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(c, 3);
    int64_t length = 5;
    unsigned char block[64];
    EXPECT_EQ(CompressJpegToMemory(nullptr, IntRect{0, 0, 10, 10}, block, 64, 80, false, &length, 0,
                                   nullptr, nullptr, nullptr),
              1);
    TiledImage empty;
    ResetTiledImage(&empty);
    EXPECT_EQ(CompressJpegToMemory(&empty, IntRect{0, 0, 10, 10}, block, 64, 80, false, &length, 0,
                                   nullptr, nullptr, nullptr),
              1);
}

TEST(JpegImage, DecodingIntoGreyAndColourImages)
{
    // A colour JPEG into a grey image uses (77 R + 151 G + 28 B) >> 8 of
    // the decoded colour: white stays 255, pure red lands near 76.
    for (int32_t red : {255, 0}) {
        SizedImage src(16, 16);
        // The loop value picks the case: 255 gives pure red, and 0 ends as white because the
        // second fill replaces the first.
        FillColour(&src.t, red, red ? 0 : 255, red ? 0 : 255);
        if (!red) FillColour(&src.t, 255, 255, 255);
        std::vector<unsigned char> jpeg = Compress(&src.t, IntRect{0, 0, 16, 16});
        SizedImage colour(16, 16), grey(16, 16, PixelType::Gray8);
        ASSERT_EQ(DecompressJpegFromMemory(&colour.t, IntRect{0, 0, 16, 16}, jpeg.data(),
                                           (int64_t)jpeg.size()),
                  0);
        ASSERT_EQ(DecompressJpegFromMemory(&grey.t, IntRect{0, 0, 16, 16}, jpeg.data(),
                                           (int64_t)jpeg.size()),
                  0);
        for (int32_t y = 0; y < 16; y += 5)
            for (int32_t x = 0; x < 16; x += 5) {
                int32_t r, g, b, a;
                GetPixelRgba8(x, y, &colour.t, 0, &r, &g, &b, &a);
                EXPECT_EQ(a, 255);
                // The expected grey comes from the decoded colour, not from the source, because
                // JPEG is lossy. The weights add up to 256, so white gives 256 * 255 >> 8 = 255,
                // and pure red gives 77 * 255 >> 8 = 76.
                EXPECT_EQ(TiledImageGetGray8(x, y, &grey.t, 0), (77 * r + 151 * g + 28 * b) >> 8);
                if (red) {
                    EXPECT_NEAR(TiledImageGetGray8(x, y, &grey.t, 0), 76, 2);
                } else {
                    EXPECT_EQ(TiledImageGetGray8(x, y, &grey.t, 0), 255);
                }
            }
    }
    // A grey JPEG into a colour image gives (v, v, v, 255).
    SizedImage gsrc(16, 16, PixelType::Gray8);
    for (int32_t y = 0; y < 16; y++)
        for (int32_t x = 0; x < 16; x++) TiledImagePutGray8(x, y, &gsrc.t, 0, 100);
    std::vector<unsigned char> block(1 << 16);
    int64_t length = 0;
    ASSERT_EQ(CompressJpegToMemory(&gsrc.t, IntRect{0, 0, 16, 16}, block.data(), 1 << 16, 80, false,
                                   &length, 0, nullptr, nullptr, nullptr),
              0);
    // (The encoder always writes colour; a one-component file is the
    // library's own.)
    std::vector<unsigned char> grey =
        LibraryJpeg(16, 16, 1, JCS_GRAYSCALE, [](int, int) { return 100; });
    SizedImage colour(16, 16);
    ASSERT_EQ(DecompressJpegFromMemory(&colour.t, IntRect{0, 0, 16, 16}, grey.data(),
                                       (int64_t)grey.size()),
              0);
    int32_t r, g, b, a;
    // One pixel can stand for the whole image because the source is flat.
    GetPixelRgba8(7, 7, &colour.t, 0, &r, &g, &b, &a);
    EXPECT_EQ(r, 100);
    EXPECT_EQ(g, 100);
    EXPECT_EQ(b, 100);
    EXPECT_EQ(a, 255);
    // A float image is not a decoding target.
    SizedImage f(16, 16, PixelType::RgbaFloat);
    // Just 10 bytes are passed, yet the expected code names the target's layout, not the cut-off
    // data.
    EXPECT_EQ(DecompressJpegFromMemory(&f.t, IntRect{0, 0, 16, 16}, grey.data(), 10),
              kJpegBadLayout);
}

TEST(JpegImage, WriterWithAndWithoutTheThumbnailHeader)
{
    std::string dir = FreshTempFolder();
    SizedImage img(40, 8);
    FillColour(&img.t, 90, 30, 200);
    for (bool header : {true, false}) {
        std::string path = dir + (header ? "/with.bin" : "/without.jpg");
        PlatformFile file;
        ASSERT_EQ(OpenFile(path.c_str(), &file, kOpenForWrite), 0);
        EXPECT_EQ(WriteImageAsJpeg(&img.t, file, header, 80, 0, nullptr, nullptr, nullptr), 0);
        // The file is closed before it is read back, so that everything written is there to be
        // read.
        CloseFile(&file);
        std::vector<unsigned char> bytes = ReadFileBytes(path);
        // The header is four big-endian 32-bit values, 16 bytes in total, so the JPEG starts at 16
        // with it and at 0 without it.
        size_t at = header ? 16 : 0;
        // Stops the test here if the file is too short, since the indexing below would run past
        // the end.
        ASSERT_GT(bytes.size(), at + 2);
        if (header) {
            EXPECT_EQ(Be32(&bytes[0]), 1);
            EXPECT_EQ(Be32(&bytes[4]), 40);
            EXPECT_EQ(Be32(&bytes[8]), 16); // at least 16
            // The fourth value counts the JPEG bytes alone, without the 16 of the header.
            EXPECT_EQ((size_t)Be32(&bytes[12]), bytes.size() - 16);
        }
        // A JPEG stream opens with the marker FF D8 and closes with FF D9, so these four checks
        // also show that nothing follows the image.
        EXPECT_EQ(bytes[at], 0xFF);
        EXPECT_EQ(bytes[at + 1], 0xD8);
        EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
        EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
    }
    PlatformFile none{-1, 0};
    EXPECT_EQ(WriteImageAsJpeg(nullptr, none, true, 80, 0, nullptr, nullptr, nullptr), 1);
    TiledImage empty;
    ResetTiledImage(&empty);
    // The writer tells an empty image (2) from a null one (1), whereas CompressJpegToMemory
    // returns 1 for both.
    EXPECT_EQ(WriteImageAsJpeg(&empty, none, true, 80, 0, nullptr, nullptr, nullptr), 2);
}
