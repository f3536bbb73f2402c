// The control kit's tables and small rules: kinds and their predicates, the undo class
// of a command, colours both ways, the drop-down items, preset names and file filters.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "ui/colour_dialog.h"
#include "ui/control_drawing.h"
#include "ui/control_table.h"
#include "ui/file_dialog.h"
#include "ui/main_dialog.h"

// A row ties one id to its kind and to three answers, so a change to the control table shows up
// here whichever function it reaches. The rows with capture true (slider, click image, memory dot,
// gallery) have windowed false, and no row sets both.
TEST(UiKit, KindsAndWhatTakesTheCapture)
{
    struct Case {
        int32_t id;
        ControlKind kind;
        // The image flag follows the id, not the kind: 35, 26 and 72 are all icon buttons, yet
        // only 72 changes the image.
        bool capture, windowed, changesImage;
    } cases[] = {
        {37, ControlKindSlider, true, false, true},
        {86, ControlKindSliderEdit, false, false, false},
        {36, ControlKindLabel, false, false, false},
        {48, ControlKindCheckBox, false, true, true},
        {3, ControlKindPushButton, false, true, false},
        {35, ControlKindIconButton, false, true, false},
        {26, ControlKindIconButton, false, true, false},
        {72, ControlKindIconButton, false, true, true},
        {7, ControlKindSwatch, false, true, true},
        {51, ControlKindDropDown, false, true, true},
        {25, ControlKindClickImage, true, false, false},
        {10, ControlKindMemoryDot, true, false, false},
        {98, ControlKindGallery, true, false, false},
        {18, ControlKindNone, false, false, false},
        {34, ControlKindNone, false, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ControlKindOf(c.id), c.kind) << c.id;
        EXPECT_EQ(IsCaptureKind(ControlKindOf(c.id)), c.capture) << c.id;
        EXPECT_EQ(IsWindowedKind(ControlKindOf(c.id)), c.windowed) << c.id;
        EXPECT_EQ(ChangesImage(c.id), c.changesImage) << c.id;
    }
    EXPECT_EQ(DescribeControl(37).editPartner, 86);
    EXPECT_EQ(DescribeControl(57).minimum, -180);
    EXPECT_EQ(DescribeControl(103).maximum, 180);
    // An id below the table's range must give kind None, so a caller may describe an id before
    // checking it.
    EXPECT_EQ(DescribeControl(-1).kind, ControlKindNone);
    EXPECT_EQ(ControlAlignment(116), 1); // "Transparent gaps" is left-aligned
    EXPECT_STREQ(LabelText(ControlLabelIndex(116)), "Transparent gaps");
    // A label index without a text gives this marker, not null, so the result can be drawn or
    // measured as it is.
    EXPECT_STREQ(LabelText(99), "-undef string-");
}

// Of these rows only 35 has class 2. Ids 72, 48 and 51, which change the image in the kinds test,
// have class 1, while 3 and 26, which do not, have class 0.
TEST(UiKit, UndoClassOfCommands)
{
    struct Case {
        int32_t id, undoClass;
    } cases[] = {{2, 0},  {3, 0},   {15, 0}, {26, 0}, {32, 0}, {33, 0}, {34, 0}, {74, 0},
                 {35, 2}, {777, 1}, {72, 1}, {48, 1}, {51, 1}, {25, 0}, {99, 1}};
    for (const Case &c : cases) EXPECT_EQ(UndoClassOfCommand(c.id, nullptr), c.undoClass) << c.id;
}

TEST(UiKit, ColoursBothWays)
{
    // A picked 8-bit channel c is c x 257: white is 65535, not 65280.
    Rgb16 c = ColorRefToHostColor(0x0080FF); // red 255, green 128, blue 0
    EXPECT_EQ(c.red, 65535);
    // 128 x 257 = 32896.
    EXPECT_EQ(c.green, 32896);
    EXPECT_EQ(c.blue, 0);
    // Blue 255 is less than one 8-bit step of 257, and it must come back as 0, not be rounded up
    // to 1.
    EXPECT_EQ(HostColorToColorRef(Rgb16{65535, 32896, 255}), 0x0080FFu);
    for (int32_t v = 0; v < 256; v++) {
        // The three channels run at different rates so that the hue varies: v = 40 gives 40, 215
        // and 24, since 280 wraps to 24. The trip through doubles may cost one step per channel.
        int32_t rgb[3] = {v, 255 - v, (v * 7) % 256}, back[3];
        double h, s, value;
        RgbToHsv(rgb, &h, &s, &value);
        HsvToRgb(h, s, value, back);
        for (int32_t k = 0; k < 3; k++) EXPECT_NEAR(back[k], rgb[k], 1) << v;
    }
}

TEST(UiKit, DropDownItemsHoldEveryEntry)
{
    // 441 is the 336 output entries plus the 105 glue entries added below.
    EXPECT_EQ(kDropDownItemCount, 441);
    // -1 marks the list as empty: last is the index of the newest item, so 441 additions end at
    // 440.
    gDropDownItems.last = -1;
    for (int32_t v = 1; v <= 336; v++) AddDropDownItem(0, kIdOutput, v);
    for (int32_t v = 1; v <= 105; v++) AddDropDownItem(0, kIdGlue, v);
    EXPECT_EQ(gDropDownItems.last, 440); // room for all 441, none dropped
    // A starting value other than 336 shows that the selection itself writes the control's value.
    gControlTable.value[kIdOutput] = 7;
    // Item ids start at 2001 in the order of adding, so 2001 + 335 is the 336th item, output value
    // 336. The call returns the control it changed.
    EXPECT_EQ(SelectItemCommand(2001 + 335), kIdOutput);
    EXPECT_EQ(gControlTable.value[kIdOutput], 336);
    // An item id not in the table changes nothing.
    EXPECT_EQ(SelectItemCommand(5000), -1);
    EXPECT_EQ(gControlTable.value[kIdOutput], 336);
    EXPECT_STREQ(DropDownItemText(kIdGrid, 2), "5'");
    EXPECT_STREQ(DropDownItemText(kIdQuality, 3), "best");
    // A value without an entry gives "*" and not null.
    EXPECT_STREQ(DropDownItemText(kIdGrid, 9), "*");
}

TEST(UiKit, PresetNamesAndFileFilters)
{
    struct Name {
        const char *in, *out;
    } names[] = {{"", "Panorel 2 settings.v2v"},
                 {"little planet.v2v", "little planet.v2v"},
                 {"random settings", "random settings.v2v"},
                 {"a.b.psd", "a.b.v2v"}};
    for (const Name &n : names) {
        // The name is edited in place and may grow, so it needs a writable buffer of the full
        // field size.
        char name[260];
        strcpy(name, n.in);
        DefaultPresetName(name);
        EXPECT_STREQ(name, n.out);
    }
    // A name that fills the whole field still gets its extension and its terminator.
    char name[260];
    memset(name, 'x', 259);
    name[259] = 0;
    DefaultPresetName(name);
    // The length stays 259: the extension replaces the last four characters, from index 259 - 4 =
    // 255, and the terminator keeps its place.
    EXPECT_EQ(strlen(name), 259u);
    EXPECT_STREQ(name + 255, ".v2v");

    struct Match {
        const char *name;
        int32_t filter;
        bool save, matches;
    } matches[] = {{"a.V2V", 1, false, true},  {"a.v2v.bak", 1, false, false},
                   {"b.psd", 2, true, true},   {"c.JPEG", 7, false, true},
                   {"c.txt", 7, false, false}, {"anything", 5, false, true}};
    // Upper case matches too, only the end of the name counts ("a.v2v.bak" fails), and filter 5
    // takes any name here.
    for (const Match &m : matches)
        EXPECT_EQ(NameMatchesPattern(m.name, FilterPattern(m.filter, m.save)), m.matches) << m.name;
    char ext[16];
    FilterDefaultExtension(6, true, ext, sizeof ext);
    EXPECT_STREQ(ext, "obj");
    FilterDefaultExtension(5, false, ext, sizeof ext);
    EXPECT_STREQ(ext, "*");
    // The save flag takes part in the choice: filter 2 matches "b.psd" when saving but has no
    // description when opening.
    EXPECT_EQ(FilterDescription(2, false), nullptr); // no PSD filter to open
}
