// Tests of the in-memory JPEG coders: the quantisation tables, the marker
// sequence and ICC chunking, capacity and damaged-stream handling, the
// round trip, and exiftool / ImageMagick reading the metadata back.
#include "images/jpeg_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "platform/clock.h"
#include "tests/images/test_files.h"
#include "tests/platform/test_support.h"

namespace {

// Encodes small synthetic pictures in memory and examines the resulting bytes with independent
// readers: a marker walk done here, libjpeg itself, and command-line tools. A Picture is the
// context of both row callbacks, PictureRow feeding the encoder and CollectRow gathering what the
// decoder delivers. Encode is the common way in: it sizes the block, runs the coder and trims the
// block to the length used. Metadata blocks are built before Encode, handed over by pointer and
// freed after the last use. Damaged input and short blocks are tried on the coder directly, since
// Encode expects success.
struct Picture {
    int32_t w, h, components;
    std::vector<unsigned char> px; // components per pixel
};

// Takes three bytes per pixel whatever p->components says, so the source must be RGB. The row
// offset is computed from the picture's own width, not from the width asked for.
void PictureRow(void *ctx, int32_t y, int32_t width, unsigned char *rgb)
{
    const Picture *p = (const Picture *)ctx;
    for (int32_t x = 0; x < width; x++)
        for (int c = 0; c < 3; c++) rgb[3 * x + c] = p->px[((size_t)y * p->w + x) * 3 + c];
}

// Appends each row, so it needs an empty Picture at the start and rows in order from the top. The
// height is the last row's number plus one, which is how a test sees where decoding stopped.
void CollectRow(void *ctx, int32_t y, const unsigned char *row, int32_t width, int32_t comps)
{
    Picture *p = (Picture *)ctx;
    p->w = width;
    p->components = comps;
    p->px.insert(p->px.end(), row, row + (size_t)width * comps);
    p->h = y + 1;
}

// Red rises with x and green with y from 0 to 255, while blue swings between 28 and 228. Both
// sides must be at least 2, because of the divisions by w - 1 and h - 1. The gentle slopes lose
// little in compression, which the PSNR test relies on.
Picture Smooth(int32_t w, int32_t h)
{
    Picture p{w, h, 3, {}};
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            p.px.push_back((unsigned char)(x * 255 / (w - 1)));
            p.px.push_back((unsigned char)(y * 255 / (h - 1)));
            p.px.push_back((unsigned char)(128 + 100 * std::sin(x * 0.1 + y * 0.07)));
        }
    return p;
}

// Returns an empty vector when encoding fails, after recording the failure, so callers go on with
// a stream that their own checks then reject.
std::vector<unsigned char> Encode(const Picture &p, int32_t quality, const JpegExtraMarkers *extra,
                                  bool libraryQuality = false)
{
    std::vector<unsigned char> block((size_t)JpegCapacityFor(p.w, p.h, extra));
    int64_t length = -1;
    // The cast drops const to fit the callback's context type; PictureRow does no more than read
    // through it.
    int32_t r = EncodeJpegRows(p.w, p.h, PictureRow, (void *)&p, block.data(),
                               (int64_t)block.size(), quality, libraryQuality, &length, extra);
    EXPECT_EQ(r, kJpegOk);
    block.resize(r == kJpegOk ? (size_t)length : 0);
    return block;
}

// A segment's code, the byte after 0xFF, with its payload; the two length bytes are not kept.
struct Marker {
    int code;
    std::vector<unsigned char> data;
};

// The markers from SOI up to the first SOF/DHT/DQT/SOS.
std::vector<Marker> LeadingMarkers(const std::vector<unsigned char> &j)
{
    std::vector<Marker> out;
    if (j.size() < 2 || j[0] != 0xFF || j[1] != 0xD8) return out;
    // SOI has no length field, so it is entered by hand and the walk starts behind it.
    out.push_back({0xD8, {}});
    size_t i = 2;
    while (i + 4 <= j.size() && j[i] == 0xFF) {
        int code = j[i + 1];
        // The length is big-endian and counts its own two bytes. A 42-byte payload has length 44:
        // the data runs from i + 4 up to i + 46, where the next marker begins.
        size_t len = (size_t)j[i + 2] << 8 | j[i + 3];
        // Stops at the first table, frame or scan segment, so the list holds what the encoder
        // writes ahead of the image itself.
        if (code == 0xDB || code == 0xC4 || code == 0xDA || (code >= 0xC0 && code <= 0xC2)) break;
        out.push_back(
            {code, std::vector<unsigned char>(j.begin() + i + 4, j.begin() + i + 2 + len)});
        i += 2 + len;
    }
    return out;
}

struct Header {
    bool ok;
    int qLuma[64], qChroma[64];
    int hSamp, vSamp, components;
};

// pub must stay the first member: libjpeg knows just the address of pub, and HeaderErrExit casts
// that back to the whole struct.
struct HeaderErr {
    jpeg_error_mgr pub;
    jmp_buf jump;
};
// libjpeg does not allow error_exit to return, and its default version ends the process; the jump
// goes back into ReadHeader instead.
void HeaderErrExit(j_common_ptr c)
{
    longjmp(((HeaderErr *)c->err)->jump, 1);
}

// Reads tables and sampling through libjpeg, not through the coder under test. On an error the
// result has ok false. The stream must have two quantisation tables, so a greyscale one does not
// fit here.
Header ReadHeader(const std::vector<unsigned char> &j)
{
    Header h{};
    jpeg_decompress_struct cinfo;
    HeaderErr err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = HeaderErrExit;
    // Set before the first libjpeg call that can fail, since the error handler jumps to this
    // point. The struct is released on this path as well.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return h;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, j.data(), (unsigned long)j.size());
    jpeg_read_header(&cinfo, TRUE);
    for (int k = 0; k < 64; k++) {
        // libjpeg keeps quantval in natural row order, not in the file's zigzag order, so index k
        // can be compared directly with the coder's own tables.
        h.qLuma[k] = cinfo.quant_tbl_ptrs[0]->quantval[k];
        h.qChroma[k] = cinfo.quant_tbl_ptrs[1]->quantval[k];
    }
    h.hSamp = cinfo.comp_info[0].h_samp_factor;
    h.vSamp = cinfo.comp_info[0].v_samp_factor;
    h.components = cinfo.num_components;
    h.ok = true;
    jpeg_destroy_decompress(&cinfo);
    return h;
}

// Ten times the logarithm of 255 squared over the mean squared error; the 38 dB asked for below
// allows a mean of about 10.3. b must have at least as many samples as a. Equal pictures divide by
// zero and give infinity, which passes a greater-than check.
double Psnr(const Picture &a, const Picture &b)
{
    double se = 0;
    for (size_t i = 0; i < a.px.size(); i++)
        se += (a.px[i] - b.px[i]) * (double)(a.px[i] - b.px[i]);
    return 10 * std::log10(255.0 * 255.0 / (se / a.px.size()));
}

// Collects standard output and drops the exit status. A command that cannot run gives an empty
// string, which the comparisons then report.
std::string RunCommand(const std::string &cmd)
{
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

} // namespace

TEST(JpegTables, FixedIndexBoundsAndOrder)
{
    const int luma8[64] = {2, 2, 2, 2, 3,  4,  5,  6,  2, 2, 2, 2,  3,  4,  5,  6,
                           2, 2, 2, 2, 4,  5,  7,  9,  2, 2, 2, 4,  5,  7,  9,  12,
                           3, 3, 4, 5, 8,  13, 12, 12, 4, 4, 5, 7,  13, 12, 12, 12,
                           5, 5, 7, 9, 12, 12, 12, 12, 6, 6, 9, 12, 12, 12, 12, 12};
    const int chroma8[64] = {3,  3,  5,  9,  10, 15, 15, 15, 3,  4,  6,  13, 14, 12, 12, 12,
                             5,  6,  9,  14, 12, 12, 12, 12, 9,  13, 14, 12, 12, 12, 12, 12,
                             10, 14, 12, 12, 12, 12, 12, 12, 15, 12, 12, 12, 12, 12, 12, 12,
                             15, 12, 12, 12, 12, 12, 12, 12, 15, 12, 12, 12, 12, 12, 12, 12};
    for (int k = 0; k < 64; k++) {
        EXPECT_EQ((int)kJpegLumaTables[8][k], luma8[k]) << k;
        EXPECT_EQ((int)kJpegChromaTables[8][k], chroma8[k]) << k;
    }
    // Finds the smallest and largest entry of one table; 999 lies above the largest entry
    // permitted below, 51.
    auto range = [](const uint32_t *t, uint32_t *lo, uint32_t *hi) {
        *lo = 999, *hi = 0;
        for (int k = 0; k < 64; k++) *lo = std::min(*lo, t[k]), *hi = std::max(*hi, t[k]);
    };
    uint32_t lo, hi;
    range(kJpegLumaTables[0], &lo, &hi);
    EXPECT_EQ(lo, 12u);
    EXPECT_EQ(hi, 51u);
    range(kJpegLumaTables[9], &lo, &hi);
    EXPECT_EQ(lo, 1u);
    EXPECT_EQ(hi, 8u);
    for (int i = 0; i < 11; i++)
        for (int k = 0; k < 64; k++)
            for (const uint32_t(*t)[64] : {kJpegLumaTables, kJpegChromaTables}) {
                EXPECT_GE(t[i][k], 1u);
                EXPECT_LE(t[i][k], 51u);
                // A higher index may not have a coarser step at any position, so raising the
                // quality cannot raise a quantiser. The first table has no predecessor to compare
                // with.
                if (i > 0) {
                    EXPECT_LE(t[i][k], t[i - 1][k]) << i << " " << k;
                }
            }
    // Indexes 0 to 4 halve the chroma resolution (luma factor 2), 5 to 10 keep it whole.
    for (int i = 0; i < 11; i++) EXPECT_EQ(kJpegLumaSampling[i], i < 5 ? 2 : 1);
}

TEST(JpegEncode, QualityChoosesTablesAndSampling)
{
    Picture p = Smooth(32, 32);
    struct Case {
        int32_t quality;
        int index;
        int samp;
    };
    // The index is the quality's tens: 80 gives 8, 49 gives 4 and 50 gives 5, where the sampling
    // also changes. Values out of range are held at the ends: -5 gives 0, and 120 gives 9 although
    // the arrays go on to index 10.
    for (Case c :
         {Case{80, 8, 1}, Case{120, 9, 1}, Case{-5, 0, 2}, Case{49, 4, 2}, Case{50, 5, 1}}) {
        Header h = ReadHeader(Encode(p, c.quality, nullptr));
        ASSERT_TRUE(h.ok);
        EXPECT_EQ(h.hSamp, c.samp) << c.quality;
        EXPECT_EQ(h.vSamp, c.samp) << c.quality;
        for (int k = 0; k < 64; k++) {
            EXPECT_EQ(h.qLuma[k], (int)kJpegLumaTables[c.index][k]) << c.quality;
            EXPECT_EQ(h.qChroma[k], (int)kJpegChromaTables[c.index][k]) << c.quality;
        }
    }
    // The library's own scaling when asked for.
    Header lib = ReadHeader(Encode(p, 50, nullptr, true));
    EXPECT_EQ(lib.qLuma[0], 16); // the standard table at quality 50
}

TEST(JpegEncode, MarkerSequence)
{
    Picture p = Smooth(16, 16);
    std::vector<Marker> plain = LeadingMarkers(Encode(p, 80, nullptr));
    // SOI, APP0 and the comment, with nothing else when no extra markers are passed.
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[1].code, 0xE0); // JFIF
    EXPECT_EQ(plain[2].code, 0xFE);
    // The comment segment includes the terminating zero, so one is added to the expected text.
    EXPECT_EQ(std::string((const char *)plain[2].data.data(), plain[2].data.size()),
              std::string(kMakerWebAddress) + '\0');

    MetaBuffer exif{};
    ASSERT_EQ(BuildExifBlock(&exif, true, false), 42);
    KeywordList *list = new KeywordList;
    ClearKeywordList(list);
    AddKeyword(list, "panorama");
    ASSERT_GT(BuildPhotoshopApp13(list, true, false), 0);
    struct IccCase {
        int64_t length;
        std::vector<int64_t> chunks;
    };
    // A segment's length field tops out at 65535; less 2 for the field itself and 14 for the ICC
    // header, 65519 profile bytes fit. One byte more makes a second chunk of a single byte. A
    // profile above kIccProfileMax is left out while the other markers are still written.
    for (const IccCase &c :
         {IccCase{65519, {65519}}, IccCase{65520, {65519, 1}},
          IccCase{3 * 65519 + 7, {65519, 65519, 65519, 7}}, IccCase{kIccProfileMax + 1, {}}}) {
        std::vector<unsigned char> icc((size_t)c.length);
        // The i / 251 term shifts the pattern as it goes on, so the chunks differ from each other
        // and a swapped one fails the comparison.
        for (size_t i = 0; i < icc.size(); i++) icc[i] = (unsigned char)(i * 7 + i / 251);
        JpegExtraMarkers extra{icc.data(), c.length, &list->buffer, &exif};
        std::vector<unsigned char> jpeg = Encode(p, 80, &extra);
        std::vector<Marker> m = LeadingMarkers(jpeg);
        // The five fixed ones are SOI, APP0, the comment, APP1 and APP13; the profile chunks stand
        // between the last two.
        ASSERT_EQ(m.size(), 5u + c.chunks.size()) << c.length;
        EXPECT_EQ(m[2].code, 0xFE);
        EXPECT_EQ(m[3].code, 0xE1);
        EXPECT_EQ(m[3].data, std::vector<unsigned char>(exif.data, exif.data + 42));
        for (size_t k = 0; k < c.chunks.size(); k++) {
            const Marker &a = m[4 + k];
            EXPECT_EQ(a.code, 0xE2);
            // Each chunk starts with 14 bytes: the 12-byte signature, its number counted from 1,
            // and the total.
            ASSERT_EQ((int64_t)a.data.size(), c.chunks[k] + 14);
            EXPECT_EQ(memcmp(a.data.data(), "ICC_PROFILE\0", 12), 0);
            EXPECT_EQ(a.data[12], k + 1);
            EXPECT_EQ(a.data[13], c.chunks.size());
            EXPECT_EQ(memcmp(a.data.data() + 14, icc.data() + k * 65519, (size_t)c.chunks[k]), 0);
        }
        EXPECT_EQ(m.back().code, 0xED);
        EXPECT_EQ((int32_t)m.back().data.size(), list->buffer.byteCount);

        // The library's own reader reassembles the profile.
        if (c.chunks.empty()) continue;
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr jerr;
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, jpeg.data(), (unsigned long)jpeg.size());
        // Must come before jpeg_read_header, which otherwise discards the APP2 segments. 0xFFFF
        // lets each be kept whole.
        jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
        jpeg_read_header(&cinfo, TRUE);
        JOCTET *got = nullptr;
        unsigned int gotLength = 0;
        ASSERT_TRUE(jpeg_read_icc_profile(&cinfo, &got, &gotLength));
        EXPECT_EQ((int64_t)gotLength, c.length);
        EXPECT_EQ(memcmp(got, icc.data(), icc.size()), 0);
        // jpeg_read_icc_profile allocates the buffer with malloc and leaves it to the caller to
        // free.
        free(got);
        jpeg_destroy_decompress(&cinfo);
    }
    FreeMetaBuffer(&exif, 0);
    // The list owns this buffer, so its contents are released before the list itself is deleted.
    FreeMetaBuffer(&list->buffer, 0);
    delete list;
}

TEST(JpegEncode, TooSmallABlockFailsWithoutWritingPastIt)
{
    Picture p = Smooth(256, 256);
    int64_t full = (int64_t)Encode(p, 80, nullptr).size();
    ASSERT_GT(full, 3 * 4096); // both the chunk and the final flush overflow
    for (int64_t capacity :
         {(int64_t)0, (int64_t)100, (int64_t)4095, (int64_t)4096, (int64_t)4097, full - 1}) {
        // The block is as large as the stated capacity, so a write past it leaves the allocation
        // and a memory checker can see it. The exception is capacity 0, where one byte is
        // allocated to keep the pointer valid while 0 is still passed.
        std::vector<unsigned char> block((size_t)std::max<int64_t>(capacity, 1));
        // Starts at a value that is neither 0 nor a real length, to show that a failure resets it
        // to 0.
        int64_t length = 77;
        EXPECT_EQ(EncodeJpegRows(p.w, p.h, PictureRow, &p, block.data(), capacity, 80, false,
                                 &length, nullptr),
                  kJpegFailed)
            << capacity;
        EXPECT_EQ(length, 0);
    }
    // A block of just the needed size must succeed: the encoder may not demand spare room, and
    // full - 1 above is then the true limit.
    std::vector<unsigned char> exact((size_t)full);
    int64_t length = 0;
    EXPECT_EQ(
        EncodeJpegRows(p.w, p.h, PictureRow, &p, exact.data(), full, 80, false, &length, nullptr),
        kJpegOk);
    EXPECT_EQ(length, full);
    // The capacity is 64-bit: a large image's 6 w h does not wrap.
    EXPECT_EQ(JpegCapacityFor(30000, 30000, nullptr) > 5400000000LL, true);
}

TEST(JpegDecode, RoundTripKeepsAHighPsnr)
{
    Picture p = Smooth(128, 128);
    std::vector<unsigned char> jpeg = Encode(p, 80, nullptr);
    Picture back{0, 0, 0, {}};
    int32_t w, h;
    // The row limit of 1 << 30 is far above the picture's height, so every row is delivered.
    ASSERT_EQ(DecodeJpegRows(jpeg.data(), (int64_t)jpeg.size(), 1 << 30, CollectRow, &back, &w, &h),
              kJpegOk);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 128);
    ASSERT_EQ(back.components, 3);
    EXPECT_GT(Psnr(p, back), 38.0);
    // A row limit stops early.
    Picture part{0, 0, 0, {}};
    ASSERT_EQ(DecodeJpegRows(jpeg.data(), (int64_t)jpeg.size(), 5, CollectRow, &part, &w, &h),
              kJpegOk);
    // Five rows arrive, yet the height reported is that of the whole picture, so a caller cannot
    // take h for the number of rows delivered.
    EXPECT_EQ(part.h, 5);
    EXPECT_EQ(h, 128);
}

TEST(JpegDecode, LayoutsAndDamagedStreams)
{
    int32_t w, h;
    Picture grey{0, 0, 0, {}};
    std::vector<unsigned char> g =
        LibraryJpeg(24, 8, 1, JCS_GRAYSCALE, [](int i, int y) { return i * 10 + y; });
    ASSERT_EQ(DecodeJpegRows(g.data(), (int64_t)g.size(), 100, CollectRow, &grey, &w, &h), kJpegOk);
    // Greyscale arrives as one component per pixel and is not expanded to RGB, so a row callback
    // must look at comps.
    EXPECT_EQ(grey.components, 1);
    EXPECT_EQ(w, 24);
    std::vector<unsigned char> cmyk =
        LibraryJpeg(24, 8, 4, JCS_CMYK, [](int i, int y) { return i * 10 + y; });
    Picture none{0, 0, 0, {}};
    EXPECT_EQ(DecodeJpegRows(cmyk.data(), (int64_t)cmyk.size(), 100, CollectRow, &none, &w, &h),
              kJpegBadLayout);
    // The layout is refused before the first row, so the callback has not run at all.
    EXPECT_TRUE(none.px.empty());

    EXPECT_EQ(DecodeJpegRows(nullptr, 10, 100, CollectRow, &none, &w, &h), kJpegFailed);
    const unsigned char junk[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(DecodeJpegRows(junk, 5, 100, CollectRow, &none, &w, &h), kJpegFailed);

    // Every truncation of a real stream ends cleanly, and the chunked
    // source never reads past the bytes it was handed (ASan checks).
    Picture p = Smooth(40, 24);
    std::vector<unsigned char> jpeg = Encode(p, 80, nullptr);
    // Cuts at every length up to 700 bytes and at every 37th after that, which keeps the number of
    // decodes down.
    for (size_t n = 0; n < jpeg.size(); n += (n < 700 ? 1 : 37)) {
        // A separate copy of exactly n bytes, so that reading past the cut leaves the allocation
        // instead of finding the rest of the stream.
        std::vector<unsigned char> cut(jpeg.begin(), jpeg.begin() + n);
        Picture out{0, 0, 0, {}};
        int32_t r = DecodeJpegRows(cut.empty() ? nullptr : cut.data(), (int64_t)n, 100, CollectRow,
                                   &out, &w, &h);
        // A shortened stream may still count as decoded, but then all 24 rows must have been
        // delivered: 40 * 24 * 3 = 2880 bytes.
        if (r == kJpegOk) {
            EXPECT_EQ(out.px.size(), (size_t)40 * 24 * 3) << n;
        }
    }
}

TEST(JpegMetadata, ExiftoolAndIdentifyReadTheBlocksBack)
{
    bool exiftool = access("/usr/bin/exiftool", X_OK) == 0;
    bool identify = access("/usr/bin/identify", X_OK) == 0;
    if (!exiftool && !identify) GTEST_SKIP() << "exiftool and identify are absent";
    std::string dir = FreshTempFolder();
    // Fixes the clock before the blocks are built, because the date goes into them; the real clock
    // is put back once both are done.
    PlatformSetClockSources(nullptr, [] { return (int64_t)1709164800; }); // 2024-02-29
    MetaBuffer exif{};
    BuildExifBlock(&exif, true, false);
    KeywordList *list = new KeywordList;
    ClearKeywordList(list);
    AddKeyword(list, "Mollweide");
    AddKeyword(list, "panorama");
    BuildPhotoshopApp13(list, true, false);
    PlatformSetClockSources(nullptr, nullptr);
    std::vector<unsigned char> icc;
    // The profile is optional: without the file, a null pointer and length 0 are passed and the
    // profile check at the end is left out.
    FILE *f = fopen("/usr/share/color/icc/ghostscript/srgb.icc", "rb");
    if (f) {
        int c;
        while ((c = fgetc(f)) != EOF) icc.push_back((unsigned char)c);
        fclose(f);
    }
    JpegExtraMarkers extra{icc.empty() ? nullptr : icc.data(), (int64_t)icc.size(), &list->buffer,
                           &exif};
    std::string path = dir + "/meta.jpg";
    ASSERT_TRUE(WriteFileBytes(path, Encode(Smooth(48, 32), 80, &extra)));
    if (exiftool) {
        std::string out =
            RunCommand("/usr/bin/exiftool -s -s -s -Software -Comment -Caption-Abstract "
                       "-Keywords -Source -DateCreated " +
                       path);
        // Values come in the order in which the tags were asked for. The program's own name stands
        // first among the keywords although the test added just the other two.
        EXPECT_EQ(out, std::string("Panorel 2\n") + kMakerWebAddress +
                           "\nMade with Panorel 2\n"
                           "Panorel 2, Mollweide, panorama\n" +
                           kMakerWebAddress + "\n2024:02:29\n");
        // Only the warnings that a one-entry IFD0 implies.
        std::string v = RunCommand("/usr/bin/exiftool -validate -warning -a " + path);
        std::string left;
        for (size_t s = 0, e; s < v.size(); s = e + 1) {
            e = v.find('\n', s);
            // A last line without a line break ends at the end of the text; s then becomes size +
            // 1 and the loop stops.
            if (e == std::string::npos) e = v.size();
            std::string line = v.substr(s, e - s);
            if (line.find("Missing required JPEG IFD0 tag") != std::string::npos ||
                line.find("Validate") != std::string::npos)
                continue;
            left += line + "\n";
        }
        EXPECT_EQ(left, "") << v;
    }
    if (identify) {
        std::string out = RunCommand("/usr/bin/identify -verbose " + path);
        EXPECT_NE(out.find("Profile-8bim"), std::string::npos) << out;
        EXPECT_NE(out.find("Profile-exif"), std::string::npos);
        EXPECT_NE(out.find("Profile-iptc"), std::string::npos);
        if (!icc.empty()) {
            EXPECT_NE(out.find("Profile-icc"), std::string::npos);
        }
    }
    FreeMetaBuffer(&exif, 0);
    FreeMetaBuffer(&list->buffer, 0);
    delete list;
}
