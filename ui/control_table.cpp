// The main dialog's control kit data: kinds, ranges, partners, icons and labels by id,
// the layout from the dialog's template, the value exchange with the controls and the
// enable flags.
#include "ui/control_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "base/rect.h"
#include "base/text.h"
#include "frame/frame_globals.h"
#include "frame/host_access.h"
#include "frame/session_globals.h"
#include "frame/work_store.h"
#include "polyhedra/solid_catalogue.h"
#include "projections/output_modes.h"
#include "projections/panel_layout.h"
#include "ui/control_drawing.h"
#include "ui/ui_templates.h"

// Keeps the dialog's control data by id and moves values between it and the windows. Constant rows
// give each id its kind, icon, label, slider range and edit box; DescribeControl merges them on
// demand, and InitControlTables copies the result into gControlTable, which InitSliderRanges
// completes with ranges. Both must run before control values are read or set, since those paths
// take kinds and ranges from gControlTable. Enable state is kept apart, in the flags reached
// through Flags(): ComputeOutputEnables decides them from the output mode, and ApplyControlEnable
// carries a flag to the window and the drawing.
ControlTable gControlTable;

namespace {

// Id of the dialog timer that SetEditNumber cancels.
constexpr int32_t kTypingTimer = 8064;

// One kind and the ids that have it. Unused places in ids are zero, so id 0 can't be given a kind
// here; DescribeControl skips it.
struct KindRow {
    int32_t kind;
    int32_t ids[26];
};

// The memory dot row fills 25 of the 26 places, so adding more than one id to it means widening
// KindRow::ids. If an id stood in two rows, the later row would win.
const KindRow kKinds[] = {
    {ControlKindSlider, {37, 57, 39, 103, 59, 61}},
    {ControlKindLabel,
     {22, 23, 36, 38, 41, 49, 50, 53, 54, 56, 58, 60, 62, 70, 76, 79, 82, 84, 102, 116, 117, 120}},
    {ControlKindCheckBox, {4, 28, 48, 71, 90, 105, 118}},
    {ControlKindPushButton, {2, 3}},
    {ControlKindIconButton,
     {9, 13, 15, 26, 32, 33, 35, 40, 46, 64, 65, 72, 74, 75, 81, 83, 94, 97, 99, 110}},
    {ControlKindSwatch, {7, 8, 119}},
    {ControlKindDropDown, {12, 21, 51, 52, 73}},
    {ControlKindClickImage, {25}},
    {ControlKindMemoryDot, {10, 47, 113, 112, 111, 108, 80, 78, 27, 6,  29, 20, 68,
                            66, 42, 87,  77,  44,  24,  88, 95, 89, 19, 14, 16}},
    {ControlKindGallery, {98}},
};

// A slider, its default range and the id of its edit box. The row is searched both ways: by id
// from the slider and by edit from the box, so both columns must stay free of duplicates.
struct SliderRow {
    int32_t id, minimum, maximum, edit;
};
const SliderRow kSliders[] = {{37, -90, 90, 86},  {57, -180, 180, 91}, {39, -180, 180, 85},
                              {103, 0, 180, 104}, {59, 0, 100, 92},    {61, 0, 100, 93}};

struct IconRow {
    int32_t id, icon;
};
const IconRow kIcons[] = {{15, 236}, {26, 241}, {32, 5},   {33, 169}, {35, 240},
                          {40, 232}, {72, 237}, {74, 242}, {75, 225}, {46, 229},
                          {9, 247},  {64, 230}, {65, 233}, {83, 234}, {99, 235},
                          {81, 231}, {94, 231}, {97, 231}, {13, 231}, {110, 231}};

struct LabelRow {
    int32_t id, index, alignment; // alignment 0 right, 1 left
};
const LabelRow kLabels[] = {
    {53, 4, 0},  {102, 6, 0}, {116, 10, 1}, {117, 8, 1}, {23, 21, 1},  {84, 14, 1}, {22, 9, 0},
    {36, 11, 0}, {38, 12, 0}, {70, 13, 0},  {50, 17, 0}, {120, 16, 0}, {58, 18, 0}, {60, 19, 0},
    {82, 20, 0}, {62, 22, 0}, {54, 5, 1},   {41, 7, 0},  {56, 28, 0},  {49, 3, 1},  {79, 24, 1}};
// Pairs of swatch id and label index. They are separate from kLabels because a LabelRow would also
// overwrite the descriptor's minimum with an alignment.
const int32_t kSwatchLabels[][2] = {{7, 35}, {8, 36}, {119, 37}};

// Flags when the WorkStore is not there (never during a dialog).
int32_t gSpareFlags[kMaxControls];
// Rectangles by control id, with entry 0 for the dialog's whole client area. Read them through
// ControlLayoutRect, which builds them first.
IntRect gLayout[kLayoutEntries];
bool gLayoutBuilt = false;
WindowId gMainDialog = 0;

// Picks the array anew at each call. Nothing here copies one array to the other, so flags set
// before the WorkStore exists don't carry over into it. The spare flags start at zero, which reads
// as disabled until ResetControlEnableFlags runs.
int32_t *Flags()
{
    if (gGlobals != nullptr && gGlobals->workStore != nullptr)
        return gGlobals->workStore->controlFlags.flags;
    return gSpareFlags;
}

void BuildLayout()
{
    if (gLayoutBuilt) return;
    // Set before the template lookup, so a failed lookup isn't tried again: entry 0 then still
    // holds the client size and every other entry stays empty.
    gLayoutBuilt = true;
    for (IntRect &r : gLayout) r = IntRect{0, 0, 0, 0};
    gLayout[0] = IntRect{0, 0, kClientHeight, kClientWidth};
    const DialogTemplate *t = FindDialogTemplate("DISSOLVESANSPARAM");
    if (t == nullptr) return;
    for (int32_t i = 0; i < t->controlCount; i++) {
        const ControlTemplate &c = t->controls[i];
        // Ids of 0 and below are skipped, which protects entry 0 and drops controls without a
        // usable id. With a repeated id the last control's rectangle stays.
        if (c.id > 0 && c.id < kLayoutEntries)
            gLayout[c.id] = IntRect{c.rect.top, c.rect.left, c.rect.bottom, c.rect.right};
    }
}

const SliderRow *SliderOf(int32_t id)
{
    for (const SliderRow &s : kSliders)
        if (s.id == id) return &s;
    return nullptr;
}

const SliderRow *SliderOfEdit(int32_t id)
{
    for (const SliderRow &s : kSliders)
        if (s.edit == id) return &s;
    return nullptr;
}

WindowId Item(WindowId dialog, int32_t id)
{
    return DialogItemOf(dialog, id);
}

// A number's text as atof reads it, NaN kept as NaN for the caller to refuse.
double ParseNumber(const char *text)
{
    double v = atof(text);
    if (std::isnan(v)) return NAN;
    return v;
}

} // namespace

// Starts from defaults and lets each table overwrite its own fields. An id in no table keeps the
// defaults, and one outside 0 to kMaxControls - 1 gets a descriptor of kind none. A slider edit
// also comes back as kind none; only ControlKindOf reports ControlKindSliderEdit.
ControlDescriptor DescribeControl(int32_t id)
{
    ControlDescriptor d{ControlKindNone, -1, (int16_t)id, -1, -1, 0, 0, 100, 1};
    if (id < 0 || id >= kMaxControls)
        return ControlDescriptor{ControlKindNone, -1, -1, -1, -1, 0, 0, 100, 1};
    for (const KindRow &row : kKinds)
        for (int32_t other : row.ids)
            if (other == id && other != 0) d.kind = row.kind;
    if (const SliderRow *s = SliderOf(id)) {
        d.editPartner = (int16_t)s->edit;
        d.trackBitmap = 177;
        d.labelIndex = 1;
        d.minimum = s->minimum;
        d.maximum = s->maximum;
    }
    // An edit box names itself as its edit partner and the slider as owner. For id 86 that gives
    // partner 86, owner 37 and range -90 to 90, so GetControlValue reads the same number from
    // either id.
    if (const SliderRow *s = SliderOfEdit(id)) {
        d.editPartner = (int16_t)id;
        d.owner = (int16_t)s->id;
        d.minimum = s->minimum;
        d.maximum = s->maximum;
    }
    for (const IconRow &i : kIcons)
        if (i.id == id) d.icon = i.icon;
    for (const LabelRow &l : kLabels)
        if (l.id == id) {
            d.labelIndex = l.index;
            // For a label, minimum carries the alignment, 0 right or 1 left, and ControlAlignment
            // reads it back from there. It is a range limit only for sliders and their edits.
            d.minimum = l.alignment;
        }
    for (const auto &s : kSwatchLabels)
        if (s[0] == id) d.labelIndex = s[1];
    return d;
}

// Adds the role to the description: 0 for a slider, 2 for its edit box. GetControlValue and
// SetControlValue choose their slider path by it, so they need this call and not DescribeControl.
ControlDescriptor FillControlDescriptor(int32_t id)
{
    ControlDescriptor d = DescribeControl(id);
    if (SliderOf(id) != nullptr) d.role = 0;
    if (SliderOfEdit(id) != nullptr) d.role = 2;
    return d;
}

ControlKind ControlKindOf(int32_t id)
{
    if (SliderOfEdit(id) != nullptr) return ControlKindSliderEdit;
    return (ControlKind)DescribeControl(id).kind;
}

int32_t ControlLabelIndex(int32_t id)
{
    return DescribeControl(id).labelIndex;
}

int32_t ControlAlignment(int32_t id)
{
    return DescribeControl(id).minimum;
}

bool IsSliderKind(int32_t k)
{
    return k == 0;
}
bool IsCheckBoxKind(int32_t k)
{
    return k == 3;
}
bool IsPushButtonKind(int32_t k)
{
    return k == 4;
}
bool IsIconButtonKind(int32_t k)
{
    return k == 7;
}
bool IsSwatchKind(int32_t k)
{
    return k == 8;
}
bool IsDropDownKind(int32_t k)
{
    return k == 13;
}
// Lists are the kinds whose value is a selection, stored counting from 1, with 0 for no selection.
bool IsListKind(int32_t k)
{
    return k >= 11 && k <= 13;
}
bool IsKind11Or12(int32_t k)
{
    return k == 11 || k == 12;
}
bool IsControlKind14(int32_t k)
{
    return k == 14;
}
bool IsToggleImageKind(int32_t k)
{
    return k == 23;
}
bool IsMemoryDotKind(int32_t k)
{
    return k == 25;
}

// Shares no kind with IsWindowedKind: a kind is either captured by the dialog's own mouse handling
// or backed by a standard window, or neither. Keep the two sets apart when adding a kind.
bool IsCaptureKind(int32_t k)
{
    switch (k) {
    case 0:
    case 9:
    case 10:
    case 14:
    case 17:
    case 18:
    case 19:
    case 22:
    case 23:
    case 25:
    case 26: return true;
    default: return false;
    }
}

bool IsWindowedKind(int32_t k)
{
    return k == 3 || k == 4 || k == 7 || k == 8 || (k >= 11 && k <= 13);
}

bool ChangesImage(int32_t id)
{
    // These two push buttons and two icon buttons have kinds that the range 3 to 14 below would
    // accept, so they must be ruled out by id first.
    if (id == 2 || id == 3 || id == 26 || id == 35) return false;
    int32_t k = ControlKindOf(id);
    return k == 0 || (k >= 3 && k <= 14) || k == 17 || k == 20 || k == 21 || k == 23;
}

bool CommandChangesImage(int32_t id)
{
    return ChangesImage(id);
}

bool RefreshesOnRelease(int32_t)
{
    return true;
}

bool UpdatesWhileDragging(int32_t)
{
    return false;
}

IntRect ControlLayoutRect(int32_t id)
{
    BuildLayout();
    if (id < 0 || id >= kLayoutEntries) return IntRect{0, 0, 0, 0};
    return gLayout[id];
}

// The template rectangle adjusted for the control's look: push and icon buttons grow 2 pixels up
// and left, drop-downs 19 to the right. A button at top 100, left 50 is placed at top 98, left 48,
// with its bottom and right unchanged.
IntRect GetControlRect(int32_t id)
{
    IntRect r = ControlLayoutRect(id);
    int32_t kind = DescribeControl(id).kind;
    if (IsPushButtonKind(kind) || IsIconButtonKind(kind)) {
        r.top -= 2;
        r.left -= 2;
    }
    if (id == kIdZoom100) r.top -= 2;
    if (IsDropDownKind(kind)) r.right += 19;
    return r;
}

void MoveChildToRect(WindowId child, IntRect r)
{
    // The layer's rectangles are client areas already: nothing to widen.
    MoveWindowTo(child, WindowRect{r.top, r.left, r.bottom, r.right});
}

// Resizes the dialog to the layout's size, keeping its top left corner, then places each child
// window that exists. Ids without a window are passed over. It also records the dialog for
// MainDialogWindow.
void LayOutDialog(WindowId dialog)
{
    gMainDialog = dialog;
    gMainDialogWindow = (void *)(uintptr_t)dialog;
    IntRect all = ControlLayoutRect(0);
    WindowRect place = WindowRectInParent(dialog);
    MoveWindowTo(dialog, WindowRect{place.top, place.left, place.top + RectHeight(all),
                                    place.left + RectWidth(all)});
    for (int32_t id = 1; id < kMaxControls; id++) {
        WindowId child = Item(dialog, id);
        if (child == 0) continue;
        IntRect r = GetControlRect(id);
        // A list's window height includes its opened part, so it is given the full client height;
        // with the template's height there would be little or no room for the items.
        if (IsListKind(DescribeControl(id).kind)) r.bottom = r.top + kClientHeight;
        MoveChildToRect(child, r);
    }
}

// Checks that the window still lives, so a dialog destroyed without ForgetMainDialog gives 0 and
// not a stale id.
WindowId MainDialogWindow()
{
    return IsWindowAlive(gMainDialog) ? gMainDialog : 0;
}

void ForgetMainDialog()
{
    gMainDialog = 0;
    gMainDialogWindow = nullptr;
}

// Fills the constant columns and the window ids, so the dialog's children must exist already.
// Ranges, values and enable flags are not touched.
void InitControlTables(WindowId dialog)
{
    for (int32_t id = 0; id < kMaxControls; id++) {
        ControlDescriptor d = DescribeControl(id);
        gControlTable.kind[id] = d.kind;
        gControlTable.trackBitmap[id] = d.trackBitmap;
        gControlTable.icon[id] = d.icon;
        gControlTable.labelIndex[id] = d.labelIndex;
        gControlTable.window[id] = Item(dialog, id);
        if (IsIconButtonKind(d.kind) && gControlTable.window[id] != 0) {
            SendWindowMessage(gControlTable.window[id], kMsgSetImage, 0,
                              (intptr_t)LookUpWindowBitmap(d.icon));
            // The button shows its picture, so its caption is emptied.
            SetWindowTextOf(gControlTable.window[id], "");
        }
    }
}

// The minimum must not exceed the maximum, because GetControlValue hands both to std::clamp, which
// is undefined for a reversed range.
void SetSliderRange(int32_t id, int32_t minimum, int32_t maximum)
{
    if (id < 0 || id >= kMaxControls) return;
    gControlTable.minimum[id] = minimum;
    gControlTable.maximum[id] = maximum;
}

void InitSliderRanges(WindowId)
{
    for (const SliderRow &s : kSliders) SetSliderRange(s.id, s.minimum, s.maximum);
}

int32_t GetControlWord(int32_t id)
{
    return (id >= 0 && id < kMaxControls) ? gControlTable.value[id] : 0;
}

// Stores the whole-number value and redraws. For a slider it also replaces sliderValue, dropping
// any fraction held there.
void SetControlWord(WindowId dialog, int32_t id, int32_t value)
{
    if (id < 0 || id >= kMaxControls) return;
    gControlTable.value[id] = value;
    if (IsSliderKind(gControlTable.kind[id])) gControlTable.sliderValue[id] = value;
    RedrawControl(dialog, id);
}

// Reads the live state from the window and refreshes the table with it, so it is more than a
// getter: for sliders it can also rewrite the edit box. Controls without a window state to ask for
// return their stored word.
double GetControlValue(WindowId dialog, int32_t id)
{
    if (id < 0 || id >= kMaxControls) return 0;
    ControlDescriptor d = FillControlDescriptor(id);
    if (d.role != 1 && d.editPartner >= 0) {
        int32_t slider = d.owner >= 0 && d.role == 2 ? d.owner : id;
        double lo = gControlTable.minimum[slider], hi = gControlTable.maximum[slider];
        double v = GetEditNumber(dialog, d.editPartner);
        // Typed text beyond the range goes to the nearest limit, and NaN falls back to the last
        // good value. With the default range of slider 37, "120" gives 90, and 90 is written back
        // to edit 86. Other unreadable text counts as 0, as atof returns that, and is then clamped
        // too.
        double clamped = std::isnan(v) ? gControlTable.sliderValue[slider] : std::clamp(v, lo, hi);
        if (std::isnan(v) || clamped != v) SetEditNumber(dialog, d.editPartner, clamped);
        gControlTable.sliderValue[slider] = clamped;
        return clamped;
    }
    WindowId w = Item(dialog, id);
    if (IsCheckBoxKind(d.kind)) {
        // Only a state of 1 counts as checked; any other answer is stored as 0.
        gControlTable.value[id] = SendWindowMessage(w, kMsgGetCheck, 0, 0) == 1 ? 1 : 0;
        return gControlTable.value[id];
    }
    if (IsListKind(d.kind)) {
        // The window counts from 0 and the table from 1: the first item reads as 1, and the
        // no-selection answer -1 reads as 0.
        gControlTable.value[id] = (int32_t)SendWindowMessage(w, kMsgGetCurSel, 0, 0) + 1;
        return gControlTable.value[id];
    }
    return gControlTable.value[id];
}

// Writes the table and the window together. A slider value isn't clamped here; that happens at the
// next GetControlValue.
void SetControlValue(WindowId dialog, int32_t id, double value)
{
    if (id < 0 || id >= kMaxControls) return;
    ControlDescriptor d = FillControlDescriptor(id);
    WindowId w = Item(dialog, id);
    if (d.role == 0 && d.editPartner >= 0) {
        SetControlWord(dialog, id, (int32_t)value);
        // Must follow SetControlWord, which has just stored the truncated number. For 12.5 the
        // word is 12, while sliderValue and the edit box get 12.5.
        gControlTable.sliderValue[id] = value;
        SetEditNumber(dialog, d.editPartner, value);
        return;
    }
    if (IsCheckBoxKind(d.kind)) {
        gControlTable.value[id] = (int32_t)value;
        SendWindowMessage(w, kMsgSetCheck, value != 0 ? 1 : 0, 0);
        return;
    }
    if (IsListKind(d.kind)) {
        gControlTable.value[id] = (int32_t)value;
        // Turns the table's count from 1 into the window's count from 0: value 3 selects index 2,
        // and 0 sends -1, which clears the selection.
        SendWindowMessage(w, kMsgSetCurSel, (uintptr_t)(intptr_t)((int32_t)value - 1), 0);
        return;
    }
    SetControlWord(dialog, id, (int32_t)value);
}

void SetEditNumber(WindowId dialog, int32_t id, double value)
{
    char text[64];
    // Six significant digits at most, so 123.4567 shows as 123.457, and a later read of the box
    // returns the rounded number.
    snprintf(text, sizeof text, "%g", value);
    SetWindowTextOf(Item(dialog, id), text);
    // The text now comes from the program, so a typing timer still pending for this dialog is
    // cancelled. SetEditInt and SetItemText leave the timer running.
    KillWindowTimer(dialog, kTypingTimer);
}

double GetEditNumber(WindowId dialog, int32_t id)
{
    char text[257];
    GetWindowTextOf(Item(dialog, id), text, sizeof text);
    return ParseNumber(text);
}

void SetEditInt(WindowId dialog, int32_t id, int32_t value)
{
    char text[32];
    snprintf(text, sizeof text, "%d", value);
    SetWindowTextOf(Item(dialog, id), text);
}

// Filters the text to integer characters before parsing. An empty box gives 0.
int32_t GetEditInt(WindowId dialog, int32_t id)
{
    char text[257];
    GetWindowTextOf(Item(dialog, id), text, sizeof text);
    KeepIntegerChars(text);
    double v = ParseNumber(text);
    if (std::isnan(v)) return 0;
    // Converting a double outside the int32_t range is undefined, so the limit comes before the
    // cast: 3000000000 becomes 2147483647.
    v = std::clamp(v, (double)INT32_MIN, (double)INT32_MAX);
    return (int32_t)v;
}

void SetItemText(WindowId dialog, int32_t id, const char *text)
{
    SetWindowTextOf(Item(dialog, id), text);
}

void GetItemText(WindowId dialog, int32_t id, char *text, int32_t capacity)
{
    // However large the caller's buffer, no more than 257 is passed on as its size.
    GetWindowTextOf(Item(dialog, id), text, std::min(capacity, 257));
}

void ShowItem(WindowId dialog, int32_t id, bool shown)
{
    ShowWindowOf(Item(dialog, id), shown);
}

void ResetControlEnableFlags()
{
    int32_t *f = Flags();
    for (int32_t i = 0; i < kMaxControls; i++) f[i] = 1;
}

bool ControlEnabled(int32_t id)
{
    return id >= 0 && id < kMaxControls && Flags()[id] != 0;
}

// Changes only the flag; ApplyControlEnable must follow for the window and the drawing to show it.
// Ids out of range are ignored.
void SetControlEnabled(int32_t id, bool enabled)
{
    if (id >= 0 && id < kMaxControls) Flags()[id] = enabled ? 1 : 0;
}

// Works out two answers: t for controls 58, 59 and 92, f for 102, 103 and 104. Later tests
// override earlier ones, so their order matters. Mode 288 ends with f true and t false whatever
// came before: 58, 59 and 92 go off, and 102 to 104 go on unless the mode has a panel solid. Only
// flags change here.
void ComputeOutputEnables(int32_t mode)
{
    static const int32_t fovModes[] = {14, 15, 16, 18, 52, 56, 57, 58, 59,  60,  63,  64,  65,
                                       66, 67, 68, 73, 74, 82, 85, 88, 135, 136, 255, 297, 298};
    bool f = std::find(std::begin(fovModes), std::end(fovModes), mode) != std::end(fovModes);
    bool t;
    bool noTabs = (mode >= 70 && mode <= 72) || mode == 175 || mode == 176 ||
                  (mode >= 256 && mode <= 262) || (mode >= 289 && mode <= 291) ||
                  (mode >= 294 && mode <= 296) || (mode >= 1047 && mode <= 1050) ||
                  (mode >= 4035 && mode <= 4043);
    if (noTabs) {
        t = false;
        f = false;
    } else if (mode >= 177 && mode <= 198) {
        t = true;
        f = false;
    } else {
        t = IsExportableSolidMode(mode);
    }
    if (mode == 159 || mode == 160 || mode == 172 || mode == 173) {
        f = t = false;
    } else if (mode == 288) {
        f = true;
        t = false;
    } else if (mode == 300 || mode == 301) {
        f = t = true;
    } else if (ModeIsSphericon(mode) || ModeIsCellShape(mode) || ModeIsCurveVariant(mode)) {
        f = t = false;
    }
    bool panelSolid = HasPanelSolid(mode);
    bool tabs = t && !panelSolid;
    // A panel solid switches both groups off, but a multi-view mode keeps 102 to 104 enabled even
    // then, and even where the tests above cleared f.
    bool fov = IsMultiViewCode(mode) || (f && !panelSolid);
    for (int32_t id : {58, 59, 92}) SetControlEnabled(id, tabs);
    for (int32_t id : {102, 103, 104}) SetControlEnabled(id, fov);
    // Asks the mode directly instead of using t, so the overrides above don't affect this control.
    SetControlEnabled(kIdFacet, IsExportableSolidMode(mode));
    bool net = IsNetMode(mode);
    SetControlEnabled(kIdFaces, net);
    SetControlEnabled(kIdFacesLabel, net);
}

// Computes all flags first, then applies them to the windows, then redraws the labels and edits
// that go with them. Does nothing without settings, as there is no mode to go by.
void RefreshOutputEnables(WindowId dialog)
{
    if (gSettings == nullptr) return;
    ComputeOutputEnables(gSettings->outputMode);
    for (int32_t id : {59, 103, 92, 104, 83, 105}) ApplyControlEnable(id, dialog);
    for (int32_t id : {58, 92, 102, 104, 54}) RedrawControl(dialog, id);
}

// Only ever disables, and only on a 32-bit host. It has to come after ResetControlEnableFlags,
// which would set these flags back to 1.
void RefreshHostEnables(WindowId dialog)
{
    if (!HostIs32Bit()) return;
    for (int32_t id : {kIdGlue, kIdGlueLabel, kIdGlueCycle}) {
        SetControlEnabled(id, false);
        ApplyControlEnable(id, dialog);
    }
}

// Carries the flag already stored for the id to its window, so set the flag first. ControlKindOf
// is needed here because DescribeControl doesn't recognise slider edits.
void ApplyControlEnable(int32_t id, WindowId dialog)
{
    int32_t kind = ControlKindOf(id);
    // Standard controls are enabled and disabled as windows; the kit's own controls
    // only redraw, and their drawing shows the disabled look. The glue controls and the
    // slider edits follow too, so that a disabled setting cannot be typed or picked.
    bool windowed = IsPushButtonKind(kind) || IsCheckBoxKind(kind) || kind == 6 ||
                    id == kIdZoomIn || id == kIdZoomOut || id == kIdZoom100 || id == kIdGlue ||
                    id == kIdGlueCycle || kind == ControlKindSliderEdit;
    if (windowed) EnableWindowOf(Item(dialog, id), ControlEnabled(id));
    RedrawControl(dialog, id);
}
