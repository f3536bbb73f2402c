/* Tests of the host against the fixture module: resources from ELF sections, the
 * handle, buffer and descriptor procs, advanceState and the commit of outData, the
 * selector sequence, refusals, terminology resolution and the panorel program. */
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/descriptor_json.h"
#include "host/elf_sections.h"
#include "host/host_session.h"
#include "host/terminology.h"
#include "tests/host/host_test_support.h"

namespace {

// Exercises a plug-in host from two sides: in process, through its proc tables, parsers and
// session calls, and from outside, by running the command-line program and checking exit codes,
// text and files. The in-process tests share one module, loaded on first use. A session test fills
// a HostRun with InitHostRun, drives it through RunFilter, RunAbout or CallSelector, compares
// counters and pixels, then disposes of it. Disposal matters, because some tests expect the
// process-wide counts of live handles and buffers to be zero. Expected pixels rest on the plug-in
// inverting the colour planes in bands of three rows.
const char *kFixture = PANOREL_FIXTURE_PLUGIN;

// Loads the module on the first call and hands out the same object afterwards, so a change made
// through the reference would reach the later tests. A null entry marks it as not loaded: after a
// failed load each further call tries again and reports the error again. EXPECT is used because
// the fatal ASSERT macros cannot stand in a function that returns a value.
PluginModule &Fixture()
{
    static PluginModule module;
    if (module.entry == nullptr) {
        std::string error;
        EXPECT_TRUE(LoadPlugin(kFixture, &module, &error)) << error;
    }
    return module;
}

// Packs the first four characters into a code, so text must have at least that many; longer text
// is cut without notice.
FourCC Code(const char *text)
{
    return PR_FOURCC(text[0], text[1], text[2], text[3]);
}

} // namespace

TEST(HostResources, FixtureSectionsParse)
{
    PluginModule &m = Fixture();
    ASSERT_NE(m.entry, nullptr);
    EXPECT_EQ(m.pipl.entryPoint, "FixtureMain");
    EXPECT_EQ(m.pipl.name, "Fixture");
    EXPECT_EQ(m.pipl.category, "Test");
    ASSERT_EQ(m.aete.suites.size(), 1u);
    const std::vector<AeteParameter> *parameters = m.aete.Parameters();
    ASSERT_NE(parameters, nullptr);
    ASSERT_EQ(parameters->size(), 3u);
    EXPECT_EQ((*parameters)[2].name, "FOV");
    EXPECT_EQ((*parameters)[2].key, Code("0037"));
    EXPECT_EQ((*parameters)[2].type, Code("doub"));
    EXPECT_EQ((*parameters)[2].flags, 0x8000);
    EXPECT_EQ(m.aete.suites[0].events[0].directFlags, 0xB000);
    const AeteEnumeration *outputs = m.aete.Enumeration(Code("Zoty"));
    ASSERT_NE(outputs, nullptr);
    ASSERT_EQ(outputs->entries.size(), 4u);
    // Names are kept byte for byte, trailing space and UTF-8 symbol included. The looser matching
    // of what a user types happens later, in ResolveSetting.
    EXPECT_EQ(outputs->entries[1].name, "Robinson ");
    EXPECT_EQ(outputs->entries[2].name, "circular 180\xE2\xAE\x9E");
    EXPECT_EQ(outputs->entries[3].code, Code("Zo99"));
}

TEST(HostResources, SectionSizesAgreeWithReadelf)
{
    for (const char *section : {".pipl", ".aete"}) {
        std::vector<unsigned char> bytes;
        std::string error;
        ASSERT_TRUE(ReadElfSection(kFixture, section, &bytes, &error)) << error;
        // The backslash makes grep take the dot literally, and the spaces around the name keep
        // longer section names from matching. The pipeline's exit code is grep's, so without
        // readelf grep gets no input, fails, and the test is skipped.
        CommandResult readelf =
            RunCommand(std::string("readelf -W -S ") + kFixture + " | grep ' \\" + section + " '");
        if (readelf.exitCode != 0) GTEST_SKIP() << "readelf is not available";
        // [Nr] Name Type Address Off Size ...: the size is the sixth field.
        std::istringstream fields(readelf.output.substr(readelf.output.find(']') + 1));
        // The line is cut after the closing bracket because readelf pads small section numbers, as
        // in "[ 5]", and the inner space would shift the fields by one.
        std::string name, type, address, offset, size;
        fields >> name >> type >> address >> offset >> size;
        EXPECT_EQ(name, section);
        // readelf prints the size in hexadecimal without a prefix, hence the explicit base 16.
        EXPECT_EQ(std::stoul(size, nullptr, 16), bytes.size());
    }
}

TEST(HostResources, DamagedFilesFailCleanly)
{
    std::string file = ReadWholeFile(kFixture);
    std::vector<unsigned char> good(file.begin(), file.end()), bytes;
    std::string error;
    ASSERT_TRUE(FindElfSection(good, ".aete", &bytes, &error));
    EXPECT_FALSE(FindElfSection(good, ".nothing", &bytes, &error));
    EXPECT_EQ(error, "no section .nothing");
    // Cut short at every interesting length, and with the section table pointing past the end.
    for (size_t length :
         {(size_t)0, (size_t)3, (size_t)16, (size_t)63, good.size() / 2, good.size() - 1}) {
        // Of the fixed lengths, 3 is shorter than the four-byte ELF magic, 16 ends right after the
        // identification bytes, and 63 is one byte short of the 64-byte header of a 64-bit file.
        // Losing only the last byte of the file must be noticed as well.
        std::vector<unsigned char> cut(good.begin(), good.begin() + (long)length);
        EXPECT_FALSE(FindElfSection(cut, ".aete", &bytes, &error)) << length;
    }
    std::vector<unsigned char> wild = good;
    // In a 64-bit ELF header the eight bytes at 0x28 hold the file offset of the section table.
    // All ones is the largest possible offset, so a bounds check that adds a table size to it
    // before comparing would wrap round to a small number and pass.
    for (int i = 0; i < 8; i++) wild[0x28 + i] = 0xff;
    EXPECT_FALSE(FindElfSection(wild, ".aete", &bytes, &error));
    // A folder (whose reported size is meaningless) and a missing file fail with a reason.
    EXPECT_FALSE(ReadElfSection("/tmp", ".aete", &bytes, &error));
    EXPECT_EQ(error, "cannot read /tmp");
    EXPECT_FALSE(ReadElfSection("/nonexistent/panorel2.so", ".aete", &bytes, &error));
    EXPECT_EQ(error, "cannot open /nonexistent/panorel2.so");

    // The resource parsers stop at a truncation instead of reading past it.
    std::vector<unsigned char> aete;
    ASSERT_TRUE(FindElfSection(good, ".aete", &aete, &error));
    AeteInfo info;
    // Every length tried is smaller than the whole, so each prefix has to be refused; the step of
    // 7 makes the cuts fall at varying places within the fields.
    for (size_t length = 0; length < aete.size(); length += 7) {
        std::vector<unsigned char> cut(aete.begin(), aete.begin() + (long)length);
        EXPECT_FALSE(ParseAete(cut, &info, &error)) << length;
    }
    std::vector<unsigned char> pipl;
    ASSERT_TRUE(FindElfSection(good, ".pipl", &pipl, &error));
    PiplInfo piplInfo;
    // The longest prefix tried is four bytes short of the whole. The test therefore makes no claim
    // about a resource that lacks only its last one to three bytes.
    for (size_t length = 0; length + 3 < pipl.size(); length += 5) {
        std::vector<unsigned char> cut(pipl.begin(), pipl.begin() + (long)length);
        EXPECT_FALSE(ParsePipl(cut, &piplInfo, &error)) << length;
    }
}

// Follows one handle through allocation, locking, resizing and disposal, then repeats the short
// form for buffers. The rule behind the steps is that a locked block may not move, so resizing is
// refused until the handle is unlocked, and that stale or null handles give harmless answers.
TEST(HostProcs, HandlesAreZeroFilledStableAndSafe)
{
    HandleProcs *procs = HostHandleProcs();
    // The count covers the whole process, so it is compared with this starting value instead of
    // zero.
    int32_t before = LiveHostHandles();
    HostHandle h = procs->newProc(1000);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(procs->getSizeProc(h), 1000);
    unsigned char *p = (unsigned char *)procs->lockProc(h, 1);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 1000; i++) ASSERT_EQ(p[i], 0);
    // The pattern lets the later resize show both halves of its promise: byte 999 must still be 7,
    // and byte 1999, in the added part, must be 0.
    memset(p, 7, 1000);
    EXPECT_EQ(procs->setSizeProc(h, 2000), kHostErrMemFull); // locked: its pointer must stay
    procs->unlockProc(h);
    procs->unlockProc(h); // idempotent
    // Unlocking alone does not move the block: a new lock gives the same address, even after the
    // surplus unlock above.
    EXPECT_EQ(procs->lockProc(h, 0), p);
    procs->unlockProc(h);
    EXPECT_EQ(procs->setSizeProc(h, 2000), kHostNoErr);
    // The resize may have moved the block, so p is stale from here on and the address has to be
    // taken again.
    unsigned char *q = (unsigned char *)procs->lockProc(h, 1);
    EXPECT_EQ(q[999], 7);
    EXPECT_EQ(q[1999], 0);
    // The handle is still locked here; disposal must release it all the same, which the count on
    // the next line confirms.
    procs->disposeProc(h);
    EXPECT_EQ(LiveHostHandles(), before);
    // Null and disposed handles are ignored, never dereferenced.
    EXPECT_EQ(procs->lockProc(h, 1), nullptr);
    EXPECT_EQ(procs->getSizeProc(nullptr), 0);
    procs->disposeProc(h);
    procs->unlockProc(nullptr);
    EXPECT_EQ(procs->newProc(-1), nullptr);

    BufferProcs *buffers = HostBufferProcs();
    HostBufferID id = nullptr;
    ASSERT_EQ(buffers->allocateProc(4096, &id), kHostNoErr);
    unsigned char *b = (unsigned char *)buffers->lockProc(id, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b[4095], 0);
    buffers->unlockProc(id);
    buffers->freeProc(id);
    // Freeing the same buffer twice must be harmless, and the lock that follows must find nothing.
    buffers->freeProc(id);
    EXPECT_EQ(buffers->lockProc(id, 1), nullptr);
    EXPECT_EQ(LiveHostBuffers(), 0);
}

// Builds a descriptor with the writer procs, which turn it into a handle on closing, and reads it
// back with the reader procs. Both sides work with tokens that closing ends, so the counts of live
// readers and writers must return to zero.
TEST(HostProcs, DescriptorReaderAndWriter)
{
    ReadDescriptorProcs *r = HostReadDescriptorProcs();
    WriteDescriptorProcs *w = HostWriteDescriptorProcs();
    // The key list ends with a zero. It names the keys the caller requires and does not filter:
    // the loop below also receives 0037 and 0011, which are not in it.
    const FourCC listed[] = {Code("Vers"), Code("Zoky"), 0};
    EXPECT_EQ(r->openReadDescriptorProc(nullptr, listed), nullptr); // no descriptor: no reader

    HostWriteToken writer = w->openWriteDescriptorProc();
    ASSERT_NE(writer, nullptr);
    double fov = 90.0;
    EXPECT_EQ(w->putIntegerProc(writer, Code("Vers"), 48), 0);
    EXPECT_EQ(w->putEnumeratedProc(writer, Code("Zoky"), Code("Zoty"), Code("Zo45")), 0);
    EXPECT_EQ(w->putFloatProc(writer, Code("0037"), &fov), 0);
    EXPECT_EQ(w->putBooleanProc(writer, Code("0011"), 1), 0);
    EXPECT_EQ(w->putIntegerProc(writer, Code("Vers"), 47), 0); // same key: replaced in place
    HostHandle d = nullptr;
    EXPECT_EQ(w->closeWriteDescriptorProc(writer, &d), 0);
    ASSERT_NE(HandleDescriptor(d), nullptr);
    // Starts as null so that the second close can be seen to leave it alone; a second handle to
    // the same data would otherwise be disposed of twice.
    HostHandle again = nullptr;
    EXPECT_NE(w->closeWriteDescriptorProc(writer, &again), 0); // closed twice
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(LiveDescriptorWriters(), 0);

    HostReadToken reader = r->openReadDescriptorProc(d, listed);
    ASSERT_NE(reader, nullptr);
    FourCC key, type;
    int32_t flags, integer;
    double number;
    uint8_t boolean;
    FourCC code;
    std::vector<std::string> keys;
    // getKeyProc steps to the next item and answers zero after the last one. The get calls in the
    // body read the item it stopped at, so they have to follow it.
    while (r->getKeyProc(reader, &key, &type, &flags)) {
        keys.push_back(FourCCText(key));
        if (key == Code("Vers")) {
            EXPECT_EQ(type, kDescTypeInteger);
            EXPECT_EQ(r->getIntegerProc(reader, &integer), 0);
            EXPECT_EQ(integer, 47);
        } else if (key == Code("Zoky")) {
            EXPECT_EQ(r->getEnumeratedProc(reader, &code), 0);
            EXPECT_EQ(code, Code("Zo45"));
            EXPECT_NE(r->getIntegerProc(reader, &integer), 0); // an enumeration is no number
        } else if (key == Code("0037")) {
            EXPECT_EQ(r->getFloatProc(reader, &number), 0);
            EXPECT_EQ(number, 90.0);
            // Reading a float item as an integer converts it, while the enumeration above refuses
            // the same call.
            EXPECT_EQ(r->getIntegerProc(reader, &integer), 0);
            EXPECT_EQ(integer, 90);
        } else {
            EXPECT_EQ(r->getBooleanProc(reader, &boolean), 0);
            EXPECT_EQ(boolean, 1);
        }
    }
    // Items arrive in the order they were first put. Vers stays in front although it was written
    // again last, because the second put replaced its value where it stood.
    EXPECT_EQ(keys, (std::vector<std::string>{"Vers", "Zoky", "0037", "0011"}));
    EXPECT_EQ(r->closeReadDescriptorProc(reader), 0); // every listed key was there

    const FourCC more[] = {Code("Vers"), Code("0014"), 0};
    reader = r->openReadDescriptorProc(d, more);
    // 0014 is required but not in the descriptor, and the error for that comes only from the
    // close. The reader is released even so, as the count on the next line shows.
    EXPECT_EQ(r->closeReadDescriptorProc(reader), kHostErrMissingParameter);
    EXPECT_EQ(LiveDescriptorReaders(), 0);
    // Closing the writer passed the handle to the caller, so the test has to dispose of it.
    HostHandleProcs()->disposeProc(d);
}

// Writes one item of each kind to JSON and reads it back, with values chosen to break a careless
// writer: the smallest 32-bit integer, a float that needs all its digits, a key that cannot be
// printed, and text with quotes, control characters and UTF-8.
TEST(HostDescriptorJson, RoundTripIsExact)
{
    Descriptor d;
    DescriptorItem item;
    item.key = Code("Vers");
    item.type = kDescTypeInteger;
    // The smallest 32-bit integer is written as a subtraction because 2147483648 does not fit an
    // int before the minus sign is applied.
    item.integer = -2147483647 - 1;
    d.Put(item);
    // A fresh item clears the fields of the previous one, which the field-by-field comparison
    // below would otherwise carry along.
    item = DescriptorItem{};
    item.key = Code("0037");
    item.type = kDescTypeFloat;
    // The sum is 0.30000000000000004, not 0.3, and takes 17 significant digits to survive as text;
    // a writer that rounds to fewer fails the exact comparison below.
    item.number = 0.1 + 0.2;
    d.Put(item);
    item.key = Code("0038");
    item.number = 90.0;
    d.Put(item);
    item = DescriptorItem{};
    item.key = Code("Zoky");
    item.type = kDescTypeEnumerated;
    item.enumType = Code("Zoty");
    item.enumValue = Code("Zp##");
    d.Put(item);
    item = DescriptorItem{};
    // A key with unprintable bytes is written in hexadecimal, as "0x01020304", and must be read
    // back to the same number.
    item.key = 0x01020304; // unprintable key
    item.type = kDescTypeText;
    item.text = "quote \" back\\slash \n tab\t high \xE2\xAE\x9E";
    d.Put(item);
    item = DescriptorItem{};
    item.key = Code("0011");
    item.type = kDescTypeBoolean;
    item.boolean = true;
    d.Put(item);
    std::string json = DescriptorToJson(d);
    EXPECT_NE(json.find("{\"key\": \"0038\", \"type\": \"float\", \"value\": 90.0}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"0x01020304\""), std::string::npos);
    Descriptor back;
    std::string error;
    ASSERT_TRUE(DescriptorFromJson(json, &back, &error)) << error;
    ASSERT_EQ(back.items.size(), d.items.size());
    for (size_t i = 0; i < d.items.size(); i++) {
        EXPECT_EQ(back.items[i].key, d.items[i].key);
        EXPECT_EQ(back.items[i].type, d.items[i].type);
        EXPECT_EQ(back.items[i].integer, d.items[i].integer);
        EXPECT_EQ(back.items[i].number, d.items[i].number); // bit for bit
        EXPECT_EQ(back.items[i].enumValue, d.items[i].enumValue);
        EXPECT_EQ(back.items[i].text, d.items[i].text);
        EXPECT_EQ(back.items[i].boolean, d.items[i].boolean);
    }
    // Comparing the two texts also covers what the loop leaves out, such as enumType.
    EXPECT_EQ(DescriptorToJson(back), json);
}

TEST(HostDescriptorJson, MalformedFilesNameTheLineOrKey)
{
    struct Case {
        // Expected is only a part of the message, so the wording around it may change without
        // breaking the test.
        const char *text, *expected;
    } cases[] = {
        {"", "line 1: unexpected end of file"},
        {"{\n  \"descriptor\": [\n    {\"key\": \"Vers\", \"type\": \"integer\", \"value\": 48},\n "
         " ]\n}",
         "line 4"},
        {"{\"descriptor\": 5}", "expected an object with the array \"descriptor\""},
        {"{\"descriptor\": [\n{\"key\": \"Ver\", \"type\": \"integer\", \"value\": 1}]}",
         "item 1 (line 2): \"key\" must be"},
        {"{\"descriptor\": [{\"key\": \"Vers\", \"type\": \"integer\", \"value\": 1.5}]}",
         "key \"Vers\": an integer"},
        {"{\"descriptor\": [{\"key\": \"Vers\", \"type\": \"integer\", \"value\": 4294967296}]}",
         "key \"Vers\""},
        {"{\"descriptor\": [{\"key\": \"Zoky\", \"type\": \"enumerated\", \"value\": \"Zo45\"}]}",
         "\"enumType\""},
        {"{\"descriptor\": [{\"key\": \"0011\", \"type\": \"boolean\", \"value\": 1}]}",
         "true or false"},
        {"{\"descriptor\": [{\"key\": \"0011\", \"type\": \"colour\", \"value\": 1}]}",
         "unknown type \"colour\""},
        {"{\"descriptor\": [{\"key\": \"0011\", \"type\": \"boolean\"}]}", "\"value\" is missing"},
        {"{\"descriptor\": [{\"key\": \"0011\", \"type\": \"boolean\", \"value\": true, \"x\": "
         "1}]}",
         "unknown member \"x\""},
        {"{\"descriptor\": [{\"key\": \"Vers\", \"type\": \"integer\", \"value\": 1},\n"
         "{\"key\": \"Vers\", \"type\": \"integer\", \"value\": 2}]}",
         "item 2 (line 2), key \"Vers\": the key is given twice"},
        {"{\"descriptor\": []} x", "text after the end"},
        {"{\"descriptor\": [\"unterminated]}", "unterminated string"},
    };
    for (const Case &c : cases) {
        Descriptor d;
        std::string error;
        EXPECT_FALSE(DescriptorFromJson(c.text, &d, &error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << "got: " << error << "\nfor: " << c.text;
    }
}

// Checks how a typed "name=value" becomes a descriptor item. Names ignore case, outer spaces and
// the symbol after them, codes must match exactly, and positions count from 1. So output=2 gives
// the second entry, Zo81, while 0 and 5 fall outside the four entries. "Robinson" fits both the
// second and the fourth entry, and the earlier one wins. 1e400 is too large for a double, and
// 99999999999 for a 32-bit integer.
TEST(HostTerminology, NamesCodesAndPositions)
{
    const AeteInfo &aete = Fixture().aete;
    struct Case {
        const char *assignment;
        const char *value; /* the code, or the number as text, or null for an error */
    } cases[] = {
        {"output=Robinson", "Zo81"},     // trailing space in the terminology
        {" Output = ROBINSON ", "Zo81"}, // case and spaces; first of the duplicates
        {"output=circular 180", "Zi08"}, // the symbol bytes after the name
        {"output=circular 180\xE2\xAE\x9E", "Zi08"},
        {"output=Zo99", "Zo99"}, // a code
        {"output=2", "Zo81"},    // a position
        {"output=4", "Zo99"},
        {"output=0", nullptr},
        {"output=5", nullptr},
        {"output=zo99", nullptr}, // codes are exact
        {"output=nonsense", nullptr},
        {"FOV=90", "90"},
        {"0037=1.5", "1.5"}, // a key names the parameter too
        {"FOV=1e400", nullptr},
        {"FOV=", nullptr},
        {"version=48", "48"},
        {"version=4.5", nullptr},
        {"version=99999999999", nullptr},
        {"bogus=1", nullptr},
        {"output", nullptr},
    };
    for (const Case &c : cases) {
        DescriptorItem item;
        std::string error;
        bool ok = ResolveSetting(aete, c.assignment, &item, &error);
        ASSERT_EQ(ok, c.value != nullptr) << c.assignment << ": " << error;
        // After an expected refusal there is no item to compare.
        if (!ok) continue;
        if (item.type == kDescTypeEnumerated) {
            EXPECT_EQ(FourCCText(item.enumValue), c.value) << c.assignment;
            EXPECT_EQ(item.enumType, Code("Zoty"));
        } else if (item.type == kDescTypeFloat) {
            // Exact equality is meant: the value must be the same double that atof makes of the
            // text.
            EXPECT_EQ(item.number, atof(c.value)) << c.assignment;
        } else {
            EXPECT_EQ(item.integer, atoi(c.value)) << c.assignment;
        }
    }
    DescriptorItem item;
    std::string error;
    // One line each, with the nearest names.
    ASSERT_FALSE(ResolveSetting(aete, "output=robinsn", &item, &error));
    EXPECT_EQ(error, "--set output=robinsn: no output is called \"robinsn\"; did you mean "
                     "\"Robinson\" (Zo81) or \"robinson\" (Zo99)? (panorel list outputs)");
    ASSERT_FALSE(ResolveSetting(aete, "FOVV=1", &item, &error));
    EXPECT_NE(error.find("there is no parameter \"FOVV\"; did you mean \"FOV\""), std::string::npos)
        << error;
}

namespace {

/* Runs the whole selector sequence on image with the fixture. */
int16_t RunFixture(HostImage *image, const HostOptions &options, HostRun *run)
{
    std::string error;
    EXPECT_TRUE(InitHostRun(run, &Fixture(), image, options, &error)) << error;
    const char *stage;
    return RunFilter(run, &stage);
}

} // namespace

// Runs the filter over combinations of channels, alpha, depth, selection and rectangle width, and
// checks every sample: inverted where a colour plane is selected, otherwise unchanged.
TEST(HostSession, AdvanceStateCommitsEveryBandAtEveryDepth)
{
    struct Case {
        int32_t channels;
        bool alpha;
        int32_t depth;
        bool selection, use32;
    } cases[] = {
        {1, false, 8, false, true},  {3, false, 8, true, true},   {4, true, 8, false, false},
        {1, false, 16, true, false}, {3, false, 16, false, true}, {2, true, 16, true, true},
        {1, false, 32, false, true}, {3, false, 32, true, true},  {4, true, 32, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.channels << " channels, " << c.depth << " bits, selection " << c.selection
                     << ", 32-bit rects " << c.use32);
        HostImage image = PatternImage(7, 11, c.channels, c.alpha, c.depth);
        HostImage before = image;
        HostOptions options;
        options.use32BitCoordinates = c.use32;
        options.haveSelection = c.selection;
        options.selection = HostRect32{2, 1, 9, 5}; // rows 2..8, columns 1..4
        HostRun run;
        // Bands are three rows high and the last may be shorter: 11 rows give 3 + 3 + 3 + 2, four
        // calls, and the 7 selected rows give 3 + 3 + 1, three calls.
        EXPECT_EQ(RunFixture(&image, options, &run), 0);
        // The fixture makes 3 bands from 11 rows (or 7 selected rows): one advanceState each.
        EXPECT_EQ(run.advanceCalls, c.selection ? 3 : 4);
        EXPECT_EQ(run.continueCalls, 1); // its last request pointed elsewhere
        // Alpha, when present, is the last channel and must come through unchanged. With 2
        // channels and alpha, colour is 1 and only plane 0 is inverted.
        int32_t colour = c.alpha ? c.channels - 1 : c.channels;
        for (int32_t y = 0; y < 11; y++) {
            for (int32_t x = 0; x < 7; x++) {
                bool selected = !c.selection || (y >= 2 && y < 9 && x >= 1 && x < 5);
                for (int32_t p = 0; p < c.channels; p++) {
                    // Samples are interleaved without padding between rows. For x 2, y 1, plane 1
                    // of 3 channels the index is (7 + 2) * 3 + 1 = 28.
                    size_t i = ((size_t)y * 7 + x) * c.channels + p;
                    // Sample gives values on a scale from 0 to 1 at every depth, so one formula
                    // serves 8, 16 and 32 bits, within a small tolerance for rounding.
                    double expected =
                        selected && p < colour ? 1.0 - Sample(before, i) : Sample(before, i);
                    ASSERT_NEAR(Sample(image, i), expected, 1e-6)
                        << "x " << x << " y " << y << " plane " << p;
                }
            }
        }
        EXPECT_EQ(run.progressCalls, run.advanceCalls);
        DisposeHostRun(&run);
    }
}

// A refusal by the plug-in shows up twice: the run returns 1, and the text it wanted to show the
// user is kept in alerts.
TEST(HostSession, RefusalsAndAbout)
{
    HostImage grey = PatternImage(4, 4, 1, false, 8);
    HostOptions options;
    options.provideAdvanceState = false;
    HostRun run;
    EXPECT_EQ(RunFixture(&grey, options, &run), 1);
    ASSERT_EQ(run.alerts.size(), 1u);
    EXPECT_EQ(run.alerts[0], "REFUSAL2: no advance state");
    DisposeHostRun(&run);

    HostImage five = PatternImage(4, 4, 5, false, 16);
    // Five channels without alpha fit no colour mode, so the image counts as multichannel, and the
    // record must carry that mode for the plug-in to refuse it.
    ASSERT_TRUE(five.multichannel);
    HostRun multi;
    EXPECT_EQ(RunFixture(&five, HostOptions(), &multi), 1);
    EXPECT_EQ(multi.record.imageMode, kImageModeMultichannel);
    EXPECT_EQ(multi.alerts, (std::vector<std::string>{"REFUSAL3: no multichannel"}));
    // The refusal has to come before any pixels are requested.
    EXPECT_EQ(multi.advanceCalls, 0);
    DisposeHostRun(&multi);

    HostRun about;
    std::string error;
    ASSERT_TRUE(InitHostRun(&about, &Fixture(), &grey, HostOptions(), &error));
    EXPECT_EQ(RunAbout(&about), 0);
    EXPECT_EQ(about.aboutText, "Fixture about text");
    DisposeHostRun(&about);
    // Zero is an absolute count, so this also fails when an earlier test in the same process left
    // a handle behind.
    EXPECT_EQ(LiveHostHandles(), 0);
}

// Runs the filter first without and then with a descriptor, and looks at what was recorded. The
// plug-in adds two items of its own after those it was given, so the count goes from 0 + 2 to 2 +
// 2, with the given ones first and in their order.
TEST(HostSession, DescriptorGoesInAndTheRecordedOneComesBack)
{
    HostImage image = PatternImage(3, 3, 3, false, 8);
    HostOptions options;
    HostRun none;
    EXPECT_EQ(RunFixture(&image, options, &none), 0);
    // No descriptor handed over: the fixture's reader opened on nothing and read no key.
    const Descriptor *recorded = RunDescriptor(&none);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->items.size(), 2u);
    DisposeHostRun(&none);

    options.haveDescriptor = true;
    DescriptorItem item;
    item.key = Code("Vers");
    item.type = kDescTypeInteger;
    item.integer = 48;
    options.descriptor.Put(item);
    // Only the key changes; the type and the value 48 are carried over from the item above.
    item.key = Code("0014");
    options.descriptor.Put(item);
    HostRun run;
    EXPECT_EQ(RunFixture(&image, options, &run), 0);
    // The pointer from the first run must not be used after that run was disposed of, so it is
    // fetched again here.
    recorded = RunDescriptor(&run);
    ASSERT_NE(recorded, nullptr);
    ASSERT_EQ(recorded->items.size(), 4u);
    EXPECT_EQ(recorded->items[0].key, Code("Vers"));
    EXPECT_EQ(recorded->items[1].key, Code("0014"));
    EXPECT_EQ(recorded->items[2].key, Code("Fxst"));
    EXPECT_EQ(recorded->items[2].integer, 1);
    DisposeHostRun(&run);
    EXPECT_EQ(LiveHostHandles(), 0);
}

namespace {

// Builds a shell command with the variables set in front of the program. The extra environment
// comes second, so it can override PANOREL_PLUGIN, which the case with a plug-in that does not
// exist relies on. Nothing is quoted: the shell splits the arguments at spaces, so paths must not
// contain any.
std::string Panorel(const std::string &arguments, const std::string &environment = "")
{
    return "PANOREL_PLUGIN=" + std::string(kFixture) + " " + environment + " " +
           PANOREL_HOST_PROGRAM + " " + arguments;
}

} // namespace

TEST(HostProgram, ApplyWritesTheResultAndRecords)
{
    std::string folder = FreshTempFolder();
    HostImage image = PatternImage(9, 5, 3, false, 8);
    std::string error;
    ASSERT_TRUE(WriteHostImage(folder + "/in.png", folder + "/in.png", image, &error)) << error;
    CommandResult r = RunCommand(Panorel("apply " + folder + "/in.png " + folder +
                                         "/out.png --set output=2 --set FOV=90 "
                                         "--record " +
                                         folder + "/r1.json --quiet"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    HostImage out;
    ASSERT_TRUE(ReadHostImage(folder + "/out.png", &out, &error)) << error;
    ASSERT_EQ(out.pixels.size(), image.pixels.size());
    // For 8-bit samples the inverse is 255 minus the value, so 37 becomes 218.
    for (size_t i = 0; i < out.pixels.size(); i++)
        ASSERT_EQ(out.pixels[i], 255 - image.pixels[i]) << i;
    std::string r1 = ReadWholeFile(folder + "/r1.json");
    EXPECT_NE(r1.find("{\"key\": \"0037\", \"type\": \"float\", \"value\": 90.0}"),
              std::string::npos)
        << r1;
    // Nothing temporary is left beside the output.
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    // A directory iterator promises no order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"in.png", "out.png", "r1.json"}));

    // Play it, record again: a second round trip is identical.
    r = RunCommand(Panorel("apply " + folder + "/in.png " + folder + "/out2.png --play " + folder +
                           "/r1.json --record " + folder + "/r2.json"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    r = RunCommand(Panorel("apply " + folder + "/in.png " + folder + "/out3.png --play " + folder +
                           "/r2.json --record " + folder + "/r3.json"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Both files come from playing a recording. The first recording was made from --set options
    // and is not part of the comparison.
    EXPECT_EQ(ReadWholeFile(folder + "/r2.json"), ReadWholeFile(folder + "/r3.json"));
}

// Pins the exit codes: 2 for a command line or settings that make no sense, 3 for a file or
// plug-in that cannot be read, and 1 when the run itself is refused or cancelled. A recording that
// exists but is malformed gives 2, a missing one 3.
TEST(HostProgram, ExitCodesAndMessages)
{
    std::string folder = FreshTempFolder();
    std::string error;
    ASSERT_TRUE(WriteHostImage(folder + "/in.png", folder + "/in.png",
                               PatternImage(4, 4, 1, false, 8), &error));
    ASSERT_TRUE(WriteHostImage(folder + "/five.tif", folder + "/five.tif",
                               PatternImage(4, 4, 5, false, 8), &error));
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before any command reads it.
    std::ofstream(folder + "/bad.json")
        << "{\"descriptor\": [\n{\"key\": \"Vers\", \"type\": \"integer\"}\n]}\n";
    std::ofstream(folder + "/bad.script") << "# a comment\nclik 1 2\n";
    std::string in = folder + "/in.png", out = folder + "/out.png";
    // The last two numbers of --selection are sizes, not a corner: 2,2,3,3 reaches 2 + 3 = 5 and
    // so leaves the 4 x 4 image, while 1,1,0,2 is refused for being empty.
    struct Case {
        std::string arguments, environment;
        int exitCode;
        const char *message;
    } cases[] = {
        {"", "", 2, "usage:"},
        {"frobnicate", "", 2, "there is no command frobnicate"},
        {"apply " + in, "", 2, "apply needs INPUT and OUTPUT"},
        {"apply " + in + " " + out + " --set output=nonsense", "", 2, "no output is called"},
        {"apply " + in + " " + out + " --set bogus=1", "", 2, "no parameter \"bogus\""},
        {"apply " + in + " " + out + " --selection 1,1,0,2", "", 2, "--selection needs"},
        {"apply " + in + " " + out + " --selection 2,2,3,3", "", 2,
         "reaches outside the 4 x 4 image"},
        {"apply " + in + " " + out + " --threads 0", "", 2, "--threads needs"},
        {"apply " + in + " " + out + " --dialog", "DISPLAY=", 2, "no display for the dialog"},
        {"apply " + in + " " + out + " --script " + folder + "/bad.script", "", 2,
         "--script and --screenshots go with --dialog"},
        {"apply " + in + " " + out + " --dialog --script " + folder + "/bad.script", "", 2,
         "bad.script:2: unknown command 'clik'"},
        {"apply " + in + " " + out + " --wibble", "", 2, "unknown option --wibble"},
        {"apply " + in + " " + folder + "/out.nosuchformat", "", 2,
         "no image format can be written with the extension .nosuchformat"},
        {"apply " + in + " " + out + " --play " + folder + "/bad.json", "", 2,
         "line 2), key \"Vers\": \"value\" is missing"},
        {"apply " + in + " " + out + " --play " + folder + "/missing.json", "", 3, "cannot read"},
        {"apply " + folder + "/missing.png " + out, "", 3, "cannot read"},
        {"apply " + folder + "/five.tif " + out, "", 1, "no multichannel"},
        {"apply " + in + " " + out, "PANOREL_TEST_INTERRUPT=1", 1, "cancelled"},
        {"info", "PANOREL_PLUGIN=/nonexistent.so", 3, "/nonexistent.so"},
    };
    for (const Case &c : cases) {
        CommandResult r = RunCommand(Panorel(c.arguments, c.environment));
        EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.arguments << "\n" << r.output;
        // No failed or cancelled run leaves an output file.
        EXPECT_FALSE(FileExists(out)) << c.arguments;
    }
    // Makes sure that the folder has entries, since the loop below would pass on an empty one
    // without checking anything.
    EXPECT_EQ(std::filesystem::directory_iterator(folder) == std::filesystem::directory_iterator(),
              false);
    // Searching backwards from position 0 can only match at the start, so this tests for the
    // prefix of temporary names without scanning the rest.
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().rfind(".panorel-", 0), std::string::npos)
            << entry.path();
}

TEST(HostProgram, ListInfoAndAbout)
{
    CommandResult r = RunCommand(Panorel("list outputs"));
    EXPECT_EQ(r.exitCode, 0);
    // Each line holds position, code and name, separated by tabs. The name is printed as stored,
    // with its trailing space or symbol.
    EXPECT_EQ(r.output, "1\tZo01\tequirectangular\n2\tZo81\tRobinson \n3\tZi08\tcircular "
                        "180\xE2\xAE\x9E\n4\tZo99\trobinson\n");
    // Only the terminology's parameters (the keys it lacks are the real plug-in's).
    r = RunCommand(Panorel("list parameters"));
    std::istringstream lines(r.output);
    std::vector<std::string> names;
    // Keeps the first word of each line, the heading's NAME included. A line without a space is
    // taken whole, because substr accepts npos as a length.
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(names, (std::vector<std::string>{"NAME", "version", "output", "FOV"})) << r.output;
    EXPECT_NE(r.output.find("4 entries: panorel list outputs  equirectangular"), std::string::npos)
        << r.output;
    r = RunCommand(Panorel("list widgets"));
    EXPECT_EQ(r.exitCode, 2);
    r = RunCommand(Panorel("info"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("menu name:    Fixture\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("entry point:  FixtureMain\n"), std::string::npos) << r.output;
    r = RunCommand(Panorel("about"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "Fixture about text\n");
}

// Follows a colour profile through writing, reading, the record shown to the plug-in and the
// output of the program, and expects the same bytes at each stop.
TEST(HostProgram, IccProfileIsHandedOverAndKept)
{
    std::string folder = FreshTempFolder();
    // A minimal, well-formed profile: the 128-byte header and an empty tag table.
    std::vector<unsigned char> profile(132, 0);
    // The profile starts with its own size as a big-endian 32-bit number. 132, the header of 128
    // bytes plus a tag count of 4, fits in the last of those bytes.
    profile[3] = 132;
    // Three four-character fields in a row: the device class, the colour space and the connection
    // space. The last one needs its trailing space to fill four characters.
    memcpy(&profile[12], "mntrRGB XYZ ", 12);
    memcpy(&profile[36], "acsp", 4);
    HostImage image = PatternImage(6, 4, 3, false, 16);
    image.iccProfile = profile;
    std::string error, in = folder + "/in.tif", out = folder + "/out.tif";
    ASSERT_TRUE(WriteHostImage(in, in, image, &error)) << error;
    HostImage read;
    ASSERT_TRUE(ReadHostImage(in, &read, &error)) << error;
    EXPECT_EQ(read.iccProfile, profile);
    HostRun run;
    ASSERT_TRUE(InitHostRun(&run, &Fixture(), &read, HostOptions(), &error));
    // The size is asserted first so that memcmp cannot run past the data in the record.
    ASSERT_EQ(run.record.iCCprofileSize, 132);
    EXPECT_EQ(memcmp(run.record.iCCprofileData, profile.data(), 132), 0);
    EXPECT_EQ(run.record.canUseICCProfiles, 1);
    DisposeHostRun(&run);

    CommandResult r = RunCommand(Panorel("apply " + in + " " + out));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    CommandResult exif = RunCommand("exiftool -q -q -b -ICC_Profile " + out);
    if (exif.exitCode != 0) GTEST_SKIP() << "exiftool is not available";
    // The profile contains zero bytes, so the expected string is built from a range; a C string
    // would end at the first of them.
    EXPECT_EQ(exif.output, std::string(profile.begin(), profile.end()));
}

namespace {
// Counts its calls in the int behind context, which must outlive the run. The first poll raises it
// to 1 and answers false, the second raises it to 2 and answers true, and so does each later one.
bool AbortAfterFirstBand(void *context)
{
    return ++*static_cast<int *>(context) > 1;
}
} // namespace

TEST(HostSession, AbortAnswersTrueAndStopsDelivery)
{
    HostImage image = PatternImage(5, 9, 3, false, 8);
    HostImage before = image;
    int polls = 0;
    HostOptions options;
    options.abortQuery = AbortAfterFirstBand;
    options.context = &polls;
    HostRun run;
    // The fixture polls abortProc after its first band: true from then on, so the run
    // is cancelled; the band it had finished is still committed when Start returns.
    EXPECT_EQ(RunFixture(&image, options, &run), kHostErrUserCanceled);
    EXPECT_EQ(run.advanceCalls, 1);
    // Rows 0 to 2, the first band, must be inverted and the others must not. The comparison cannot
    // be fooled by an untouched pixel: 255 is odd, so no value equals 255 minus itself.
    for (int32_t y = 0; y < 9; y++)
        for (int32_t x = 0; x < 5; x++)
            EXPECT_EQ(image.Pixel(x, y)[0] == 255 - before.Pixel(x, y)[0], y < 3) << x << "," << y;
    DisposeHostRun(&run);
}

// Plays the plug-in's part by filling in the record and calling advanceState directly, with
// rectangles that reach outside a 4 x 3 image. Such requests are legal and get padded; only planes
// that do not exist and sizes that cannot be allocated are errors.
TEST(HostSession, AdvanceStateRequestsOutsideTheImage)
{
    HostImage image = PatternImage(4, 3, 1, false, 8);
    HostRun run;
    std::string error;
    ASSERT_TRUE(InitHostRun(&run, &Fixture(), &image, HostOptions(), &error));
    ASSERT_EQ(CallSelector(&run, kFilterSelectorParameters), 0); // makes this the current run
    FilterRecord &fr = run.record;
    fr.inLoPlane = fr.inHiPlane = 0;
    fr.outLoPlane = fr.outHiPlane = 0;
    // Empty output and mask rectangles limit each request to input, so nothing is written to the
    // image.
    const HostRect32 none = {0, 0, 0, 0};
    struct Case {
        // In the order top, left, bottom, right. The first case asks for row -1 and columns -2 to
        // 5. With edges repeated, columns -2, -1 and 0 all give the first pixel, 0, and columns 1
        // to 3 give 37, 74 and 111. With padding 7 the same row is 7 throughout, since it lies
        // wholly above the image.
        HostRect32 in;
        int16_t padding, inHiPlane;
        // Fixed point with 16 fraction bits: 2 << 16 is a step of two pixels, so columns 0 and 1
        // of the request read image columns 0 and 2, which hold 0 and 74.
        int32_t rate;
        int16_t result;
        std::vector<int> row0; /* first row of inData, or empty */
    } cases[] = {
        {{-1, -2, 0, 6}, -1, 0, 1, 0, {0, 0, 0, 37, 74, 111}}, // edges repeated
        {{-1, -2, 0, 6}, 7, 0, 1, 0, {7, 7, 7, 7, 7, 7}},      // a padding value
        {{0, 0, 1, 2}, -1, 0, 2 << 16, 0, {0, 74}},            // every second pixel
        {{0, 0, 1, 2}, -1, 1, 1, kHostErrParam, {}},           // planes outside the image
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, -1, 0, 1, kHostErrMemFull, {}},
        {{0, 0, 100000, 100000}, -1, 0, 1, kHostErrMemFull, {}},
    };
    for (const Case &c : cases) {
        run.big.inRect32 = c.in;
        run.big.outRect32 = run.big.maskRect32 = none;
        fr.inputPadding = c.padding;
        fr.inHiPlane = c.inHiPlane;
        fr.inputRate = c.rate;
        // advanceState takes no arguments and works on the current run, so the fields above must
        // be set before each call. The widest rectangle is 4294967295 across, more than a signed
        // 32-bit number holds, and the 100000 x 100000 one needs 10000000000 bytes; both must end
        // in a memory error.
        EXPECT_EQ(fr.advanceState(), c.result) << c.in.top << "," << c.in.left;
        // An empty row marks a case that expects an error, where there is no delivered data to
        // look at.
        if (c.row0.empty()) continue;
        ASSERT_NE(fr.inData, nullptr);
        std::vector<int> row0;
        for (size_t x = 0; x < c.row0.size(); x++) row0.push_back(((unsigned char *)fr.inData)[x]);
        EXPECT_EQ(row0, c.row0);
    }
    DisposeHostRun(&run);
}

TEST(HostSession, InDataMatchesTheImagePixelByPixel)
{
    // Every delivered sample against the image read one pixel at a time, for rectangles
    // over each edge, sampling rates, paddings and plane ranges, one request after another
    // so that a larger earlier buffer cannot leave stale bytes behind.
    HostImage image = PatternImage(5, 4, 3, false, 16, 3);
    HostRun run;
    std::string error;
    ASSERT_TRUE(InitHostRun(&run, &Fixture(), &image, HostOptions(), &error));
    ASSERT_EQ(CallSelector(&run, kFilterSelectorParameters), 0);
    FilterRecord &fr = run.record;
    const HostRect32 none = {0, 0, 0, 0};
    // The first rectangle overhangs all four sides and is the largest, so the smaller ones after
    // it meet a buffer that was already filled. The later ones each cross or miss the image on
    // different sides, and {5, 6, 7, 8} lies entirely outside.
    const HostRect32 rects[] = {{-2, -3, 6, 7}, {0, 0, 4, 5}, {1, 2, 3, 9},
                                {-4, -1, 0, 2}, {5, 6, 7, 8}, {2, -7, 3, -1}};
    // -1 repeats the edge pixels, 7 is a value to fill with, and -2 is expected to leave zeros
    // outside the image.
    const int16_t paddings[] = {-1, 7, -2};
    // First and last plane, both included, so {1, 2} delivers two samples for each pixel.
    const int16_t planes[][2] = {{0, 2}, {1, 2}, {1, 1}};
    const uint16_t *pixels = (const uint16_t *)image.pixels.data();
    for (int32_t rate : {1, 2, 3})
        for (const int16_t *p : planes)
            for (int16_t padding : paddings)
                for (const HostRect32 &r : rects) {
                    SCOPED_TRACE(testing::Message()
                                 << "rate " << rate << " planes " << p[0] << ".." << p[1]
                                 << " padding " << padding << " rect " << r.top << "," << r.left
                                 << "," << r.bottom << "," << r.right);
                    run.big.inRect32 = r;
                    run.big.outRect32 = run.big.maskRect32 = none;
                    fr.inputPadding = padding;
                    fr.inLoPlane = p[0], fr.inHiPlane = p[1];
                    fr.inputRate = rate << 16;
                    ASSERT_EQ(fr.advanceState(), 0);
                    int32_t n = p[1] - p[0] + 1;
                    for (int32_t y = 0; y < r.bottom - r.top; y++)
                        for (int32_t x = 0; x < r.right - r.left; x++)
                            for (int32_t c = 0; c < n; c++) {
                                // The rectangle is in sampled coordinates, so the offset is added
                                // before multiplying. At rate 2 with left -3, x 0 reads image
                                // column -6 and x 4 reads column 2.
                                int32_t sx = (r.left + x) * rate, sy = (r.top + y) * rate;
                                bool inside = sx >= 0 && sy >= 0 && sx < 5 && sy < 4;
                                // Zero stays the expected value for padding -2. Repeated edges
                                // clamp the position, so column 6 reads column 4. An 8-bit padding
                                // value is scaled to the 16-bit range, which ends at 32768: (7 *
                                // 32768 + 127) / 255 = 900, where the 127 rounds to the nearest
                                // whole number.
                                int32_t want = 0;
                                if (inside || padding == -1)
                                    want =
                                        pixels[(std::clamp(sy, 0, 3) * 5 + std::clamp(sx, 0, 4)) *
                                                   3 +
                                               p[0] + c];
                                else if (padding == 7)
                                    want = (7 * 32768 + 127) / 255;
                                uint16_t got;
                                // Rows are inRowBytes apart, and within a row the n requested
                                // planes are interleaved at two bytes each. Copying the bytes
                                // avoids any assumption about how inData is aligned.
                                memcpy(&got,
                                       (const unsigned char *)fr.inData + y * fr.inRowBytes +
                                           (x * n + c) * 2,
                                       2);
                                ASSERT_EQ(got, want) << x << "," << y << " plane " << c;
                            }
                }
    DisposeHostRun(&run);
}

// Runs the same command on a terminal and through a pipe, with and without --quiet. The percent
// sign stands for the bar: it may appear only on a terminal without --quiet.
TEST(HostProgram, ProgressBarOnlyOnATerminal)
{
    std::string folder = FreshTempFolder();
    std::string error, in = folder + "/in.png";
    ASSERT_TRUE(WriteHostImage(in, in, PatternImage(4, 30, 1, false, 8), &error));
    if (RunCommand("script --version").exitCode != 0) GTEST_SKIP() << "script is not available";
    // script gives the program a terminal; the fixture reports progress after every band.
    std::string apply = Panorel("apply " + in + " " + folder + "/out.png");
    // script takes the command as one argument in single quotes, so apply itself must not contain
    // any. With -e it passes on the exit code of the command, and its own log goes to /dev/null.
    CommandResult tty = RunCommand("script -qec '" + apply + "' /dev/null");
    EXPECT_EQ(tty.exitCode, 0) << tty.output;
    // Both words have seven letters, so four spaces bring the bar to the same column. The carriage
    // return in front redraws the line in place, and the full bar shows that each stage reached
    // its end.
    for (const char *stage : {"reading", "writing"})
        EXPECT_NE(tty.output.find("\r" + std::string(stage) + std::string(4, ' ') +
                                  "[##############################] 100 %"),
                  std::string::npos)
            << tty.output;
    CommandResult quiet = RunCommand("script -qec '" + apply + " --quiet' /dev/null");
    EXPECT_EQ(quiet.output.find('%'), std::string::npos) << quiet.output;
    CommandResult pipe = RunCommand(apply + " --quiet");
    // With --quiet a successful run prints nothing at all; without it, the next check rules out
    // only the bar.
    EXPECT_EQ(pipe.output, "");
    pipe = RunCommand(apply);
    EXPECT_EQ(pipe.output.find('%'), std::string::npos) << pipe.output;
}
