// The dialogs' resources: the templates match their definitions and their generator,
// the main dialog's layout keeps the rectangles it must have and fits its bitmaps and
// texts, every control has its tooltip, the art matches what its generator makes, and
// the bitmaps have the sizes their places fix.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/rect.h"
#include "platform/window/text.h"
#include "resources/ui_resources.h"
#include "tests/platform/test_support.h"
#include "ui/control_drawing.h"
#include "ui/control_table.h"
#include "ui/ui_templates.h"

namespace {

// Gives the command's exit code, or -1 when it could not be started or was ended by a signal.
// system() returns a wait status, whose exit code may be read only after WIFEXITED. A program the
// shell cannot find comes back as 127, so comparing with 0 covers that as well.
int32_t RunCommand(const std::string &command)
{
    int r = system(command.c_str());
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

bool Overlap(IntRect a, IntRect b)
{
    return !RectIsEmpty(RectIntersect(a, b));
}

} // namespace

// With --check the generator's exit code is the whole result: 0 means that the templates agree
// with what it would write. A machine without Python skips the test.
TEST(UiLayout, TemplatesAreWhatTheirGeneratorWrites)
{
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no python3";
    EXPECT_EQ(RunCommand("python3 " PANOREL_SOURCE_DIR "/tools/gen_ui_layout.py --check"), 0);
}

TEST(UiLayout, TheMainDialogKeepsItsRectanglesSizesAndTexts)
{
    const DialogTemplate *t = FindDialogTemplate("DISSOLVESANSPARAM");
    // The rest of the test reads through t, so a missing template must end it here.
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->title, "Panorel 2");
    EXPECT_EQ(t->width, 865);
    EXPECT_EQ(t->height, 644);
    EXPECT_EQ(t->controlCount, 100);
    // Rectangles are written top, left, bottom, right. Slider 37 at {20, 61, 32, 301} is therefore
    // 240 wide and 12 high, which the size checks further down ask for again.
    struct Given {
        int32_t id;
        IntRect rect;
    } given[] = {
        {18, {0, 347, 488, 863}},   {37, {20, 61, 32, 301}},    {86, {18, 310, 34, 333}},
        {98, {505, 348, 601, 444}}, {10, {494, 330, 506, 342}}, {7, {217, 61, 237, 81}},
        {32, {503, 691, 518, 706}}, {3, {604, 788, 630, 848}},  {2, {604, 637, 630, 697}},
        {76, {548, 483, 566, 854}}, {51, {444, 61, 461, 176}},
    };
    for (const Given &g : given) {
        IntRect r = ControlLayoutRect(g.id);
        EXPECT_TRUE(RectEqual(r, g.rect))
            << g.id << ": " << r.top << " " << r.left << " " << r.bottom << " " << r.right;
    }
    // Id 0 stands for the whole dialog, with the template's height and width as its bottom and
    // right.
    EXPECT_TRUE(RectEqual(ControlLayoutRect(0), IntRect{0, 0, 644, 865}));
    // An id without a place gives an empty rectangle, which callers can test for.
    EXPECT_TRUE(RectIsEmpty(GetControlRect(121)));
    EXPECT_TRUE(RectIsEmpty(GetControlRect(150)));
    // On screen: buttons two pixels up and left (34 two more up), drop-downs 19 wider.
    EXPECT_TRUE(RectEqual(GetControlRect(3), IntRect{602, 786, 630, 848}));
    EXPECT_TRUE(RectEqual(GetControlRect(32), IntRect{501, 689, 518, 706}));
    IntRect zoom = ControlLayoutRect(34);
    EXPECT_EQ(GetControlRect(34).top, zoom.top - 2);
    EXPECT_EQ(GetControlRect(51).right, 176 + 19);

    IntRect all{0, 0, 644, 865};
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < t->controlCount; i++) ids.push_back(t->controls[i].id);
    // These checks use the on-screen rectangles, not the layout ones, because the grown buttons
    // and widened drop-downs are what could run into a neighbour. A control lies inside the dialog
    // when cutting it to the dialog leaves it unchanged. Starting j at i + 1 tests a pair once:
    // 100 controls make 4950 pairs.
    for (size_t i = 0; i < ids.size(); i++) {
        IntRect a = GetControlRect(ids[i]);
        EXPECT_TRUE(RectEqual(RectIntersect(a, all), a)) << ids[i] << " leaves the dialog";
        for (size_t j = i + 1; j < ids.size(); j++)
            EXPECT_FALSE(Overlap(a, GetControlRect(ids[j]))) << ids[i] << " and " << ids[j];
    }
    // Sizes are taken from the layout rectangle, before the on-screen adjustments.
    auto sized = [](int32_t id, int32_t w, int32_t h) {
        IntRect r = ControlLayoutRect(id);
        EXPECT_EQ(RectWidth(r), w) << id;
        EXPECT_EQ(RectHeight(r), h) << id;
    };
    for (int32_t id : {37, 57, 39, 103, 59, 61}) sized(id, 240, 12);
    for (int32_t id : {7, 8, 119}) sized(id, 20, 20);
    for (int32_t id : {32, 33}) sized(id, 15, 15);
    sized(98, 96, 96);
    for (int32_t slot = 0; slot < 25; slot++) {
        // The position in this list is the dot's slot number; the control ids follow no order, so
        // slot 0 is control 10 and slot 24 is control 16.
        static const int32_t dots[] = {10, 47, 113, 112, 111, 108, 80, 78, 27, 6,  29, 20, 68,
                                       66, 42, 87,  77,  44,  24,  88, 95, 89, 19, 14, 16};
        sized(dots[slot], 12, 12);
    }
    // Every label's text fits its rectangle; every control but the labels has a tip.
    for (int32_t id : ids) {
        ControlDescriptor d = DescribeControl(id);
        if (d.kind == ControlKindLabel) {
            // The status line is excused from the width check but, like the other labels, must
            // have no tooltip.
            if (id != kIdStatus) {
                EXPECT_LE(TextWidth(LabelText(d.labelIndex), -1), RectWidth(ControlLayoutRect(id)))
                    << id;
            }
            // A tooltip's string id is 700 plus the control id, so slider 37 has its tip at 737. A
            // label must have no string there, and any other control must have one.
            EXPECT_EQ(UiStringResource(700 + id), nullptr) << id;
        } else {
            const char *tip = UiStringResource(700 + id);
            ASSERT_NE(tip, nullptr) << id;
            EXPECT_LT(TextWidth(tip, -1), 400) << id; // short
        }
    }
}

TEST(UiLayout, BitmapsHaveTheSizesTheirPlacesFix)
{
    // Several sizes repeat the layout's: 239 covers the 865 x 644 dialog, 177 a 240 x 12 slider
    // and 217 the 96 x 96 control 98. Changing a control's size means changing its bitmap with it.
    struct Size {
        int32_t id, width, height;
    } sizes[] = {{239, 865, 644}, {177, 240, 12}, {120, 12, 10}, {217, 96, 96}, {219, 695, 560},
                 {107, 16, 16},   {108, 16, 16},  {5, 11, 11},   {169, 11, 11}};
    for (const Size &s : sizes) {
        const WindowBitmap *b = FindUiBitmap(s.id);
        ASSERT_NE(b, nullptr) << s.id;
        EXPECT_EQ(b->width, s.width) << s.id;
        EXPECT_EQ(b->height, s.height) << s.id;
    }
    // These are 8 pixels square, while the memory dots that show 202 are 12 square, so a margin
    // remains around the picture.
    for (int32_t id = 202; id <= 216; id++) {
        const WindowBitmap *b = FindUiBitmap(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_EQ(b->width, 8);
        EXPECT_EQ(b->height, 8);
    }
    // The brick colours in the display palette, 20 x 20.
    struct Brick {
        int32_t id;
        uint32_t rgb;
    } bricks[] = {{187, 0x323232}, {176, 0x0000FF}, {181, 0x009650}, {182, 0xFF0000},
                  {183, 0xFAFAFA}, {184, 0xFFDF00}, {185, 0xD2D2D2}, {186, 0x808080},
                  {172, 0x663300}, {173, 0xCB9589}, {174, 0xCCAA66}, {175, 0x8BAC96}};
    for (const Brick &b : bricks) {
        const WindowBitmap *bm = FindUiBitmap(b.id);
        ASSERT_NE(bm, nullptr) << b.id;
        EXPECT_EQ(bm->width, 20);
        // The sample is row 18, column 2 of a 20-pixel row, index 362. The mask drops the top
        // byte, so only the 24 colour bits are compared.
        EXPECT_EQ(bm->pixels[18 * 20 + 2] & 0xFFFFFF, b.rgb) << b.id;
    }
    // Every icon and bitmap a template or the kit names exists.
    for (int32_t id :
         {236, 241, 240, 232, 237, 242, 225, 229, 247, 230, 233, 234, 235, 231, 127, 136, 192})
        EXPECT_NE(FindUiBitmap(id), nullptr) << id;
    for (const char *name :
         {"DISSOLVESANSPARAM", "CHOOSEPSDWITHSIZE", "CHOOSEEXPORTFACES", "CHOOSECUBE",
          "CHOOSEPSDBRICK", "MONDO_PROGRESS", "ABOUTBOX", "KESTO_INFO_BOX", "REFUSAL2", "REFUSAL3",
          "FILEDIALOG", "FANCY_OPEN4", "COLOURPICKER", "ALERT", "CONFIRMREPLACE"})
        EXPECT_NE(FindDialogTemplate(name), nullptr) << name;
    // The preset preview's picture: 87 x 80 dialog units, 130 x 130 pixels inside its frame.
    const ControlTemplate *picture = FindTemplateControl(FindDialogTemplate("FANCY_OPEN4"), 123);
    ASSERT_NE(picture, nullptr);
    // The frame takes two pixels on each side, so the control's own rectangle must be 134 pixels
    // each way.
    EXPECT_EQ(RectWidthOf(picture->rect) - 4, 130);
    EXPECT_EQ(RectHeightOf(picture->rect) - 4, 130);
}

TEST(UiLayout, TheArtIsWhatItsGeneratorMakes)
{
    if (access("/usr/bin/compare", X_OK) != 0) GTEST_SKIP() << "ImageMagick is missing";
    std::string out = FreshTempFolder() + "/art";
    // The generator writes into a fresh folder, so nothing left by an earlier run can pass for its
    // output. If it fails there is nothing to compare, and the test stops.
    ASSERT_EQ(
        RunCommand(std::string(PANOREL_BINARY_DIR "/tools/gen_ui_art " PANOREL_SOURCE_DIR " ") +
                   out),
        0);
    int32_t compared = 0;
    for (const auto &e : std::filesystem::directory_iterator(PANOREL_SOURCE_DIR "/resources/ui")) {
        if (e.path().extension() != ".png") continue;
        std::string made = out + "/" + e.path().filename().string();
        ASSERT_TRUE(std::filesystem::exists(made)) << made;
        // The AE metric counts differing pixels, and compare exits with 0 only when the images are
        // alike. The difference picture goes to null: and the printed count is thrown away, as the
        // exit code is enough. The quotes keep paths with spaces whole.
        std::string command = "/usr/bin/compare -metric AE '" + e.path().string() + "' '" + made +
                              "' null: 2>/dev/null";
        EXPECT_EQ(RunCommand(command), 0) << e.path().filename();
        compared++;
    }
    // The loop proves that each stored PNG was made again; equal counts prove the reverse, that
    // the generator made no file beyond them. A new picture added only to the generator fails
    // here.
    EXPECT_EQ(compared, (int32_t)std::distance(std::filesystem::directory_iterator(out),
                                               std::filesystem::directory_iterator()));
}
