// Operations on the settings record: the per-Prepare reset and the defaults,
// the little-planet preset, random orientations, the upgrade of old angle
// fields and the two-slot undo.
#include <cstdio>
#include <cstring>

#include "frame/frame_calls.h"
#include "frame/numeric.h"
#include "frame/paths.h"
#include "frame/session.h"
#include "frame/settings_record.h"
#include "frame/text.h"
#include "frame/work_store.h"
#include "platform/random.h"

static void SetText(char *field, const char *text)
{
    CopyText(field, kSettingsTextSize, text);
}

void ResetSettingsRecord()
{
    SettingsRecord *s = gSettings;
    if (!s) return;
    ResetSessionBuffers(gGlobals);
    s->previewAvailable = 0;
    s->previewSampling = 1;
    s->renderTarget = 0;
    s->glueMode = 1;
    SetText(s->presetName, "Panorel 2 settings");
    SetDefaultSettings();
}

static void SetAngles(SettingsRecord *s, float latitude, float longitude, float spin)
{
    s->latitude = latitude;
    s->longitude = longitude;
    s->spin = spin;
    s->latitudeDegrees = (int32_t)latitude;
    s->longitudeDegrees = (int32_t)longitude;
    s->spinDegrees = (int32_t)spin;
}

static void SetColor(uint16_t *c, uint16_t r, uint16_t g, uint16_t b)
{
    c[0] = r;
    c[1] = g;
    c[2] = b;
}

void SetDefaultSettings()
{
    SettingsRecord *s = gSettings;
    if (!s) return;
    s->specialView = 0;
    s->inputProjection = 1;
    s->outputMode = 1;
    SetAngles(s, 0.0f, 0.0f, 0.0f);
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

void ApplyLittlePlanetPreset()
{
    SettingsRecord *s = gSettings;
    if (!s) return;
    s->specialView = 0;
    s->inputProjection = 1;
    s->outputMode = 16;
    SetAngles(s, -90.0f, 0.0f, 0.0f);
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
    PlatformSeedRandom((uint32_t)NowSeconds());
}
int32_t RandomInt()
{
    return PlatformRandom();
}

int32_t RandomInRange(int32_t a, int32_t b)
{
    int32_t lo = a < b ? a : b, hi = a < b ? b : a;
    int64_t span = (int64_t)hi - lo;
    int32_t mask = 1;
    while (mask < span && mask != 0x7fffffff) mask = 2 * mask + 1;
    for (;;) {
        int64_t v = (int64_t)lo + ((RandomInt() >> 4) & mask);
        if (v <= hi) return (int32_t)v;
    }
}

// Triangular over -180..180: the sum of two uniform draws.
static float TriangularAngle()
{
    return (float)((RandomInRange(0, 180) - 180) + RandomInRange(0, 180));
}

void RandomizeOrientation()
{
    if (!gSettings) return;
    float latitude = (float)(RandomInRange(0, 180) - 90);
    float longitude = TriangularAngle();
    float spin = TriangularAngle();
    SetAngles(gSettings, latitude, longitude, spin);
}

void RandomizeOrientationSteps()
{
    if (!gSettings) return;
    float latitude = (float)(RandomInRange(0, 2) * 90 - 90);
    float longitude = (float)((RandomInRange(0, 3) - 2) * 90);
    float spin = (float)((RandomInRange(0, 3) - 2) * 90);
    SetAngles(gSettings, latitude, longitude, spin);
}

void UpgradeAngleFields(SessionGlobals *globals)
{
    SettingsRecord *s = gSettings;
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
    char name[32];
    snprintf(name, sizeof name, "Panorel 2 undo %d", (int)slot);
    return BuildTempPath(path, name) == 0;
}

void SaveUndoSnapshot(SessionGlobals *g, bool withFile)
{
    if (!g || !g->workStore || !gSettings) return;
    g->undoSlot = g->undoSlot == 0 ? 1 : 0;
    UndoSnapshot &snap = g->workStore->undo[g->undoSlot];
    SaveRenderSettings(&snap, g);
    snap.undoHasFile = 0;
    if (withFile) {
        PathRecord path;
        // Without its file the snapshot still holds the render settings.
        if (UndoFilePath(&path, g->undoSlot) && WriteSettingsFile(g, &path) == 0)
            snap.undoHasFile = 1;
    }
    snap.undoValid = 1;
}

void RestoreUndoSnapshot(SessionGlobals *g)
{
    if (!g || !g->workStore || !gSettings) return;
    int32_t p = g->undoSlot == 0 ? 1 : 0;
    UndoSnapshot &snap = g->workStore->undo[p];
    if (!snap.undoValid) return;
    RestoreRenderSettings(&snap, g);
    if (snap.undoHasFile) {
        PathRecord path;
        if (UndoFilePath(&path, p)) ReadSettingsFile(g, &path);
    }
    g->undoSlot = p;
}
