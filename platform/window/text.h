/* text.h: the dialog font, Liberation Sans Regular at 8 points and 96 dpi (11 pixels
 * to the em), built into the plug-in and drawn with FreeType. Text is 8-bit
 * (ISO 8859-1). Host's thread only.
 */
#pragma once

#include <stdint.h>

constexpr int32_t kDialogFontPixels = 11; /* 8 points at 96 dpi */

/* Height of a line of text (ascent + descent) and the ascent, in pixels. */
int32_t TextLineHeight();
int32_t TextAscent();
/* Width of the first length bytes of text (all of it for length -1). */
int32_t TextWidth(const char *text, int32_t length);
/* Where each character starts: offsets[i] for i in 0..length (offsets[length] is the
 * width). */
void TextOffsets(const char *text, int32_t length, int32_t *offsets);

/* Coverage of text whose line box starts at (x, y), called once per covered pixel with
 * its coverage 1..255. */
void RasterizeText(const char *text, int32_t length, int32_t x, int32_t y,
                   void (*put)(void *self, int32_t x, int32_t y, int32_t coverage), void *self);

/* The same font at another size (art made at build time: the logo, the about box); slow,
 * nothing is kept. Returns the advance width. */
int32_t TextWidthAtSize(const char *text, int32_t pixels);
int32_t RasterizeTextAtSize(const char *text, int32_t pixels, int32_t x, int32_t y,
                            void (*put)(void *self, int32_t x, int32_t y, int32_t coverage),
                            void *self);
