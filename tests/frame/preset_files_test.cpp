// Tests of the settings files: byte-exact agreement with fixtures built by
// an independent script (tools/preset_fixtures.py), the version gates and
// upgrades, the thumbnail block and the obsolete image slot, damaged files,
// the temp-folder files and the folder converter.
#include "frame/preset_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/frame_globals.h"
#include "frame/preset_thumbnail.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "images/jpeg_image.h"
#include "images/thumbnail.h"
#include "images/tiled_image.h"
#include "tests/images/test_files.h"
#include "tests/platform/test_support.h"

namespace {

std::vector<unsigned char> ReadAll(const std::string &path)
{
    return ReadFileBytes(path);
}

// A fatal assertion leaves only the function it stands in. If a write fails here the test is
// marked failed, but the calling test carries on with its next line.
void WriteAll(const std::string &path, const std::vector<unsigned char> &bytes)
{
    ASSERT_TRUE(WriteFileBytes(path, bytes));
}

// Builds the path record that the file functions take by pointer. snprintf stops at the size of
// the array and still ends the text with a zero, so a path longer than the record is cut.
PathRecord PathOf(const std::string &p)
{
    PathRecord r;
    snprintf(r.path, sizeof r.path, "%s", p.c_str());
    return r;
}

// A session: current settings at their defaults and a 128 x 128 thumbnail.
class PresetFiles : public ::testing::Test {
  protected:
    // The fixture owns these two objects. They are installed behind gSettings and gGlobals for the
    // length of one test and deleted in TearDown.
    SettingsRecord *settings = nullptr;
    SessionGlobals *globals = nullptr;
    // The four old pointers hold whatever the process globals pointed to before the test. They are
    // borrowed, put back in TearDown and never deleted here.
    SettingsRecord *oldSettings = nullptr;
    SessionGlobals *oldGlobals = nullptr;
    FilterRecord *oldRecord = nullptr;
    int16_t *oldResult = nullptr;
    std::string dir;

    // Every global is saved before it is replaced. SetDefaultSettings takes no argument, so
    // gSettings must already point at the new record when it is called. The thumbnail is reset
    // before it is created because its storage lies inside the new globals object.
    void SetUp() override
    {
        dir = FreshTempFolder();
        settings = new SettingsRecord();
        globals = new SessionGlobals();
        oldSettings = gSettings;
        oldGlobals = gGlobals;
        oldRecord = gFilterRecord;
        gFilterRecord = nullptr; // no host: pyramids build without one
        oldResult = gResultSlot;
        gResultSlot = nullptr;
        gSettings = settings;
        gGlobals = globals;
        SetDefaultSettings();
        ResetTiledImage(&globals->presetThumbnail);
        // A fatal failure in SetUp skips the test body but still runs TearDown. By this point all
        // the pointers that TearDown uses are set.
        ASSERT_TRUE(CreateTiledImage(&globals->presetThumbnail, 128, 128, PixelType::Rgba8,
                                     PixelWrapClamp));
        FillPlaceholderThumbnail(globals);
    }
    // The thumbnail is a member of globals, so its pixels are released while that object still
    // exists. The old globals go back in before the two objects are deleted, which leaves no
    // global pointing at freed memory.
    void TearDown() override
    {
        ReleaseTiledImage(&globals->presetThumbnail);
        gSettings = oldSettings;
        gGlobals = oldGlobals;
        gFilterRecord = oldRecord;
        gResultSlot = oldResult;
        delete settings;
        delete globals;
    }

    // The independent fixtures, with a thumbnail JPEG made here.
    std::string Fixtures()
    {
        // Everything made here lies under the test's own temp folder, so each test builds its own
        // set of fixtures and can't see files left by another.
        std::string out = dir + "/fixtures";
        std::string jpeg = dir + "/thumb.jpg";
        TiledImage img;
        ResetTiledImage(&img);
        EXPECT_TRUE(CreateTiledImage(&img, 128, 128, PixelType::Rgba8, PixelWrapClamp));
        Pattern(&img);
        PlatformFile f;
        EXPECT_EQ(OpenFile(jpeg.c_str(), &f, kOpenForWrite), 0);
        EXPECT_EQ(WriteImageAsJpeg(&img, f, false, 80, 0, nullptr, nullptr, nullptr), 0);
        // The script opens this JPEG by its path in another process, so the file has to be written
        // out and closed before the command runs.
        CloseFile(&f);
        ReleaseTiledImage(&img);
        std::string cmd = std::string("python3 ") + PANOREL_SOURCE_DIR +
                          "/tools/preset_fixtures.py " + out + " " + jpeg;
        return system(cmd.c_str()) == 0 ? out : "";
    }

    // Gives each channel its own gradient, so swapped channels or axes would show in a comparison.
    // The factors suit 128 x 128: at the corner (127, 127) red and green are 254 and blue is 255 -
    // 127 - 63 = 65. From column or row 128 on, red or green would pass 255.
    static void Pattern(TiledImage *t)
    {
        for (int32_t y = 0; y < t->baseHeight; y++)
            for (int32_t x = 0; x < t->baseWidth; x++)
                PutPixelRgba8(x, y, t, 0, x * 2, y * 2, 255 - x - y / 2, 255);
    }

    // Reads into the session's current settings and thumbnail. The status is returned rather than
    // checked, because several tests expect a failure. Passing has lets a test see whether a
    // thumbnail was delivered.
    FileStatus Read(const std::string &path, int32_t kind = kReadFull, uint8_t *has = nullptr)
    {
        PathRecord p = PathOf(path);
        return ReadSettings(globals, &p, kind, has);
    }
    FileStatus Write(const std::string &path)
    {
        PathRecord p = PathOf(path);
        return WriteSettingsFile(globals, &p);
    }
    // Samples one red value. Tests take it before and after a call to detect that the thumbnail
    // was replaced.
    int32_t ThumbRed(int32_t x, int32_t y)
    {
        int32_t r, g, b, a;
        GetPixelRgba8(x, y, &globals->presetThumbnail, 0, &r, &g, &b, &a);
        return r;
    }
};

// GTEST_SKIP returns from the function it stands in, so the macro must be used directly in a test
// body. Inside a helper it would leave the helper only, and the test would go on without its
// files.
#define SKIP_WITHOUT(folder)                                                                       \
    if ((folder).empty()) GTEST_SKIP() << "python3 is needed for the fixtures"

void ExpectColor(const uint16_t *c, int a, int b, int d)
{
    EXPECT_EQ(c[0], a);
    EXPECT_EQ(c[1], b);
    EXPECT_EQ(c[2], d);
}

// Every field with a slot, as the fixture builder's VALUES give it.
void ExpectVersion48Fields(const SettingsRecord *s)
{
    ExpectColor(s->tabColor, 1000, 2000, 65535);
    ExpectColor(s->backdropColor, 3, 4, 5);
    ExpectColor(s->legacyColors[0], 800, 900, 1000);
    ExpectColor(s->legacyColors[1], 6000, 6100, 6200);
    ExpectColor(s->legacyColors[2], 6300, 6400, 6500);
    ExpectColor(s->legacyColors[3], 3400, 3500, 3600);
    ExpectColor(s->legacyColors[4], 6700, 6800, 6900);
    ExpectColor(s->legacyColors[5], 3700, 3800, 3900);
    ExpectColor(s->overlayColor, 11, 22, 65535);
    // Pairs a field's address with its expected value, so one loop can check them all. The name is
    // printed on a mismatch, since every row fails at the same source line.
    struct Int {
        const int32_t *field;
        int32_t want;
        const char *name;
    };
    const Int ints[] = {
        {&s->inputProjection, 7, "input"},
        {&s->legacyInts1[0], 1207, "li1"},
        {&s->legacyInts1[2], 1407, "li1c"},
        {&s->latitudeDegrees, -45, "lat"},
        {&s->spinDegrees, 30, "spin"},
        {&s->legacyInts2[3], 2007, "li2d"},
        {&s->outputMode, 35, "output"},
        {&s->flip, 1, "flip"},
        {&s->hqpr, 1, "hqpr"},
        {&s->legacyInt3, 2407, "l3"},
        {&s->longitudeDegrees, 60, "lon"},
        {&s->tabsPercent, 25, "tabs"},
        {&s->legacyInt8, 2707, "l8"},
        {&s->legacyInt4, 2807, "l4"},
        {&s->legacyInts5[0], 4107, "l5a"},
        {&s->legacyInts5[1], 2907, "l5b"},
        {&s->legacyInts5[2], 3007, "l5c"},
        {&s->legacyInts5[3], 4507, "l5d"},
        {&s->legacyInts5[4], 4607, "l5e"},
        {&s->legacyInts5[5], 5707, "l5f"},
        {&s->fovDegrees, 90, "fov"},
        {&s->grid, 3, "grid"},
        {&s->glueMode, 9, "glue"},
        {&s->faces, 1, "faces"},
        {&s->legacyInts6[0], 4807, "l6a"},
        {&s->legacyInts6[1], 4907, "l6b"},
        {&s->legacyInts6[2], 0, "l6c"},
        {&s->legacyCount, 21, "count"},
        {&s->brickLayers, 40, "layers"},
        {&s->legacyInt7, 2, "l7"},
        {&s->spherePlan, 0, "plan"},
        {&s->sphereStats, 0, "stats"},
        {&s->cubeSide, 512, "cube"},
        {&s->ldraw, 1, "ldraw"},
        {&s->brickDiffusion, 1, "diffusion"},
        {&s->brickColorSet, 21, "colours"},
        {&s->brickPlates, 1, "plates"},
        {&s->faceSize, 777, "face"},
        {&s->sharpeningPercent, 45, "sharp"},
        {&s->transparentGaps, 0, "gaps"},
        {&s->edges, 1, "edges"},
        {&s->anamorphosis, 1, "anamorphosis"},
        {&s->dehalo, 1, "dehalo"},
        {&s->graticule, 4, "graticule"},
        {&s->previewQuality, 2, "quality"},
        {&s->indicatrix, 1, "indicatrix"},
    };
    for (const Int &i : ints) EXPECT_EQ(*i.field, i.want) << i.name;
    // These are compared with a tolerance of a few units in the last place, unlike the angles
    // below. Values such as 0.05 and 123.45 have no exact binary form.
    const float scales[6] = {1.5f, -2.5f, 10.0f, 0.05f, 0.0f, 123.45f};
    for (int i = 0; i < 6; i++) EXPECT_FLOAT_EQ(s->legacyScales[i], scales[i]) << i;
    // Each of these is a sum of powers of two and so exact in a float, which makes plain equality
    // fair. Five have a fraction that the whole-degree fields above lack, such as -45.25 beside
    // -45. A float derived from the whole degrees would therefore be caught.
    const float floats[6] = {-45.25f, 60.5f, 30.125f, 90.75f, 25.5f, 45.0f};
    const float *got[6] = {&s->latitude, &s->longitude, &s->spin,
                           &s->fov,      &s->tabs,      &s->sharpening};
    for (int i = 0; i < 6; i++) EXPECT_EQ(*got[i], floats[i]) << i; // bit for bit
}

} // namespace

TEST_F(PresetFiles, Version48FixtureReadsAndWritesBackByteForByte)
{
    std::string fx = Fixtures();
    SKIP_WITHOUT(fx);
    // Starting from 9, a result of 0 proves that the read wrote the flag and didn't just leave it
    // alone.
    uint8_t has = 9;
    ASSERT_EQ(Read(fx + "/v48.v2v", kReadFull, &has), 0);
    EXPECT_EQ(has, 0);
    EXPECT_EQ(settings->settingsVersion, 48);
    ExpectVersion48Fields(settings);
    // Without a thumbnail image the writer stores an empty block: the bytes
    // are then those of the fixture.
    ReleaseTiledImage(&globals->presetThumbnail);
    // The reset leaves a valid empty image behind, so TearDown can release the thumbnail a second
    // time.
    ResetTiledImage(&globals->presetThumbnail);
    ASSERT_EQ(Write(dir + "/again.v2v"), 0);
    // The fixture has passed through the settings record and out again. A slot that was misread,
    // dropped or written in another order would show up as a differing byte.
    std::vector<unsigned char> want = ReadAll(fx + "/v48.v2v"), got = ReadAll(dir + "/again.v2v");
    EXPECT_EQ(got.size(), 396u);
    EXPECT_TRUE(got == want);
}

TEST_F(PresetFiles, OlderVersionsAreUpgraded)
{
    std::string fx = Fixtures();
    SKIP_WITHOUT(fx);
    {
        // Each block starts from the defaults again. Without that, a field the next file doesn't
        // carry would show the value left by the file before it.
        SetDefaultSettings();
        ASSERT_EQ(Read(fx + "/v1.v2v"), 0);
        SettingsRecord *s = settings;
        EXPECT_EQ(s->outputMode, 54); // 50, then 51, 52, 53, 54
        EXPECT_EQ(s->fovDegrees, 50);
        EXPECT_EQ(s->spinDegrees, 57);
        EXPECT_EQ(s->tabsPercent, 0);
        EXPECT_EQ(s->longitudeDegrees, 40);                 // 100 - 60
        EXPECT_EQ(s->inputProjection, 23);                  // trunc(7 / 0.3)
        EXPECT_EQ(s->glueMode, 1);                          // not in a version-1 file
        ExpectColor(s->legacyColors[3], 1000, 2000, 65535); // T4 := tab colour
        EXPECT_EQ(s->fov, 50.0f);                           // floats from the whole degrees
        EXPECT_EQ(s->latitude, -45.0f);
        EXPECT_EQ(s->brickLayers, 20);
    }
    {
        SetDefaultSettings();
        // 12.5 is not a whole number, so a float recomputed from the whole degrees could not match
        // it by chance.
        settings->latitude = 12.5f;
        uint8_t has = 9;
        ASSERT_EQ(Read(fx + "/v30.v2v", kReadFull, &has), 0);
        EXPECT_EQ(has, 0);
        EXPECT_EQ(settings->outputMode, 37); // 35, +1 below 32, +1 below 40
        EXPECT_EQ(settings->glueMode, 9);
        EXPECT_EQ(settings->brickLayers, 20); // stops after the image slot
        EXPECT_EQ(settings->latitude, 12.5f); // the angle floats keep their values
    }
    {
        SetDefaultSettings();
        ASSERT_EQ(Read(fx + "/v44.v2v"), 0);
        EXPECT_EQ(settings->outputMode, 38);
        EXPECT_EQ(settings->fovDegrees, 33);
        EXPECT_EQ(settings->fov, 33.0f);
        EXPECT_EQ(settings->previewQuality, 2);
        EXPECT_EQ(settings->indicatrix, 0);
    }
    {
        SetDefaultSettings();
        ASSERT_EQ(Read(fx + "/v46.v2v"), 0);
        EXPECT_EQ(settings->outputMode, 35);
        EXPECT_EQ(settings->indicatrix, 1);
        EXPECT_EQ(settings->latitude, -45.0f);
        EXPECT_EQ(settings->fov, 90.0f);
    }
    {
        SetDefaultSettings();
        ASSERT_EQ(Read(fx + "/v47.v2v"), 0);
        // The fraction survives here, while the version 46 file above gave -45.0. Version 47 is
        // thus the first of these fixtures whose stored float is used instead of the whole
        // degrees.
        EXPECT_EQ(settings->latitude, -45.25f);
        ExpectColor(settings->overlayColor, 0, 0, 0);
    }
    {
        SetDefaultSettings();
        ASSERT_EQ(Read(fx + "/v60.v2v"), 0); // read as 48, extra slots ignored
        ExpectVersion48Fields(settings);
    }
    {
        // Output mode 14 below version 34: fov u = atan(tan(t pi/2) / 2) 2/pi
        // of t = fov / 180, in degrees; the float then follows the whole
        // degrees (version 46 or lower).
        struct Case {
            const char *file;
            int32_t fovDegrees;
        };
        // For 90, t is 0.5, tan(pi/4) / 2 is 0.5, atan gives 0.4636, and 2/pi of that is 0.295, or
        // 53.1 degrees, kept as 53. The other two lie outside 0..180 and bypass the formula: -20
        // becomes 0, and 200 stays 200 where the formula would give about -141.
        for (Case c :
             {Case{"v33fov90.v2v", 53}, Case{"v33fov-20.v2v", 0}, Case{"v33fov200.v2v", 200}}) {
            SetDefaultSettings();
            ASSERT_EQ(Read(fx + "/" + c.file), 0) << c.file;
            EXPECT_EQ(settings->outputMode, 14) << c.file;
            EXPECT_EQ(settings->fovDegrees, c.fovDegrees) << c.file;
            EXPECT_EQ(settings->fov, (float)c.fovDegrees) << c.file;
        }
    }
    {
        // Version 23: the image slot holds the thumbnail; modes renumbered
        // 35 -> 36 -> 37 -> 38 -> 39; the input projection scaled by 1 / 0.3.
        SetDefaultSettings();
        uint8_t has = 0;
        ASSERT_EQ(Read(fx + "/v23image.v2v", kReadFull, &has), 0);
        EXPECT_EQ(has, 1);
        EXPECT_EQ(settings->outputMode, 39);
        EXPECT_EQ(settings->inputProjection, 23);
        EXPECT_EQ(settings->faces, 0);
        EXPECT_EQ(settings->legacyInts5[3], 0);
        ExpectColor(settings->legacyColors[4], 6700, 6800, 6900); // the slots after it align
        // Column 64 of 128 corresponds to the middle of the 64-pixel source, where the red ramp is
        // about half way up.
        int32_t r, g, b, a;
        GetPixelRgba8(64, 64, &globals->presetThumbnail, 0, &r, &g, &b, &a);
        EXPECT_NEAR(r, 128, 4); // the ramp, resampled from 64 to 128 pixels
        EXPECT_EQ(g, 200);
        EXPECT_EQ(b, 7);
    }
    {
        SetDefaultSettings();
        // This file's own T4 colour survives, whereas the version 1 file above had it replaced by
        // the tab colour.
        ASSERT_EQ(Read(fx + "/t4.v2v"), 0);
        ExpectColor(settings->legacyColors[3], 3400, 3500, 3600);
    }
    {
        SetDefaultSettings();
        ASSERT_EQ(Read(fx + "/fixed16.v2v"), 0);
        EXPECT_EQ(settings->legacyInts6[2], 3);
    }
}

TEST_F(PresetFiles, ThumbnailBlocksAndTheObsoleteImageSlot)
{
    std::string fx = Fixtures();
    SKIP_WITHOUT(fx);
    // One fixture with the outcome expected of it. A w and h of -1 mean that the recorded size
    // must not have been touched.
    struct Case {
        const char *file;
        FileStatus status;
        uint8_t has;
        int32_t w, h;
    };
    const Case cases[] = {
        {"thumb.v2v", 0, 1, 128, 128},
        {"thumbsmall.v2v", 0, 1, 40, 128}, // sizes clamped to 0..128
        {"skip500.v2v", 0, 0, 128, 128},   // flag 2: skipped by its count
        {"thumbhuge.v2v", 0, 0, 128, 128}, // above 49,152: skipped, never read in
        {"legacy32.v2v", 0, 1, 0, 0},      // the later empty block resets the size
        {"legacy200.v2v", 0, 1, 0, 0},
        {"legacyneg.v2v", 0, 0, 0, 0},
        {"thumbneg.v2v", kFileReadError, 0, -1, -1},
        {"thumbmax.v2v", kFileReadError, 0, -1, -1},
        {"thumbshort.v2v", kFileReadError, 0, -1, -1},
    };
    // The pass with an image has to come first, because the second pass releases the thumbnail and
    // nothing in the loop creates it again.
    for (bool withImage : {true, false}) {
        if (!withImage) {
            ReleaseTiledImage(&globals->presetThumbnail);
            ResetTiledImage(&globals->presetThumbnail);
        }
        for (const Case &c : cases) {
            SetDefaultSettings();
            // No successful read gives -1, so the value shows whether the reader recorded a size
            // at all. Failed reads must leave it in place.
            globals->presetThumbWidth = globals->presetThumbHeight = -1;
            uint8_t has = 9;
            EXPECT_EQ(Read(fx + "/" + c.file, kReadFull, &has), c.status) << c.file;
            // With no image to decode into, the flag is 0 even for a good block. Status, recorded
            // size and the position of later slots must be the same in both passes.
            EXPECT_EQ(has, withImage ? c.has : 0) << c.file;
            EXPECT_EQ(globals->presetThumbWidth, c.w) << c.file;
            EXPECT_EQ(globals->presetThumbHeight, c.h) << c.file;
            if (c.status == 0) {
                // Every later slot is still where it belongs.
                ExpectColor(settings->overlayColor, 11, 22, 65535);
                EXPECT_EQ(settings->previewQuality, 2) << c.file;
                EXPECT_EQ(settings->anamorphosis, 1) << c.file;
            } else {
                EXPECT_EQ(settings->outputMode, 1) << c.file; // nothing taken over
            }
        }
    }
}

TEST_F(PresetFiles, WrittenPresetReadsBackWithItsThumbnail)
{
    settings->outputMode = 46;
    settings->latitude = 33.3f;
    settings->legacyScales[2] = 7.25f;
    settings->tabColor[1] = 65535;
    TiledImage src;
    ResetTiledImage(&src);
    ASSERT_TRUE(CreateTiledImage(&src, 128, 128, PixelType::Rgba8, PixelWrapClamp));
    Pattern(&src);
    StorePresetThumbnail(globals, &src);
    // The record is about to be reset, so this copy keeps what was saved for the comparison after
    // the read.
    SettingsRecord written = *settings;
    ASSERT_EQ(Write(dir + "/mine.v2v"), 0);
    std::vector<unsigned char> bytes = ReadAll(dir + "/mine.v2v");
    // With an empty thumbnail block a file is 396 bytes, so a size above 408 shows that image data
    // went in.
    EXPECT_GT(bytes.size(), 408u);

    // Settings and thumbnail are both overwritten before the read, so whatever matches afterwards
    // must have come from the file.
    SetDefaultSettings();
    FillPlaceholderThumbnail(globals);
    uint8_t has = 0;
    ASSERT_EQ(Read(dir + "/mine.v2v", kReadFull, &has), 0);
    EXPECT_EQ(has, 1);
    EXPECT_EQ(settings->outputMode, 46);
    EXPECT_EQ(settings->latitude, 33.3f);
    EXPECT_FLOAT_EQ(settings->legacyScales[2], 7.25f);
    EXPECT_EQ(settings->tabColor[1], 65535);
    EXPECT_EQ(memcmp(settings->backdropColor, written.backdropColor, sizeof written.backdropColor),
              0);
    // JPEG is lossy, so the images are compared by their mean squared error over 128 x 128 x 3
    // samples. The limit of 35 dB allows a mean square of about 20.6, or some 4.5 levels per
    // sample. Identical images give an infinite ratio, which also passes.
    double se = 0;
    for (int32_t y = 0; y < 128; y++)
        for (int32_t x = 0; x < 128; x++) {
            int32_t a[4], b[4];
            GetPixelRgba8(x, y, &src, 0, &a[0], &a[1], &a[2], &a[3]);
            GetPixelRgba8(x, y, &globals->presetThumbnail, 0, &b[0], &b[1], &b[2], &b[3]);
            for (int c = 0; c < 3; c++) se += (a[c] - b[c]) * (double)(a[c] - b[c]);
        }
    double psnr = 10 * std::log10(255.0 * 255 / (se / (128.0 * 128 * 3)));
    EXPECT_GT(psnr, 35.0);
    ReleaseTiledImage(&src);

    // A longer file at the same path loses its old tail.
    ASSERT_EQ(Write(dir + "/fresh.v2v"), 0);
    // Neither settings nor thumbnail change between the two writes, so this file is the exact
    // content that the overwritten one must end up with.
    std::vector<unsigned char> fresh = ReadAll(dir + "/fresh.v2v");
    WriteAll(dir + "/mine.v2v", std::vector<unsigned char>(fresh.size() + 5000, 0xAB));
    ASSERT_EQ(Write(dir + "/mine.v2v"), 0);
    EXPECT_EQ(ReadAll(dir + "/mine.v2v"), fresh);
    // A path that cannot be opened reports the open's status.
    EXPECT_NE(Write(dir + "/no/such/folder/x.v2v"), 0);
}

TEST_F(PresetFiles, DamagedFilesChangeNothing)
{
    std::string fx = Fixtures();
    SKIP_WITHOUT(fx);
    std::vector<unsigned char> full = ReadAll(fx + "/thumb.v2v");
    ASSERT_GT(full.size(), 420u);
    // A value that is neither the default 1 nor the 9 used by the fixtures, so both a reset and a
    // partial takeover would alter the record.
    settings->glueMode = 12;
    SettingsRecord before = *settings;
    int32_t pixel = ThumbRed(3, 100);
    globals->presetThumbWidth = globals->presetThumbHeight = 77;
    int cuts = 0;
    // Tries every length from 0 to 419 bytes, then steps of 53 through the rest. The complete file
    // is never reached, as n stays below its size, so every read in the loop must fail.
    for (size_t n = 0; n < full.size(); n += n < 420 ? 1 : 53) {
        WriteAll(dir + "/cut.v2v", std::vector<unsigned char>(full.begin(), full.begin() + n));
        uint8_t has = 5;
        ASSERT_NE(Read(dir + "/cut.v2v", kReadFull, &has), 0) << n;
        EXPECT_EQ(has, 0);
        ASSERT_EQ(memcmp(settings, &before, sizeof before), 0) << "cut at " << n;
        // Some cuts fall behind the thumbnail block. The old pixel must survive those too, so a
        // decoded thumbnail may only be stored once the whole file has been read.
        EXPECT_EQ(ThumbRed(3, 100), pixel) << n;
        EXPECT_EQ(globals->presetThumbWidth, 77);
        cuts++;
    }
    // The single-byte steps give 420 cuts, and a file longer than 420 bytes adds at least one more
    // at n = 420.
    EXPECT_GT(cuts, 420);
    for (const char *bad : {"v0.v2v", "vneg.v2v"}) {
        EXPECT_EQ(Read(fx + "/" + bad), kFileReadError) << bad;
        EXPECT_EQ(memcmp(settings, &before, sizeof before), 0) << bad;
    }
    // A file that can't be opened has its own status, distinct from the read error that a damaged
    // file gives.
    EXPECT_EQ(Read(dir + "/missing.v2v"), kFileOpenFailed);
    EXPECT_EQ(memcmp(settings, &before, sizeof before), 0);
}

TEST_F(PresetFiles, OutOfRangeValuesKeepWhatTheRecordHeld)
{
    std::string fx = Fixtures();
    SKIP_WITHOUT(fx);
    // Bad values don't fail the read. Each one is refused by itself, and its field keeps what
    // SetUp put there, here the defaults.
    ASSERT_EQ(Read(fx + "/badvalues.v2v"), 0);
    EXPECT_EQ(settings->inputProjection, 1);
    EXPECT_EQ(settings->glueMode, 1);
    EXPECT_EQ(settings->previewQuality, 3);
    EXPECT_EQ(settings->graticule, 1);
    EXPECT_EQ(settings->cubeSide, 256);
    EXPECT_EQ(settings->faceSize, 500);
    EXPECT_EQ(settings->brickLayers, 20);
    EXPECT_EQ(settings->brickColorSet, 63);
    EXPECT_EQ(settings->outputMode, 1);
    EXPECT_EQ(settings->tabColor[0], 55255);
    EXPECT_EQ(settings->tabColor[1], 2000); // the valid neighbours are taken
    EXPECT_EQ(settings->indicatrix, 1);
}

TEST_F(PresetFiles, ThumbnailOnlyReadChangesJustTheVersion)
{
    std::string fx = Fixtures();
    SKIP_WITHOUT(fx);
    settings->settingsVersion = 3;
    SettingsRecord before = *settings;
    uint8_t has = 0;
    ASSERT_EQ(Read(fx + "/thumb.v2v", kReadThumbnailOnly, &has), 0);
    EXPECT_EQ(has, 1);
    EXPECT_EQ(settings->settingsVersion, 48);
    // The version is the one permitted difference. Once it is set in the copy, a single comparison
    // covers the rest of the record.
    before.settingsVersion = 48;
    EXPECT_EQ(memcmp(settings, &before, sizeof before), 0);
    EXPECT_EQ(globals->presetThumbWidth, 128);

    TiledImage image;
    // The image starts out empty, and the load creates it at the requested 64 pixels instead of
    // the stored 128. The caller then owns it and has to release it.
    ResetTiledImage(&image);
    PathRecord p = PathOf(fx + "/thumb.v2v");
    EXPECT_TRUE(LoadPresetThumbnail(globals, &p, &image, 64));
    EXPECT_EQ(image.baseWidth, 64);
    ReleaseTiledImage(&image);
    // The thumbnail block of this file is empty, so the load reports false although the settings
    // themselves are readable.
    p = PathOf(fx + "/v48.v2v");
    EXPECT_FALSE(LoadPresetThumbnail(globals, &p, &image, 64));
}

TEST_F(PresetFiles, TempFolderFiles)
{
    // Cached settings and memory dots come back; a missing file is normal.
    ReadCachedSettings(globals);
    EXPECT_EQ(settings->outputMode, 1);
    settings->outputMode = 80;
    WriteCachedSettings(globals);
    EXPECT_TRUE(std::filesystem::exists(dir + "/Panorel 2 cached settings D"));
    // A different value is put in between, so the 80 checked next can only come from the cached
    // file.
    settings->outputMode = 3;
    ReadCachedSettings(globals);
    EXPECT_EQ(settings->outputMode, 80);

    PathRecord p;
    ASSERT_TRUE(MemoryDotPath(&p, 7));
    EXPECT_EQ(std::string(p.path), dir + "/Panorel 2 A memory dot 7.v2v");
    settings->glueMode = 5;
    EXPECT_EQ(SaveMemoryDot(globals, 7), 0);
    settings->glueMode = 1;
    EXPECT_EQ(LoadMemoryDot(globals, 7), 0);
    EXPECT_EQ(settings->glueMode, 5);
    EXPECT_NE(LoadMemoryDot(globals, 8), 0); // missing: reported, nothing changes
    EXPECT_EQ(settings->glueMode, 5);
    EXPECT_NE(SaveMemoryDot(globals, 26), 0); // no such dot

    // The map: 48 and 25 states; any leading word reads the same; a short
    // map leaves the states alone.
    for (int i = 0; i < kMemoryDotCount; i++) MemoryDotStates[i] = i * 3;
    WriteMemoryDotMap(globals);
    std::vector<unsigned char> map = ReadAll(dir + "/Panorel 2 memdot map 2");
    // A leading word of 4 bytes and 25 states of 4 bytes each make 104.
    ASSERT_EQ(map.size(), 104u);
    EXPECT_EQ(map[3], 48);
    // Words are stored high byte first, so a small value sits in the last of its four bytes. State
    // 24 starts at 4 + 4 * 24 = 100, its low byte is at 103, and 24 * 3 = 72.
    EXPECT_EQ(map[4 + 4 * 24 + 3], 72);
    memset(MemoryDotStates, 0, sizeof MemoryDotStates);
    map[3] = 47;
    WriteAll(dir + "/Panorel 2 memdot map 2", map);
    ReadMemoryDotMap(globals);
    EXPECT_EQ(MemoryDotStates[24], 72);
    // 60 bytes still hold the leading word and 14 states, among them state 5 with its value 15.
    // That it stays 0 below shows that a short map is refused whole and not read as far as it
    // goes.
    map.resize(60);
    WriteAll(dir + "/Panorel 2 memdot map 2", map);
    memset(MemoryDotStates, 0, sizeof MemoryDotStates);
    ReadMemoryDotMap(globals);
    EXPECT_EQ(MemoryDotStates[5], 0);
}

namespace {
// The converter's callback is a plain function that receives only the session, so the count has to
// live outside it. It is set to 0 before the run.
int gExchanges;
void CountExchange(SessionGlobals *)
{
    gExchanges++;
}
} // namespace

TEST_F(PresetFiles, FolderConverter)
{
    std::string fx = Fixtures();
    SKIP_WITHOUT(fx);
    std::string presets = dir + "/presets";
    std::filesystem::create_directories(presets);
    std::vector<unsigned char> v30 = ReadAll(fx + "/v30.v2v");
    std::vector<unsigned char> junk = ReadAll(fx + "/v0.v2v");
    // Each file stands for one case. old is converted to a new name, keep has the new extension in
    // capitals and is rewritten in place, and dup has its target name occupied. junk has version
    // 0, notes has no matching extension, and folder.v9v is a directory.
    WriteAll(presets + "/old.v9v", v30);
    WriteAll(presets + "/keep.V5V", v30);
    WriteAll(presets + "/dup.v9v", v30);
    WriteAll(presets + "/dup.v5v", std::vector<unsigned char>{1, 2, 3});
    WriteAll(presets + "/junk.v9v", junk);
    WriteAll(presets + "/notes v9v.txt", std::vector<unsigned char>{'h', 'i'});
    std::filesystem::create_directories(presets + "/folder.v9v");
    settings->outputMode = 62;
    // Reading a preset fills the current settings, so the converter has to put the user's back
    // afterwards. These fields would be lost if it restored them by way of a settings file, so the
    // whole record must be kept.
    settings->noBackdrop = 1; // fields without a slot in the file
    settings->facesMapBaseMode = 9;
    snprintf(settings->presetName, sizeof settings->presetName, "%s", "mine");
    int32_t pixel = ThumbRed(3, 100);
    globals->presetThumbWidth = globals->presetThumbHeight = 77;

    gExchanges = 0;
    // Only old.v9v and keep.V5V are counted. dup.v9v never reaches the callback either, which
    // means the occupied name is noticed before the preset is read.
    EXPECT_EQ(ConvertPresetFolder(globals, presets.c_str(), CountExchange), 2);
    EXPECT_EQ(gExchanges, 2); // once for each preset read
    // The user's settings and thumbnail came back whole.
    EXPECT_EQ(settings->outputMode, 62);
    EXPECT_EQ(settings->noBackdrop, 1);
    EXPECT_EQ(settings->facesMapBaseMode, 9);
    EXPECT_STREQ(settings->presetName, "mine");
    // The one setting the run is meant to change: it now names the converted folder.
    EXPECT_EQ(std::string(settings->sourceFolder), presets);
    EXPECT_EQ(ThumbRed(3, 100), pixel);
    EXPECT_EQ(globals->presetThumbWidth, 77);
    EXPECT_FALSE(std::filesystem::exists(presets + "/old.v9v"));
    std::vector<unsigned char> old = ReadAll(presets + "/old.v5v");
    ASSERT_GE(old.size(), 396u);
    // Byte 3 is the low byte of the version word, so 48 shows that the version 30 content was
    // upgraded and not merely renamed.
    EXPECT_EQ(old[3], 48);
    EXPECT_EQ(ReadAll(presets + "/keep.V5V")[3], 48);
    EXPECT_EQ(ReadAll(presets + "/dup.v9v"), v30); // its .v5v name is taken
    EXPECT_EQ(ReadAll(presets + "/dup.v5v").size(), 3u);
    EXPECT_EQ(ReadAll(presets + "/junk.v9v"), junk); // not a preset: untouched
    EXPECT_EQ(ReadAll(presets + "/notes v9v.txt").size(), 2u);
    // A folder that doesn't exist gives -1, which keeps it apart from a folder where 0 files were
    // converted.
    EXPECT_EQ(ConvertPresetFolder(globals, (dir + "/nothing-here").c_str(), nullptr), -1);
    // Checked after both the successful and the failed run, so the busy mark must be cleared on
    // the early way out as well.
    EXPECT_EQ(gFolderConverterBusy, 0);
}
