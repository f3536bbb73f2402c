// Building resource byte images at compile time.  A resource is written by
// one function run twice: once with a counting writer to learn its size and
// once into an array of that size.  Integers (four-character codes too) are
// little-endian, as an x86 host reads them.
#pragma once
#include <array>
#include <cstdint>
#include <string>

struct CountingBytes {
    int32_t size = 0;
    constexpr void Put(unsigned char) { size++; }
};

template <size_t N>
struct ArrayBytes {
    std::array<unsigned char, N> bytes{};
    int32_t size = 0;
    constexpr void Put(unsigned char b) { bytes[(size_t)size++] = b; }
};

template <typename Out>
constexpr void Put16(Out &out, uint32_t v)
{
    out.Put((unsigned char)v);
    out.Put((unsigned char)(v >> 8));
}

template <typename Out>
constexpr void Put32(Out &out, uint32_t v)
{
    for (int i = 0; i < 4; i++) out.Put((unsigned char)(v >> (8 * i)));
}

constexpr int32_t TextBytes(const char *s)
{
    return (int32_t)std::char_traits<char>::length(s);
}

// A Pascal string: one length byte (at most 255), then the characters.
template <typename Out>
constexpr void PutPascal(Out &out, const char *s)
{
    int32_t n = TextBytes(s);
    if (n > 255) n = 255;
    out.Put((unsigned char)n);
    for (int32_t i = 0; i < n; i++) out.Put((unsigned char)s[i]);
}

// A zero-terminated string.
template <typename Out>
constexpr void PutCString(Out &out, const char *s)
{
    for (int32_t i = 0, n = TextBytes(s); i < n; i++) out.Put((unsigned char)s[i]);
    out.Put(0);
}

// Zero bytes up to the next multiple of `to` from the resource's start.
template <typename Out>
constexpr void PadTo(Out &out, int32_t to)
{
    while (out.size % to != 0) out.Put(0);
}
