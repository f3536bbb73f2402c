// Operations on the settings record: the per-Prepare reset and the defaults,
// the little-planet preset, random orientations, the upgrade of old angle
// fields, the two-slot undo and the copy of the render-affecting fields.
#include <cstdio>
#include <cstring>

#include "base/numeric.h"
#include "base/paths.h"
#include "base/text.h"
#include "frame/preset_files.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "platform/random.h"
#include "projections/input_projection.h"
#include "projections/output_modes.h"

// Fills, varies, saves and restores the current settings record, gSettings; the methods that work
// on it do nothing while it is null. Angles, field of view, tabs and sharpening are each held
// twice, as whole numbers and as floats, and the two forms have to be kept in step. Random
// orientations go from RandomInRange through SetSettingsAngles into the record. Undo alternates
// between two snapshots in the WorkStore, each optionally backed by a temporary settings file.
// Saving and restoring share one field list in CopyRenderSettings.
static void SetText(char *field, const char *text)
{
    CopyText(field, kSettingsTextSize, text);
}

void ResetSettingsRecord()
{
    SettingsRecord *s = gSettings;
    if (!s) return;
    // Accepts a null gGlobals, so only the settings are tested above. It nulls the buffer pointers
    // without freeing them.
    ResetSessionBuffers(gGlobals);
    s->previewAvailable = 0;
    s->previewSampling = 1;
    s->renderTarget = RenderTargetHost;
    s->glueMode = 1;
    SetText(s->presetName, "Panorel 2 settings");
    SetDefaultSettings();
}

static void SetColor(uint16_t *c, uint16_t r, uint16_t g, uint16_t b)
{
    c[0] = r;
    c[1] = g;
    c[2] = b;
}

// Also the base under a preset file: ApplyRequestedPreset calls this before reading, so that
// fields the file lacks have a value. A setting without a default here would keep whatever the
// record held before. The preset name and the preview sampling are left alone.
void SetDefaultSettings()
{
    SettingsRecord *s = gSettings;
    if (!s) return;
    s->specialView = 0;
    s->inputProjection = kInputEquirectangular;
    s->outputMode = kModeEquirectangular;
    SetSettingsAngles(s, 0.0f, 0.0f, 0.0f);
    // Change a default in both forms: UpgradeAngleFields copies the whole numbers over the floats
    // when settingsVersion is below 47.
    s->fovDegrees = 120;
    s->fov = 120.0f;
    s->tabsPercent = 33;
    s->tabs = 33.0f;
    s->sharpeningPercent = 30;
    s->sharpening = 30.0f;
    SetColor(s->tabColor, 55255, 44204, 56540);
    SetColor(s->backdropColor, 65535, 65535, 65535);
    SetColor(s->overlayColor, 0, 0, 0);
    s->flip = 0;
    s->hqpr = 0;
    s->legacyCount = 21;
    s->glueMode = 1;
    s->grid = 0;
    s->faces = 0;
    s->brickLayers = 20;
    s->legacyInt7 = 0;
    s->brickColorSet = 63;
    s->spherePlan = 1;
    s->sphereStats = 1;
    s->ldraw = 0;
    s->brickDiffusion = 0;
    s->brickPlates = 0;
    s->cubeSide = 256;
    s->faceSize = 500;
    s->transparentGaps = 1;
    s->indicatrix = 0;
    s->edges = 0;
    s->dehalo = 0;
    s->anamorphosis = 0;
    s->noBackdrop = 0;
    s->graticule = 1;
    s->previewQuality = 3;
    s->facesMapBaseMode = 6;
}

// Changes only the view and its overlays. The name, colours, tabs, sharpening and brick settings
// stay as they were.
void ApplyLittlePlanetPreset()
{
    SettingsRecord *s = gSettings;
    if (!s) return;
    s->specialView = 0;
    s->inputProjection = kInputEquirectangular;
    s->outputMode = kModeStereographic;
    SetSettingsAngles(s, -90.0f, 0.0f, 0.0f);
    s->fovDegrees = 110;
    s->fov = 110.0f;
    s->flip = 0;
    s->glueMode = 1;
    s->grid = 0;
    s->indicatrix = 0;
    s->edges = 0;
    s->anamorphosis = 0;
    s->graticule = 1;
}

void NameRandomSettings()
{
    if (gSettings) SetText(gSettings->presetName, "random settings");
}

void SeedRandom()
{
    // The time is cut to whole seconds, so two runs prepared within the same second get the same
    // seed.
    PlatformSeedRandom((uint32_t)NowSeconds());
}
static int32_t RandomInt()
{
    return PlatformRandom();
}

// Accepts the bounds in either order and can return both. It draws by rejection: the mask grows as
// 1, 3, 7 and so on until it covers the span, and a value above hi is thrown away and drawn again.
// For 0 to 180 the mask is 255, so offsets 181 to 255 are redrawn. A modulo would favour the low
// values instead.
int32_t RandomInRange(int32_t a, int32_t b)
{
    int32_t lo = a < b ? a : b, hi = a < b ? b : a;
    // Taken in 64 bits because bounds of opposite sign can lie further apart than an int32_t can
    // hold.
    int64_t span = (int64_t)hi - lo;
    int32_t mask = 1;
    while (mask < span && mask != 0x7fffffff) mask = 2 * mask + 1;
    for (;;) {
        // The mask is never negative, so v cannot fall below lo even when the draw is negative;
        // only the upper bound needs a test.
        int64_t v = (int64_t)lo + ((RandomInt() >> 4) & mask);
        if (v <= hi) return (int32_t)v;
    }
}

// Triangular over -180..180: the sum of two uniform draws.
static float TriangularAngle()
{
    // The first draw gives -180 to 0, the second 0 to 180. Of the 181 x 181 pairs, 181 add up to 0
    // but only one to -180, so small angles are much more frequent than large ones.
    return (float)((RandomInRange(0, 180) - 180) + RandomInRange(0, 180));
}

void RandomizeOrientation()
{
    if (!gSettings) return;
    float latitude = (float)(RandomInRange(0, 180) - 90);
    float longitude = TriangularAngle();
    float spin = TriangularAngle();
    SetSettingsAngles(gSettings, latitude, longitude, spin);
}

void RandomizeOrientationSteps()
{
    if (!gSettings) return;
    float latitude = (float)(RandomInRange(0, 2) * 90 - 90);
    // Gives -180, -90, 0 or 90; 180 is left out because it is the same direction as -180. The spin
    // below works the same way.
    float longitude = (float)((RandomInRange(0, 3) - 2) * 90);
    float spin = (float)((RandomInRange(0, 3) - 2) * 90);
    SetSettingsAngles(gSettings, latitude, longitude, spin);
}

void UpgradeAngleFields(SessionGlobals *globals)
{
    SettingsRecord *s = gSettings;
    // Records from version 47 on keep their floats. In older ones the whole numbers count: a
    // fovDegrees of 110 becomes a fov of 110.0. The version is not raised here, so another call
    // copies again and would drop a fraction set in between; run this before the floats are
    // edited.
    if (!s || s->settingsVersion >= 47) return;
    s->latitude = (float)s->latitudeDegrees;
    s->longitude = (float)s->longitudeDegrees;
    s->spin = (float)s->spinDegrees;
    s->fov = (float)s->fovDegrees;
    s->tabs = (float)s->tabsPercent;
    s->sharpening = (float)s->sharpeningPercent;
}

static bool UndoFilePath(PathRecord *path, int32_t slot)
{
    // The fixed text takes 15 characters and an int at most 11, so the name fits with its ending
    // zero. The slot number gives each snapshot its own file.
    char name[32];
    snprintf(name, sizeof name, "Panorel 2 undo %d", (int)slot);
    return BuildTempPath(path, name) == 0;
}

void SaveUndoSnapshot(SessionGlobals *g, bool withFile)
{
    if (!g || !g->workStore || !gSettings) return;
    // Moves to the other slot, so the older of the two snapshots is the one overwritten.
    g->undoSlot = g->undoSlot == 0 ? 1 : 0;
    UndoSnapshot &snap = g->workStore->undo[g->undoSlot];
    SaveRenderSettings(&snap, g);
    // Cleared before the write is tried: if it fails, the slot must not point to the file of the
    // snapshot it replaced.
    snap.undoHasFile = 0;
    if (withFile) {
        PathRecord path;
        // Without its file the snapshot still holds the render settings.
        if (UndoFilePath(&path, g->undoSlot) && WriteSettingsFile(g, &path) == 0)
            snap.undoHasFile = 1;
    }
    snap.undoValid = 1;
}

// Restores the slot that was not used last and then makes it the current one, so a second call
// goes back to the other snapshot. With slot 1 saved last, the first call restores slot 0 and the
// next slot 1. The live settings are not saved here; edits made since the last snapshot are lost
// unless the caller saves them first.
void RestoreUndoSnapshot(SessionGlobals *g)
{
    if (!g || !g->workStore || !gSettings) return;
    int32_t p = g->undoSlot == 0 ? 1 : 0;
    UndoSnapshot &snap = g->workStore->undo[p];
    if (!snap.undoValid) return;
    RestoreRenderSettings(&snap, g);
    if (snap.undoHasFile) {
        PathRecord path;
        // Read after the fields are restored, so where both hold a setting, the file's value
        // stands.
        if (UndoFilePath(&path, p)) ReadSettingsFile(g, &path);
    }
    g->undoSlot = p;
}

namespace {

// The snapshot is the first argument whichever way the copy goes; toLive alone picks the
// direction. Swapped arguments would still compile and copy the wrong way.
template <typename T>
void CopyField(T &snapshot, T &live, bool toLive)
{
    if (toLive)
        live = snapshot;
    else
        snapshot = live;
}

// Taking both arrays by reference with one N makes the compiler refuse arrays of different
// lengths, and pointers, whose sizeof would be wrong for the memcpy.
template <typename T, size_t N>
void CopyArray(T (&snapshot)[N], T (&live)[N], bool toLive)
{
    if (toLive)
        std::memcpy(live, snapshot, sizeof(live));
    else
        std::memcpy(snapshot, live, sizeof(live));
}

} // namespace

// One list for both directions keeps saving and restoring from drifting apart. A setting missing
// from it keeps its live value when a snapshot without a file is restored; specialView,
// noBackdrop, cubeSide and the brick settings are among those not copied.
static void CopyRenderSettings(SettingsRecord *snapshot, SessionGlobals *globals, bool toLive)
{
    (void)globals;
    SettingsRecord *live = gSettings;
    if (!snapshot || !live) return;
    SettingsRecord &s = *snapshot;
    SettingsRecord &l = *live;
    CopyArray(s.presetName, l.presetName, toLive);
    CopyArray(s.overlayColor, l.overlayColor, toLive);
    CopyArray(s.tabColor, l.tabColor, toLive);
    CopyArray(s.backdropColor, l.backdropColor, toLive);
    CopyArray(s.legacyColors, l.legacyColors, toLive);
    CopyField(s.inputProjection, l.inputProjection, toLive);
    // The 32-bit block from behind the input projection up to the two legacy
    // slots behind the faces setting.
    CopyArray(s.legacyInts1, l.legacyInts1, toLive);
    CopyField(s.latitudeDegrees, l.latitudeDegrees, toLive);
    CopyField(s.spinDegrees, l.spinDegrees, toLive);
    CopyArray(s.legacyInts2, l.legacyInts2, toLive);
    CopyField(s.outputMode, l.outputMode, toLive);
    CopyField(s.flip, l.flip, toLive);
    CopyField(s.hqpr, l.hqpr, toLive);
    CopyField(s.grid, l.grid, toLive);
    CopyField(s.legacyInt3, l.legacyInt3, toLive);
    CopyField(s.longitudeDegrees, l.longitudeDegrees, toLive);
    CopyField(s.tabsPercent, l.tabsPercent, toLive);
    CopyField(s.sharpeningPercent, l.sharpeningPercent, toLive);
    CopyField(s.legacyInt4, l.legacyInt4, toLive);
    CopyField(s.fovDegrees, l.fovDegrees, toLive);
    CopyArray(s.legacyInts5, l.legacyInts5, toLive);
    CopyField(s.faces, l.faces, toLive);
    CopyField(s.legacyInts6[0], l.legacyInts6[0], toLive);
    CopyField(s.legacyInts6[1], l.legacyInts6[1], toLive);
    CopyField(s.legacyCount, l.legacyCount, toLive); // the legacy slot before the colours
    CopyArray(s.legacyScales, l.legacyScales, toLive);
    CopyField(s.glueMode, l.glueMode, toLive);
    // The floats travel together with their whole-number forms above, so that a restored record
    // does not mix the two from different moments.
    CopyField(s.latitude, l.latitude, toLive);
    CopyField(s.longitude, l.longitude, toLive);
    CopyField(s.spin, l.spin, toLive);
    CopyField(s.fov, l.fov, toLive);
    CopyField(s.tabs, l.tabs, toLive);
    CopyField(s.sharpening, l.sharpening, toLive);
    CopyField(s.transparentGaps, l.transparentGaps, toLive);
    CopyField(s.indicatrix, l.indicatrix, toLive);
    CopyField(s.edges, l.edges, toLive);
    CopyField(s.anamorphosis, l.anamorphosis, toLive);
    CopyField(s.dehalo, l.dehalo, toLive);
    CopyField(s.graticule, l.graticule, toLive);
}

void SaveRenderSettings(SettingsRecord *snapshot, SessionGlobals *globals)
{
    CopyRenderSettings(snapshot, globals, false);
}

void RestoreRenderSettings(SettingsRecord *snapshot, SessionGlobals *globals)
{
    CopyRenderSettings(snapshot, globals, true);
}
