// Builders of the EXIF, IPTC and APP13 payloads and the keyword list.
// Every builder runs twice when it writes: a count-only pass sizes the
// buffer, then the writing pass fills exactly that many bytes, so a full
// keyword list (more than 1,100 bytes of APP13) always fits.
#include "images/metadata.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"

// Lays out metadata payloads byte by byte: the Emit functions fix the order of the fields, and the
// Put helpers either count those bytes or store them at the buffer's cursor. Since one Emit
// function serves both passes, a field added there is sized and written alike. The APP13 path
// nests the IPTC record, which continues at the cursor that the enclosing resource has advanced in
// the list's shared buffer. Keywords must be added before the build, and a filled buffer must be
// emptied before the next one.
const char kMakerWebAddress[] = "https://panorel.example.org/";

static const char kSoftwareName[] = "Panorel 2";
static const char kCaption[] = "Made with Panorel 2";

// One byte; in writing mode only while it fits the allocated buffer.
static int32_t PutMetaByte(MetaBuffer *buffer, int32_t value, bool countOnly)
{
    if (countOnly) return 1;
    // Writing past the capacity is refused with 0, leaving the cursor and count unchanged.
    if (!buffer || !buffer->data || buffer->byteCount >= buffer->capacity) return 0;
    *buffer->cursor++ = (unsigned char)value;
    buffer->byteCount++;
    return 1;
}

static int32_t PutMetaBytes(MetaBuffer *buffer, const void *data, int32_t length, bool countOnly)
{
    const unsigned char *p = (const unsigned char *)data;
    int32_t n = 0;
    for (int32_t i = 0; i < length; i++) n += PutMetaByte(buffer, p[i], countOnly);
    return countOnly ? length : n;
}

// High byte first, matching the "MM" byte order that EmitExif declares. Room for both bytes is
// checked up front, so a word is never half written.
static int32_t PutMetaWord16(MetaBuffer *buffer, int32_t value, bool countOnly)
{
    if (countOnly) return 2;
    if (!buffer || !buffer->data || buffer->byteCount + 2 > buffer->capacity) return 0;
    PutMetaByte(buffer, (value >> 8) & 0xFF, false);
    PutMetaByte(buffer, value & 0xFF, false);
    return 2;
}

static int32_t PutMetaWord32(MetaBuffer *buffer, int32_t value, bool countOnly)
{
    int32_t n = PutMetaWord16(buffer, (value >> 16) & 0xFFFF, countOnly);
    return n + PutMetaWord16(buffer, value & 0xFFFF, countOnly);
}

// The terminating zero is written and counted too. The result is the full length even if the
// buffer refused bytes.
static int32_t PutMetaString(MetaBuffer *buffer, const char *text, bool countOnly)
{
    int32_t length = (int32_t)strlen(text) + 1;
    PutMetaBytes(buffer, text, length, countOnly);
    return length;
}

// Five header bytes (tag, record, dataset, 16-bit length) precede the data, hence length + 5; that
// sum is returned whatever was actually stored.
static int32_t PutIptcDataset(MetaBuffer *buffer, int32_t tag, int32_t record, int32_t dataset,
                              const void *data, int32_t length, bool countOnly)
{
    PutMetaByte(buffer, tag, countOnly);
    PutMetaByte(buffer, record, countOnly);
    PutMetaByte(buffer, dataset, countOnly);
    PutMetaWord16(buffer, length, countOnly);
    PutMetaBytes(buffer, data, length, countOnly);
    return length + 5;
}

void ResetMetaBuffer(MetaBuffer *buffer)
{
    buffer->data = nullptr;
    buffer->cursor = nullptr;
    buffer->byteCount = 0;
    buffer->capacity = 0;
}

// Only the value 1 keeps the bytes alive; they otherwise go to free, so data must come from malloc
// or be null.
void FreeMetaBuffer(MetaBuffer *buffer, int32_t borrowed)
{
    if (!buffer) return;
    if (borrowed != 1) free(buffer->data);
    ResetMetaBuffer(buffer);
}

// Writing mode: a buffer of exactly `size` bytes, the cursor at its start.
static bool AllocateMetaBuffer(MetaBuffer *buffer, int32_t size)
{
    // At least one byte is requested, so a null result can only mean failure.
    buffer->data = (unsigned char *)malloc(size > 0 ? (size_t)size : 1);
    if (!buffer->data) return false;
    buffer->cursor = buffer->data;
    buffer->byteCount = 0;
    buffer->capacity = size;
    return true;
}

static int32_t EmitExif(MetaBuffer *buffer, bool withIdentifier, bool countOnly)
{
    int32_t n = 0;
    if (withIdentifier) n += PutMetaBytes(buffer, "Exif\0\0", 6, countOnly);
    n += PutMetaWord16(buffer, 0x4D4D, countOnly); // "MM"
    n += PutMetaWord16(buffer, 42, countOnly);
    n += PutMetaWord32(buffer, 8, countOnly);   // first IFD
    n += PutMetaWord16(buffer, 1, countOnly);   // one entry
    n += PutMetaWord16(buffer, 305, countOnly); // Software
    n += PutMetaWord16(buffer, 2, countOnly);   // ASCII
    // sizeof includes the terminating zero, agreeing with what PutMetaString writes: 10 for this
    // name.
    n += PutMetaWord32(buffer, (int32_t)sizeof kSoftwareName, countOnly);
    // Header 8, entry count 2, entry 12 and next-IFD link 4 make 26. The identifier lies before
    // "MM", so the offset holds with or without it.
    n += PutMetaWord32(buffer, 26, countOnly); // text offset from "MM"
    n += PutMetaWord32(buffer, 0, countOnly);  // no further IFD
    n += PutMetaString(buffer, kSoftwareName, countOnly);
    return n;
}

int32_t BuildExifBlock(MetaBuffer *buffer, bool withIdentifier, bool countOnly)
{
    if (!buffer || buffer->data) return 0;
    int32_t size = EmitExif(buffer, withIdentifier, true);
    if (countOnly) return size;
    if (!AllocateMetaBuffer(buffer, size)) return 0;
    return EmitExif(buffer, withIdentifier, false);
}

static int32_t EmitIptc(KeywordList *list, bool countOnly)
{
    MetaBuffer *b = &list->buffer;
    static const unsigned char version[2] = {0, 2};
    char date[16];
    PlatformDateTime now;
    // The clock is read again in each pass; a four-digit year keeps the text at 8 characters, so
    // midnight falling between passes does not change the size.
    PlatformUtcFields(PlatformSystemSeconds(), &now);
    snprintf(date, sizeof date, "%04d%02d%02d", (int)now.year, (int)now.month, (int)now.day);
    int32_t n = PutIptcDataset(b, 0x1C, 2, 0, version, 2, countOnly);
    n += PutIptcDataset(b, 0x1C, 2, 115, kMakerWebAddress, (int32_t)strlen(kMakerWebAddress),
                        countOnly);
    n += PutIptcDataset(b, 0x1C, 2, 55, date, (int32_t)strlen(date), countOnly);
    n += PutIptcDataset(b, 0x1C, 2, 120, kCaption, (int32_t)strlen(kCaption), countOnly);
    n += PutIptcDataset(b, 0x1C, 2, 25, kSoftwareName, (int32_t)strlen(kSoftwareName), countOnly);
    int32_t count = list->count < 0 ? 0 : list->count > kKeywordMax ? kKeywordMax : list->count;
    for (int32_t i = 0; i < count; i++) {
        // The bounded scan stays inside the slot even if no terminator is present.
        int32_t len = (int32_t)strnlen(list->keywords[i], kKeywordChars - 1);
        if (len > 0) n += PutIptcDataset(b, 0x1C, 2, 25, list->keywords[i], len, countOnly);
    }
    // Without keywords the datasets take 7 + 33 + 13 + 24 + 14 = 91 bytes, so one zero brings the
    // record to 92.
    if (n & 1) n += PutMetaByte(b, 0, countOnly);
    return n;
}

int32_t BuildIptcRecord(KeywordList *list, bool countOnly)
{
    if (!list) return 0;
    if (countOnly) return EmitIptc(list, true);
    if (!list->buffer.data) return 0;
    return EmitIptc(list, false);
}

static int32_t EmitApp13(KeywordList *list, bool withIdentifier, bool countOnly)
{
    MetaBuffer *b = &list->buffer;
    int32_t n = 0;
    if (withIdentifier) n += PutMetaBytes(b, "Photoshop 3.0\0", 14, countOnly);
    n += PutMetaBytes(b, "8BIM", 4, countOnly);
    n += PutMetaWord16(b, 0x0404, countOnly); // IPTC-NAA
    n += PutMetaWord16(b, 0, countOnly);      // empty name and its pad
    // The length field precedes the record, so the record is counted first, in the writing pass as
    // well.
    int32_t size = BuildIptcRecord(list, true);
    n += PutMetaWord32(b, size, countOnly);
    n += countOnly ? size : BuildIptcRecord(list, false);
    return n;
}

int32_t BuildPhotoshopApp13(KeywordList *list, bool withIdentifier, bool countOnly)
{
    if (!list || list->buffer.data) return 0;
    int32_t size = EmitApp13(list, withIdentifier, true);
    if (countOnly) return size;
    if (!AllocateMetaBuffer(&list->buffer, size)) return 0;
    return EmitApp13(list, withIdentifier, false);
}

// Forgets the payload pointer without freeing it, so an owned payload has to go through
// FreeMetaBuffer first.
void ClearKeywordList(KeywordList *list)
{
    ResetMetaBuffer(&list->buffer);
    memset(list->keywords, 0, sizeof list->keywords);
    list->count = 0;
}

static bool StartsWithIgnoringCase(const char *stored, const char *text)
{
    for (; *text; text++, stored++) {
        char a = *stored, b = *text;
        if (a >= 'A' && a <= 'Z') a = (char)(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = (char)(b - 'A' + 'a');
        // A stored keyword shorter than text stops here, as its terminator differs from the next
        // character of text.
        if (a != b) return false;
    }
    return true;
}

void AddKeyword(KeywordList *list, const char *text)
{
    if (!text || !*text || strlen(text) >= (size_t)kKeywordChars) return;
    if (list->count < 0 || list->count >= kKeywordMax) return;
    for (int32_t i = 0; i < list->count; i++)
        if (StartsWithIgnoringCase(list->keywords[i], text)) return;
    strcpy(list->keywords[list->count++], text);
}
