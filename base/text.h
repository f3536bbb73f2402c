// Text helpers on zero-terminated 8-bit strings and on length-prefixed
// strings (length in the first byte, at most 255 characters).  A null text
// makes each helper do nothing and return 0 (-1 for the searches).  Helpers
// that grow a text take the capacity of its buffer (terminator included) and
// never write past it.
#pragma once
#include <cstdint>

int32_t TextLength16(const char *text);
bool CopyText(char *dst, int32_t capacity, const char *src);
bool AppendText(char *dst, int32_t capacity, const char *src);
bool AppendChar(char *text, int32_t capacity, char c);
void KeepNumberChars(char *text, bool keepPoint);
void KeepIntegerChars(char *text);
bool MatchAt(const char *pattern, const char *text, int32_t n, int32_t index);
int32_t FindText(const char *pattern, const char *text, bool noCase);
int32_t FindLastChar(const char *text, char c);
// Separators: "\" as the files' own form and "/" as the system's.
int32_t PathFileName(char *out, int32_t capacity, const char *path);
int32_t PathFolder(char *out, int32_t capacity, const char *path);
void CToLengthPrefixed(char *text);
void LengthPrefixedToC(char *text);
void SanitizeFileName(char *text);
void MakeFileNameSafe(char *text);
void StripExtension(char *text);
int32_t TakeExtension(char *out, int32_t capacity, const char *text);
bool AppendBreak(char *text, int32_t capacity);
// Parses a length-prefixed decimal integer; more than ten digits, or a
// value past the int32 range, saturates at 2,147,483,647 (negated with "-").
bool ParseSignedInt(unsigned char *text, int32_t *value);
