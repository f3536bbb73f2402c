// The PIPL resource: version word, reserved word, property count, then the
// properties, each "8BIM", its key, id 0, its padded length and its data
// padded to four bytes.
#include "resources/pipl.h"

#include "resources/resource_bytes.h"
#include "resources/terminology_data.h"

// Builds the property list at compile time from a table with one row per property. WritePipl emits
// the header and walks the table, and PutPropertyData encodes a row's data by its kind. The same
// code runs over a counting writer to fix the array's size and then over the array itself, so both
// runs must emit the same number of bytes.
constexpr uint32_t kVendor = FourCharCode("8BIM");
constexpr const char *kEnableRule =
    "( in (PSHOP_ImageMode, RGBMode, GrayScaleMode, RGB48Mode, Gray16Mode, Gray32Mode, RGB96Mode) "
    ") && (PSHOP_ImageMode !=  MultichannelMode) ";

// Supported image modes: bit 15 - mode for greyscale (1) and RGB (3).
constexpr uint32_t kModeFlags = (1u << (15 - 1)) | (1u << (15 - 3));

enum PiplData {
    DataCode,
    DataPascal,
    DataCString,
    DataInt32,
    DataMode,
    DataTerminology,
    DataCases
};

// The kind decides which field is read: strings use text, the terminology row uses both, and the
// rest use value, which for DataCases is the number of four-byte cases.
struct PiplProperty {
    const char *key;
    PiplData kind;
    const char *text;
    uint32_t value;
};

constexpr PiplProperty kPiplProperties[] = {
    {"kind", DataCode, nullptr, FourCharCode("8BFM")},
    {"name", DataPascal, "Panorel 2...", 0},
    {"catg", DataPascal, "Tarnwick", 0},
    {"vers", DataInt32, nullptr, (4u << 16) | 0u},
    {"wx86", DataCString, "PluginMain", 0},
    {"hstm", DataTerminology, "Tarnwick Panorel 2", FourCharCode("QzR2")},
    {"mode", DataMode, nullptr, kModeFlags},
    {"enbl", DataCString, kEnableRule, 0},
    {"enbl", DataCString, kEnableRule, 0},
    {"fici", DataCases, nullptr, 7},
};

template <typename Out>
constexpr void PutPropertyData(Out &out, const PiplProperty &p)
{
    switch (p.kind) {
    case DataCode:
    case DataInt32: Put32(out, p.value); break;
    case DataPascal: PutPascal(out, p.text); break;
    case DataCString: PutCString(out, p.text); break;
    case DataMode: Put16(out, p.value); break;
    case DataTerminology:
        Put32(out, 0);       // version
        Put32(out, p.value); // class
        Put32(out, p.value); // event
        Put16(out, kTerminologyResourceId);
        PutCString(out, p.text);
        break;
    case DataCases:
        // Input handling 1 and output handling 1 (straight data), flags 1
        // (the host does not copy the source into the destination) and 0.
        for (uint32_t i = 0; i < p.value; i++) {
            out.Put(1);
            out.Put(1);
            out.Put(1);
            out.Put(0);
        }
        break;
    }
}

template <typename Out>
constexpr void WritePipl(Out &out)
{
    Put16(out, 1);
    Put32(out, 0);
    Put32(out, (uint32_t)(sizeof kPiplProperties / sizeof kPiplProperties[0]));
    for (const PiplProperty &p : kPiplProperties) {
        // The length precedes the data, so the data is first written to a counter. That count
        // holds only while PutPropertyData does not depend on its offset in the resource.
        CountingBytes data;
        PutPropertyData(data, p);
        // Rounds up to four: the 12-character name with its length byte makes 13, so 16 is stored
        // and three zeros follow. The seven cases make 28 and need none.
        int32_t padded = (data.size + 3) / 4 * 4;
        Put32(out, kVendor);
        Put32(out, FourCharCode({p.key[0], p.key[1], p.key[2], p.key[3], 0}));
        Put32(out, 0);
        Put32(out, (uint32_t)padded);
        PutPropertyData(out, p);
        for (int32_t i = data.size; i < padded; i++) out.Put(0);
    }
}

constexpr int32_t PiplSize()
{
    CountingBytes c;
    WritePipl(c);
    return c.size;
}

constexpr auto BuildPipl()
{
    ArrayBytes<(size_t)PiplSize()> a;
    WritePipl(a);
    return a.bytes;
}

__attribute__((section(".pipl"), used)) constexpr std::array<unsigned char, PiplSize()> kPiplBytes =
    BuildPipl();

// A namespace-scope const is local to its file by default; the extern declarations in pipl.h give
// these two external linkage.
const unsigned char *const gPiplResource = kPiplBytes.data();
const int32_t gPiplResourceSize = PiplSize();
