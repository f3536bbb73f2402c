/* Tests of the host with the real plug-in, panorel2.so: its exports and resources, all
 * six selectors on small images, the refusals, and the panorel program's main jobs.
 * They skip while the plug-in is not built. The in-process runs start the plug-in's
 * render threads, so their suite name says "Threaded". */
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/descriptor_json.h"
#include "host/host_session.h"
#include "tests/host/host_test_support.h"

namespace {

// Exercises the plug-in along two paths: in this process, where a HostRun carries an image through
// the selectors, and through the panorel program run as a shell command, judged by exit code,
// output and the files it leaves. The in-process tests share the one module that Plugin() loads on
// first use. A run is set up by InitHostRun, driven selector by selector or by RunFilter, and
// released by DisposeHostRun; the counts of live handles and descriptors mean something after that
// release. The program tests chain their runs through files in a fresh folder, one run's recording
// being the next one's input.
const std::string kPlugin = RealPlugin();

// Loads the module on first use and hands out the same one afterwards. A failed load is reported
// with EXPECT, which does not stop the calling test, so a caller that needs the module must check
// entry itself. While entry is null, each further call tries the load again.
PluginModule &Plugin()
{
    static PluginModule module;
    if (module.entry == nullptr) {
        std::string error;
        EXPECT_TRUE(LoadPlugin(kPlugin, &module, &error)) << error;
    }
    return module;
}

// Reads text[0] to text[3] without checking the length, so the string must have at least four
// characters.
FourCC Code(const char *text)
{
    return PR_FOURCC(text[0], text[1], text[2], text[3]);
}

std::string Panorel(const std::string &arguments)
{
    return PanorelCommand(kPlugin, arguments);
}

} // namespace

TEST(PluginModule, ExportsPluginMainAlone)
{
    REQUIRE_PLUGIN();
    // Lists the dynamic symbols the library defines itself; those it imports are left out, and
    // with them the lines that have no address.
    CommandResult nm = RunCommand("nm -D --defined-only " + kPlugin);
    // 127 is the shell's exit code for a command it cannot find, so a machine without nm skips the
    // test instead of failing it.
    if (nm.exitCode == 127) GTEST_SKIP() << "nm is not available";
    ASSERT_EQ(nm.exitCode, 0) << nm.output;
    std::istringstream lines(nm.output);
    std::vector<std::string> symbols;
    // Each line of nm output is an address, a kind letter and a name, so reading three words at a
    // time keeps in step with the lines.
    std::string address, kind, name;
    while (lines >> address >> kind >> name) symbols.push_back(name);
    // Comparing the whole list, not searching it, makes any additional exported symbol fail the
    // test.
    EXPECT_EQ(symbols, (std::vector<std::string>{"PluginMain"})) << nm.output;
}

TEST(PluginModule, ResourcesParseBack)
{
    REQUIRE_PLUGIN();
    PluginModule &m = Plugin();
    // Stops here when the load failed, since the EXPECT inside Plugin() lets the test run on with
    // an empty module.
    ASSERT_NE(m.entry, nullptr);
    const PiplInfo &p = m.pipl;
    EXPECT_EQ(p.properties.size(), 10u);
    EXPECT_EQ(p.kind, Code("8BFM"));
    EXPECT_EQ(p.name, "Panorel 2...");
    EXPECT_EQ(p.category, "Tarnwick");
    // The major version sits in the upper 16 bits: 4 << 16 is 262144, version 4 with a zero lower
    // half.
    EXPECT_EQ(p.interfaceVersion, 4 << 16);
    EXPECT_EQ(p.entryPoint, "PluginMain");
    EXPECT_EQ(p.terminologyClass, Code("QzR2"));
    EXPECT_EQ(p.terminologyEvent, Code("QzR2"));
    EXPECT_EQ(p.terminologyId, 16000);
    EXPECT_EQ(p.terminologyScope, "Tarnwick Panorel 2");
    EXPECT_EQ(p.enableRules.size(), 2u);
    EXPECT_EQ(p.filterCaseCount, 7);

    const AeteInfo &a = m.aete;
    ASSERT_EQ(a.suites.size(), 1u);
    EXPECT_EQ(a.suites[0].name, "Tarnwick");
    EXPECT_EQ(a.suites[0].code, Code("QzR2"));
    ASSERT_EQ(a.suites[0].events.size(), 1u);
    EXPECT_EQ(a.suites[0].events[0].description, "Reprojects spherical panoramas");
    EXPECT_EQ(a.suites[0].events[0].directType, Code("#ImR"));
    EXPECT_EQ(a.suites[0].events[0].directFlags, 0xB000);
    // Parameters() returns a pointer, so it is asserted before the next line dereferences it.
    ASSERT_NE(a.Parameters(), nullptr);
    EXPECT_EQ(a.Parameters()->size(), 41u);
    struct Count {
        const char *type;
        size_t entries;
    } counts[] = {{"Zgty", 7}, {"Zity", 33}, {"GLty", 61}, {"Zoty", 331}};
    for (const Count &c : counts) {
        // A null result means that the type is missing. The ASSERT ends the test before the
        // pointer is used, which also covers the second lookup of Zity after the loop.
        const AeteEnumeration *e = a.Enumeration(Code(c.type));
        ASSERT_NE(e, nullptr) << c.type;
        EXPECT_EQ(e->entries.size(), c.entries) << c.type;
    }
    const AeteEnumeration *inputs = a.Enumeration(Code("Zity"));
    // The three escaped bytes are the UTF-8 form of one character, U+2B9E, so the name must come
    // through the resource as UTF-8.
    EXPECT_EQ(inputs->entries[7].name, "circular 180\xE2\xAE\x9E");
    // The trailing space belongs to the stored name; trimming names while parsing would break
    // this.
    EXPECT_EQ(inputs->entries[15].name, "Robinson ");
    // Index 15 holds code Zi18: position in the list and number in the code differ, so one cannot
    // be computed from the other.
    EXPECT_EQ(inputs->entries[15].code, Code("Zi18"));
}

namespace {

// One image layout together with the host options it is run under. The channel count includes
// alpha: {4, true} is three colours plus alpha, {2, true} is grey plus alpha.
struct DriveCase {
    int32_t channels;
    bool alpha;
    int32_t depth;
    bool selection;
    bool use32;
};

} // namespace

// Walks each case through About, Parameters, Prepare, Start, Continue and Finish, then repeats
// Prepare, Start and Finish on the same run. Every depth occurs with one channel, with three, and
// with an alpha channel.
TEST(ThreadedPluginSession, AllSixSelectorsOnSmallImages)
{
    REQUIRE_PLUGIN();
    FreshTempFolder();
    const DriveCase cases[] = {
        {1, false, 8, false, true},   {3, false, 8, true, false},   {4, true, 8, false, true},
        {1, false, 16, true, true},   {3, false, 16, false, false}, {2, true, 16, true, true},
        {1, false, 32, false, false}, {3, false, 32, true, true},   {4, true, 32, true, false},
    };
    for (const DriveCase &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.channels << " channels, " << c.depth << " bits, selection " << c.selection
                     << ", 32-bit rectangles " << c.use32);
        HostImage image = PatternImage(40, 20, c.channels, c.alpha, c.depth, 3);
        // Kept for the comparison below, because the run writes its result into image itself.
        HostImage before = image;
        HostOptions options;
        options.haveSelection = c.selection;
        // The order is top, left, bottom, right: rows 5 to 14 and columns 10 to 29, the same
        // bounds that the pixel loop below uses.
        options.selection = HostRect32{5, 10, 15, 30};
        options.use32BitCoordinates = c.use32;
        HostRun run;
        std::string error;
        ASSERT_TRUE(InitHostRun(&run, &Plugin(), &image, options, &error)) << error;
        EXPECT_EQ(RunAbout(&run), 0);
        EXPECT_EQ(CallSelector(&run, kFilterSelectorParameters), 0);
        // The handles that Parameters leaves in the record and in data must exist, because the
        // later selectors and the repeated run work from them.
        ASSERT_NE(run.record.parameters, nullptr);
        ASSERT_NE(run.data, 0);
        EXPECT_EQ(CallSelector(&run, kFilterSelectorPrepare), 0);
        // Prepare must leave the space request at 1 << 30 = 1073741824 or less.
        EXPECT_LE(run.record.maxSpace, 1 << 30);
        EXPECT_EQ(RunStart(&run), 0) << (run.alerts.empty() ? "" : run.alerts[0]);
        // Continue empties whatever is requested.
        run.big.inRect32 = run.big.outRect32 = HostRect32{0, 0, 1, 1};
        // Both the 16-bit and the 32-bit rectangles are given a one-pixel request, since the cases
        // differ in which pair is in use. Without this, rectangles already empty after Start would
        // let the next checks pass whatever Continue did.
        run.record.inRect = run.record.outRect = HostRect16{0, 0, 1, 1};
        EXPECT_EQ(CallSelector(&run, kFilterSelectorContinue), 0);
        EXPECT_TRUE(RequestedInRect(&run).bottom <= RequestedInRect(&run).top);
        EXPECT_TRUE(RequestedOutRect(&run).bottom <= RequestedOutRect(&run).top);
        EXPECT_EQ(CallSelector(&run, kFilterSelectorFinish), 0);
        EXPECT_NE(RunDescriptor(&run), nullptr);
        EXPECT_TRUE(run.alerts.empty());
        // Nothing outside the filter rectangle changes.
        if (c.selection) {
            for (int32_t y = 0; y < 20; y++)
                for (int32_t x = 0; x < 40; x++)
                    if (y < 5 || y >= 15 || x < 10 || x >= 30) {
                        // The size is that of one whole pixel: four channels of 32 bits make 16
                        // bytes. ASSERT ends the test at the first changed pixel instead of
                        // reporting hundreds.
                        ASSERT_EQ(memcmp(image.Pixel(x, y), before.Pixel(x, y),
                                         (size_t)(c.channels * c.depth / 8)),
                                  0);
                    }
        }
        // A second Start without Parameters (repeat filter) reuses the handles.
        EXPECT_EQ(CallSelector(&run, kFilterSelectorPrepare), 0);
        EXPECT_EQ(RunStart(&run), 0);
        EXPECT_EQ(CallSelector(&run, kFilterSelectorFinish), 0);
        DisposeHostRun(&run);
    }
    // Checked once every run has been disposed of, so a handle, reader or writer left behind by
    // any one of the cases shows up here.
    EXPECT_EQ(LiveHostHandles(), 0);
    EXPECT_EQ(LiveDescriptorReaders(), 0);
    EXPECT_EQ(LiveDescriptorWriters(), 0);
}

// Each case takes away one thing the filter needs, the last one both. That last case shows that
// the first refusal does not hide the second, and fixes their order.
TEST(ThreadedPluginSession, BothRefusals)
{
    REQUIRE_PLUGIN();
    FreshTempFolder();
    // Just the start of the message, since the alert goes on after these words.
    const std::string refusal2 = "REFUSAL2: The filter cannot run because your paint program does "
                                 "not support enough of the ";
    const std::string refusal3 =
        "REFUSAL3: The filter cannot handle multichannel images, only greyscale and RGB.";
    struct Case {
        int32_t channels;
        bool advanceState;
        std::vector<std::string> alerts; // prefixes
    } cases[] = {
        {3, false, {refusal2}},
        {5, true, {refusal3}},
        {5, false, {refusal2, refusal3}},
    };
    for (const Case &c : cases) {
        HostImage image = PatternImage(8, 8, c.channels, false, 8);
        HostOptions options;
        // Turning this off makes the host withhold the advance callback, which is what brings on
        // the second refusal even for an ordinary three-channel image.
        options.provideAdvanceState = c.advanceState;
        HostRun run;
        std::string error;
        ASSERT_TRUE(InitHostRun(&run, &Plugin(), &image, options, &error));
        const char *stage;
        EXPECT_EQ(RunFilter(&run, &stage), 1) << c.channels;
        // An ASSERT, because the loop below indexes run.alerts by the expected count.
        ASSERT_EQ(run.alerts.size(), c.alerts.size()) << c.channels;
        // rfind with position 0 can match at the very start alone, so a result of 0 means that the
        // alert begins with the expected text.
        for (size_t i = 0; i < c.alerts.size(); i++)
            EXPECT_EQ(run.alerts[i].rfind(c.alerts[i], 0), 0u) << run.alerts[i];
        // The refusal has to come before the filter asks the host for a single step through the
        // image.
        EXPECT_EQ(run.advanceCalls, 0);
        DisposeHostRun(&run);
    }
}

TEST(PluginProgram, MainJobsAndRoundTrip)
{
    REQUIRE_PLUGIN();
    std::string folder = FreshTempFolder();
    std::string error;
    std::string in = folder + "/in.png";
    ASSERT_TRUE(WriteHostImage(in, in, PatternImage(64, 32, 3, false, 8), &error)) << error;

    // Found beside the build's top folder without $PANOREL_PLUGIN.
    CommandResult r = RunCommand(std::string(PANOREL_HOST_PROGRAM) + " info");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // One search across both lines, so the category must follow the menu name directly.
    EXPECT_NE(r.output.find("menu name:    Panorel 2...\ncategory:     Tarnwick\n"),
              std::string::npos)
        << r.output;
    // The pipe is part of the shell text, so the exit code would be that of wc; the count is
    // checked instead. 331 is also the number of Zoty entries in ResourcesParseBack.
    r = RunCommand(Panorel("list outputs | wc -l"));
    EXPECT_EQ(r.output, "331\n");

    r = RunCommand(Panorel("apply " + in + " " + folder +
                           "/out.png --set output=Mollweide --set FOV=90 --record " + folder +
                           "/r.json --quiet"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(FileExists(folder + "/out.png"));
    std::string recorded = ReadWholeFile(folder + "/r.json");
    // The output was set by its name and is recorded by its code, so this also checks the
    // translation from Mollweide to Zo45.
    EXPECT_NE(recorded.find("{\"key\": \"Zoky\", \"type\": \"enumerated\", \"enumType\": \"Zoty\", "
                            "\"value\": \"Zo45\"}"),
              std::string::npos)
        << recorded;
    EXPECT_NE(recorded.find("{\"key\": \"0037\", \"type\": \"float\", \"value\": 90.0}"),
              std::string::npos)
        << recorded;
    // Offset 24 pins the version entry right behind the opening of the file: no other entry fits
    // in front of it.
    EXPECT_EQ(recorded.find("{\"key\": \"Vers\", \"type\": \"integer\", \"value\": 48}"), 24u)
        << recorded;

    // Played values come back at their stored precision: colours keep their high byte
    // (215 stays 215), floats go through single precision; a second round trip is identical.
    std::ofstream(folder + "/p.json")
        << "{\"descriptor\": [\n"
           "{\"key\": \"Vers\", \"type\": \"integer\", \"value\": 48},\n"
           "{\"key\": \"0001\", \"type\": \"integer\", \"value\": 215},\n"
           "{\"key\": \"Zoky\", \"type\": \"enumerated\", \"enumType\": \"Zoty\", \"value\": "
           "\"Zo14\"},\n"
           "{\"key\": \"0037\", \"type\": \"float\", \"value\": 12.345678}\n]}\n";
    r = RunCommand(Panorel("apply " + in + " " + folder + "/o1.png --play " + folder +
                           "/p.json --record " + folder + "/r1.json"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::string r1 = ReadWholeFile(folder + "/r1.json");
    EXPECT_NE(r1.find("{\"key\": \"0001\", \"type\": \"integer\", \"value\": 215}"),
              std::string::npos)
        << r1;
    EXPECT_NE(r1.find("\"Zo14\""), std::string::npos) << r1;
    // 12.345678 has no exact single-precision form; the nearest value, written out as a double, is
    // 12.345678329467773.
    EXPECT_NE(r1.find("{\"key\": \"0037\", \"type\": \"float\", \"value\": " +
                      std::string("12.345678329467773}")),
              std::string::npos)
        << r1;
    r = RunCommand(Panorel("apply " + in + " " + folder + "/o2.png --play " + folder +
                           "/r1.json --record " + folder + "/r2.json"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The comparison is with r1.json, not p.json, whose float had not yet been rounded.
    EXPECT_EQ(ReadWholeFile(folder + "/r2.json"), r1);
}

TEST(PluginProgram, RefusedUsageAndCancelledRuns)
{
    REQUIRE_PLUGIN();
    std::string folder = FreshTempFolder();
    std::string error;
    std::string in = folder + "/in.png", five = folder + "/five.tif", out = folder + "/out.png";
    ASSERT_TRUE(WriteHostImage(in, in, PatternImage(16, 8, 3, false, 8), &error));
    ASSERT_TRUE(WriteHostImage(five, five, PatternImage(16, 8, 5, false, 8), &error));
    // With -s3 exiftool prints the bare value. When it is not installed the exit code is not 0 and
    // the cross-check is passed over.
    CommandResult exif = RunCommand("exiftool -s3 -SamplesPerPixel " + five);
    if (exif.exitCode == 0) {
        EXPECT_EQ(exif.output, "5\n"); // really five channels, by a reader we did not write
    }

    CommandResult r = RunCommand(Panorel("apply " + five + " " + out));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(
        r.output.find("The filter cannot handle multichannel images, only greyscale and RGB."),
        std::string::npos)
        << r.output;
    // The misspelt name is a usage error with exit code 2, unlike the refused and the cancelled
    // run, which both end with 1.
    r = RunCommand(Panorel("apply " + in + " " + out + " --set output=mollwide"));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("did you mean \"Mollweide\" (Zo45)"), std::string::npos) << r.output;
    // The assignment in front of the command sets the variable for this one child process, so
    // later commands are not interrupted.
    r = RunCommand("PANOREL_TEST_INTERRUPT=1 " + Panorel("apply " + in + " " + out));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("cancelled"), std::string::npos) << r.output;
    // All three runs name the same output path, so this looks for a file left by any of them.
    EXPECT_FALSE(FileExists(out));
}

TEST(PluginProgram, NonFiniteSamplesDoNotSpreadIntoTheRender)
{
    REQUIRE_PLUGIN();
    std::string folder = FreshTempFolder();
    HostImage image = PatternImage(64, 32, 3, false, 32);
    float *f = (float *)image.pixels.data();
    // There are 64 * 32 * 3 = 6144 samples, and 997 shares no factor with that, so the 40
    // positions are all different; i = 7 gives 6979 % 6144 = 835. Even steps store infinity and
    // odd ones NaN, 20 of each. The exact count in the message below depends on no position
    // repeating.
    for (int i = 0; i < 40; i++) f[(i * 997) % (64 * 32 * 3)] = i % 2 ? NAN : INFINITY;
    // EXR holds floating-point samples, so infinities and NaNs survive the trip through the file.
    std::string in = folder + "/in.exr", out = folder + "/out.exr", error;
    ASSERT_TRUE(WriteHostImage(in, in, image, &error)) << error;
    CommandResult r = RunCommand(Panorel("apply " + in + " " + out + " --set output=Mollweide"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("40 samples are not finite numbers"), std::string::npos) << r.output;
    HostImage back;
    ASSERT_TRUE(ReadHostImage(out, &back, ImageLimits(), nullptr, &error)) << error;
    const float *b = (const float *)back.pixels.data();
    int64_t bad = 0;
    // pixels is counted in bytes, hence the division by 4 for the number of floats.
    for (size_t i = 0; i < back.pixels.size() / 4; i++) bad += isfinite(b[i]) ? 0 : 1;
    EXPECT_EQ(bad, 0);
}
