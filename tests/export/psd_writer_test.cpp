// The PSD writer against the tests' own walker (every length against what
// follows it, block order, names, opacity, samples, the merged image), and
// against readers nobody here wrote (ImageMagick's identify, exiftool);
// then the refusals and failures, each leaving no file and the old one.
#include "export/psd_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "export/export_status.h"
#include "images/metadata.h"
#include "tests/export/export_fixture.h"
#include "tests/export/psd_walker.h"

namespace {

// ---- A pattern producer: layer i's pixels are functions of (x, y, i) ----

int32_t R8(int x, int y, int i)
{
    return (x * 29 + y * 7 + i * 13) & 255;
}
int32_t G8(int x, int y, int i)
{
    return (x + y * 31 + i) & 255;
}
int32_t B8(int, int, int i)
{
    return (i * 40) & 255;
}
int32_t A8(int x, int y, int i)
{
    // The first two pixels of row 0 pin alpha to 0 and 255, so an image at least two pixels wide
    // holds a fully transparent and a fully opaque sample.
    if (y == 0 && x < 2) return x == 0 ? 0 : 255;
    return (x * y * 17 + i) & 255;
}
// 15-bit values, 0..32768, with both ends present.
int32_t R16(int x, int y, int i)
{
    if (y == 0 && x < 2) return x == 0 ? 32768 : 1;
    // The modulus is one above the top value, so 32768 itself stays reachable, and 32768 - R16,
    // used as green, stays in range too.
    return (x * 4099 + y * 1031 + i * 7) % 32769;
}
int32_t A16(int x, int y, int i)
{
    if (y == 0 && x < 2) return x == 0 ? 32768 : 0;
    return (x * y * 977 + i * 31) % 32769;
}
float RF(int x, int y, int i)
{
    // Steps of 1/4 and 1/8 are exact in a float, so the tests compare without a tolerance. Values
    // leave 0..1: layer 20 at (7, 0) gives 21.75, layer 1 at (0, 514) gives -63.25.
    return x * 0.25f - y * 0.125f + (float)i;
}

int32_t gLayersProduced = 0;
// Layers are numbered from 1, so 0 means no cancel.
int32_t gCancelAtLayer = 0;

// The callback that supplies one layer's pixels to the writer. It fills the surface in the
// surface's own pixel type from the same formulas LayerSample uses, so file samples can be
// predicted without keeping a copy of the image.
int16_t PatternLayer(SessionGlobals *, TiledImage *image, int32_t i, uint8_t *cancel,
                     ExportDescriptor *)
{
    gLayersProduced++;
    for (int y = 0; y < image->baseHeight; y++)
        for (int x = 0; x < image->baseWidth; x++) {
            if (image->pixelType == PixelType::Rgba8)
                PutPixelRgba8(x, y, image, 0, R8(x, y, i), G8(x, y, i), B8(x, y, i), A8(x, y, i));
            else if (image->pixelType == PixelType::Rgba16)
                TiledImagePutRgba16(x, y, image, 0, R16(x, y, i), 32768 - R16(x, y, i), i * 100,
                                    A16(x, y, i));
            else
                TiledImagePutRgbaFloat(x, y, image, 0, RF(x, y, i), 1.5f, -0.25f,
                                       (float)((x + y) % 3) * 0.5f);
        }
    // The flag goes up after the layer is filled and the status is still 0, so the writer has to
    // look at the flag to learn of the cancel.
    if (gCancelAtLayer == i && cancel) *cancel = 1;
    return 0;
}

// Reads n bytes, at most 4, as a big-endian number: 0x12 0x34 gives 0x1234. Nothing checks the
// range, so at + n must lie within v.
uint32_t Be(const std::vector<unsigned char> &v, size_t at, int n)
{
    uint32_t r = 0;
    for (int k = 0; k < n; k++) r = (r << 8) | v[at + k];
    return r;
}

float BeFloat(const std::vector<unsigned char> &v, size_t at)
{
    uint32_t u = Be(v, at, 4);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// The expected sample of channel c (0 R, 1 G, 2 B, 3 A) of layer i at (x, y),
// in the file's units.
double LayerSample(int b, int c, int x, int y, int i)
{
    // A double holds 8-bit and 16-bit integers and floats exactly, so one equality test serves the
    // three depths.
    if (b == 1) {
        int32_t v[4] = {R8(x, y, i), G8(x, y, i), B8(x, y, i), A8(x, y, i)};
        return v[c];
    }
    if (b == 2) {
        int32_t v[4] = {R16(x, y, i), 32768 - R16(x, y, i), i * 100, A16(x, y, i)};
        // 15-bit values are doubled: 16384 becomes 32768 and 32767 becomes 65534. Doubling 32768
        // would give 65536, one too many for 16 bits, so the top value maps to 65535.
        return v[c] >= 32768 ? 65535 : 2 * v[c];
    }
    float v[4] = {RF(x, y, i), 1.5f, -0.25f, (float)((x + y) % 3) * 0.5f};
    return v[c];
}

// index counts samples, not bytes: sample 3 of a 32-bit plane starts at byte 12.
double FileSample(const std::vector<unsigned char> &plane, int b, size_t index)
{
    if (b == 1) return plane[index];
    if (b == 2) return Be(plane, 2 * index, 2);
    return BeFloat(plane, 4 * index);
}

// The merged image's sample: the last layer over the 8 x 8 checkerboard.
double MergedSample(int b, int c, int x, int y, int n)
{
    // Bit 3 of x XOR y flips every 8 pixels along either axis: (8, 0) is grey, (0, 0) and (8, 8)
    // are light.
    bool light = ((x ^ y) & 8) == 0;
    if (b == 1) {
        int32_t a = A8(x, y, n), v = (int32_t)LayerSample(1, c, x, y, n);
        // The division truncates. Alpha 100 and colour 50 over grey give (155 * 204 + 50 * 100) /
        // 255 = 36620 / 255, so 143.
        return ((255 - a) * (light ? 255 : 204) + v * a) / 255;
    }
    if (b == 2) {
        // The fourth plane of a 16-bit merged image is opaque whatever the layer's alpha. This
        // return must come before v is indexed, since v has three entries.
        if (c == 3) return 65535;
        int64_t a = A16(x, y, n);
        int32_t v[3] = {R16(x, y, n), 32768 - R16(x, y, n), n * 100};
        // The board's 255 and 204 become 255 * 128 = 32640 and 204 * 128 = 26112 in 15-bit units.
        // Where alpha is 0, a light square therefore ends as 65280, not 65535.
        int64_t s = ((light ? 32640 : 26112) * (32768 - a) + a * v[c]) >> 15;
        return s >= 32768 ? 65535 : 2 * s;
    }
    // At 32 bits nothing is blended: the last layer's colour is expected as it is, with its alpha
    // ignored.
    return LayerSample(4, c, x, y, n);
}

std::string ExpectedName(int kind, int i, int n)
{
    // The first layer is tested before the last, so a plan of one layer would be "1 bottom".
    if (kind == kExportSpherePlan)
        return i == 1 ? "1 bottom" : i == n ? std::to_string(i) + " top" : std::to_string(i);
    // This suffix belongs to face 3, which Descriptor sets for cube maps.
    if (kind == kExportCubeMap) return "_l";
    if (kind == kExportFaceImages) return "face " + std::to_string(i);
    return "Layer 1";
}

ExportDescriptor Descriptor(int kind, int n, int w, int h, int b)
{
    ExportDescriptor d = {};
    d.channelKind = 4;
    d.layerCount = n;
    d.width = w;
    d.height = h;
    d.firstLayer = 1;
    d.exportKind = kind;
    d.keywordOutputMode = kind == kExportResultImage ? 1 : -1;
    d.bytesPerChannel = b;
    d.currentFace = kind == kExportCubeMap ? 3 : -1;
    return d;
}

struct PsdWriterTest : ::testing::Test {
    ExportFixture fx;
    // fx.host keeps a bare pointer into this vector, so it must stay unchanged from UseIcc until
    // Write returns.
    std::vector<unsigned char> icc;
    void SetUp() override
    {
        // gtest builds a new fixture for each test, but these are globals and would carry a count
        // or a cancel over from the test before.
        gLayersProduced = 0;
        gCancelAtLayer = 0;
    }
    void UseIcc(std::vector<unsigned char> bytes)
    {
        icc = std::move(bytes);
        fx.host.iCCprofileData = icc.empty() ? nullptr : icc.data();
        fx.host.iCCprofileSize = (int32_t)icc.size();
    }
    int16_t Write(const std::string &name, ExportDescriptor d, uint8_t *cancel = nullptr)
    {
        PathRecord path;
        snprintf(path.path, sizeof path.path, "%s", fx.Path(name).c_str());
        uint8_t none = 0;
        // d is a copy, so a change the writer makes to the descriptor doesn't reach the caller. A
        // test without a cancel flag of its own gets a local one that starts at 0.
        return WritePsdFile(&fx.globals, &path, cancel ? cancel : &none, &d, PatternLayer);
    }
};

int64_t Even(int64_t n)
{
    return n + (n & 1);
}

} // namespace

TEST_F(PsdWriterTest, EveryDepthLayerCountSizeAndProfileWalksCleanly)
{
    // Kinds and counts share the index k, so the loops write 3 * 3 * 2 * 3 = 54 files. The 5 x 3
    // size and the 7-byte profile are the odd cases for padding.
    const int kinds[3] = {kExportResultImage, kExportFaceImages, kExportSpherePlan};
    const int counts[3] = {1, 3, 20};
    const int sizes[2][2] = {{5, 3}, {8, 6}};
    const int iccSizes[3] = {0, 7, 8};
    for (int b : {1, 2, 4})
        for (int k = 0; k < 3; k++)
            for (auto &size : sizes)
                for (int iccSize : iccSizes) {
                    int n = counts[k], w = size[0], h = size[1];
                    // The single layer is a cube face for odd sizes.
                    int kind = n == 1 && (w & 1) ? kExportCubeMap : kinds[k];
                    SCOPED_TRACE("b " + std::to_string(b) + " n " + std::to_string(n) + " " +
                                 std::to_string(w) + "x" + std::to_string(h) + " icc " +
                                 std::to_string(iccSize));
                    std::vector<unsigned char> profile(iccSize);
                    for (int j = 0; j < iccSize; j++) profile[j] = (unsigned char)(0xA0 + j);
                    UseIcc(profile);
                    // This and the walk check are ASSERTs because the checks below index into what
                    // the walker found.
                    ASSERT_EQ(Write("t.psd", Descriptor(kind, n, w, h, b)), 0);
                    PsdWalk p = WalkPsd(FileBytes(fx.Path("t.psd")));
                    ASSERT_EQ(p.error, "");

                    EXPECT_EQ(p.channels, b == 2 ? 4 : 3);
                    EXPECT_EQ(p.width, w);
                    EXPECT_EQ(p.height, h);
                    EXPECT_EQ(p.depth, 8 * b);
                    EXPECT_EQ(p.mode, 3);
                    EXPECT_EQ(p.modeData.size(), b == 4 ? 74u : 0u);
                    if (b == 4) {
                        EXPECT_EQ(std::string(p.modeData.begin(), p.modeData.begin() + 4), "hdrt");
                    }

                    // Resource order, contents and the section's length.
                    std::vector<int32_t> ids = {1001, 1005, 1011, 1016, 1035};
                    // The order is compared as it stands in the file, not sorted: the profile's
                    // 1039 sits between 1035 and 1028.
                    if (iccSize) ids.push_back(1039);
                    ids.insert(ids.end(), {1028, 1058});
                    if (b == 4) ids.insert(ids.end(), {1069, 1072});
                    ids.insert(ids.end(), {1024, 1026});
                    EXPECT_EQ(p.resourceIds, ids);
                    int64_t u = Even((int64_t)strlen(kMakerWebAddress));
                    // A resource has 12 bytes before its data: signature 4, id 2, empty name 2,
                    // length 4.
                    int64_t iptc = 12 + (int64_t)p.resources[1028].size();
                    int64_t exif = (int64_t)p.resources[1058].size();
                    int64_t expected = 356 + 2 * n + u + iptc + exif;
                    // Profiles of 7 and 8 bytes both add 12 + 8 = 20. The pad byte counts in the
                    // section's length but not in the profile's own data, which is compared below.
                    if (iccSize) expected += 12 + Even(iccSize);
                    // 1069 takes 12 + 6 bytes and 1072 takes 12 + n, padded to even. Three layers
                    // add 30 + 3 + 1 = 34.
                    if (b == 4) expected += 30 + n + (n % 2);
                    EXPECT_EQ(p.resourceLength, expected);
                    EXPECT_EQ(p.resources[1039], profile);
                    EXPECT_EQ(std::string(p.resources[1035].begin(), p.resources[1035].end()),
                              kMakerWebAddress);
                    EXPECT_EQ(Be(p.resources[1024], 0, 2), (uint32_t)n);
                    EXPECT_EQ(p.resources[1026], std::vector<unsigned char>(2 * n, 0));
                    EXPECT_EQ(exif, 36);
                    // 0x4D4D is "MM", the TIFF mark for big-endian data. Finding it at offset 0
                    // shows that the resource starts with the TIFF header itself.
                    EXPECT_EQ(Be(p.resources[1058], 0, 2), 0x4D4Du);
                    if (b == 4) {
                        EXPECT_EQ(p.resources[1069],
                                  (std::vector<unsigned char>{0, 1, 0, 0, 0, 12}));
                        EXPECT_EQ(p.resources[1072], std::vector<unsigned char>(n, 1));
                    }

                    // The layer section's blocks and lengths.
                    std::vector<std::string> keys;
                    // At 8 bits the layers sit directly in the layer section and no key is
                    // expected; deeper files carry them in the Lr16 or Lr32 block.
                    if (b == 2) keys = {"Mt16", "Lr16"};
                    if (b == 4) keys = {"Mt32", "Lr32", "LMsk", "Pat3"};
                    EXPECT_EQ(p.blockKeys, keys);
                    int64_t records = 0;
                    // A name is stored as a length byte and its letters, padded to a multiple of
                    // 4: "face 1" needs 7 bytes and takes 8, "1 bottom" needs 9 and takes 12.
                    for (int i = 1; i <= n; i++)
                        records += 106 + ((ExpectedName(kind, i, n).size() + 1 + 3) & ~3u);
                    // The layer count takes 2 bytes, then come the records, then a 2-byte
                    // compression code and raw samples for each channel. One 5 x 3 cube face at 8
                    // bits makes 2 + 110 + 4 * 17 = 180.
                    int64_t l = Even(2 + records + 4 * n * ((int64_t)b * w * h + 2));
                    EXPECT_EQ(p.layerInfoLength, l);
                    // The 8-bit section adds two 4-byte length fields to l, so that cube face
                    // gives 188. At 16 bits its l is 2 + 110 + 4 * 32 = 240, l4 is 244 and the
                    // section 272.
                    int64_t l4 = (l + 4 + 3) & ~3;
                    EXPECT_EQ(p.layerSectionLength, b == 1 ? l + 8 : b == 2 ? l4 + 28 : l4 + 68);

                    ASSERT_EQ((int)p.layers.size(), n);
                    for (int i = 1; i <= n; i++) {
                        // Records keep the order of production, so layer i is at i - 1 and the
                        // last one, shown in the merged image, is on top.
                        const PsdWalkLayer &layer = p.layers[i - 1];
                        EXPECT_EQ(layer.name, ExpectedName(kind, i, n));
                        EXPECT_EQ(layer.opacity, kind == kExportSpherePlan && i > 1 ? 230 : 255);
                        EXPECT_EQ(layer.flags, b == 4 ? 8 : 40);
                        EXPECT_EQ(layer.bottom, h);
                        EXPECT_EQ(layer.right, w);
                        EXPECT_EQ(layer.channelIds, (std::vector<int32_t>{-1, 0, 1, 2}));
                        // The file stores alpha first, while LayerSample numbers it 3; this table
                        // maps file position to LayerSample's channel.
                        const int order[4] = {3, 0, 1, 2};
                        for (int c = 0; c < 4; c++)
                            for (int y = 0; y < h; y++)
                                for (int x = 0; x < w; x++)
                                    ASSERT_EQ(FileSample(layer.data[c], b, (size_t)(y * w + x)),
                                              LayerSample(b, order[c], x, y, i))
                                        << "layer " << i << " channel " << c << " at " << x << ","
                                        << y;
                    }
                    ASSERT_EQ((int)p.merged.size(), b == 2 ? 4 : 3);
                    for (int c = 0; c < (int)p.merged.size(); c++)
                        for (int y = 0; y < h; y++)
                            for (int x = 0; x < w; x++)
                                ASSERT_EQ(FileSample(p.merged[c], b, (size_t)(y * w + x)),
                                          MergedSample(b, c, x, y, n))
                                    << "merged plane " << c << " at " << x << "," << y;
                }
}

namespace {

int16_t ClearLayer(SessionGlobals *, TiledImage *image, int32_t, uint8_t *, ExportDescriptor *)
{
    for (int y = 0; y < image->baseHeight; y++)
        for (int x = 0; x < image->baseWidth; x++) {
            // The colours are not 0 under the zero alpha, so colour leaking into an 8-bit or
            // 16-bit merged image would show against the board.
            float c[4] = {0.3f, 0.6f, 0.9f, 0.0f};
            PutPixelFloat(x, y, image, 0, c);
        }
    return 0;
}

} // namespace

TEST_F(PsdWriterTest, SamplesCrossTileBoundaries)
{
    // The surface's tiles are 512 pixels square: 530 x 515 spans four.
    for (int b : {1, 2, 4}) {
        ASSERT_EQ(Write("t.psd", Descriptor(kExportResultImage, 1, 530, 515, b)), 0);
        PsdWalk p = WalkPsd(FileBytes(fx.Path("t.psd")));
        ASSERT_EQ(p.error, "");
        const int order[4] = {3, 0, 1, 2};
        // Rows 511 and 512 lie on either side of the horizontal seam, and a full row crosses the
        // vertical one between x = 511 and 512.
        for (int c = 0; c < 4; c++)
            for (int y : {0, 511, 512, 514})
                for (int x = 0; x < 530; x++)
                    ASSERT_EQ(FileSample(p.layers[0].data[c], b, (size_t)(y * 530 + x)),
                              LayerSample(b, order[c], x, y, 1))
                        << "b " << b << " channel " << c << " at " << x << "," << y;
        for (int c = 0; c < (int)p.merged.size(); c++)
            for (int y : {0, 511, 512, 514})
                for (int x = 0; x < 530; x++)
                    ASSERT_EQ(FileSample(p.merged[c], b, (size_t)(y * 530 + x)),
                              MergedSample(b, c, x, y, 1))
                        << "b " << b << " merged " << c << " at " << x << "," << y;
    }
}

TEST_F(PsdWriterTest, MergedImageShowsTheCheckerboardBehindTransparency)
{
    // A transparent layer leaves the board itself: light where (row XOR
    // column) AND 8 is 0, grey elsewhere; 32-bit documents show no board.
    for (int b : {1, 2, 4}) {
        ExportDescriptor d = Descriptor(kExportResultImage, 1, 24, 17, b);
        PathRecord path;
        snprintf(path.path, sizeof path.path, "%s", fx.Path("c.psd").c_str());
        uint8_t cancel = 0;
        // Write is tied to PatternLayer, so the writer is called directly here to pass ClearLayer.
        ASSERT_EQ(WritePsdFile(&fx.globals, &path, &cancel, &d, ClearLayer), 0);
        PsdWalk p = WalkPsd(FileBytes(fx.Path("c.psd")));
        ASSERT_EQ(p.error, "");
        for (int y = 0; y < 17; y++)
            for (int x = 0; x < 24; x++) {
                bool light = ((x ^ y) & 8) == 0;
                // The float case needs 0.3f: the file holds the single-precision value, which
                // differs from the double 0.3.
                double expected = b == 1   ? (light ? 255 : 204)
                                  : b == 2 ? (light ? 65280 : 52224)
                                           : 0.3f;
                ASSERT_EQ(FileSample(p.merged[0], b, (size_t)(y * 24 + x)), expected)
                    << "b " << b << " at " << x << "," << y;
            }
    }
}

TEST_F(PsdWriterTest, LayerNamesAndTheirPaddedSizes)
{
    struct Case {
        int kind, face, i, n;
        const char *name;
        int size;
    } cases[] = {
        {kExportCubeMap, 1, 1, 1, "_d", 4},
        {kExportCubeMap, 6, 1, 1, "_f", 4},
        {kExportFaceImages, -1, 12, 20, "face 12", 8},
        {kExportObjTexture, -1, 1, 1, "face 1", 8},
        {kExportSpherePlan, -1, 1, 20, "1 bottom", 12},
        {kExportSpherePlan, -1, 20, 20, "20 top", 8},
        {kExportSpherePlan, -1, 7, 20, "7", 4},
        {kExportResultImage, -1, 1, 1, "Layer 1", 8},
        {3, -1, 1, 1, "Layer 1", 8}, // a gallery thumbnail
    };
    for (const Case &c : cases) {
        ExportDescriptor d = Descriptor(c.kind, c.n, 4, 4, 1);
        d.currentFace = c.face;
        char name[kPsdLayerNameMax + 1];
        MakePsdLayerName(&d, c.i, name);
        EXPECT_STREQ(name, c.name);
        // This size is worked out by the test from the name alone; the figure in a real file is
        // checked after the loop through nameSize.
        EXPECT_EQ((int)((strlen(name) + 1 + 3) & ~3u), c.size) << c.name;
    }
    // Three characters take four bytes in the file, four take eight.
    ExportDescriptor d = Descriptor(kExportCubeMap, 1, 4, 4, 1);
    d.currentFace = 2;
    ASSERT_EQ(Write("n.psd", d), 0);
    PsdWalk p = WalkPsd(FileBytes(fx.Path("n.psd")));
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.layers[0].name, "_u");
    EXPECT_EQ(p.layers[0].nameSize, 4);
}

namespace {

std::vector<unsigned char> SrgbProfile(bool odd)
{
    std::vector<unsigned char> v = FileBytes("/usr/share/color/icc/ghostscript/srgb.icc");
    // An empty profile must stay empty, because the callers skip their test on it.
    if (odd && !v.empty()) {
        v.push_back(0);
        uint32_t size = (uint32_t)v.size();
        // An ICC profile opens with its own total size, big-endian, so the added byte has to be
        // counted there: 2577 bytes are written as 00 00 0A 11.
        for (int k = 0; k < 4; k++) v[k] = (unsigned char)(size >> (24 - 8 * k));
    }
    return v;
}

} // namespace

TEST_F(PsdWriterTest, IdentifyReadsEveryDepthWithAndWithoutProfile)
{
    if (!ToolPresent("/usr/bin/identify")) GTEST_SKIP() << "ImageMagick is not installed";
    std::vector<unsigned char> srgb = SrgbProfile(false);
    if (srgb.empty()) GTEST_SKIP() << "no sRGB profile to embed";
    for (int b : {1, 2, 4})
        for (int withIcc : {0, 1, 2}) {
            SCOPED_TRACE("b " + std::to_string(b) + " icc " + std::to_string(withIcc));
            UseIcc(withIcc == 0 ? std::vector<unsigned char>() : SrgbProfile(withIcc == 2));
            ASSERT_EQ(Write("id.psd", Descriptor(kExportFaceImages, 2, 40, 30, b)), 0);
            int status = 0;
            std::string out =
                RunTool("/usr/bin/identify -format '%wx%h %z\\n' '" + fx.Path("id.psd") + "' 2>&1",
                        &status);
            EXPECT_EQ(status, 0) << out;
            std::string line = "40x30 " + std::to_string(8 * b) + "\n";
            // identify prints a line for the merged image and one for each of the two layers. Its
            // error output is joined in, so a warning breaks the match too.
            EXPECT_EQ(out, line + line + line);
        }
}

TEST_F(PsdWriterTest, ExiftoolFindsSoftwareUrlKeywordsLayerNamesAndProfile)
{
    if (!ToolPresent("/usr/bin/exiftool")) GTEST_SKIP() << "exiftool is not installed";
    std::vector<unsigned char> srgb = SrgbProfile(true);
    if (srgb.empty()) GTEST_SKIP() << "no sRGB profile to embed";
    // An odd profile is padded, so the IPTC and EXIF behind it stay readable.
    UseIcc(srgb);
    fx.settings.outputMode = 1;
    ASSERT_EQ(Write("x.psd", Descriptor(kExportFaceImages, 3, 16, 16, 1)), 0);
    int status = 0;
    // With -s three times exiftool prints bare values, one a line, in the order asked for. A tag
    // it can't find prints no line, so the count must be 5 before lines are read by index.
    std::string out = RunTool("/usr/bin/exiftool -s -s -s -Software -URL -Keywords -LayerNames "
                              "-ProfileDescription '" +
                                  fx.Path("x.psd") + "' 2>&1",
                              &status);
    EXPECT_EQ(status, 0) << out;
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(out.substr(start, end - start));
    ASSERT_EQ(lines.size(), 5u) << out;
    EXPECT_EQ(lines[0], "Panorel 2");
    EXPECT_EQ(lines[1], kMakerWebAddress);
    EXPECT_NE(lines[2].find("Panorel 2"), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("polyhedron"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], "face 1, face 2, face 3");
    EXPECT_NE(lines[4].find("sRGB"), std::string::npos) << lines[4];
}

// ---- Refusals and failures: reported, no file left, the old file kept ----

namespace {

struct OldFile {
    std::string path;
    // Constructing the object writes the file, so it must exist before the Write under test runs.
    OldFile(const std::string &p) : path(p) { PutFileBytes(p, "old contents"); }
    bool Intact() const
    {
        std::vector<unsigned char> v = FileBytes(path);
        return std::string(v.begin(), v.end()) == "old contents";
    }
};

} // namespace

TEST_F(PsdWriterTest, RefusalsCreateNothingAndKeepTheOldFile)
{
    struct Case {
        int w, h, b, n;
        int16_t status;
    } cases[] = {
        {30001, 16, 1, 1, kExportSideTooLarge},    {16, 30001, 1, 1, kExportSideTooLarge},
        {0, 16, 1, 1, kExportSideTooLarge},        {16384, 16384, 4, 1, kExportDataTooLarge},
        {30000, 30000, 1, 1, kExportDataTooLarge}, {8000, 8000, 1, 9, kExportDataTooLarge},
    };
    OldFile old(fx.Path("big.psd"));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Four channels of 8000 x 8000 in nine layers make 2,304,000,000 bytes, over 2^31 =
        // 2,147,483,648. 30000 x 30000 passes the side limit but not the data limit.
        EXPECT_EQ(Write("big.psd", Descriptor(kExportFaceImages, c.n, c.w, c.h, c.b)), c.status);
        EXPECT_EQ(gLayersProduced, 0);
        EXPECT_TRUE(old.Intact());
        EXPECT_EQ(FolderNames(fx.folder), std::set<std::string>{"big.psd"});
        EXPECT_EQ(fx.store->exportSurface.tiles, nullptr);
    }
    EXPECT_STRNE(ExportFailureText(kExportSideTooLarge), ExportFailureText(kExportDataTooLarge));
    // The largest documents that fit are accepted by the check.
    ExportDescriptor d = Descriptor(kExportResultImage, 1, 23000, 23000, 1);
    // The check is called alone, so no file of about 2 GB is written. Four channels of 23000 x
    // 23000 are 2,116,000,000 bytes, and 16000 x 16000 at two bytes 2,048,000,000, both below
    // 2^31.
    EXPECT_EQ(CheckPsdSize(&d), kExportOk);
    d = Descriptor(kExportResultImage, 1, 16000, 16000, 2);
    EXPECT_EQ(CheckPsdSize(&d), kExportOk);
}

TEST_F(PsdWriterTest, AFolderThatCannotTakeTheFileReportsTheOpenFailure)
{
    EXPECT_EQ(Write("missing/x.psd", Descriptor(kExportResultImage, 1, 8, 8, 1)), kFileOpenFailed);
    PutFileBytes(fx.Path("plain"), "a file, not a folder");
    EXPECT_EQ(Write("plain/x.psd", Descriptor(kExportResultImage, 1, 8, 8, 1)), kFileOpenFailed);
    // The open failure is found before the first layer is asked for, so no rendering is wasted on
    // it.
    EXPECT_EQ(gLayersProduced, 0);
    EXPECT_EQ(FolderNames(fx.folder), std::set<std::string>{"plain"});
}

TEST_F(PsdWriterTest, AFailedWriteIsReportedAndLeavesTheOldFile)
{
    OldFile old(fx.Path("w.psd"));
    // The file may not grow past 20,000 bytes; the document needs more.
    EXPECT_TRUE(InChildWithFileLimit(20000, [&] {
        // The size limit applies to a whole process, so the write runs in a child and its outcome
        // comes back as a bool. Three layers of 100 x 100 x 4 bytes are 120,000, far past the
        // limit.
        return Write("w.psd", Descriptor(kExportFaceImages, 3, 100, 100, 1)) == kFileWriteError;
    })) << "the write failure was not reported";
    EXPECT_TRUE(old.Intact());
    EXPECT_EQ(FolderNames(fx.folder), std::set<std::string>{"w.psd"});
}

TEST_F(PsdWriterTest, ACancelStopsRenderingAndLeavesNoFile)
{
    OldFile old(fx.Path("k.psd"));
    gCancelAtLayer = 2;
    uint8_t cancel = 0;
    EXPECT_EQ(Write("k.psd", Descriptor(kExportSpherePlan, 5, 16, 16, 1), &cancel),
              kExportCancelled);
    // Layer 2 was produced but raised the cancel before it counted as done, so the two counters
    // differ by one, and layers 3 to 5 are not asked for.
    EXPECT_EQ(gLayersProduced, 2);
    EXPECT_EQ(fx.globals.exportLayersDone, 1);
    EXPECT_TRUE(old.Intact());
    EXPECT_EQ(FolderNames(fx.folder), std::set<std::string>{"k.psd"});
    EXPECT_EQ(fx.store->exportSurface.tiles, nullptr);
}
