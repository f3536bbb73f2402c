// The scripting descriptor: what Finish writes, what Start reads back, the
// play option, range checks on values read, and the writer's close.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/script_enums.h"
#include "frame/script_params.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "tests/frame/test_host.h"

// FourCharCode is given a five-character array, the shape of a literal such as "Vers", so the key
// is copied out letter by letter. The key must have at least four characters.
static DescValue Int(const char *key, int32_t v)
{
    DescValue d{FourCharCode({key[0], key[1], key[2], key[3], 0}), kDescTypeInteger};
    d.integer = v;
    return d;
}

// The value is kept as given, not reduced to 0 or 1, so a test can feed the reader a boolean of 7.
static DescValue Bool(const char *key, int32_t v)
{
    DescValue d = Int(key, v);
    d.type = kDescTypeBoolean;
    return d;
}

static DescValue Float(const char *key, double v)
{
    DescValue d{FourCharCode({key[0], key[1], key[2], key[3], 0}), kDescTypeFloat};
    d.number = v;
    return d;
}

static DescValue Enum(const char *key, const char *type, const char *code)
{
    DescValue d{FourCharCode({key[0], key[1], key[2], key[3], 0}), kDescTypeEnumerated};
    d.enumType = FourCharCode({type[0], type[1], type[2], type[3], 0});
    d.enumCode = FourCharCode({code[0], code[1], code[2], code[3], 0});
    return d;
}

// Play returns the result of Start and leaves the session open, so a test that gets 0 back still
// has to call Finish. The results of Parameters and Prepare are not looked at.
class DescriptorThreaded : public ::testing::Test {
  protected:
    void SetUp() override { MakeTestTempFolder(); }
    // Runs Parameters, Prepare and Start with a descriptor holding `values`.
    int16_t Play(std::vector<DescValue> values, int16_t playInfo = kPlayDialogDontDisplay)
    {
        host.haveDescriptor = true;
        host.EnableDescriptors();
        host.descParams.playInfo = playInfo;
        host.toRead = std::move(values);
        host.Call(kFilterSelectorParameters);
        host.Call(kFilterSelectorPrepare);
        return host.Call(kFilterSelectorStart);
    }
    TestHost host;
};

// Recorded descriptors carry "Vers" 48 first; without it a fresh record's
// version is 0 and the angles would come from the whole-degree keys.
TEST_F(DescriptorThreaded, MissingKeysTakeTheirDefaults)
{
    EXPECT_EQ(
        Play({Int("Vers", 48), Enum("Zoky", "Zoty", "Zo14"), Float("0037", 90.0), Bool("0017", 7)}),
        0);
    SettingsRecord *s = host.Settings();
    EXPECT_EQ(s->outputMode, 14);
    EXPECT_EQ(s->fov, 90.0f);
    // The whole-degree field keeps its default of 120 although fov was read as 90: at version 48
    // the two come from separate keys.
    EXPECT_EQ(s->fovDegrees, 120);
    EXPECT_EQ(s->inputProjection, 1);
    EXPECT_EQ(s->tabColor[0], 55255);
    EXPECT_EQ(s->faces, 1); // a boolean byte is stored as 0 or 1
    EXPECT_EQ(host.Globals()->showDialog, 0);
    host.Call(kFilterSelectorFinish);
}

TEST_F(DescriptorThreaded, OldVersionTakesAnglesFromWholeDegrees)
{
    EXPECT_EQ(
        Play({Int("Vers", 46), Enum("Zoky", "Zoty", "Zo14"), Float("0037", 90.0), Int("0008", 30)}),
        0);
    // At version 46 the 90.0 under "0037" is passed over. fov comes from the whole-degree default,
    // 120, and latitude from the 30 given under "0008".
    EXPECT_EQ(host.Settings()->fov, 120.0f);
    EXPECT_EQ(host.Settings()->latitude, 30.0f);
    host.Call(kFilterSelectorFinish);
}

TEST_F(DescriptorThreaded, OutOfRangeValuesKeepTheDefault)
{
    // Bad values are no error: Start still returns 0, and the good value listed last is still
    // taken. "Zi17" is refused although 17 is a valid projection, because that projection is
    // stored as "Zi18".
    EXPECT_EQ(Play({Enum("Zoky", "Zoty", "Zp##"), Enum("Ziky", "Zity", "Zi17"),
                    Enum("GLUE", "GLty", "GL64"), Enum("Zgky", "Zgty", "Zgr8"), Int("0032", 7),
                    Int("0021", 1), Int("0026", 40000), Int("0018", 151), Int("0001", 300),
                    Int("0024", 5000), Int("0013", 50)}),
              0);
    SettingsRecord *s = host.Settings();
    EXPECT_EQ(s->outputMode, 1);
    EXPECT_EQ(s->inputProjection, 1);
    EXPECT_EQ(s->glueMode, 1);
    EXPECT_EQ(s->graticule, 1);
    EXPECT_EQ(s->previewQuality, 3);
    EXPECT_EQ(s->cubeSide, 256);
    EXPECT_EQ(s->faceSize, 500);
    EXPECT_EQ(s->brickLayers, 20);
    // A colour key holds one byte, so 300 is out of range and the default stays: 215 * 257 =
    // 55255.
    EXPECT_EQ(s->tabColor[0], 55255);
    EXPECT_EQ(s->brickColorSet, 63);
    EXPECT_EQ(s->tabsPercent, 50); // in range values are taken
    host.Call(kFilterSelectorFinish);
}

TEST_F(DescriptorThreaded, PlayOptionShowsTheDialog)
{
    EXPECT_EQ(Play({}, kPlayDialogDisplay), 0);
    // The dialog ran (undo snapshot saved) and the flag was cleared after it.
    EXPECT_EQ(host.Globals()->undoSlot, 1);
    EXPECT_EQ(host.Globals()->showDialog, 0);
    host.Call(kFilterSelectorFinish);
}

TEST_F(DescriptorThreaded, ReaderCloseErrorEndsStartWithThatError)
{
    host.readerCloseResult = -50;
    EXPECT_EQ(Play({Enum("Zoky", "Zoty", "Zo14")}, kPlayDialogDisplay), -50);
    // The session is already torn down when Start fails, so this test calls no Finish for the
    // host.
    EXPECT_EQ(host.Globals()->workStore, nullptr);
    TestHost missing;
    missing.readerCloseResult = kHostErrMissingParameter; // a missing key is no error
    missing.haveDescriptor = true;
    missing.EnableDescriptors();
    missing.Call(kFilterSelectorParameters);
    missing.Call(kFilterSelectorPrepare);
    EXPECT_EQ(missing.Call(kFilterSelectorStart), 0);
    missing.Call(kFilterSelectorFinish);
}

// Returns a pointer into v, good until v changes, or null when the key is absent. Callers that
// read through it at once rely on the key having been written.
static const DescValue *Find(const std::vector<DescValue> &v, const char *key)
{
    FourCC k = FourCharCode({key[0], key[1], key[2], key[3], 0});
    for (const DescValue &d : v)
        if (d.key == k) return &d;
    return nullptr;
}

TEST_F(DescriptorThreaded, WriteThenReadGivesTheSameSettings)
{
    // No descriptor is present, so there is nothing to play, but the new one can still be written
    // at Finish.
    host.EnableDescriptors();
    host.Call(kFilterSelectorParameters);
    host.Call(kFilterSelectorPrepare);
    host.Call(kFilterSelectorStart);
    SettingsRecord *s = host.Settings();
    s->outputMode = 46;
    s->inputProjection = 17;
    s->glueMode = 63;
    s->graticule = 5;
    s->previewQuality = 2;
    s->hqpr = 7;
    s->tabColor[0] = 55255;
    s->backdropColor[1] = 65535;
    // This colour can't survive the trip whole. Its high byte 0x12 is written and comes back as
    // 0x12 * 257 = 0x1212, whereas 55255 is 0xD7D7 and returns unchanged.
    s->overlayColor[2] = 0x1234;
    s->fov = 90.5f;
    s->latitude = -12.25f;
    s->latitudeDegrees = -12;
    s->flip = 1;
    s->brickLayers = 40;
    s->sharpening = 0.1f;
    EXPECT_EQ(host.Call(kFilterSelectorFinish), 0);
    ASSERT_EQ(host.written.size(), 44u); // every key but "0015"
    EXPECT_EQ(host.written[0].key, FourCharCode("Vers"));
    EXPECT_EQ(host.written[0].integer, 48);
    EXPECT_EQ(Find(host.written, "0001")->integer, 215);
    // The number in a code need not equal the setting: mode 46 is written as "Zo45" and projection
    // 17 as "Zi18", while mode 14 is read from "Zo14".
    EXPECT_EQ(Find(host.written, "Zoky")->enumCode, FourCharCode("Zo45"));
    EXPECT_EQ(Find(host.written, "Ziky")->enumCode, FourCharCode("Zi18"));
    EXPECT_EQ(Find(host.written, "GLUE")->enumCode, FourCharCode("GL63"));
    EXPECT_EQ(Find(host.written, "0037")->number, 90.5);
    EXPECT_EQ(Find(host.written, "0011")->type, kDescTypeBoolean);
    EXPECT_EQ(Find(host.written, "0015"), nullptr);
    EXPECT_EQ(host.disposeCount, 0); // no old descriptor to dispose of
    EXPECT_NE(host.descParams.descriptor, nullptr);

    // Play what was written into a fresh host, then write again: identical.
    TestHost second;
    second.haveDescriptor = true;
    second.EnableDescriptors();
    second.toRead = host.written;
    second.Call(kFilterSelectorParameters);
    second.Call(kFilterSelectorPrepare);
    ASSERT_EQ(second.Call(kFilterSelectorStart), 0);
    SettingsRecord *t = second.Settings();
    EXPECT_EQ(t->outputMode, 46);
    EXPECT_EQ(t->inputProjection, 17);
    EXPECT_EQ(t->glueMode, 63);
    EXPECT_EQ(t->graticule, 5);
    EXPECT_EQ(t->previewQuality, 2);
    EXPECT_EQ(t->hqpr, 7);
    EXPECT_EQ(t->tabColor[0], 55255);      // 215 spread back: exact
    EXPECT_EQ(t->backdropColor[1], 65535); // white stays white
    EXPECT_EQ(t->overlayColor[2], 0x1212); // only the high byte is kept
    EXPECT_EQ(t->fov, 90.5f);
    EXPECT_EQ(t->latitude, -12.25f);
    EXPECT_EQ(t->sharpening, 0.1f); // single to double and back is exact
    EXPECT_EQ(t->flip, 1);
    EXPECT_EQ(t->brickLayers, 40);
    ASSERT_EQ(second.Call(kFilterSelectorFinish), 0);
    EXPECT_EQ(second.disposeCount, 1); // the played descriptor is replaced
    ASSERT_EQ(second.written.size(), host.written.size());
    // The lossy colour doesn't upset this comparison: 0x1234 and 0x1212 share the high byte 0x12,
    // so both passes write the same value. The size check above keeps the index within both lists.
    for (size_t i = 0; i < host.written.size(); i++) {
        const DescValue &a = host.written[i], &b = second.written[i];
        EXPECT_EQ(a.key, b.key);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.enumCode, b.enumCode);
        EXPECT_EQ(a.integer, b.integer);
        EXPECT_EQ(a.number, b.number);
    }
}

TEST_F(DescriptorThreaded, WriterThatDoesNotOpenLeavesTheDescriptor)
{
    host.haveDescriptor = true;
    host.EnableDescriptors();
    host.writerOpens = false;
    HostHandle old = host.descParams.descriptor;
    host.Run();
    // A writer that did not open must not be closed, and the old descriptor may be disposed of
    // only once there is a new one to replace it.
    EXPECT_EQ(host.writerCloses, 0);
    EXPECT_EQ(host.disposeCount, 0);
    EXPECT_EQ(host.descParams.descriptor, old);
}

TEST_F(DescriptorThreaded, ScriptlessAndIncompleteHostsGetNoDescriptorWork)
{
    host.haveDescriptor = true;
    host.EnableDescriptors();
    // The descriptor procs are in place here, so the host signature alone turns the scripting off.
    host.record.hostSig = FourCharCode("PSP9");
    host.toRead = {Enum("Zoky", "Zoty", "Zo14")};
    host.Run();
    EXPECT_TRUE(host.written.empty());

    TestHost partial;
    partial.haveDescriptor = true;
    partial.EnableDescriptors();
    // Only the read table is cut short, yet writing stops as well. outputMode stays at its default
    // 1 instead of the 14 offered, and Finish writes nothing.
    partial.readProcs.numReadDescriptorProcs = 17;
    partial.toRead = {Enum("Zoky", "Zoty", "Zo14")};
    partial.Call(kFilterSelectorParameters);
    partial.Call(kFilterSelectorPrepare);
    // The selectors are called one by one, not through Run, because the settings have to be looked
    // at before Finish.
    partial.Call(kFilterSelectorStart);
    EXPECT_EQ(partial.Settings()->outputMode, 1);
    partial.Call(kFilterSelectorFinish);
    EXPECT_TRUE(partial.written.empty());
}

TEST(ScriptKeys, ListOf45KeysEndedByZero)
{
    int n = 0;
    while (kScriptKeyList[n] != 0) n++;
    // The 45 keys include "0015" at index 16, the one Finish leaves out, which is why a written
    // descriptor has 44 entries. A new key changes both counts and may shift the positions checked
    // below.
    EXPECT_EQ(n, 45);
    EXPECT_EQ(kScriptKeyList[0], FourCharCode("Vers"));
    EXPECT_EQ(kScriptKeyList[16], FourCharCode("0015"));
    EXPECT_EQ(kScriptKeyList[33], FourCharCode("Zgky"));
    EXPECT_EQ(kScriptKeyList[44], FourCharCode("0042"));
}
