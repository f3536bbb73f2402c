// Text helpers on zero-terminated 8-bit strings and on length-prefixed
// strings (length in the first byte, at most 255 characters).  A null text
// makes each helper do nothing and return 0 or false (-1 for the searches).
// Helpers that grow a text take the capacity of its buffer (terminator
// included) and never write past it.  They keep no state: any thread.
#pragma once
#include <cstdint>

// The length of text, counting at most 32,767 characters.
int32_t TextLength16(const char *text);
// Copies src into dst; false, and dst emptied, when src does not fit.
bool CopyText(char *dst, int32_t capacity, const char *src);
// Appends src (or the one character c); false, dst unchanged, when the
// result would not fit.
bool AppendText(char *dst, int32_t capacity, const char *src);
bool AppendChar(char *text, int32_t capacity, char c);
// Keeps only the digits, "+" and "-" (and "." when keepPoint), in place.
void KeepNumberChars(char *text, bool keepPoint);
void KeepIntegerChars(char *text);
// True when the n characters of pattern stand in text at index.
bool MatchAt(const char *pattern, const char *text, int32_t n, int32_t index);
// The first index of pattern in text (ASCII case ignored when noCase), or -1;
// an empty pattern or text finds nothing.
int32_t FindText(const char *pattern, const char *text, bool noCase);
// The last index of c in text, or -1.
int32_t FindLastChar(const char *text, char c);
// The part of path after its last separator ("\" as the files' own form,
// "/" as the system's), and the part up to and with it ("*" and -1 when
// path has none).  0 when it fit, -1 when not (out is then emptied).
int32_t PathFileName(char *out, int32_t capacity, const char *path);
int32_t PathFolder(char *out, int32_t capacity, const char *path);
// Between a C string and a length-prefixed one, in place (texts longer
// than 255 characters are cut to 255).
void CToLengthPrefixed(char *text);
void LengthPrefixedToC(char *text);
// Control characters become spaces, bytes above 127 their low seven bits
// plus 32, "/", ":" and "\" become "_"; MakeFileNameSafe also turns spaces
// into "_".  In place.
void SanitizeFileName(char *text);
void MakeFileNameSafe(char *text);
// Cuts text at its last ".".
void StripExtension(char *text);
// The extension of text from its last "." into out: 0, or -1 when there is
// none or it does not fit (out is then empty).
int32_t TakeExtension(char *out, int32_t capacity, const char *text);
// Appends a line end of the HTML pages, CR LF; false when it does not fit.
bool AppendBreak(char *text, int32_t capacity);
// Parses a length-prefixed decimal integer (leading spaces, an optional
// "-", digits, trailing spaces); false for anything else.  More than ten
// digits, or a value past the int32 range, saturates at 2,147,483,647
// (negated with "-").  The text's length byte becomes the digit count.
bool ParseSignedInt(unsigned char *text, int32_t *value);
