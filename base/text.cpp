// Text helpers: copying, searching, cleaning file names, length-prefixed
// conversion and the strict signed-integer parser of the edit fields.
#include "base/text.h"

#include <cstring>

int32_t TextLength16(const char *text)
{
    if (!text) return 0;
    int32_t n = 0;
    while (n < 32767 && text[n]) n++;
    return n;
}

bool CopyText(char *dst, int32_t capacity, const char *src)
{
    if (!dst || !src || capacity < 1) return false;
    size_t n = strlen(src);
    if (n >= (size_t)capacity) {
        dst[0] = 0;
        return false;
    }
    // memmove lets src overlap dst, as when a text is moved forward within its own buffer; n + 1
    // takes the terminator along.
    memmove(dst, src, n + 1);
    return true;
}

bool AppendText(char *dst, int32_t capacity, const char *src)
{
    if (!dst || !src || capacity < 1) return false;
    // The search for the end stays within capacity. If dst has no terminator there, have equals
    // capacity and the append is refused.
    size_t have = strnlen(dst, (size_t)capacity);
    size_t n = strlen(src);
    // Uses >= to leave a byte for the terminator: with capacity 8 and 5 characters present, 2 more
    // fit and 3 do not.
    if (have + n >= (size_t)capacity) return false;
    memmove(dst + have, src, n + 1);
    return true;
}

bool AppendChar(char *text, int32_t capacity, char c)
{
    char one[2] = {c, 0};
    return AppendText(text, capacity, one);
}

static void KeepChars(char *text, bool keepPoint)
{
    if (!text) return;
    // out never gets ahead of p, so filtering in place is sound. "1,024.5 px" becomes "1024.5", or
    // "10245" without the point. The order of signs and digits is not checked: "1-2" stays as it
    // is.
    char *out = text;
    for (const char *p = text; *p; p++) {
        char c = *p;
        if ((c >= '0' && c <= '9') || c == '+' || c == '-' || (keepPoint && c == '.')) *out++ = c;
    }
    *out = 0;
}

void KeepNumberChars(char *text, bool keepPoint)
{
    KeepChars(text, keepPoint);
}
void KeepIntegerChars(char *text)
{
    KeepChars(text, false);
}

static char ToLowerAscii(char c)
{
    // Works on ASCII only, so the result does not depend on the locale and bytes above 127 stay
    // unchanged.
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

static void SpacesToUnderscores(char *text)
{
    if (!text) return;
    for (; *text; text++)
        if (*text == ' ') *text = '_';
}

static bool MatchBytes(const char *pattern, const char *text, int32_t n, int32_t index, bool noCase)
{
    if (!pattern || !text || n < 0 || index < 0) return false;
    size_t len = strlen(text);
    // The sum is taken in size_t, so large index and n values cannot overflow. It also means every
    // text byte compared below is nonzero, so a pattern shorter than n fails at its own terminator
    // and is not read beyond it.
    if ((size_t)index + (size_t)n > len) return false;
    for (int32_t i = 0; i < n; i++) {
        char a = pattern[i], b = text[index + i];
        if (noCase) {
            a = ToLowerAscii(a);
            b = ToLowerAscii(b);
        }
        if (a != b) return false;
    }
    return true;
}

bool MatchAt(const char *pattern, const char *text, int32_t n, int32_t index)
{
    return MatchBytes(pattern, text, n, index, false);
}

int32_t FindText(const char *pattern, const char *text, bool noCase)
{
    if (!pattern || !text) return -1;
    // Lengths stop at 32,767, so a match is found only if it lies wholly within that many
    // characters of text.
    int32_t pn = TextLength16(pattern), tn = TextLength16(text);
    if (pn == 0 || tn == 0 || pn > tn) return -1;
    for (int32_t i = 0; i + pn <= tn; i++)
        if (MatchBytes(pattern, text, pn, i, noCase)) return i;
    return -1;
}

int32_t FindLastChar(const char *text, char c)
{
    if (!text) return -1;
    int32_t found = -1;
    for (int32_t i = 0; text[i]; i++)
        if (text[i] == c) found = i;
    return found;
}

static int32_t FindLastSeparator(const char *text)
{
    int32_t a = FindLastChar(text, '\\'), b = FindLastChar(text, '/');
    // The larger index is the later separator, whichever kind it is, and -1 remains only when both
    // are absent: "a\b/c" gives 3.
    return a > b ? a : b;
}

int32_t PathFileName(char *out, int32_t capacity, const char *path)
{
    if (!out || !path) return 0;
    int32_t sep = FindLastSeparator(path);
    // With no separator sep is -1, so the copy starts at path itself. A path ending in a separator
    // gives an empty name and still returns 0.
    return CopyText(out, capacity, path + sep + 1) ? 0 : -1;
}

int32_t PathFolder(char *out, int32_t capacity, const char *path)
{
    if (!out || !path) return 0;
    int32_t sep = FindLastSeparator(path);
    if (sep < 0) {
        CopyText(out, capacity, "*");
        return -1;
    }
    // The result has sep + 1 characters and a terminator, hence sep + 2 bytes: "a/b" has sep 1 and
    // needs 3.
    if (sep + 2 > capacity) {
        if (capacity > 0) out[0] = 0;
        return -1;
    }
    memmove(out, path, (size_t)sep + 1);
    out[sep + 1] = 0;
    return 0;
}

void CToLengthPrefixed(char *text)
{
    if (!text) return;
    size_t n = strlen(text);
    if (n > 255) n = 255;
    // Shifting up by one overwrites the old terminator, so the buffer need not grow but the result
    // is no longer a C string: "abc" becomes 3, 'a', 'b', 'c'.
    memmove(text + 1, text, n);
    text[0] = (char)(unsigned char)n;
}

void LengthPrefixedToC(char *text)
{
    if (!text) return;
    // Read as unsigned, since with a signed char a length of 200 would turn negative.
    size_t n = (unsigned char)text[0];
    memmove(text, text + 1, n);
    text[n] = 0;
}

void SanitizeFileName(char *text)
{
    if (!text) return;
    for (unsigned char *p = (unsigned char *)text; *p; p++) {
        unsigned char c = *p;
        // Byte 0x8E has low bits 14 and would map to 46, a "."; it becomes "_" instead, so no new
        // dot appears for the extension search to find.
        if (c < 32)
            c = ' ';
        else if (c & 0x80)
            c = ((c & 0x7f) == 14) ? '_' : (unsigned char)((c & 0x7f) + 32);
        // Has to follow the mapping above, which can itself produce a separator: 0x8F gives 15 +
        // 32 = 47, which is "/".
        if (c == '/' || c == ':' || c == '\\') c = '_';
        *p = c;
    }
}

void MakeFileNameSafe(char *text)
{
    SpacesToUnderscores(text);
    SanitizeFileName(text);
}

void StripExtension(char *text)
{
    // The last dot anywhere counts, so pass a bare file name: "a.b/c" would be cut to "a". A null
    // text gives -1 and is left alone.
    int32_t dot = FindLastChar(text, '.');
    if (dot >= 0) text[dot] = 0;
}

int32_t TakeExtension(char *out, int32_t capacity, const char *text)
{
    if (!out || !text) return 0;
    if (capacity > 0) out[0] = 0;
    int32_t dot = FindLastChar(text, '.');
    // A text that is just "." counts as having no extension.
    if (dot < 0 || strlen(text) <= 1) return -1;
    return CopyText(out, capacity, text + dot) ? 0 : -1;
}

bool AppendBreak(char *text, int32_t capacity)
{
    return AppendText(text, capacity, "\r\n");
}

bool ParseSignedInt(unsigned char *text, int32_t *value)
{
    if (!text || !value) return false;
    // The length byte alone bounds the scan; no terminator is needed or written.
    int32_t len = text[0];
    unsigned char *s = text + 1;
    int32_t i = 0, digits = 0;
    bool negative = false, ended = false;
    while (i < len && s[i] == ' ') i++;
    if (i < len && s[i] == '-') {
        negative = true;
        i++;
    }
    for (; i < len; i++) {
        unsigned char c = s[i];
        if (ended) {
            // Once a space has followed the digits, only spaces may come: "12 " parses, "12 3"
            // does not.
            if (c != ' ') return false;
        } else if (c >= '0' && c <= '9') {
            // digits never exceeds i, so no unread character is overwritten. " -42 " ends with
            // "42" at the start of s, length byte 2 and value -42. A text rejected later may
            // already have been altered.
            s[digits++] = c; // digits collected in place
        } else if (c == ' ' && digits > 0) {
            ended = true;
        } else {
            return false;
        }
    }
    text[0] = (unsigned char)digits;
    if (digits == 0) return false;
    int64_t v = 0;
    // Limiting the loop to ten digits keeps v at or below 9,999,999,999, well inside 64 bits.
    if (digits > 10) {
        v = 2147483647;
    } else {
        for (int32_t k = 0; k < digits; k++) v = v * 10 + (s[k] - '0');
        // The clamp comes before the sign is applied, so the lowest possible result is
        // -2,147,483,647.
        if (v > 2147483647) v = 2147483647;
    }
    *value = (int32_t)(negative ? -v : v);
    return true;
}
