// The gallery pages: the generated frame images against the generator and
// a real GIF decoder, the escaping of names, the presets page's rows and
// cells, its images (every src exists, none stale), and validation of every
// page with onsgmls.
#include "export/gallery.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "frame/preset_files.h"
#include "images/jpeg_image.h"
#include "images/metadata.h"
#include "tests/export/export_fixture.h"
#include "tests/export/gallery_support.h"

namespace {

// Runs the page's text writers into a scratch file and returns what they wrote.
std::string PageText(const std::string &path, void (*write)(GalleryPage *, const char *),
                     const char *text)
{
    // The page is put together by hand, with just the file, status and buffered writer set, so one
    // text writer can run without BeginGalleryPage and the markup around it.
    GalleryPage page;
    PlatformOpenForWrite(path.c_str(), &page.file);
    page.status = kFileOk;
    InitBufferedWriter(&page.out, page.file);
    write(&page, text);
    // The flush has to come before the truncation: until then text may still sit in the buffer and
    // the file position is not at its end.
    FlushBufferedWriter(&page.out);
    // The cases share one scratch file. The HTML form of <"x"> takes 21 bytes and its URL form 13,
    // so without the cut 8 old bytes could trail the shorter text.
    PlatformTruncateHere(page.file);
    PlatformClose(&page.file);
    std::vector<unsigned char> v = FileBytes(path);
    return std::string(v.begin(), v.end());
}

} // namespace

TEST(GalleryText, HtmlAndUrlEscapingOfNames)
{
    std::string folder = FreshTempFolder();
    std::string scratch = folder + "/t";
    struct Case {
        // HTML text is expected by character and URL text by byte. The euro sign, bytes E2 82 AC,
        // is character 0x20AC, so it gives &#8364; in HTML but %e2%82%ac in a URL. In the URL
        // column even "_" and "-" are escaped; letters and digits stay.
        const char *text, *html, *url;
    } cases[] = {
        {"a&b", "a&amp;b", "a%26b"},
        {"<\"x\">", "&lt;&quot;x&quot;&gt;", "%3c%22x%22%3e"},
        {"a b_c-1", "a b_c-1", "a%20b%5fc%2d1"},
        {"{|}~", "&#123;&#124;&#125;&#126;", "%7b%7c%7d%7e"},
        {"caf\xC3\xA9", "caf&eacute;", "caf%c3%a9"},          // UTF-8 e acute
        {"\xC2\xA0\xC3\xBF", "&nbsp;&yuml;", "%c2%a0%c3%bf"}, // 160 and 255
        {"\xE2\x82\xAC 1", "&#8364; 1", "%e2%82%ac%201"},     // euro sign
        {"\xF0\x9F\x8C\x8D", "&#127757;", "%f0%9f%8c%8d"},    // a four-byte character
        {"\xC2\x85", "&#133;", "%c2%85"},                     // a C1 control as UTF-8
        // Bytes that are not UTF-8 follow the byte rule: 123..159 as &#NNN;,
        // 160..255 as Latin-1 names.
        {"\xE9t\xE9", "&eacute;t&eacute;", "%e9t%e9"},
        {"\x85", "&#133;", "%85"},
        {"\xC3", "&Atilde;", "%c3"},                           // cut short
        {"\xC0\xAF", "&Agrave;&macr;", "%c0%af"},              // overlong
        {"\xED\xA0\x80", "&iacute;&nbsp;&#128;", "%ed%a0%80"}, // a surrogate
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PageText(scratch, WriteHtmlText, c.text), c.html) << c.html;
        EXPECT_EQ(PageText(scratch, WriteUrlText, c.text), c.url) << c.url;
    }
}

TEST(GalleryText, EntityNamesAreHtmlLatin1s)
{
    const char *ent = "/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-html401-19991224/HTMLlat1.ent";
    std::vector<unsigned char> bytes = FileBytes(ent);
    // An empty read is taken as the entity file not being there, and the test is skipped rather
    // than failed.
    if (bytes.empty()) GTEST_SKIP() << "w3c-sgml-lib is not installed";
    std::string text(bytes.begin(), bytes.end());
    int found = 0;
    for (size_t at = 0; (at = text.find("<!ENTITY ", at)) != std::string::npos; at++) {
        // 9 is the length of "<!ENTITY ", so the name starts right after it and runs to the next
        // space.
        size_t nameStart = at + 9, nameEnd = text.find(' ', nameStart);
        size_t code = text.find("&#", nameEnd);
        if (code == std::string::npos) break;
        // atoi stops at the semicolon, so "&#160;" gives 160.
        int value = atoi(text.c_str() + code + 2);
        std::string name = text.substr(nameStart, nameEnd - nameStart);
        if (name == "%") continue; // the set's own parameter entity
        ASSERT_NE(Latin1EntityName(value), nullptr) << value;
        EXPECT_EQ(Latin1EntityName(value), name) << value;
        found++;
    }
    // 160 to 255 inclusive is 96 codes. Without this count a scan that matched nothing would pass.
    EXPECT_EQ(found, 96);
    // 159 and 256 lie just outside the named range on either side, so both must give null.
    EXPECT_EQ(Latin1EntityName(159), nullptr);
    EXPECT_EQ(Latin1EntityName(256), nullptr);
}

TEST(GalleryText, FitSizeToMax)
{
    struct Case {
        int w, h, n, ew, eh;
    } cases[] = {
        {2000, 1000, 300, 300, 150}, {1000, 2000, 300, 150, 300}, {300, 300, 300, 300, 300},
        {3000, 1, 300, 300, 1},      {10, 5, 300, 300, 150},      {640, 480, 0, 640, 480},
        {640, 480, -3, 640, 480},
    };
    // The larger side becomes n and the other follows in proportion, upwards too: 10x5 becomes
    // 300x150. For 3000x1 the height would be 0.1, and 1 is expected so that no side vanishes.
    // With n zero or negative the size stays as it was.
    for (const Case &c : cases) {
        int32_t w = c.w, h = c.h;
        FitSizeToMax(&w, &h, c.n);
        EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
    }
}

TEST(GalleryFrames, GeneratorReproducesTheStoredImages)
{
    // The error stream is joined to the output, so the shell's "python3: not found" lands in the
    // string that is searched below.
    std::string out =
        RunTool(std::string("python3 ") + PANOREL_SOURCE_DIR + "/tools/gen_gallery_frames.py 2>&1");
    std::vector<unsigned char> stored =
        FileBytes(std::string(PANOREL_SOURCE_DIR) + "/export/gallery_frame_data.cpp");
    if (out.find("python3: not found") != std::string::npos) GTEST_SKIP() << "no python3";
    // The generator prints the whole source file, so the stored copy must match it byte for byte;
    // a change to either one alone fails here.
    EXPECT_EQ(out, std::string(stored.begin(), stored.end()));

    const char *names[4] = {"top.gif", "left.gif", "right.gif", "bottom.gif"};
    // Width, height and length in bytes, in the order of the names above.
    const int sizes[4][3] = {{94, 2, 125}, {3, 88, 154}, {3, 88, 155}, {94, 5, 224}};
    for (int i = 0; i < kGalleryFrameCount; i++) {
        const GalleryFrameImage &f = kGalleryFrameImages[i];
        EXPECT_STREQ(f.name, names[i]);
        EXPECT_EQ(f.width, sizes[i][0]);
        EXPECT_EQ(f.height, sizes[i][1]);
        // Asserted rather than expected because the checks below index the bytes by this length
        // and by fixed offsets.
        ASSERT_EQ(f.length, sizes[i][2]);
        EXPECT_EQ(std::string((const char *)f.bytes, 6), "GIF89a");
        // 0x3B is the trailer that ends a GIF, so a truncated array is noticed.
        EXPECT_EQ(f.bytes[f.length - 1], 0x3B) << f.name;
        // GIF stores its sizes as 16 bits, low byte first.
        EXPECT_EQ(f.bytes[6] | f.bytes[7] << 8, f.width);
        EXPECT_EQ(f.bytes[8] | f.bytes[9] << 8, f.height);
        EXPECT_EQ(f.bytes[10], 0xF3); // a 16-entry global palette
        // The palette starts at byte 13, after the 6-byte signature and the 7-byte screen
        // descriptor. The greys run evenly from 156 to 255 with rounding: k = 1 gives 156 + 106 /
        // 15 = 163, and k = 15 gives 156 + 1492 / 15 = 255.
        for (int k = 0; k < 16; k++)
            for (int c = 0; c < 3; c++)
                EXPECT_EQ(f.bytes[13 + 3 * k + c], 156 + (99 * k + 7) / 15) << k;
    }
}

TEST(GalleryFrames, ARealDecoderReadsTheWrittenImages)
{
    if (!ToolPresent("/usr/bin/identify") || !ToolPresent("/usr/bin/convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    ExportFixture fx;
    PathRecord page;
    snprintf(page.path, sizeof page.path, "%s/p.html", fx.folder.c_str());
    GalleryPage gallery;
    // A page with no cells is enough here: beginning and ending it leaves the frame images in
    // web_images beside it.
    ASSERT_EQ(BeginGalleryPage(&gallery, &page, GalleryPresets, 5, "x"), kFileOk);
    ASSERT_EQ(EndGalleryPage(&gallery), kFileOk);
    for (const GalleryFrameImage &f : kGalleryFrameImages) {
        std::string path = fx.folder + "/web_images/" + f.name;
        EXPECT_EQ((int)FileBytes(path).size(), f.length) << f.name;
        int status = 0;
        std::string id =
            RunTool("/usr/bin/identify -format '%m %wx%h' '" + path + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << id;
        EXPECT_EQ(id, "GIF " + std::to_string(f.width) + "x" + std::to_string(f.height)) << f.name;
        // The decoder's greys are the generator's.
        std::string name(f.name);
        // Drops the four characters of ".gif", as the generator takes the bare name, such as
        // "top".
        name = name.substr(0, name.size() - 4);
        // PgmSamples drops the header and comments, so two PGM writers can be compared by their
        // samples alone. The size it drops as well has been checked through identify above.
        EXPECT_EQ(PgmSamples(RunTool("/usr/bin/convert '" + path + "' -compress none pgm:-")),
                  PgmSamples(RunTool(std::string("python3 ") + PANOREL_SOURCE_DIR +
                                     "/tools/gen_gallery_frames.py --pgm " + name)))
            << f.name;
    }
}

namespace {

// Keeps a presets folder inside the temporary folder that also receives the page and its
// web_images. The tests share one thumbnail in fx.globals: MakePreset paints it and then writes a
// settings file, so the colour identifies the preset's picture later. The thumbnail is expected to
// exist again after each successful MakePreset.
struct GalleryTest : ::testing::Test {
    ExportFixture fx;
    std::string presets;
    void SetUp() override
    {
        ASSERT_TRUE(CreateTiledImage(&fx.globals.presetThumbnail, 128, 128, PixelType::Rgba8,
                                     PixelWrapClamp));
        presets = fx.folder + "/presets";
        std::filesystem::create_directories(presets);
    }
    void TearDown() override { ReleaseTiledImage(&fx.globals.presetThumbnail); }
    // A preset whose thumbnail is one colour, or none (r < 0).
    void MakePreset(const std::string &name, int r, int g = 0, int b = 0)
    {
        TiledImage *t = &fx.globals.presetThumbnail;
        if (r < 0) {
            // Releasing the thumbnail before the settings are written is what makes a preset
            // without one.
            ReleaseTiledImage(t);
        } else {
            if (!t->tiles) CreateTiledImage(t, 128, 128, PixelType::Rgba8, PixelWrapClamp);
            for (int y = 0; y < 128; y++)
                for (int x = 0; x < 128; x++) PutPixelRgba8(x, y, t, 0, r, g, b, 255);
        }
        PathRecord path;
        snprintf(path.path, sizeof path.path, "%s/%s", presets.c_str(), name.c_str());
        // A failed assertion leaves only this helper, not the test that called it, and skips the
        // line that recreates the thumbnail; that is why the painting branch checks for tiles
        // first.
        ASSERT_EQ(WriteSettingsFile(&fx.globals, &path), 0) << name;
        // Puts the thumbnail back after a preset without one, so later calls and TearDown find it
        // as SetUp left it.
        if (!t->tiles) CreateTiledImage(t, 128, 128, PixelType::Rgba8, PixelWrapClamp);
    }
    FileStatus WritePage(GalleryPage *page, const std::string &name = "p.html")
    {
        PathRecord path;
        snprintf(path.path, sizeof path.path, "%s/%s", fx.folder.c_str(), name.c_str());
        // The status is returned, not asserted, so a test can also expect a failure. The caller
        // owns the page and can read imageStatus or failedPath from it afterwards.
        return WritePresetGallery(&fx.globals, page, &path, presets.c_str());
    }
    std::string Page(const std::string &name = "p.html")
    {
        std::vector<unsigned char> v = FileBytes(fx.folder + "/" + name);
        return std::string(v.begin(), v.end());
    }
};

} // namespace

TEST_F(GalleryTest, SevenPresetsMakeTwoRowsWithSpacers)
{
    for (int i = 1; i <= 7; i++) MakePreset("p" + std::to_string(i) + ".v2v", 20 * i);
    GalleryPage page;
    ASSERT_EQ(WritePage(&page), kFileOk);
    EXPECT_EQ(page.imageStatus, kFileOk);
    std::string html = Page();
    std::vector<PageRow> rows = PageRows(html);
    // Five cells make a row and a row of spacers follows it, so seven presets give 5 filled,
    // spacers, 2 filled with 3 empty, spacers. Asserted because the lines below index all four
    // rows.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].captions, (std::vector<std::string>{"p1", "p2", "p3", "p4", "p5"}));
    EXPECT_EQ(rows[0].empty, 0);
    EXPECT_EQ(rows[1].spacers, 5);
    EXPECT_EQ(rows[2].captions, (std::vector<std::string>{"p6", "p7"}));
    EXPECT_EQ(rows[2].empty, 3);
    EXPECT_EQ(rows[3].spacers, 5);
    // Every row of cells starts with "<tr>"; each frame table holds three rows.
    EXPECT_EQ(CountText(html, "<tr>"), 4 + 7 * 3);
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(CountText(html, "\r\n"), CountText(html, "\n"));
    EXPECT_EQ(MissingSources(html, fx.folder), std::vector<std::string>{});
    EXPECT_EQ(Validate(fx.folder + "/p.html"), "");
}

TEST_F(GalleryTest, NamesAreCaptionedEscapedAndGivenUniqueImages)
{
    MakePreset("a&b.v2v", 10);
    MakePreset("a b.v2v", 20);
    MakePreset("a_b.v2v", 30);
    MakePreset("caf\xC3\xA9.v2v", 40);
    // The extension in capitals must still count as a preset, and the caption loses it all the
    // same.
    MakePreset("UPPER.V2V", 50);
    MakePreset("notes.txt", 60); // not a preset
    GalleryPage page;
    ASSERT_EQ(WritePage(&page), kFileOk);
    std::string html = Page();
    std::vector<PageRow> rows = PageRows(html);
    ASSERT_GE(rows.size(), 1u);
    // Listed in byte order.
    EXPECT_EQ(rows[0].captions,
              (std::vector<std::string>{"UPPER", "a b", "a&amp;b", "a_b", "caf&eacute;"}));
    std::vector<std::string> sources = Sources(html);
    std::vector<std::string> jpegs;
    for (const std::string &src : sources)
        if (src.find(".jpg") != std::string::npos) jpegs.push_back(src);
    // "a b" and "a_b" are both a_b when made safe: the second is numbered.
    EXPECT_EQ(jpegs, (std::vector<std::string>{"web_images/UPPER.jpg", "web_images/a%5fb.jpg",
                                               "web_images/a%26b.jpg", "web_images/a%5fb%5f2.jpg",
                                               "web_images/cafcI.jpg"}));
    EXPECT_NE(html.find("alt=\"a&amp;b.jpg\""), std::string::npos);
    EXPECT_EQ(MissingSources(html, fx.folder), std::vector<std::string>{});
    // The pictures are the presets' own.
    EXPECT_NEAR(JpegMean(fx.folder + "/web_images/a_b.jpg", 0), 20, 3);
    // The numbered file must hold the red of "a_b", 30, and the plain one that of "a b", 20. A
    // swap would be off by 10, well beyond the 3 allowed for JPEG loss.
    EXPECT_NEAR(JpegMean(fx.folder + "/web_images/a_b_2.jpg", 0), 30, 3);
    EXPECT_EQ(Validate(fx.folder + "/p.html"), "");
}

TEST_F(GalleryTest, APresetWithoutThumbnailShowsThePlaceholder)
{
    // The digits make the red preset come first in the listing, so a picture left over from it
    // would show up in the next one.
    MakePreset("1 red.v2v", 255, 0, 0);
    MakePreset("2 none.v2v", -1);
    GalleryPage page;
    ASSERT_EQ(WritePage(&page), kFileOk);
    std::string none = fx.folder + "/web_images/2_none.jpg";
    // The grey placeholder (255 - y in every channel), not the red before it.
    EXPECT_NEAR(JpegMean(none, 0), JpegMean(none, 2), 4);
    // Over rows 0 to 127 the mean of y is 63.5, so the mean grey is 191.5. Leftover red would give
    // about 0 in this channel.
    EXPECT_NEAR(JpegMean(none, 1), 255 - 63.5, 4);
    EXPECT_NEAR(JpegMean(fx.folder + "/web_images/1_red.jpg", 0), 254, 2);
}

TEST_F(GalleryTest, AnEmptyFolderGivesTheHeadingAndOneRowOfEmptyCells)
{
    GalleryPage page;
    ASSERT_EQ(WritePage(&page), kFileOk);
    std::string html = Page();
    EXPECT_NE(html.find("Panorel 2 presets from "), std::string::npos);
    std::vector<PageRow> rows = PageRows(html);
    // Even with no presets the page keeps one row of five empty cells and its row of spacers.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].empty, 5);
    EXPECT_EQ(rows[1].spacers, 5);
    EXPECT_EQ(Validate(fx.folder + "/p.html"), "");
}

TEST_F(GalleryTest, GalleryJpegsCarrySoftwareSourceKeywordsAndProfile)
{
    if (!ToolPresent("/usr/bin/exiftool")) GTEST_SKIP() << "exiftool is not installed";
    std::vector<unsigned char> srgb = FileBytes("/usr/share/color/icc/ghostscript/srgb.icc");
    if (srgb.empty()) GTEST_SKIP() << "no sRGB profile to embed";
    // The host record points into the vector's own storage, so srgb has to stay alive and
    // unchanged while the page is written.
    fx.host.iCCprofileData = srgb.data();
    fx.host.iCCprofileSize = (int32_t)srgb.size();
    MakePreset("k.v2v", 90);
    GalleryPage page;
    ASSERT_EQ(WritePage(&page), kFileOk);
    // Three -s options make exiftool print bare values, one tag to a line in the order asked for,
    // with the keywords joined by commas.
    std::string out = RunTool("/usr/bin/exiftool -s -s -s -Software -Source -Keywords "
                              "-ProfileDescription '" +
                              fx.folder + "/web_images/k.jpg'");
    // The expected description is read from the profile file itself, so the test does not depend
    // on how that profile is named.
    EXPECT_EQ(out, std::string("Panorel 2\n") + kMakerWebAddress +
                       "\nPanorel 2, panorama, gallery, preset\n" +
                       RunTool("/usr/bin/exiftool -s -s -s -ProfileDescription "
                               "/usr/share/color/icc/ghostscript/srgb.icc"));
    // fx outlives the test body but srgb does not, so the pointer is cleared before the vector
    // goes.
    fx.host.iCCprofileData = nullptr;
    fx.host.iCCprofileSize = 0;
}

TEST_F(GalleryTest, APageThatCannotBeWrittenIsReportedAndLeavesNothing)
{
    MakePreset("x.v2v", 10);
    GalleryPage page;
    EXPECT_EQ(WritePage(&page, "missing/p.html"), kFileOpenFailed);
    // The reported path is the image folder, not the page: that is the step that fails first when
    // the parent folder does not exist.
    EXPECT_EQ(std::string(page.failedPath.path), fx.folder + "/missing/web_images");
    EXPECT_FALSE(std::filesystem::exists(fx.folder + "/missing"));
    // A page whose name is a folder: the frame images are written, the page
    // is not, and no temporary file stays.
    std::filesystem::create_directories(fx.folder + "/taken.html");
    GalleryPage second;
    // Which failure is reported is left open; what counts is that a folder in the page's place is
    // not taken for success.
    EXPECT_NE(WritePage(&second, "taken.html"), kFileOk);
    // Comparing the complete set of names catches a leftover temporary file whatever it is called.
    EXPECT_EQ(FolderNames(fx.folder),
              (std::set<std::string>{"presets", "taken.html", "web_images"}));
}
