/* plugin_resources.cpp: bounded parsers of the PIPL and AETE resource layouts. */
#include "host/plugin_resources.h"

#include <stdio.h>

#include "host/elf_sections.h"
#include "platform/filter_record.h"

// Turns the bytes of two plug-in resources into structures, treating every count and length in
// them as unproven. ReadPluginResources fetches each section and passes it to ParsePipl or
// ParseAete, which walk it with a Cursor. The Cursor remembers its first overrun and answers later
// reads with zeros or empty text, so the parsers can read several fields in a row and test ok
// afterwards. ParsePipl first collects raw properties and then decodes the known ones with the
// small data helpers, which tolerate short data. FourCCText stands apart and makes codes
// printable.
std::string FourCCText(uint32_t code)
{
    std::string text;
    // The highest byte comes first, so 0x41420043 gives "AB\x00C": bytes outside printable ASCII
    // are written as hex escapes.
    for (int shift = 24; shift >= 0; shift -= 8) {
        unsigned char c = (unsigned char)(code >> shift);
        if (c >= 32 && c < 127) {
            text += (char)c;
        } else {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        }
    }
    return text;
}

namespace {

/* A cursor over little-endian resource bytes that latches the first overrun. */
struct Cursor {
    // Held by reference: the vector must outlive the cursor and must not change while it is in
    // use.
    const std::vector<unsigned char> &bytes;
    size_t at = 0;
    bool ok = true;
    size_t failedAt = 0;

    bool Need(size_t n)
    {
        // Subtracting at from the size, rather than adding n to at, keeps a huge n from wrapping
        // around. Once ok is false even a request for 0 bytes fails, and failedAt keeps the
        // position of the first failure.
        if (ok && bytes.size() - at >= n && at <= bytes.size()) return true;
        if (ok) failedAt = at;
        ok = false;
        return false;
    }
    uint32_t U(int n)
    {
        if (!Need((size_t)n)) return 0;
        uint32_t value = 0;
        // The low byte comes first whatever the machine's byte order: 34 12 gives 0x1234. With n
        // at most 4 the shift stays below 32.
        for (int i = 0; i < n; i++) value |= (uint32_t)bytes[at + i] << (8 * i);
        at += (size_t)n;
        return value;
    }
    uint8_t U8() { return (uint8_t)U(1); }
    uint16_t U16() { return (uint16_t)U(2); }
    uint32_t U32() { return U(4); }
    std::string Pascal()
    {
        size_t length = U8();
        // If the length byte itself was missing, length is 0 but ok is already false, so this
        // still returns empty text.
        if (!Need(length)) return std::string();
        std::string text((const char *)bytes.data() + at, length);
        at += length;
        return text;
    }
    void AlignEven()
    {
        // Evenness is counted from the start of the resource. With 7 bytes read, one pad byte is
        // skipped; if the data ends at 7, Need(1) records an overrun, because the pad byte is
        // required.
        if (ok && (at & 1) != 0 && at < bytes.size())
            at++;
        else if (ok && (at & 1) != 0)
            Need(1);
    }
};

bool Fail(std::string *error, const std::string &what, size_t offset)
{
    if (error != nullptr) {
        char text[160];
        // The offset is where the failed read began, not where the data ends. A longer message is
        // cut to fit the buffer.
        snprintf(text, sizeof text, "%s breaks off at byte %zu", what.c_str(), offset);
        *error = text;
    }
    return false;
}

std::string PascalData(const std::vector<unsigned char> &data)
{
    if (data.empty()) return std::string();
    size_t length = data[0];
    // A length byte larger than what follows is cut down instead of rejected: a length of 5
    // followed by two characters yields those two.
    if (length > data.size() - 1) length = data.size() - 1;
    return std::string((const char *)data.data() + 1, length);
}

std::string CData(const std::vector<unsigned char> &data, size_t from)
{
    std::string text;
    // Stops at a zero byte or at the end of the data, so a missing terminator is harmless and a
    // start past the end gives empty text.
    for (size_t i = from; i < data.size() && data[i] != 0; i++) text += (char)data[i];
    return text;
}

uint32_t LE32(const std::vector<unsigned char> &data, size_t at)
{
    if (data.size() < at + 4) return 0;
    return (uint32_t)data[at] | (uint32_t)data[at + 1] << 8 | (uint32_t)data[at + 2] << 16 |
           (uint32_t)data[at + 3] << 24;
}

} // namespace

bool ParsePipl(const std::vector<unsigned char> &bytes, PiplInfo *pipl, std::string *error)
{
    *pipl = PiplInfo();
    Cursor c{bytes};
    pipl->version = (int16_t)c.U16();
    c.U32(); /* reserved */
    uint32_t count = c.U32();
    if (!c.ok) return Fail(error, "PIPL header", c.failedAt);
    // Each property needs at least 16 bytes for its four header fields, so a larger count cannot
    // be true and is refused before the loop. The count field sits at byte 6, after a 2-byte
    // version and 4 reserved bytes.
    if (count > bytes.size() / 16) return Fail(error, "PIPL property count", 6);
    for (uint32_t i = 0; i < count; i++) {
        PiplProperty property;
        property.vendor = c.U32();
        property.key = c.U32();
        property.id = (int32_t)c.U32();
        uint32_t length = c.U32();
        // Proving the length first keeps both the iterators and the sum below within the vector.
        if (c.Need(length)) {
            property.data.assign(bytes.begin() + (long)c.at, bytes.begin() + (long)(c.at + length));
            c.at += length;
            // Data is padded to a multiple of 4: a length of 5 skips 3 bytes, a length of 8 none.
            // Padding missing at the end of the resource is accepted, so the cursor stops at the
            // end.
            size_t padding = (4 - length % 4) % 4;
            c.at += padding <= bytes.size() - c.at ? padding : bytes.size() - c.at;
        }
        if (!c.ok) return Fail(error, "PIPL property " + std::to_string(i + 1), c.failedAt);
        pipl->properties.push_back(property);
    }
    // Decoding starts once the whole list has been read, so a broken list leaves these fields at
    // their defaults. If a key occurs twice the later value wins, except for enable rules, which
    // accumulate.
    for (const PiplProperty &p : pipl->properties) {
        switch (p.key) {
        case PR_FOURCC('k', 'i', 'n', 'd'): pipl->kind = LE32(p.data, 0); break;
        case PR_FOURCC('n', 'a', 'm', 'e'): pipl->name = PascalData(p.data); break;
        case PR_FOURCC('c', 'a', 't', 'g'): pipl->category = PascalData(p.data); break;
        case PR_FOURCC('v', 'e', 'r', 's'):
            pipl->interfaceVersion = (int32_t)LE32(p.data, 0);
            break;
        case PR_FOURCC('w', 'x', '8', '6'): pipl->entryPoint = CData(p.data, 0); break;
        case PR_FOURCC('h', 's', 't', 'm'):
            /* version, class, event, terminology id (16-bit), scope text */
            pipl->terminologyClass = LE32(p.data, 4);
            pipl->terminologyEvent = LE32(p.data, 8);
            pipl->terminologyId = p.data.size() >= 14 ? (int16_t)(p.data[12] | p.data[13] << 8) : 0;
            pipl->terminologyScope = CData(p.data, 14);
            break;
        case PR_FOURCC('m', 'o', 'd', 'e'):
            pipl->modes = p.data.size() >= 2 ? (uint16_t)(p.data[0] | p.data[1] << 8) : 0;
            break;
        case PR_FOURCC('e', 'n', 'b', 'l'): pipl->enableRules.push_back(CData(p.data, 0)); break;
        case PR_FOURCC('f', 'i', 'c', 'i'):
            // Counts whole 4-byte entries; a remainder of 1 to 3 bytes is ignored.
            pipl->filterCaseCount = (int32_t)(p.data.size() / 4);
            break;
        default: break;
        }
    }
    return true;
}

const AeteEnumeration *AeteInfo::Enumeration(uint32_t type) const
{
    // Suites are searched in file order and the first match wins. The pointer refers into this
    // object, so it is valid only while the suites are left unchanged.
    for (const AeteSuite &suite : suites)
        for (const AeteEnumeration &e : suite.enumerations)
            if (e.type == type) return &e;
    return nullptr;
}

const std::vector<AeteParameter> *AeteInfo::Parameters() const
{
    // Only the first event of the first suite is consulted. Null means there is no such event,
    // while an event without parameters gives an empty list.
    if (suites.empty() || suites[0].events.empty()) return nullptr;
    return &suites[0].events[0].parameters;
}

bool ParseAete(const std::vector<unsigned char> &bytes, AeteInfo *aete, std::string *error)
{
    *aete = AeteInfo();
    Cursor c{bytes};
    aete->majorVersion = c.U8();
    aete->minorVersion = c.U8();
    aete->language = (int16_t)c.U16();
    aete->script = (int16_t)c.U16();
    uint16_t suites = c.U16();
    // Counts are 16-bit and come from the file, so each loop also tests ok: a false count ends at
    // the first overrun instead of running up to 65535 rounds.
    for (uint16_t s = 0; s < suites && c.ok; s++) {
        AeteSuite suite;
        suite.name = c.Pascal();
        suite.description = c.Pascal();
        c.AlignEven();
        suite.code = c.U32();
        suite.level = (int16_t)c.U16();
        suite.version = (int16_t)c.U16();
        uint16_t events = c.U16();
        for (uint16_t e = 0; e < events && c.ok; e++) {
            AeteEvent event;
            event.name = c.Pascal();
            event.description = c.Pascal();
            c.AlignEven();
            event.eventClass = c.U32();
            event.eventId = c.U32();
            event.replyType = c.U32();
            event.replyDescription = c.Pascal();
            c.AlignEven();
            event.replyFlags = c.U16();
            event.directType = c.U32();
            event.directDescription = c.Pascal();
            c.AlignEven();
            event.directFlags = c.U16();
            uint16_t parameters = c.U16();
            for (uint16_t p = 0; p < parameters && c.ok; p++) {
                AeteParameter parameter;
                parameter.name = c.Pascal();
                c.AlignEven();
                parameter.key = c.U32();
                parameter.type = c.U32();
                parameter.description = c.Pascal();
                c.AlignEven();
                parameter.flags = c.U16();
                event.parameters.push_back(parameter);
            }
            suite.events.push_back(event);
        }
        uint16_t classes = c.U16();
        // Classes, and the comparisons after them, are read and discarded. Their layout must still
        // be followed exactly, since the enumerations begin wherever they end.
        for (uint16_t k = 0; k < classes && c.ok; k++) {
            c.Pascal();
            c.AlignEven();
            c.U32();
            c.Pascal();
            c.AlignEven();
            uint16_t properties = c.U16();
            for (uint16_t p = 0; p < properties && c.ok; p++) {
                c.Pascal();
                c.AlignEven();
                c.U32();
                c.U32();
                c.Pascal();
                c.AlignEven();
                c.U16();
            }
            uint16_t elements = c.U16();
            for (uint16_t el = 0; el < elements && c.ok; el++) {
                c.U32();
                uint16_t forms = c.U16();
                for (uint16_t f = 0; f < forms && c.ok; f++) c.U32();
            }
        }
        uint16_t comparisons = c.U16();
        for (uint16_t k = 0; k < comparisons && c.ok; k++) {
            c.Pascal();
            c.AlignEven();
            c.U32();
            c.Pascal();
            c.AlignEven();
        }
        uint16_t enumerations = c.U16();
        for (uint16_t k = 0; k < enumerations && c.ok; k++) {
            AeteEnumeration enumeration;
            enumeration.type = c.U32();
            uint16_t entries = c.U16();
            for (uint16_t n = 0; n < entries && c.ok; n++) {
                AeteEnumerator entry;
                entry.name = c.Pascal();
                c.AlignEven();
                entry.code = c.U32();
                entry.description = c.Pascal();
                c.AlignEven();
                enumeration.entries.push_back(entry);
            }
            suite.enumerations.push_back(enumeration);
        }
        // A suite that broke off is dropped whole, including the zero-filled entries read after
        // the overrun; earlier suites stay in aete even though the result is false.
        if (c.ok) aete->suites.push_back(suite);
    }
    if (!c.ok) return Fail(error, "AETE", c.failedAt);
    return true;
}

bool ReadPluginResources(const std::string &pluginPath, PiplInfo *pipl, AeteInfo *aete,
                         std::string *error)
{
    std::vector<unsigned char> bytes;
    std::string why;
    // The parser runs only if the section was read, so why holds the reason of whichever step
    // failed.
    if (!ReadElfSection(pluginPath, ".pipl", &bytes, &why) || !ParsePipl(bytes, pipl, &why)) {
        *error = pluginPath + ": PIPL: " + why;
        return false;
    }
    // A null aete asks for the PIPL alone. Otherwise a failure below returns false with pipl
    // already filled.
    if (aete == nullptr) return true;
    if (!ReadElfSection(pluginPath, ".aete", &bytes, &why) || !ParseAete(bytes, aete, &why)) {
        *error = pluginPath + ": AETE: " + why;
        return false;
    }
    return true;
}
