/* printable.cpp: escaping of control bytes and broken UTF-8 in messages. */
#include "host/printable.h"

#include <stdio.h>

namespace {

/* The length of the valid UTF-8 sequence at text[at] (2 to 4), or 0. */
size_t Utf8Length(const std::string &text, size_t at)
{
    unsigned char c = (unsigned char)text[at];
    size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
    if (n == 0 || at + n > text.size()) return 0;
    for (size_t i = 1; i < n; i++)
        if (((unsigned char)text[at + i] & 0xC0) != 0x80) return 0;
    unsigned char d = (unsigned char)text[at + 1];
    if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) || (c == 0xF0 && d < 0x90) ||
        (c == 0xF4 && d > 0x8F))
        return 0; /* overlong, a surrogate, or beyond U+10FFFF */
    return n;
}

} // namespace

std::string PrintableText(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = (unsigned char)text[i];
        if ((c >= 32 && c < 127) || c == '\n' || c == '\t') {
            out += (char)c;
            continue;
        }
        size_t n = c >= 0x80 ? Utf8Length(text, i) : 0;
        if (n > 0) {
            out.append(text, i, n);
            i += n - 1;
            continue;
        }
        char hex[8];
        snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
    }
    return out;
}
