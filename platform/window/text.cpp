/* text.cpp: the dialog font through FreeType. The font file is built into the
 * plug-in (font_data.cpp); each of the 256 characters is rendered once, hinted and
 * anti-aliased, and kept for the life of the module. */
#include "platform/window/text.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <ft2build.h>
#include FT_FREETYPE_H

// The font's byte size is the distance between these two symbols, so both must bound the same
// block of data.
extern "C" const unsigned char gDialogFontData[];
extern "C" const unsigned char gDialogFontDataEnd[];

namespace {

struct Glyph {
    int32_t advance;
    int32_t left, top; /* bitmap offset from the pen on the baseline */
    int32_t width, rows;
    // Holds width * rows bytes without row padding, or null when both sizes are 0.
    unsigned char *coverage;
};

struct FontState {
    bool tried = false;
    bool ready = false;
    // These values stand if the font cannot be loaded: lines are then 12 pixels high, while every
    // advance stays 0 and no pixels are drawn.
    int32_t ascent = 9, descent = 3;
    Glyph glyphs[256] = {};
};

FontState gFont;

void LoadFont()
{
    if (gFont.tried) return;
    // Set before any step that can fail, so a failed load is not tried again on each text call.
    gFont.tried = true;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) return;
    long size = (long)(gDialogFontDataEnd - gDialogFontData);
    if (FT_New_Memory_Face(library, gDialogFontData, size, 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, kDialogFontPixels) != 0) {
        FT_Done_FreeType(library);
        return;
    }
    // FreeType gives these metrics in 1/64 pixel. Adding 63 before the shift rounds up, so a
    // fraction of a pixel still gets a whole row: 656 (10.25 pixels) becomes 11. The descender is
    // negative below the baseline, hence the sign change.
    gFont.ascent = (int32_t)((face->size->metrics.ascender + 63) >> 6);
    gFont.descent = (int32_t)((-face->size->metrics.descender + 63) >> 6);
    for (int32_t c = 0; c < 256; c++) {
        Glyph &g = gFont.glyphs[c];
        // A character that fails to load keeps its zeroed glyph, so it takes no room and draws
        // nothing.
        if (FT_Load_Char(face, (FT_ULong)c, FT_LOAD_DEFAULT | FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        // Rounds to the nearest whole pixel: 416 (6.5 pixels) gives 448 >> 6 = 7.
        g.advance = (int32_t)((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = (int32_t)slot->bitmap.width;
        g.rows = (int32_t)slot->bitmap.rows;
        if (g.width > 0 && g.rows > 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            // The slot's bitmap is overwritten by the next FT_Load_Char, so the pixels are copied
            // out. The copy goes row by row because pitch, the distance between source rows, may
            // differ from the width.
            g.coverage = (unsigned char *)malloc((size_t)g.width * g.rows);
            if (g.coverage == nullptr) {
                // The advance is kept, so the text after this character stays in place. Zero sizes
                // keep RasterizeText from reading the null coverage.
                g.width = g.rows = 0;
                continue;
            }
            for (int32_t y = 0; y < g.rows; y++)
                memcpy(g.coverage + (size_t)y * g.width,
                       slot->bitmap.buffer + (ptrdiff_t)y * slot->bitmap.pitch, (size_t)g.width);
        } else {
            g.width = g.rows = 0;
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    gFont.ready = true;
}

int32_t LengthOf(const char *text, int32_t length)
{
    // Null text counts as empty whatever length was passed, so the loops of the callers never read
    // it.
    if (text == nullptr) return 0;
    return length < 0 ? (int32_t)strlen(text) : length;
}

} // namespace

int32_t TextLineHeight()
{
    LoadFont();
    return gFont.ascent + gFont.descent;
}

int32_t TextAscent()
{
    LoadFont();
    return gFont.ascent;
}

int32_t TextWidth(const char *text, int32_t length)
{
    LoadFont();
    length = LengthOf(text, length);
    int32_t width = 0;
    // The cast keeps the index in 0..255; where char is signed, byte 0xE9 would otherwise index at
    // -23.
    for (int32_t i = 0; i < length; i++) width += gFont.glyphs[(unsigned char)text[i]].advance;
    return width;
}

void TextOffsets(const char *text, int32_t length, int32_t *offsets)
{
    LoadFont();
    length = LengthOf(text, length);
    int32_t x = 0;
    for (int32_t i = 0; i < length; i++) {
        offsets[i] = x;
        x += gFont.glyphs[(unsigned char)text[i]].advance;
    }
    // One entry beyond the characters is written, so offsets needs room for length + 1 values.
    // Empty text still writes offsets[0] = 0.
    offsets[length] = x;
}

void RasterizeText(const char *text, int32_t length, int32_t x, int32_t y,
                   void (*put)(void *self, int32_t x, int32_t y, int32_t coverage), void *self)
{
    LoadFont();
    length = LengthOf(text, length);
    int32_t baseline = y + gFont.ascent;
    for (int32_t i = 0; i < length; i++) {
        const Glyph &g = gFont.glyphs[(unsigned char)text[i]];
        for (int32_t row = 0; row < g.rows; row++)
            for (int32_t col = 0; col < g.width; col++) {
                int32_t c = g.coverage[(size_t)row * g.width + col];
                // Coordinates are not clipped here, and a negative left can put pixels before x,
                // so put must cope with points outside its target.
                if (c > 0) put(self, x + g.left + col, baseline - g.top + row, c);
            }
        x += g.advance;
    }
}

namespace {

/* Walks the text at a size: calls put for every covered pixel (when put is set) and
 * returns the advance width. */
int32_t WalkTextAtSize(const char *text, int32_t pixels, int32_t x, int32_t y,
                       void (*put)(void *, int32_t, int32_t, int32_t), void *self)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // Unlike the functions above, this opens the font afresh on each call and leaves gFont alone.
    // Any failure to open or size it returns 0.
    if (text == nullptr || FT_Init_FreeType(&library) != 0) return 0;
    long size = (long)(gDialogFontDataEnd - gDialogFontData);
    if (FT_New_Memory_Face(library, gDialogFontData, size, 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, (FT_UInt)pixels) != 0) {
        FT_Done_FreeType(library);
        return 0;
    }
    int32_t baseline = y + (int32_t)((face->size->metrics.ascender + 63) >> 6);
    int32_t pen = x;
    for (const unsigned char *c = (const unsigned char *)text; *c; c++) {
        if (FT_Load_Char(face, *c, FT_LOAD_DEFAULT | FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        // Without put, glyphs are still loaded and their advances added, so measuring and drawing
        // follow the same path and return the same width.
        if (put != nullptr && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
            for (int32_t row = 0; row < (int32_t)slot->bitmap.rows; row++)
                for (int32_t col = 0; col < (int32_t)slot->bitmap.width; col++) {
                    int32_t v = slot->bitmap.buffer[(ptrdiff_t)row * slot->bitmap.pitch + col];
                    if (v > 0)
                        put(self, pen + slot->bitmap_left + col, baseline - slot->bitmap_top + row,
                            v);
                }
        // Uses the same rounding as LoadFont, one character at a time, so the pen stays on whole
        // pixels.
        pen += (int32_t)((slot->advance.x + 32) >> 6);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return pen - x;
}

} // namespace

int32_t TextWidthAtSize(const char *text, int32_t pixels)
{
    return WalkTextAtSize(text, pixels, 0, 0, nullptr, nullptr);
}

int32_t RasterizeTextAtSize(const char *text, int32_t pixels, int32_t x, int32_t y,
                            void (*put)(void *self, int32_t x, int32_t y, int32_t coverage),
                            void *self)
{
    return WalkTextAtSize(text, pixels, x, y, put, self);
}
