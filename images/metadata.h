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

void ResetMetaBuffer(MetaBuffer *buffer);
void FreeMetaBuffer(MetaBuffer *buffer, int32_t borrowed);

int32_t BuildExifBlock(MetaBuffer *buffer, bool withIdentifier, bool countOnly);
int32_t BuildIptcRecord(KeywordList *list, bool countOnly);
int32_t BuildPhotoshopApp13(KeywordList *list, bool withIdentifier, bool countOnly);

void ClearKeywordList(KeywordList *list);
void AddKeyword(KeywordList *list, const char *text);
