// SettingsRecord: every user setting of the filter and the run fields that
// travel with it.  It lives in the host's parameters handle, is reset to its
// defaults at every Prepare and is persisted in the settings files and in the
// host's scripting descriptor.  Field order follows the record's documented
// order; the in-memory layout is not a file format (files write field by
// field, never the struct whole).
//
// Angles exist twice: whole degrees (the older form that files and
// descriptors still carry) and floats (what every renderer reads).  Colour
// channels are 16-bit, 0..65535.
#pragma once
#include <cstdint>

#include "base/path_record.h"

constexpr int32_t kPresetFormatVersion = 48;

// Where a render goes (the renderTarget field).
enum RenderTarget : int32_t {
    RenderTargetHost = 0,
    RenderTargetPreview = 1,
    RenderTargetExport = 2,
};
constexpr int32_t kSettingsTextSize = 260;

// Mouse tracking of the main dialog's self-drawn controls.
struct MouseTrack {
    int32_t capturedControl; // -1 none
    int32_t captureTick;     // tick count in 17 ms units at the press
    uint8_t dragInProgress;
    uint8_t zoomChanged;
    int16_t lastY, lastX; // lastX is -999 right after a capture
    int16_t currentY, currentX;
};

struct SettingsRecord {
    uint8_t statusByte;       // cleared at creation; restored on a cancelled run
    MouseTrack mouse;         // dialog state
    uint8_t undoValid;        // used only in undo snapshots: snapshot holds data
    uint8_t undoHasFile;      // used only in undo snapshots: an undo file exists
    uint8_t previewAvailable; // host has advanceState and displayPixels
    float legacyScales[6];    // obsolete, kept for the file format
    int32_t dialogWord;       // dialog state
    int32_t glueMode;         // GlueMode 1..63
    int32_t previewSampling;  // preview zoom-out divisor, 1 = 100 %
    int32_t renderTarget;     // RenderTarget: 0 host, 1 preview, 2 export
    int32_t passCount;
    int32_t currentPass;              // -1 none
    int32_t previewPanX, previewPanY; // full-resolution image pixels
    int32_t settingsVersion;
    int32_t legacyCount;      // obsolete, 21
    int32_t polyExportChoice; // 0 face images, 1 geometry, 2 map of faces
    int32_t psdSizeMode;      // 1 same size, 2 same proportions, 3 custom
    int32_t psdWidth, psdHeight;
    uint8_t sourceLoaded;
    uint16_t overlayColor[3];
    uint16_t tabColor[3];
    uint16_t backdropColor[3];
    uint16_t legacyColors[6][3]; // obsolete triples T1..T6
    int32_t inputProjection;     // InputProjection 1..32
    int32_t legacyInts1[3];
    int32_t latitudeDegrees;
    int32_t spinDegrees;
    int32_t legacyInts2[4];
    int32_t outputMode; // OutputMode
    int32_t flip;
    int32_t hqpr; // obsolete switch still carried
    int32_t grid; // older copy of the graticule choice
    int32_t legacyInt3;
    int32_t longitudeDegrees;
    int32_t tabsPercent;
    int32_t sharpeningPercent;
    int32_t legacyInt4;
    int32_t fovDegrees;
    int32_t legacyInts5[6]; // file order: slots 41, 29, 30, 45, 46, 57
    int32_t faces;
    int32_t legacyInts6[3];
    int32_t brickLayers;
    int32_t legacyInt7;
    int32_t brickColorSet; // BrickColorMask: bit i-1 enables colour i
    int32_t spherePlan;
    int32_t sphereStats;
    int32_t ldraw;
    int32_t brickDiffusion;
    int32_t brickPlates;
    int32_t cubeSide;
    int32_t faceSize;
    int32_t legacyInt8;
    float latitude;
    float longitude;
    float spin;
    float fov;
    float tabs;
    float sharpening;
    int32_t transparentGaps;
    int32_t indicatrix;
    int32_t edges;
    int32_t anamorphosis;
    int32_t noBackdrop;
    int32_t dehalo;
    int32_t graticule;      // 1 none, 2..7 every 5, 6, 10, 15, 30, 45 degrees
    int32_t previewQuality; // ShadingQuality 1..3
    uint8_t specialView;
    int32_t facesMapBaseMode;
    int32_t exportKind; // ExportKind
    char settingsFolder[kSettingsTextSize];
    char exportFolder[kSettingsTextSize];
    char sourceFolder[kSettingsTextSize];
    char presetName[kSettingsTextSize];
    uint8_t panned; // dialog state: the preview was panned
    PathRecord spherePlanPath;
};

// The current settings: the locked parameters handle, valid inside a
// selector (set by LockHandles).
extern SettingsRecord *gSettings;

// The three view angles in both forms: the floats, and their whole degrees
// truncated toward zero.
inline void SetSettingsAngles(SettingsRecord *s, float latitude, float longitude, float spin)
{
    s->latitude = latitude;
    s->longitude = longitude;
    s->spin = spin;
    s->latitudeDegrees = (int32_t)latitude;
    s->longitudeDegrees = (int32_t)longitude;
    s->spinDegrees = (int32_t)spin;
}

// Operations on the current record (settings.cpp).  Host's thread only;
// each does nothing without a current record.
// The reset of every Prepare: the session's buffer pointers cleared, preview
// availability off, sampling 1, RenderTarget host, glue 1, the preset name,
// then the defaults.
void ResetSettingsRecord();
// The default choices: input 1, output 1, angles 0, field of view 120, tabs
// 33, sharpening 30, the default colours, brick and export sizes, overlays
// off, graticule none, preview quality 3.
void SetDefaultSettings();
// The little planet: output 16 at latitude -90, field of view 110, overlays
// and glue back to plain.
void ApplyLittlePlanetPreset();
// Names the settings "random settings".
void NameRandomSettings();
// A random orientation: latitude uniform in -90..90, longitude and spin
// triangular over -180..180; or in steps of 90 degrees.
void RandomizeOrientation();
void RandomizeOrientationSteps();
// Seeds the project's generator from the clock.
void SeedRandom();
// A random integer in [min(a, b), max(a, b)] from the project's generator.
int32_t RandomInRange(int32_t a, int32_t b);

struct SessionGlobals;
// For records older than version 47: the float angles, field of view, tabs
// and sharpening from their whole-degree fields.
void UpgradeAngleFields(SessionGlobals *globals);
// The render-affecting fields of the settings, copied into a snapshot before
// every render and export and put back afterwards (and kept by the undo).
// Nothing happens without a snapshot or a current record.
void SaveRenderSettings(SettingsRecord *snapshot, SessionGlobals *globals);
void RestoreRenderSettings(SettingsRecord *snapshot, SessionGlobals *globals);
// The two-slot undo in the WorkStore: saving takes the other slot, copies
// the render settings into it and, withFile, writes the whole settings to
// an undo file in the temp folder; restoring goes back to the other slot
// (and reads its file when it has one).  Nothing without a WorkStore.
void SaveUndoSnapshot(SessionGlobals *globals, bool withFile);
void RestoreUndoSnapshot(SessionGlobals *globals);
