// The main dialog's control kit, its data: which control id is what kind of control,
// its range, edit partner, bitmaps and label, where it sits (the layout of the
// dialog's template), whether it is enabled, and how a value is read from or written
// to it. Drawing and hit testing are control_drawing.h's. All on the host's thread,
// while the main dialog runs.
#pragma once
#include <cstdint>

#include "base/int_rect.h"
#include "platform/window/window.h"

constexpr int32_t kMaxControls = 200;
constexpr int32_t kLayoutEntries = 121;
constexpr int32_t kClientWidth = 865, kClientHeight = 644;

enum ControlKind : int32_t {
    ControlKindNone = -1,
    ControlKindSlider = 0,
    ControlKindLabel = 1,
    ControlKindSliderEdit = 2,
    ControlKindCheckBox = 3,
    ControlKindPushButton = 4,
    ControlKindIconButton = 7,
    ControlKindSwatch = 8,
    ControlKindDropDown = 13,
    ControlKindProgressBar = 15,
    ControlKindBackgroundPatch = 16,
    ControlKindClickImage = 18,
    ControlKindBitmapToggle = 23,
    ControlKindMemoryDot = 25,
    ControlKindGallery = 26
};

// Control ids of the main dialog that the code names.
enum : int32_t {
    kIdCancel = 2,
    kIdOk = 3,
    kIdDehalo = 4,
    kIdTabColour = 7,
    kIdBackdropColour = 8,
    kIdLittlePlanet = 9,
    kIdInput = 12,
    kIdGridCycle = 13,
    kIdPresetsPage = 15,
    kIdPreview = 18,
    kIdGrid = 21,
    kIdLogo = 25,
    kIdSave = 26,
    kIdAnamorphosis = 28,
    kIdZoomIn = 32,
    kIdZoomOut = 33,
    kIdZoom100 = 34,
    kIdLoad = 35,
    kIdLatitude = 37,
    kIdSpin = 39,
    kIdPsdSize = 40,
    kIdConstrained = 46,
    kIdFlip = 48,
    kIdOutput = 51,
    kIdQuality = 52,
    kIdFacesLabel = 54,
    kIdLongitude = 57,
    kIdTabsLabel = 58,
    kIdTabs = 59,
    kIdSharpen = 61,
    kIdBricks = 64,
    kIdCube = 65,
    kIdGlueLabel = 70,
    kIdIndicatrix = 71,
    kIdDice = 72,
    kIdGlue = 73,
    kIdUndo = 74,
    kIdReset = 75,
    kIdStatus = 76,
    kIdGlueCycle = 81,
    kIdFacet = 83,
    kIdTransparentGaps = 90,
    kIdTabsEdit = 92,
    kIdOutputCycle = 94,
    kIdInputCycle = 97,
    kIdGallery = 98,
    kIdInfo = 99,
    kIdFovLabel = 102,
    kIdFov = 103,
    kIdFovEdit = 104,
    kIdFaces = 105,
    kIdQualityCycle = 110,
    kIdEdges = 118,
    kIdLineColour = 119
};

// What the kit knows of one control id (role: 0 the slider itself, 2 its edit box, 1
// anything else).
struct ControlDescriptor {
    int32_t kind;
    int16_t editPartner; // -1 none
    int16_t owner;       // the slider of an edit box, else the id itself
    int32_t trackBitmap; // -1 none
    int32_t icon;        // -1 none
    int32_t labelIndex;
    int32_t minimum, maximum; // labels: minimum holds the alignment (0 right, 1 left)
    int32_t role;
};

// The control table: parallel arrays indexed by control id.
struct ControlTable {
    int32_t kind[kMaxControls];
    int32_t trackBitmap[kMaxControls];
    int32_t icon[kMaxControls];
    int32_t labelIndex[kMaxControls];
    int32_t minimum[kMaxControls], maximum[kMaxControls];
    int32_t value[kMaxControls];      // value word
    double sliderValue[kMaxControls]; // a slider's value as last set or read (not truncated)
    uint16_t swatch[kMaxControls][3];
    WindowId window[kMaxControls];
};
extern ControlTable gControlTable;

ControlDescriptor DescribeControl(int32_t id);
ControlDescriptor FillControlDescriptor(int32_t id);
ControlKind ControlKindOf(int32_t id);
int32_t ControlLabelIndex(int32_t id);
int32_t ControlAlignment(int32_t id);

bool IsSliderKind(int32_t kind);
bool IsCheckBoxKind(int32_t kind);
bool IsPushButtonKind(int32_t kind);
bool IsIconButtonKind(int32_t kind);
bool IsSwatchKind(int32_t kind);
bool IsDropDownKind(int32_t kind);
bool IsListKind(int32_t kind);
bool IsKind11Or12(int32_t kind);
bool IsControlKind14(int32_t kind);
bool IsToggleImageKind(int32_t kind);
bool IsMemoryDotKind(int32_t kind);
bool IsCaptureKind(int32_t kind);
bool IsWindowedKind(int32_t kind);

// Whether a command or release of the id changes the picture (and takes an undo
// snapshot).
bool ChangesImage(int32_t id);
bool CommandChangesImage(int32_t id);
bool RefreshesOnRelease(int32_t id);
bool UpdatesWhileDragging(int32_t id);

// The layout: 121 rectangles (ids 0..120) in client pixels, entry 0 the whole client
// area; ids above 120 have an empty rectangle. GetControlRect moves push and icon
// buttons up and left by 2 (the "%" button 34 up 2 more) and widens drop-downs by 19.
IntRect ControlLayoutRect(int32_t id);
IntRect GetControlRect(int32_t id);
// Places every control at its rectangle (a drop-down's lengthened by the client height,
// which is its list's room); remembers the dialog.
void LayOutDialog(WindowId dialog);
void MoveChildToRect(WindowId child, IntRect rect);

void InitControlTables(WindowId dialog);
void InitSliderRanges(WindowId dialog);
void SetSliderRange(int32_t id, int32_t minimum, int32_t maximum);

double GetControlValue(WindowId dialog, int32_t id);
void SetControlValue(WindowId dialog, int32_t id, double value);
int32_t GetControlWord(int32_t id);
void SetControlWord(WindowId dialog, int32_t id, int32_t value);

// Edits: "%g" (and the typing timer stopped), "%d"; the readers clamp in double, so
// that no text overflows, and a text that is not a number reads as 0 ("nan" too).
void SetEditNumber(WindowId dialog, int32_t id, double value);
double GetEditNumber(WindowId dialog, int32_t id);
void SetEditInt(WindowId dialog, int32_t id, int32_t value);
int32_t GetEditInt(WindowId dialog, int32_t id);
void SetItemText(WindowId dialog, int32_t id, const char *text);
void GetItemText(WindowId dialog, int32_t id, char *text, int32_t capacity); // at most 256
void ShowItem(WindowId dialog, int32_t id, bool shown);

// Enables: all 200 flags set at the dialog's set-up; the output mode's enables after
// every settings exchange; the host's (32-bit images: no glue) at set-up. Glue stays
// off on a 32-bit image for the whole dialog.
void ResetControlEnableFlags();
bool ControlEnabled(int32_t id);
void SetControlEnabled(int32_t id, bool enabled);
void ComputeOutputEnables(int32_t outputMode);
void RefreshOutputEnables(WindowId dialog);
void RefreshHostEnables(WindowId dialog);
void ApplyControlEnable(int32_t id, WindowId dialog);

// The main dialog that LayOutDialog remembered (0 when none).
WindowId MainDialogWindow();
void ForgetMainDialog();
