// Metadata blocks of exported images: the EXIF APP1 payload naming the
// software, the IPTC-IIM record (caption, date, source, keywords) and the
// APP13 payload that wraps it in an 8BIM resource, and the keyword list.
// Host's thread only.
#pragma once
#include <cstdint>

// The maker's web address (JPEG comment, IPTC source).
extern const char kMakerWebAddress[];

// A payload under construction.  A builder allocates the buffer at the size
// its count-only pass reports and refuses to run when one is already set.
struct MetaBuffer {
    int32_t byteCount;
    unsigned char *data;   // heap; null until a builder allocates it
    unsigned char *cursor; // next byte to write
    int32_t capacity;      // bytes allocated at data
};

constexpr int32_t kKeywordSlots = 20;
constexpr int32_t kKeywordMax = 19;   // keywords stored at most
constexpr int32_t kKeywordChars = 50; // slot size; keywords are shorter

struct KeywordList {
    MetaBuffer buffer; // receives the APP13 payload
    char keywords[kKeywordSlots][kKeywordChars];
    int32_t count;
};

// An empty buffer (nothing freed); and the buffer freed (unless borrowed is
// 1: the caller owns the bytes) and emptied.
void ResetMetaBuffer(MetaBuffer *buffer);
void FreeMetaBuffer(MetaBuffer *buffer, int32_t borrowed);

// Each builder returns the payload's byte count: countOnly only counts;
// otherwise the buffer is allocated at that size and filled.  0 when the
// buffer (the list's for the IPTC and APP13 builders) is already set or
// cannot be allocated.  withIdentifier puts the marker's identifier
// ("Exif", "Photoshop 3.0") in front.
// EXIF: one IFD naming the software.
int32_t BuildExifBlock(MetaBuffer *buffer, bool withIdentifier, bool countOnly);
// IPTC-IIM: version, source (the maker's address), today's UTC date,
// caption, the software and the list's keywords, padded to even length;
// it writes into the list's buffer, which BuildPhotoshopApp13 has set.
int32_t BuildIptcRecord(KeywordList *list, bool countOnly);
// APP13: the IPTC record inside one 8BIM resource 0x0404.
int32_t BuildPhotoshopApp13(KeywordList *list, bool withIdentifier, bool countOnly);

// An empty list with an empty buffer.
void ClearKeywordList(KeywordList *list);
// Adds text unless it is empty, 50 characters or longer, the list is full
// (19) or a stored keyword starts with it (ASCII case ignored).
void AddKeyword(KeywordList *list, const char *text);
