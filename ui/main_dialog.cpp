// The main dialog's procedure: set-up, the settings exchange, commands, mouse tracking
// of the self-drawn controls, tooltips and the end with OK or Cancel.
#include "ui/main_dialog.h"

#include <cstdio>
#include <cstring>

#include "base/rect.h"
#include "export/export_commands.h"
#include "export/export_jobs.h"
#include "export/gallery.h"
#include "frame/alerts.h"
#include "frame/frame_globals.h"
#include "frame/preset_files.h"
#include "frame/preset_thumbnail.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "polyhedra/solid_catalogue.h"
#include "render/preview_region.h"
#include "ui/colour_dialog.h"
#include "ui/control_drawing.h"
#include "ui/control_table.h"
#include "ui/file_dialog.h"
#include "ui/memory_dots.h"
#include "ui/option_dialogs.h"
#include "ui/popups.h"
#include "ui/preview.h"
#include "ui/ui_templates.h"

namespace {

// Runs the modal main dialog and keeps the settings record, the controls and the preview in step.
// Window messages enter through MainDialogProc, which hands commands and mouse events to helpers
// that change either a control or the record. A helper that changes the record writes it to the
// controls, because the shared tail of a command, AfterCommand, reads the controls back and takes
// the undo snapshot; RefreshPreview then renders. The dialog may end while a popup is open, so
// handlers test Ended afterwards. Cancel restores the snapshot taken at set-up.
constexpr int32_t kTypingTimer = 8064;
// The wait between an edit in a slider's number field and the undo snapshot and preview that
// follow from it.
constexpr int32_t kTypingDelayMs = 1000;
// The typing timer passes this id to AfterCommand in place of a control's; UndoClassOfCommand
// gives it class 1, a plain snapshot.
constexpr int32_t kTimerCommand = 777;

// The render settings when the dialog opened: Cancel puts them back.
SettingsRecord gCancelSnapshot;
// Tooltips: the shared one of the self-drawn controls and the control under the
// pointer.
WindowId gSharedTooltip = 0;
// Stays -1 until the first relayed mouse message; TooltipText answers a value below 1 with an
// empty text.
int32_t gHoveredControl = -1;

// Selects the accessor used in ExchangeSettings: checks and drop-downs go through intField,
// sliders through floatField and swatches through colourField.
enum ExchangeKind { kCheck, kDropDown, kSwatch, kSlider };

// Ties one control to one field of the record. Just one accessor is set, the one that fits kind;
// ExchangeSettings calls it without a null test, so a row with the wrong kind would call a null
// pointer.
struct ExchangeRow {
    int32_t control;
    ExchangeKind kind;
    int32_t *(*intField)(SettingsRecord *);
    float *(*floatField)(SettingsRecord *);
    uint16_t *(*colourField)(SettingsRecord *);
};

// A lambda without captures converts to a plain function pointer, so the rows name fields rather
// than addresses and work on whichever record ExchangeSettings passes in.
#define INT_ROW(id, kind, field)                                                                   \
    {                                                                                              \
        id, kind, [](SettingsRecord *s) { return &s->field; }, nullptr, nullptr                    \
    }
#define FLOAT_ROW(id, field)                                                                       \
    {                                                                                              \
        id, kSlider, nullptr, [](SettingsRecord *s) { return &s->field; }, nullptr                 \
    }
// No & here, unlike the other two macros: the field itself already yields a pointer to its red,
// green and blue words.
#define COLOUR_ROW(id, field)                                                                      \
    {                                                                                              \
        id, kSwatch, nullptr, nullptr, [](SettingsRecord *s) { return s->field; }                  \
    }

// Rows are handled in order, which matters for control 21, listed for both grid and graticule.
// When the controls are written, graticule comes last and is what the control keeps; when they are
// read, both fields get that one value. With grid 2 and graticule 5 the control ends at 5, and the
// next read makes both 5.
const ExchangeRow kExchange[] = {
    INT_ROW(48, kCheck, flip),
    INT_ROW(52, kDropDown, previewQuality),
    INT_ROW(105, kCheck, faces),
    INT_ROW(90, kCheck, transparentGaps),
    INT_ROW(71, kCheck, indicatrix),
    INT_ROW(118, kCheck, edges),
    INT_ROW(28, kCheck, anamorphosis),
    COLOUR_ROW(7, tabColor),
    COLOUR_ROW(8, backdropColor),
    COLOUR_ROW(119, overlayColor),
    INT_ROW(12, kDropDown, inputProjection),
    FLOAT_ROW(37, latitude),
    FLOAT_ROW(57, longitude),
    FLOAT_ROW(39, spin),
    FLOAT_ROW(103, fov),
    FLOAT_ROW(59, tabs),
    FLOAT_ROW(61, sharpening),
    INT_ROW(51, kDropDown, outputMode),
    INT_ROW(21, kDropDown, grid),
    INT_ROW(73, kDropDown, glueMode),
    INT_ROW(4, kCheck, dehalo),
    INT_ROW(21, kDropDown, graticule),
};

bool Ended(WindowId dialog, SessionGlobals *g)
{
    // Either sign is enough: the outcome set by OnDialogEndCommand, or the window layer's own
    // report that the modal loop is over. A null g leaves only the second.
    return (g != nullptr && g->dialogOutcome != 0) || ModalDialogEnded(dialog);
}

void SetPresetName(const char *name)
{
    // snprintf cuts a longer name to fit and still ends it with a zero.
    snprintf(gSettings->presetName, kSettingsTextSize, "%s", name);
}

// ---- tooltips ----

void SetUpTooltips(WindowId dialog)
{
    gHoveredControl = -1;
    // Windowed controls and the sliders' edit fields each get a tooltip of their own; the
    // self-drawn controls share the one created after the loop. The loop also records every id's
    // window in gControlTable, 0 where the dialog has no such item, so the assignment must stay
    // ahead of the continue.
    for (int32_t id = 1; id < kMaxControls; id++) {
        WindowId child = DialogItemOf(dialog, id);
        gControlTable.window[id] = child;
        int32_t kind = ControlKindOf(id);
        if (child == 0 || !(IsWindowedKind(kind) || kind == ControlKindSliderEdit)) continue;
        WindowCreation c{kClassTooltip, 0, "", {0, 0, 1, 1}, 0, dialog, 0, nullptr, nullptr};
        WindowId tip = CreateWindowOf(&c);
        ToolRecord tool{child, 0, {0, 0, 0, 0}, true};
        SendWindowMessage(tip, kMsgAddTool, 0, (intptr_t)&tool);
    }
    WindowCreation c{kClassTooltip, kTooltipTransparent, "", {0, 0, 1, 1}, 0, dialog, 0, nullptr,
                     nullptr};
    gSharedTooltip = CreateWindowOf(&c);
    // One tool spans the whole client area; RelayTooltipEvent works out which self-drawn control
    // the pointer is over.
    ToolRecord area{0, 0, WindowClientRect(dialog), false};
    SendWindowMessage(gSharedTooltip, kMsgAddTool, 0, (intptr_t)&area);
}

// Feeds the shared tooltip with the dialog's mouse messages. Its single tool covers the whole
// dialog, so going from one control to the next is no change of tool; the old tip is therefore
// popped by hand when the control changes.
void RelayTooltipEvent(WindowId dialog, uint32_t message, intptr_t lparam)
{
    WindowPoint p = UnpackPoint(lparam);
    int32_t id = ControlAtPoint(dialog, p);
    if (id != gHoveredControl) {
        gHoveredControl = id;
        if (id > 0) SendWindowMessage(gSharedTooltip, kMsgPopTip, 0, 0);
    }
    RelayedMouse m{message, p};
    SendWindowMessage(gSharedTooltip, kMsgRelayEvent, 0, (intptr_t)&m);
}

void TooltipText(TooltipTextRequest *request)
{
    // A request from the shared tooltip is about the control last seen under the pointer; from
    // another tooltip, toolId is taken as the control id. The text is resource string 700 plus
    // that id, so control 48 uses string 748.
    int32_t index = request->header.from == gSharedTooltip ? gHoveredControl : request->toolId;
    request->text[0] = 0;
    const char *text =
        index >= 1 && index <= kMaxControls ? UiStringResource(700 + index) : nullptr;
    // The size of 261 includes the terminating zero. Without a string the text stays empty, as set
    // above.
    if (text != nullptr) snprintf(request->text, 261, "%s", text);
}

// ---- set-up ----

void OnMainDialogInit(WindowId dialog, SessionGlobals *g)
{
    g->mainDialog = (void *)(uintptr_t)dialog;
    SetAlertParams("", "", "", "");
    LayOutDialog(dialog);
    SetUpTooltips(dialog);
    CentreDialog(dialog);
    ResetControlEnableFlags();
    SettingsRecord *s = gSettings;
    s->renderTarget = 1;
    // Below zero means that no press is being tracked; a value left over from an earlier run would
    // send the first mouse move into the drag code.
    s->mouse.capturedControl = -1;
    // Taken before the settings pass through the controls, because that exchange can change the
    // record: grid, for one, takes over the graticule value. Cancel then gives back what came in.
    SaveRenderSettings(&gCancelSnapshot, g);
    InitControlTables(dialog);
    for (DropDownItem &item : gDropDownItems.items) item = DropDownItem{1, 0, 0};
    // The lists and slider ranges are set up before SettingsToDialog puts values into those
    // controls.
    FillDropDowns(dialog);
    InitSliderRanges(dialog);
    SettingsToDialog(dialog, g);
    // Read straight back, so that the record agrees with what the controls hold from the start.
    DialogToSettings(dialog, g);
    ResetMemoryDotMarks(g, dialog);
    RefreshHostEnables(dialog);
    if (s->previewAvailable) {
        IntRect control = PreviewControlRect(dialog);
        g->previewBounds = FitRectInsideInset(g->filterRect, control);
        int32_t divisor = 1;
        // FitSamplingFactor gets a copy to work on, so previewBounds keeps the rectangle found
        // above.
        IntRect box = g->previewBounds;
        FitSamplingFactor(g->filterRect, &box, &divisor);
        SetupImageRegion(g, divisor);
        // The divisor of the fitted view is kept apart from the current one. While previewSampling
        // equals it, the mouse code neither starts a pan nor shows the hover cursor.
        g->fitSamplingFactor = divisor;
        s->previewSampling = divisor;
        ChangeZoomKeepCentre(g, divisor, 1);
        s->previewPanX = s->previewPanY = 0;
        SetupImageRegion(g, divisor);
        g->regionChanged = 1;
        // A failure here costs the preview, not the dialog: the result goes back to OK, and
        // painting and RefreshPreview leave the image out while previewAvailable is 0.
        if (GetResult() != kResultOk) {
            s->previewAvailable = 0;
            SetResult(kResultOk);
        } else {
            DialogWaitCursor();
            RefreshProxy(g);
            DialogRestoreCursor();
        }
    }
    // ResetMemoryDotMarks has zeroed the marks, so they are set again here from the kept states.
    // The store at the end then puts the opening settings into the first dot that is not kept.
    RefreshMemoryDots(dialog, g);
    UpdateZoomButtons(dialog, g);
    g->dialogOutcome = 0;
    StoreToFreeMemoryDot(dialog, g);
}

// ---- commands ----

int32_t NextInCycle(int32_t value, int32_t last)
{
    // Values run from 1 to last and wrap round. With last 7, 3 gives 4 and 7 gives 1; a 0 is first
    // raised to 1 and so gives 2.
    if (value < 1) value = 1;
    return value >= last ? 1 : value + 1;
}

// Edits a copy of the swatch's colour, so nothing changes unless the chooser returns true. The new
// colour goes to the swatch only; the read-back in AfterCommand carries it into the record.
void OnColourSwatch(SessionGlobals *g, WindowId dialog, int32_t id, bool *dirty)
{
    if (id != kIdTabColour && id != kIdBackdropColour && id != kIdLineColour) return;
    Rgb16 colour = GetSwatchColour(id);
    if (!ChooseColour(g, LabelText(ControlLabelIndex(id)), &colour)) return;
    if (Ended(dialog, g)) return;
    SetSwatchColour(id, dialog, colour);
    *dirty = true;
}

// Every click that gets past the colour swatches comes through this switch, so ids without a case
// go on to OnMemoryDotCommand, which ignores those that are not dots. The dirty flag is raised
// here but not lowered, so a request for a new preview from an earlier handler survives.
void OnFileAndPresetCommands(SessionGlobals *g, WindowId dialog, int32_t id, bool *dirty)
{
    SettingsRecord *s = gSettings;
    switch (id) {
    case kIdSave:
        MakeSourceThumbnail(g);
        DefaultPresetName(s->presetName);
        SavePresetWithDialog(g, dialog);
        if (!Ended(dialog, g)) RedrawStatus(dialog);
        break;
    case kIdLoad:
        if (LoadPresetWithDialog(g, dialog) && !Ended(dialog, g)) {
            SettingsToDialog(dialog, g);
            RedrawStatus(dialog);
            *dirty = true;
        }
        break;
    // The export has to stand left of the ||: with *dirty first, a flag that is already set would
    // skip the call.
    case kIdPsdSize: *dirty = RunPsdSizeExport(g) || *dirty; break;
    case kIdCube: *dirty = RunCubeMapExport(g) || *dirty; break;
    case kIdFacet:
        if (!IsExportableSolidMode(s->outputMode))
            WindowBeep();
        else
            *dirty = RunPolyhedronExport(g) || *dirty;
        break;
    case kIdBricks:
        // The export runs in any output mode, but it asks for a new preview only while mode 45 is
        // selected.
        if (RunBrickSphereExport(g) && s->outputMode == 45) *dirty = true;
        break;
    case kIdPresetsPage: PresetGalleryCommand(g); break;
    case kIdGallery: OnGalleryCommand(g, dialog, dirty); break;
    default: OnMemoryDotCommand(g, dialog, id, dirty); break;
    }
}

void OnInfoCommands(SessionGlobals *, WindowId, int32_t id)
{
    if (id == kIdLogo) ShowAboutBox();
    if (id == kIdInfo) ShowInfoBox();
}

void OnUndoCommand(SessionGlobals *g, WindowId dialog, int32_t id, bool *dirty)
{
    // With null outputs this just asks whether the id is a dot. Dots handle the current mark
    // themselves through MarkCurrentDot; another command with a nonzero undo class takes the mark
    // away, as the settings may no longer match that dot.
    bool dot = FindMemoryDotSlot(id, nullptr, nullptr);
    if (id == kIdUndo) {
        RestoreUndoSnapshot(g);
        SettingsToDialog(dialog, g);
        RedrawStatus(dialog);
        *dirty = true;
    }
    if (!dot && (id == kIdUndo || UndoClassOfCommand(id, g) != 0)) ClearCurrentDotMark(g, dialog);
}

void OnCycleCommands(SessionGlobals *g, WindowId dialog, int32_t id, bool *dirty)
{
    SettingsRecord *s = gSettings;
    switch (id) {
    case kIdGridCycle: s->graticule = NextInCycle(s->graticule, 7); break;
    case kIdQualityCycle: s->previewQuality = NextInCycle(s->previewQuality, 3); break;
    case kIdInputCycle: s->inputProjection = NextInCycle(s->inputProjection, 32); break;
    case kIdOutputCycle: s->outputMode = NextInCycle(s->outputMode, 336); break;
    case kIdGlueCycle: s->glueMode = NextInCycle(s->glueMode, 63); break;
    case kIdLittlePlanet:
        ApplyLittlePlanetPreset();
        SetPresetName("little planet.v2v");
        break;
    case kIdConstrained:
        RandomizeOrientationSteps();
        NameRandomSettings();
        break;
    case kIdDice:
        RandomizeOrientation();
        NameRandomSettings();
        break;
    // Other ids leave here, so an ordinary click neither rewrites the controls nor asks for a new
    // preview.
    default: return;
    }
    // The drop-downs show the new value first, so that reading them back keeps it.
    if (id == kIdGridCycle) s->grid = s->graticule;
    SettingsToDialog(dialog, g);
    if (id == kIdLittlePlanet || id == kIdDice || id == kIdConstrained) RedrawStatus(dialog);
    *dirty = true;
}

void OnResetCommand(SessionGlobals *g, WindowId dialog, int32_t id, bool *dirty)
{
    if (id != kIdReset) return;
    SettingsRecord *s = gSettings;
    s->latitude = s->longitude = s->spin = 0;
    // The degree fields have no row in kExchange, so the exchange would not bring them into line
    // with the three angles.
    s->latitudeDegrees = s->longitudeDegrees = s->spinDegrees = 0;
    // Must come before AfterCommand, which reads the controls into the record and would otherwise
    // bring the old angles back.
    SettingsToDialog(dialog, g);
    RedrawStatus(dialog);
    *dirty = true;
}

// Limits the typed number to the slider's range and passes it to the table and the slider, without
// rewriting the text in the field. With a range of -90 to 90, 123.5 becomes 90, while 45.7 keeps
// its fraction in sliderValue and gives the slider word 45. The undo snapshot and the preview wait
// for the typing timer.
void OnSliderEditChanged(WindowId dialog, int32_t id)
{
    ControlDescriptor d = FillControlDescriptor(id);
    // Only a field with role 2 has a slider to follow it; owner is that slider's control id.
    if (d.role != 2) return;
    int32_t slider = d.owner;
    double v = GetEditNumber(dialog, id);
    if (v != v) return; // not a number: the slider stays
    double lo = gControlTable.minimum[slider], hi = gControlTable.maximum[slider];
    v = v < lo ? lo : (v > hi ? hi : v);
    gControlTable.sliderValue[slider] = v;
    SetControlWord(dialog, slider, (int32_t)v);
    SetWindowTimer(dialog, kTypingTimer, kTypingDelayMs);
}

// A click (code 0): every handler looks at its own ids; a handler whose popup returned
// after the dialog ended leaves the rest alone.
void OnClickCommand(SessionGlobals *g, WindowId dialog, int32_t id)
{
    // Handlers raise this when the image has to be rendered again; it is acted on once, at the
    // end.
    bool dirty = false;
    OnColourSwatch(g, dialog, id, &dirty);
    if (Ended(dialog, g)) return;
    OnZoomCommand(g, dialog, id, &dirty);
    UpdateZoomButtons(dialog, g);
    OnFileAndPresetCommands(g, dialog, id, &dirty);
    if (Ended(dialog, g)) return;
    OnInfoCommands(g, dialog, id);
    if (Ended(dialog, g)) return;
    OnUndoCommand(g, dialog, id, &dirty);
    OnCycleCommands(g, dialog, id, &dirty);
    OnResetCommand(g, dialog, id, &dirty);
    // These two skip the shared tail: after the end the controls are no longer to be read, and
    // after Cancel a read-back would overwrite the restored settings.
    if (id == kIdOk || id == kIdCancel) {
        OnDialogEndCommand(g, id, &gCancelSnapshot, dialog);
        return;
    }
    AfterCommand(g, id, dialog);
    KillWindowTimer(dialog, kTypingTimer);
    if (dirty) RefreshPreview(dialog, g);
}

void OnCommand(SessionGlobals *g, WindowId dialog, int32_t id, uint32_t code)
{
    int32_t kind = ControlKindOf(id);
    // Ids from 2000 up stand for list items. SelectItemCommand turns one into the control it
    // belongs to; a negative result ends the command without a snapshot or a preview.
    if (id >= 2000) {
        int32_t control = SelectItemCommand(id);
        if (control < 0) return;
        DialogToSettings(dialog, g);
        AfterCommand(g, control, dialog);
        KillWindowTimer(dialog, kTypingTimer);
        RefreshPreview(dialog, g);
        return;
    }
    if (IsCheckBoxKind(kind)) {
        // Through AfterCommand like every change, so that Undo has a snapshot of it.
        if (code != kNotifyClicked) return;
        // The changed setting means that the record no longer equals the dot marked as current.
        ClearCurrentDotMark(g, dialog);
        AfterCommand(g, id, dialog);
        KillWindowTimer(dialog, kTypingTimer);
        RefreshPreview(dialog, g);
        return;
    }
    if (IsDropDownKind(kind)) {
        if (code != kNotifySelChange) return;
        GetControlValue(dialog, id);
        AfterCommand(g, id, dialog);
        KillWindowTimer(dialog, kTypingTimer);
        RefreshPreview(dialog, g);
        return;
    }
    if (code == kNotifyEditChange) {
        OnSliderEditChanged(dialog, id);
        return;
    }
    if (code == kNotifyClicked) OnClickCommand(g, dialog, id);
}

// ---- the mouse ----

void OnMouseMove(WindowId dialog, SessionGlobals *g, WindowPoint p)
{
    // Without a captured control a move only updates the cursor and the dot under the pointer;
    // with one it drives that control, wherever the pointer is.
    SettingsRecord *s = gSettings;
    int32_t captured = s->mouse.capturedControl;
    if (captured < 0) {
        IntRect preview = PreviewControlRect(dialog);
        bool inPreview = p.x >= preview.left && p.x < preview.right && p.y >= preview.top &&
                         p.y < preview.bottom;
        if (inPreview && s->previewSampling != g->fitSamplingFactor)
            SetHoverCursor();
        else
            DialogRestoreCursor();
        for (int32_t slot = 0; slot < kDotCount; slot++) {
            int32_t id = MemoryDotControlId(slot);
            IntRect r = GetDlgItemClientRect(dialog, id);
            // Right and bottom edges count as outside, so a dot from 10 to 20 takes x from 10 to
            // 19.
            if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) continue;
            bool filled = false;
            FindMemoryDotSlot(id, nullptr, &filled);
            // Reached only over a dot. Elsewhere the last thumbnail stays, so the pointer can
            // travel on to the gallery image, where a click recalls that dot.
            TrackDotHover(g, dialog, filled, slot);
        }
        return;
    }
    int32_t kind = ControlKindOf(captured);
    if (captured == kIdPreview) {
        SetDragCursor();
        DragPreview(dialog, g, p);
    } else if (IsSliderKind(kind)) {
        DragSlider(dialog, g, p, captured);
    } else if (IsCheckBoxKind(kind) || IsToggleImageKind(kind) || IsMemoryDotKind(kind)) {
        UpdateHover(dialog, g, p, captured, &gControlTable.value[captured]);
    }
}

void OnButtonDown(WindowId dialog, SessionGlobals *g, WindowPoint p, bool right, uintptr_t wparam)
{
    // Both flags hold until the next press, because the click command posted on release reads
    // them. A right press clears ctrlHeld, so handlers see at most one of the two.
    g->ctrlHeld = right ? 0 : ((wparam & kMouseCtrl) ? 1 : 0);
    g->rightClick = right ? 1 : 0;
    SettingsRecord *s = gSettings;
    int32_t hit = HitTestControls(dialog, p);
    if (hit < 0) return;
    MouseTrack &m = s->mouse;
    if (hit == kIdPreview) {
        if (s->previewSampling == g->fitSamplingFactor) return;
        m.capturedControl = kIdPreview;
        SetMouseCapture(dialog);
        m.lastX = (int16_t)p.x;
        m.lastY = (int16_t)p.y;
        SetDragCursor();
        return;
    }
    if (!IsCaptureKind(ControlKindOf(hit))) return;
    SetMouseCapture(dialog);
    m.capturedControl = hit;
    // Dividing by 17 gives ticks of about a sixtieth of a second: 1700 ms is tick 100.
    m.captureTick = (int32_t)(WindowClockMs() / 17);
    m.dragInProgress = 0;
    // Sends the press position through the captured branch of OnMouseMove even if the pointer
    // never moves. Being posted, it is handled later, when lastX is already -999.
    PostWindowMessage(dialog, kMsgMouseMove, wparam, PackPoint(p.x, p.y));
    m.lastX = -999;
}

void OnButtonUp(WindowId dialog, SessionGlobals *g, WindowPoint p)
{
    MouseTrack &m = gSettings->mouse;
    // Copied before the capture is released, since the release can bring kMsgCaptureLost, whose
    // handler sets capturedControl to -1.
    int32_t id = m.capturedControl;
    if (MouseCaptureWindow() == dialog) ReleaseMouseCapture();
    if (id < 0) return; // a release without a press on a control of ours does nothing
    m.capturedControl = -1;
    int32_t kind = ControlKindOf(id);
    if (IsMemoryDotKind(kind) || IsToggleImageKind(kind)) {
        // Takes the pressed bit off, the same bit MemoryDotBitmap tests: 3 becomes 1 and 2 becomes
        // 0.
        gControlTable.value[id] &= ~2;
        RedrawControl(dialog, id);
    }
    if (id == kIdPreview) DialogRestoreCursor();
    if (IsMemoryDotKind(kind) || id == kIdLogo || id == kIdGallery) {
        // Only a release inside the control counts as its click.
        IntRect r = GetDlgItemClientRect(dialog, id);
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
            PostWindowMessage(dialog, kMsgCommand, CommandParam(id, kNotifyClicked), 0);
        // The posted command returns through OnClickCommand, which takes the snapshot and renders,
        // so neither is done here.
        return;
    }
    AfterCommand(g, id, dialog);
    KillWindowTimer(dialog, kTypingTimer);
    RefreshPreview(dialog, g);
}

} // namespace

void ExchangeSettings(WindowId dialog, SessionGlobals *, int32_t direction)
{
    SettingsRecord *s = gSettings;
    if (s == nullptr) return;
    for (const ExchangeRow &row : kExchange) {
        int32_t id = row.control;
        switch (row.kind) {
        case kCheck:
        case kDropDown:
            if (direction == 1)
                *row.intField(s) = (int32_t)GetControlValue(dialog, id);
            else
                SetControlValue(dialog, id, *row.intField(s));
            break;
        case kSlider:
            if (direction == 1)
                *row.floatField(s) = (float)GetControlValue(dialog, id);
            else
                SetControlValue(dialog, id, *row.floatField(s));
            break;
        case kSwatch: {
            uint16_t *c = row.colourField(s);
            if (direction == 1) {
                Rgb16 v = GetSwatchColour(id);
                // The comma operators keep the three copies in one statement; the order red,
                // green, blue matches the write below.
                c[0] = v.red, c[1] = v.green, c[2] = v.blue;
            } else {
                SetSwatchColour(id, dialog, Rgb16{c[0], c[1], c[2]});
            }
            break;
        }
        }
    }
    // Done for both directions, since either one can bring in a different output mode.
    RefreshOutputEnables(dialog);
}

void SettingsToDialog(WindowId dialog, SessionGlobals *g)
{
    ExchangeSettings(dialog, g, 0);
}

void DialogToSettings(WindowId dialog, SessionGlobals *g)
{
    ExchangeSettings(dialog, g, 1);
}

void ReadDialogSettings(WindowId dialog, SessionGlobals *g)
{
    DialogToSettings(dialog, g);
}

void RefreshPreview(WindowId dialog, SessionGlobals *g)
{
    if (g == nullptr || gSettings == nullptr || Ended(dialog, g)) return;
    // The record is brought up to date even when there is no preview to render.
    DialogToSettings(dialog, g);
    if (!gSettings->previewAvailable) return;
    RefreshProxy(g);
    DrawPreview(g, dialog, true);
}

// AfterCommand asks this once the command has run, so a dot is judged by its new state: a
// successful store into an empty dot without Ctrl gives 2, and clearing a filled dot with the
// right button gives 0.
int32_t UndoClassOfCommand(int32_t id, SessionGlobals *g)
{
    switch (id) {
    case 2:
    case 3:
    case 15:
    case 26:
    case 32:
    case 33:
    case 34:
    case 74: return 0;
    case 35: return 2;
    case kTimerCommand: return 1;
    case kIdGallery: return SelectedMemoryDot != -1 ? 2 : 0;
    default: break;
    }
    bool filled = false;
    if (FindMemoryDotSlot(id, nullptr, &filled))
        return filled && (g == nullptr || !g->ctrlHeld) ? 2 : 0;
    return ChangesImage(id) ? 1 : 0;
}

void AfterCommand(SessionGlobals *g, int32_t id, WindowId dialog)
{
    // The read-back comes first, so that a snapshot is taken of a record that agrees with the
    // controls.
    DialogToSettings(dialog, g);
    switch (UndoClassOfCommand(id, g)) {
    case 1: SaveUndoSnapshot(g, false); break;
    case 2: SaveUndoSnapshot(g, true); break;
    default: break;
    }
}

void RedrawStatus(WindowId dialog)
{
    RedrawControl(dialog, kIdStatus);
}

bool OnDialogEndCommand(SessionGlobals *g, int32_t id, SettingsRecord *snapshot, WindowId dialog)
{
    if (gFolderConverterBusy) return false;
    if (id == kIdOk) {
        KillWindowTimer(dialog, kTypingTimer);
        // Done while the dialog still exists, so that the last changes in the controls reach the
        // record.
        DialogToSettings(dialog, g);
        ForgetMainDialog();
        CloseDialogPopups();
        SetResult(kResultOk);
        EndModalDialog(dialog, 3);
        // From here on Ended is true for handlers that are still on the call stack.
        g->dialogOutcome = 1;
        return true;
    }
    if (id == kIdCancel) {
        KillWindowTimer(dialog, kTypingTimer);
        // The controls keep the discarded values, so nothing may read them into the record after
        // this.
        RestoreRenderSettings(snapshot, g);
        SetResult(kResultCancelled);
        ForgetMainDialog();
        CloseDialogPopups();
        EndModalDialog(dialog, 2);
        g->dialogOutcome = 2;
        return true;
    }
    return false;
}

intptr_t MainDialogProc(WindowId dialog, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    // Null until kMsgInitDialog stores the session pointer that RunMainDialog passed in; earlier
    // messages fall out at the null test and return 0.
    SessionGlobals *g = (SessionGlobals *)WindowDataOf(dialog);
    if (message == kMsgInitDialog) {
        g = (SessionGlobals *)lparam;
        SetWindowDataOf(dialog, g);
        OnMainDialogInit(dialog, g);
        return 0;
    }
    if (g == nullptr || gSettings == nullptr) return 0;
    // Placed ahead of the switch, so the tooltip also sees the mouse messages that the cases below
    // handle and return from.
    if ((message >= kMsgMouseFirst && message <= kMsgMouseLast) || message == kMsgNcMouseMove)
        RelayTooltipEvent(dialog, message, lparam);
    switch (message) {
    case kMsgEraseBackground: PaintBackground(dialog, (DrawContext *)wparam, true); return 1;
    case kMsgDrawItem:
        OnDrawItem(dialog, (int32_t)wparam, (const DrawItemRecord *)lparam, g);
        return 1;
    case kMsgNotify: {
        NotifyHeader *h = (NotifyHeader *)lparam;
        if (h != nullptr && h->code == kNotifyTooltipText)
            TooltipText((TooltipTextRequest *)lparam);
        return 1;
    }
    case kMsgPaint: {
        DrawContext *dc = BeginWindowPaint(dialog);
        if (gSettings->previewAvailable) DrawPreview(g, dialog, true);
        DrawAllControls(dialog, g);
        EndWindowPaint(dc);
        return 1;
    }
    case kMsgCommand:
        // The low 16 bits carry the control id and the bits above them the notification code:
        // 0x0001002A is code 1 from control 42.
        OnCommand(g, dialog, (int32_t)(wparam & 0xFFFF), (uint32_t)(wparam >> 16));
        return 1;
    case kMsgTimer:
        if ((int32_t)wparam != kTypingTimer) return 0;
        AfterCommand(g, kTimerCommand, dialog);
        // Makes the timer work once per edit; OnSliderEditChanged starts it again.
        KillWindowTimer(dialog, kTypingTimer);
        RefreshPreview(dialog, g);
        return 1;
    case kMsgMouseMove: OnMouseMove(dialog, g, UnpackPoint(lparam)); return 1;
    case kMsgLeftDown:
    case kMsgRightDown:
        OnButtonDown(dialog, g, UnpackPoint(lparam), message == kMsgRightDown, wparam);
        return 1;
    case kMsgLeftUp:
    case kMsgRightUp: OnButtonUp(dialog, g, UnpackPoint(lparam)); return 1;
    case kMsgCaptureLost:
        // A press goes on while the dialog still holds the capture. Otherwise it is dropped, and
        // the later release of the button finds nothing to finish.
        if (gSettings->mouse.capturedControl >= 0 && MouseCaptureWindow() != dialog)
            gSettings->mouse.capturedControl = -1;
        return 1;
    default: return 0;
    }
}

bool RunMainDialog(SessionGlobals *g)
{
    if (!AttachDialogs(DialogPlatformData())) return true;
    g->dialogOpen = 1;
    g->dialogOutcome = 0;
    intptr_t r = RunTemplateDialog("DISSOLVESANSPARAM", 0, MainDialogProc, (intptr_t)g);
    // The clean-up runs for every result, a failed start included, so that no window id or session
    // pointer outlives the dialog.
    ForgetMainDialog();
    FileDialogOpen = 0;
    g->mainDialog = nullptr;
    g->dialogOpen = 0;
    gSharedTooltip = 0;
    if (r < 0) return true;
    // 3 is the code OnDialogEndCommand passes for OK; Cancel's 2 gives false.
    return r == 3;
}

void RunMemoryDotGallery(SessionGlobals *g)
{
    MemoryDotGalleryCommand(g, MemoryDotMarks);
}

void ConverterShowSettings(SessionGlobals *g)
{
    // ConvertPresetFolder calls this with the session alone, so the dialog is looked up each time,
    // and nothing is shown when there is none.
    WindowId dialog = MainDialogWindow();
    if (dialog == 0) return;
    SettingsToDialog(dialog, g);
    DialogToSettings(dialog, g);
    if (!gSettings->previewAvailable) return;
    RefreshProxy(g);
    DrawPreview(g, dialog, true);
}

void RunPresetFolderConverter(SessionGlobals *g, WindowId dialog)
{
    if (gFolderConverterBusy) return;
    // Busy from the folder chooser on: OK and Cancel wait for the converter.
    gFolderConverterBusy = 1;
    bool chosen = ShowSourceFolderDialog(g, gSettings->sourceFolder, 1);
    gFolderConverterBusy = 0;
    if (!chosen || Ended(dialog, g)) return;
    DialogWaitCursor();
    ConvertPresetFolder(g, gSettings->sourceFolder, ConverterShowSettings);
    DialogRestoreCursor();
    // The dialog may have ended during the conversion too, hence a second test before the controls
    // are touched.
    if (Ended(dialog, g)) return;
    // The record may hold other settings by now; they go to the controls first, because
    // RefreshPreview reads those back.
    SettingsToDialog(dialog, g);
    RefreshPreview(dialog, g);
}

void ReleaseControlImageLists() {}
