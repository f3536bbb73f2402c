// Settings operations: the little-planet preset, random orientations, the
// angle upgrade of old settings and the two-slot undo.
#include <gtest/gtest.h>

#include <set>

#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "platform/random.h"
#include "tests/frame/test_host.h"

// Brings a host as far as a finished Start, then lets each test call the settings operations
// directly on the live records. Those operations work on gSettings and gGlobals, which SetUp
// points at the host's own blocks once the selectors have returned. Each test gets a new host and
// so begins from the default settings, and Finish in TearDown frees the run even when an ASSERT
// ended the test early.
class SettingsThreaded : public ::testing::Test {
  protected:
    void SetUp() override
    {
        MakeTestTempFolder();
        host.Call(kFilterSelectorParameters);
        host.Call(kFilterSelectorPrepare);
        host.Call(kFilterSelectorStart);
        gSettings = host.Settings();
        gGlobals = host.Globals();
    }
    void TearDown() override { host.Call(kFilterSelectorFinish); }
    TestHost host;
};

TEST_F(SettingsThreaded, LittlePlanetChangesOnlyTheView)
{
    // A full copy taken before any change, to compare with the fields that the preset must leave
    // alone.
    SettingsRecord before = *gSettings;
    // Given values of the test's own, so that a preset that reset every field would be noticed.
    gSettings->tabs = 12.0f;
    gSettings->sharpening = 7.0f;
    gSettings->brickLayers = 99;
    ApplyLittlePlanetPreset();
    EXPECT_EQ(gSettings->outputMode, 16);
    EXPECT_EQ(gSettings->latitude, -90.0f);
    EXPECT_EQ(gSettings->latitudeDegrees, -90);
    EXPECT_EQ(gSettings->fov, 110.0f);
    EXPECT_EQ(memcmp(gSettings->tabColor, before.tabColor, sizeof before.tabColor), 0);
    EXPECT_EQ(memcmp(gSettings->backdropColor, before.backdropColor, sizeof before.backdropColor),
              0);
    EXPECT_EQ(gSettings->tabs, 12.0f);
    EXPECT_EQ(gSettings->sharpening, 7.0f);
    EXPECT_EQ(gSettings->brickLayers, 99);
    EXPECT_EQ(gSettings->cubeSide, before.cubeSide);
}

TEST_F(SettingsThreaded, RandomRangesAndSteps)
{
    // A fixed seed makes the draws below the same on each run.
    PlatformSeedRandom(12345);
    EXPECT_EQ(RandomInRange(5, 5), 5);
    std::set<int32_t> seen;
    for (int i = 0; i < 3000; i++) {
        // The bounds may come in either order, and both ends are included. That makes 181 values,
        // with about 16 draws for each of them.
        int32_t v = RandomInRange(180, 0);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 180);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 181u); // every value of the range is reached

    std::set<float> lat, lon, spin;
    for (int i = 0; i < 500; i++) {
        RandomizeOrientationSteps();
        lat.insert(gSettings->latitude);
        lon.insert(gSettings->longitude);
        spin.insert(gSettings->spin);
        ASSERT_EQ((float)gSettings->longitudeDegrees, gSettings->longitude);
    }
    EXPECT_EQ(lat, (std::set<float>{-90, 0, 90}));
    // 180 is missing because it is the same direction as -180.
    EXPECT_EQ(lon, (std::set<float>{-180, -90, 0, 90}));
    EXPECT_EQ(spin, lon);

    for (int i = 0; i < 500; i++) {
        RandomizeOrientation();
        ASSERT_GE(gSettings->latitude, -90.0f);
        ASSERT_LE(gSettings->latitude, 90.0f);
        ASSERT_GE(gSettings->longitude, -180.0f);
        ASSERT_LE(gSettings->longitude, 180.0f);
        // The whole-degree field is the float cut towards zero, not rounded.
        ASSERT_EQ(gSettings->spinDegrees, (int32_t)gSettings->spin);
    }
    NameRandomSettings();
    EXPECT_STREQ(gSettings->presetName, "random settings");
}

TEST_F(SettingsThreaded, UpgradeAngleFieldsOnlyBelowVersion47)
{
    // At 46 the whole-number fields are copied over the floats, so 77 replaces 12.5. At 47 the
    // floats already count and must survive.
    for (int32_t version : {46, 47}) {
        gSettings->settingsVersion = version;
        gSettings->fovDegrees = 77;
        gSettings->fov = 12.5f;
        gSettings->sharpeningPercent = 5;
        gSettings->sharpening = 0.5f;
        UpgradeAngleFields(gGlobals);
        EXPECT_EQ(gSettings->fov, version == 46 ? 77.0f : 12.5f);
        EXPECT_EQ(gSettings->sharpening, version == 46 ? 5.0f : 0.5f);
    }
}

TEST_F(SettingsThreaded, UndoToggles)
{
    // Start saved the opening state in slot 1 when the dialog was to be shown.
    EXPECT_EQ(gGlobals->undoSlot, 1);
    EXPECT_EQ(gGlobals->workStore->undo[1].undoValid, 1);
    gSettings->outputMode = 1;
    SaveUndoSnapshot(gGlobals, false); // slot 0: mode 1
    gSettings->outputMode = 46;
    // Each save moves to the other slot first, so this one overwrites the opening state that Start
    // put in slot 1.
    SaveUndoSnapshot(gGlobals, false); // slot 1: mode 46
    // Never saved, so it is lost: a restore loads the slot that is not current, here slot 0 with
    // mode 1, and makes that slot current.
    gSettings->outputMode = 80;
    RestoreUndoSnapshot(gGlobals); // back to slot 0
    EXPECT_EQ(gSettings->outputMode, 1);
    RestoreUndoSnapshot(gGlobals); // and forward again to slot 1
    EXPECT_EQ(gSettings->outputMode, 46);
    RestoreUndoSnapshot(gGlobals);
    EXPECT_EQ(gSettings->outputMode, 1);

    // Without a valid snapshot in the other slot nothing happens.
    gGlobals->workStore->undo[0].undoValid = 0;
    // With slot 1 current, the restore would have to load slot 0, which was just marked invalid.
    // Slot 1 is no substitute, so neither the settings nor the slot number may change.
    gGlobals->undoSlot = 1;
    gSettings->outputMode = 5;
    RestoreUndoSnapshot(gGlobals);
    EXPECT_EQ(gSettings->outputMode, 5);
    EXPECT_EQ(gGlobals->undoSlot, 1);
}
