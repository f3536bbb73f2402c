// The dialog font's measures against ImageMagick's rendering of the same font file at
// the same size (its own FreeType use): widths agree to a pixel.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/window/text.h"

namespace {

const char *kFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// ImageMagick's advance width of text at 11 pixels to the em, or -1.
int32_t MagickWidth(const std::string &text)
{
    std::string command = std::string("/usr/bin/convert -debug annotate -font ") + kFont +
                          " -pointsize 11 label:\"" + text + "\" null: 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char line[4096];
    int32_t width = -1;
    while (fgets(line, sizeof line, pipe) != nullptr) {
        const char *at = strstr(line, "; width: ");
        if (at != nullptr && strstr(line, "Metrics:") != nullptr) width = atoi(at + 9);
    }
    pclose(pipe);
    return width;
}

} // namespace

TEST(WindowText, WidthsMatchImageMagickToAPixel)
{
    if (access("/usr/bin/convert", X_OK) != 0 || access(kFont, R_OK) != 0)
        GTEST_SKIP() << "ImageMagick or the font is missing";
    const char *texts[] = {"Latitude",
                           "Transparent gaps",
                           "Background",
                           "Edges ",
                           "WAVE Tab",
                           "Indicatrix",
                           "0123456789",
                           "Anamorph",
                           "Visit Tarnwick's website...",
                           "Choose the color for lines."};
    for (const char *t : texts) {
        int32_t magick = MagickWidth(t);
        ASSERT_GT(magick, 0) << t;
        EXPECT_NEAR(TextWidth(t, -1), magick, 1) << t;
    }
    EXPECT_EQ(TextAscent(), 10);
    EXPECT_EQ(TextLineHeight(), 13);
}
