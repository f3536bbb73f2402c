// Tests of the metadata payloads: exact EXIF bytes, the IPTC record's
// datasets and length, the APP13 wrapper, and the keyword list.
#include "images/metadata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/images/keyword_list.h"

namespace {

// Checks the payload builders by comparing whole byte ranges, by walking the record they wrote
// back into datasets, and by reading the stored keywords after each rule. A payload is built in
// two steps: a counting call returns the size, then a writing call fills the buffer and must
// return the same number. A filled buffer refuses another build until it is freed, so the order of
// build and free calls matters. The fixed time source makes the date dataset predictable.
int64_t FixedSeconds()
{
    return 1709164800;
} // 2024-02-29 00:00:00 UTC

// Scoped override: it must stay alive for as long as records are built, and its destructor puts
// both sources back to null so that later tests do not inherit the fixed date.
struct FixedClock {
    FixedClock() { PlatformSetClockSources(nullptr, FixedSeconds); }
    ~FixedClock() { PlatformSetClockSources(nullptr, nullptr); }
};

struct Dataset {
    int record, number;
    std::string data;
};

// Walks an IPTC record; false when its structure is broken.
bool ParseIptc(const unsigned char *p, int32_t length, std::vector<Dataset> *out)
{
    // A dataset is a five-byte header (0x1C, record, number, two length bytes) followed by its
    // data. The loop tests i + 5 before it reads a header, and the data length before it copies.
    int32_t i = 0;
    while (i + 5 <= length && p[i] == 0x1C) {
        // Big-endian length: bytes 0x00 0x13 give 19, the size of "Made with Panorel 2".
        int32_t n = p[i + 3] << 8 | p[i + 4];
        if (i + 5 + n > length) return false;
        out->push_back({p[i + 1], p[i + 2], std::string((const char *)p + i + 5, n)});
        i += 5 + n;
    }
    return i == length || (i + 1 == length && p[i] == 0); // optional pad byte
}

} // namespace

TEST(MetadataExif, ExactBytes)
{
    MetaBuffer b{};
    ASSERT_EQ(BuildExifBlock(&b, true, true), 42);
    ASSERT_EQ(b.data, nullptr); // counting allocates nothing
    ASSERT_EQ(BuildExifBlock(&b, true, false), 42);
    // Six prefix bytes come first. Offsets then count from 'M': 8 header + 2 count + 12 entry + 4
    // next-offset bytes = 26, where the 10 string bytes start.
    const unsigned char want[42] = {'E', 'x', 'i', 'f', 0,   0,    'M',  'M', 0, 42, 0,
                                    0,   0,   8,   0,   1,   0x01, 0x31, 0,   2, 0,  0,
                                    0,   10,  0,   0,   0,   26,   0,    0,   0, 0,  'P',
                                    'a', 'n', 'o', 'r', 'e', 'l',  ' ',  '2', 0};
    EXPECT_EQ(b.byteCount, 42);
    EXPECT_EQ(memcmp(b.data, want, 42), 0);
    EXPECT_STREQ((const char *)b.data + 6 + 26, "Panorel 2");
    // A second build on the same buffer refuses and keeps the first payload.
    unsigned char *first = b.data;
    EXPECT_EQ(BuildExifBlock(&b, true, false), 0);
    EXPECT_EQ(b.data, first);
    FreeMetaBuffer(&b, 0);
    EXPECT_EQ(b.data, nullptr);
    // Without the prefix the size is 42 - 6 = 36, and the offsets inside the block stay the same.
    ASSERT_EQ(BuildExifBlock(&b, false, false), 36);
    EXPECT_EQ(memcmp(b.data, want + 6, 36), 0);
    FreeMetaBuffer(&b, 0);
    EXPECT_EQ(BuildExifBlock(nullptr, true, false), 0);
}

TEST(MetadataIptc, RecordOfAnEmptyListAndItsApp13Wrapper)
{
    FixedClock clock;
    KeywordList *list = NewList();
    int32_t w = (int32_t)strlen(kMakerWebAddress);
    // Each term is a 5-byte header plus data: 2 version bytes, the address, 8 date digits, 19 and
    // 9 text characters. An odd total gains one pad byte.
    int32_t want = 7 + 5 + w + 13 + 24 + 14;
    want += want & 1;
    EXPECT_EQ(BuildIptcRecord(list, true), want);

    int32_t counted = BuildPhotoshopApp13(list, true, true);
    // 14 bytes of signature with its zero, then 12 of resource header: 4 for "8BIM", 2 + 2 for id
    // and name, 4 for the size.
    EXPECT_EQ(counted, 14 + 12 + want);
    ASSERT_EQ(BuildPhotoshopApp13(list, true, false), counted);
    const unsigned char *p = list->buffer.data;
    EXPECT_EQ(list->buffer.byteCount, counted);
    EXPECT_EQ(memcmp(p,
                     "Photoshop 3.0\0"
                     "8BIM\x04\x04\0\0",
                     22),
              0);
    int32_t size = p[22] << 24 | p[23] << 16 | p[24] << 8 | p[25];
    EXPECT_EQ(size, want);
    std::vector<Dataset> ds;
    ASSERT_TRUE(ParseIptc(p + 26, size, &ds));
    ASSERT_EQ(ds.size(), 5u);
    EXPECT_EQ(ds[0].number, 0);
    EXPECT_EQ(ds[0].data, std::string("\0\2", 2));
    EXPECT_EQ(ds[1].number, 115);
    EXPECT_EQ(ds[1].data, kMakerWebAddress);
    EXPECT_EQ(ds[2].number, 55);
    EXPECT_EQ(ds[2].data, "20240229");
    EXPECT_EQ(ds[3].number, 120);
    EXPECT_EQ(ds[3].data, "Made with Panorel 2");
    EXPECT_EQ(ds[4].number, 25);
    EXPECT_EQ(ds[4].data, "Panorel 2");
    for (const Dataset &d : ds) EXPECT_EQ(d.record, 2);
    EXPECT_EQ(BuildPhotoshopApp13(list, true, false), 0); // built once
    FreeMetaBuffer(&list->buffer, 0);
    delete list;
}

TEST(MetadataIptc, AFullKeywordListFitsItsCountedBuffer)
{
    // 19 keywords of 49 characters: an APP13 payload above 1,100 bytes,
    // more than the fixed 1000-byte buffer of old held.
    FixedClock clock;
    KeywordList *list = NewList();
    // The letters differ so that the repeat rule drops none. Keywords 20 and 21 are refused, which
    // leaves 's' ('a' + 18) as the last.
    for (int i = 0; i < 21; i++) {
        std::string k(49, 'a' + i % 26);
        AddKeyword(list, k.c_str());
    }
    ASSERT_EQ(list->count, 19);
    int32_t counted = BuildPhotoshopApp13(list, false, true);
    EXPECT_GT(counted, 1100);
    ASSERT_EQ(BuildPhotoshopApp13(list, false, false), counted);
    EXPECT_EQ(list->buffer.byteCount, counted);
    std::vector<Dataset> ds;
    ASSERT_TRUE(ParseIptc(list->buffer.data + 12, counted - 12, &ds));
    ASSERT_EQ(ds.size(), 5u + 19u);
    EXPECT_EQ(ds.back().data, std::string(49, 's'));
    FreeMetaBuffer(&list->buffer, 0);
    delete list;
}

TEST(MetadataKeywords, PrefixLengthAndCountRules)
{
    KeywordList *list = NewList();
    AddKeyword(list, "cubemap");
    AddKeyword(list, "Cube");    // a prefix of "cubemap", case ignored
    AddKeyword(list, "CUBEMAP"); // a repeat
    AddKeyword(list, "");
    AddKeyword(list, nullptr);
    AddKeyword(list, std::string(50, 'x').c_str());
    AddKeyword(list, std::string(49, 'y').c_str());
    AddKeyword(list, "3D");
    AddKeyword(list, "3D");
    EXPECT_EQ(Keywords(list), (std::vector<std::string>{"cubemap", std::string(49, 'y'), "3D"}));
    ClearKeywordList(list);
    AddKeyword(list, "cube");
    AddKeyword(list, "cubemap"); // longer than the stored "cube": kept
    EXPECT_EQ(Keywords(list), (std::vector<std::string>{"cube", "cubemap"}));
    // A negative count must make AddKeyword leave the list alone rather than index with it.
    list->count = -1;
    AddKeyword(list, "other");
    EXPECT_EQ(list->count, -1);
    delete list;
}
