// The export option dialogs: edits filled from the settings, OK stores them clamped to
// their ranges and starts the export, Cancel and the close box store nothing.
#include "ui/option_dialogs.h"

#include <algorithm>

#include "base/rect.h"
#include "export/export_commands.h"
#include "export/export_jobs.h"
#include "export/gallery.h"
#include "frame/host_access.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "ui/control_table.h"
#include "ui/popups.h"
#include "ui/preview.h"
#include "ui/ui_templates.h"

namespace {

constexpr int32_t kMinSide = 2, kMaxSide = 30000;

// Out-of-range input is pulled to the nearest limit without a message: 40000 typed as a side is
// stored as 30000.
int32_t EditValue(WindowId d, int32_t id, int32_t lo, int32_t hi)
{
    return std::clamp(GetEditInt(d, id), lo, hi);
}

bool Checked(WindowId d, int32_t id)
{
    return SendWindowMessage(DialogItemOf(d, id), kMsgGetCheck, 0, 0) == 1;
}

void Check(WindowId d, int32_t id, bool on)
{
    SendWindowMessage(DialogItemOf(d, id), kMsgSetCheck, on ? 1 : 0, 0);
}

// Focuses the edit and selects its whole text (0 to -1), so the first key typed replaces the old
// number.
void SelectEditText(WindowId d, int32_t id)
{
    WindowId edit = DialogItemOf(d, id);
    SetKeyboardFocus(edit);
    SendWindowMessage(edit, kMsgSetSelection, 0, -1);
}

// Records the window so that RaiseOpenPopup and CloseDialogPopups can reach it. RunOptions has
// already raised the open byte by then.
void Open(PopupSlot *slot, WindowId d)
{
    CentreDialog(d);
    slot->window = d;
    slot->open = 1;
}

// Clears the slot before ending the dialog. The result passed here is what RunOptions compares
// with 1.
void Close(PopupSlot *slot, WindowId d, intptr_t result)
{
    slot->open = 0;
    slot->window = 0;
    EndModalDialog(d, result);
}

// OK (1), Cancel (2) and the close box of every option dialog; store runs on OK.
bool EndCommand(PopupSlot *slot, WindowId d, uint32_t message, int32_t id, void (*store)(WindowId))
{
    // The close box ends with 2, the same result as Cancel, so nothing is stored and no export
    // starts.
    if (message == kMsgClose) {
        Close(slot, d, 2);
        return true;
    }
    if (message != kMsgCommand || (id != 1 && id != 2)) return false;
    // The store has to run before Close, while the dialog's controls can still be read.
    if (id == 1) store(d);
    Close(slot, d, id);
    return true;
}

int32_t FilterWidth()
{
    return RectWidth(HostFilterRect());
}
int32_t FilterHeight()
{
    return RectHeight(HostFilterRect());
}

// ---- "Export PSD image" ----

bool gPsdWriting = false; // the dialog writes an edit itself: not typing

// The flag is up during both writes, so change notifications they raise do not pass for typing in
// PsdSizeDialogProc.
void SetPsdEdits(WindowId d, int32_t w, int32_t h)
{
    gPsdWriting = true;
    SetEditInt(d, 3, w);
    SetEditInt(d, 4, h);
    gPsdWriting = false;
}

void StorePsd(WindowId d)
{
    gSettings->psdWidth = EditValue(d, 3, kMinSide, kMaxSide);
    gSettings->psdHeight = EditValue(d, 4, kMinSide, kMaxSide);
    // Radio buttons 10 to 12 stand for size modes 1 to 3. With none checked the stored mode stays
    // as it was.
    for (int32_t id = 10; id <= 12; id++)
        if (Checked(d, id)) gSettings->psdSizeMode = id - 9;
}

// Mode 1 uses the filter rectangle's size, mode 2 keeps its proportions and mode 3 takes the two
// sides freely. Typing in an edit either moves the dialog from mode 1 to 3 or, in mode 2,
// recomputes the other edit.
intptr_t PsdSizeDialogProc(WindowId d, uint32_t message, uintptr_t wparam, intptr_t)
{
    int32_t id = (int32_t)(wparam & 0xFFFF);
    uint32_t code = (uint32_t)(wparam >> 16);
    if (EndCommand(&gPsdSizePopup, d, message, id, StorePsd)) return 1;
    if (message == kMsgInitDialog) {
        Open(&gPsdSizePopup, d);
        // A stored mode outside 1 to 3 would check a control that is no size button, so 0 becomes
        // 1 and selects button 10.
        int32_t mode = std::clamp(gSettings->psdSizeMode, 1, 3);
        // The stored size is shown only in mode 3; the other modes start from the current filter
        // rectangle.
        if (mode == 3)
            SetPsdEdits(d, gSettings->psdWidth, gSettings->psdHeight);
        else
            SetPsdEdits(d, FilterWidth(), FilterHeight());
        Check(d, 9 + mode, true);
        SelectEditText(d, 3);
        return 0;
    }
    if (message != kMsgCommand) return 0;
    if (id == 10 && code == kNotifyClicked) {
        SetPsdEdits(d, FilterWidth(), FilterHeight());
    } else if (id == 11 && code == kNotifyClicked) {
        // KeepProportions writes an edit too, so it needs the same guard as SetPsdEdits.
        gPsdWriting = true;
        KeepProportions(d, FilterWidth(), FilterHeight(), true);
        gPsdWriting = false;
    } else if ((id == 3 || id == 4) && code == kNotifyEditChange && !gPsdWriting) {
        WindowId edit = DialogItemOf(d, id);
        // A change counts as typing only in the edit that has the keyboard focus.
        if (KeyboardFocusWindow() != edit) return 1;
        if (Checked(d, 10)) {
            // A typed size is no longer the filter's, so the choice moves to the free mode. Both
            // buttons are set by hand.
            Check(d, 10, false);
            Check(d, 12, true);
        } else if (Checked(d, 11)) {
            gPsdWriting = true;
            // The side being typed is kept and the other follows: for a 4000 by 2000 filter,
            // typing width 1000 sets height 500.
            KeepProportions(d, FilterWidth(), FilterHeight(), id == 3);
            gPsdWriting = false;
        }
    }
    return 1;
}

// ---- "Export Polyhedron" ----

void StorePolyhedron(WindowId d)
{
    gSettings->faceSize = EditValue(d, 3, kMinSide, kMaxSide);
    // Buttons 4 to 6 become choices 0 to 2, which RunPolyhedronExport switches on.
    for (int32_t id = 4; id <= 6; id++)
        if (Checked(d, id)) gSettings->polyExportChoice = id - 4;
}

intptr_t ExportFacesDialogProc(WindowId d, uint32_t message, uintptr_t wparam, intptr_t)
{
    if (EndCommand(&gPolyhedronPopup, d, message, (int32_t)(wparam & 0xFFFF), StorePolyhedron))
        return 1;
    if (message == kMsgInitDialog) {
        Open(&gPolyhedronPopup, d);
        SetEditInt(d, 3, gSettings->faceSize);
        // The clamp makes sure that one of the three buttons is checked even for a stored choice
        // out of range.
        Check(d, 4 + std::clamp(gSettings->polyExportChoice, 0, 2), true);
        SelectEditText(d, 3);
        return 0;
    }
    return message == kMsgCommand ? 1 : 0;
}

// ---- "Cube map" ----

void StoreCube(WindowId d)
{
    gSettings->cubeSide = EditValue(d, 3, kMinSide, kMaxSide);
}

intptr_t CubeMapDialogProc(WindowId d, uint32_t message, uintptr_t wparam, intptr_t)
{
    if (EndCommand(&gCubePopup, d, message, (int32_t)(wparam & 0xFFFF), StoreCube)) return 1;
    if (message == kMsgInitDialog) {
        Open(&gCubePopup, d);
        SetEditInt(d, 3, gSettings->cubeSide);
        SelectEditText(d, 3);
        return 0;
    }
    return message == kMsgCommand ? 1 : 0;
}

// ---- "Brick sphere" ----

void StoreBricks(WindowId d)
{
    // Writes the layer count, limited to 3 to 150, and turns each check box into 0 or 1.
    SettingsRecord *s = gSettings;
    s->brickLayers = EditValue(d, 3, 3, 150);
    s->brickPlates = Checked(d, 35) ? 1 : 0;
    s->brickDiffusion = Checked(d, 6) ? 1 : 0;
    int32_t mask = 0;
    // Boxes 11 to 22 are bits 0 to 11 of the colour mask: with only 11 and 14 checked it is 1 + 8
    // = 9. The init code unpacks it with the same numbering.
    for (int32_t k = 0; k < 12; k++)
        if (Checked(d, 11 + k)) mask |= 1 << k;
    s->brickColorSet = mask;
    s->spherePlan = Checked(d, 8) ? 1 : 0;
    s->sphereStats = Checked(d, 9) ? 1 : 0;
    s->ldraw = Checked(d, 10) ? 1 : 0;
}

intptr_t BrickSphereDialogProc(WindowId d, uint32_t message, uintptr_t wparam, intptr_t)
{
    if (EndCommand(&gBrickPopup, d, message, (int32_t)(wparam & 0xFFFF), StoreBricks)) return 1;
    if (message == kMsgInitDialog) {
        Open(&gBrickPopup, d);
        SettingsRecord *s = gSettings;
        SetEditInt(d, 3, s->brickLayers);
        Check(d, 35, s->brickPlates != 0);
        Check(d, 6, s->brickDiffusion != 0);
        for (int32_t k = 0; k < 12; k++) Check(d, 11 + k, (s->brickColorSet >> k) & 1);
        Check(d, 8, s->spherePlan != 0);
        Check(d, 9, s->sphereStats != 0);
        Check(d, 10, s->ldraw != 0);
        SelectEditText(d, 3);
        return 0;
    }
    return message == kMsgCommand ? 1 : 0;
}

// Runs an option dialog unless it is open; true when it ended with OK.
bool RunOptions(PopupSlot *slot, const char *name, WindowProc proc)
{
    if (gSettings == nullptr || RaiseOpenPopup(slot)) return false;
    // Raised before the window exists, so a request that comes in while the dialog is being
    // created is refused as well.
    slot->open = 1;
    intptr_t r = RunTemplateDialog(name, 0, proc, 0);
    // Cleared again here because a dialog that failed to start never reached Close.
    slot->open = 0;
    slot->window = 0;
    // Cancel, the close box and a failed start all differ from 1, so no export follows them.
    return r == 1;
}

} // namespace

// Reads both edits but writes back only the computed one, which leaves the text and caret of the
// edit being typed in alone.
void KeepProportions(WindowId d, int32_t sw, int32_t sh, bool keepWidth)
{
    int32_t w = GetEditInt(d, 3), h = GetEditInt(d, 4);
    LinkAspect(sw, sh, &w, &h, keepWidth);
    SetEditInt(d, keepWidth ? 4 : 3, keepWidth ? h : w);
}

bool RunPsdSizeExport(SessionGlobals *g)
{
    if (!RunOptions(&gPsdSizePopup, "CHOOSEPSDWITHSIZE", PsdSizeDialogProc)) return false;
    return ExportResultPsd(g) == 0;
}

bool RunPolyhedronExport(SessionGlobals *g)
{
    if (!RunOptions(&gPolyhedronPopup, "CHOOSEEXPORTFACES", ExportFacesDialogProc)) return false;
    // Read after the dialog has ended, so this is the choice StorePolyhedron has just written. Any
    // value other than 1 or 2 exports the faces as PSD.
    switch (gSettings->polyExportChoice) {
    case 1: return ExportObjWithDialog(g) == 0;
    case 2: return ExportFacesMapWithDialog(g) == 0;
    default: return ExportFacesPsd(g) == 0;
    }
}

bool RunCubeMapExport(SessionGlobals *g)
{
    if (!RunOptions(&gCubePopup, "CHOOSECUBE", CubeMapDialogProc)) return false;
    return ExportCubeMapPsd(g) == 0;
}

bool RunBrickSphereExport(SessionGlobals *g)
{
    if (!RunOptions(&gBrickPopup, "CHOOSEPSDBRICK", BrickSphereDialogProc)) return false;
    return ExportBrickSphereFiles(g) == 0;
}
