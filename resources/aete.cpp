// The AETE resource.  Layout (integers little-endian, strings as Pascal
// strings, "align" pads with one zero byte to an even offset from the start):
// version 1.0 (two bytes), language 0, script 0, suite count; the suite's
// name, description, align, code, level, version and event count; the
// event's name, description, align, class, id, reply type, reply
// description, align, reply flags, direct parameter type, its description,
// align, its flags and the parameter count; each parameter's name, align,
// key, type, description, align and flags; then the class and comparison
// counts (0) and the enumerations: type, count, and each enumerator's name,
// align, code, description (empty), align.
#include "resources/aete.h"

#include "resources/resource_bytes.h"
#include "resources/terminology_data.h"

struct AeteParameter {
    const char *name;
    const char *key;
    const char *type;
    const char *description;
    uint32_t flags;
};

constexpr AeteParameter kAeteParameters[] = {
    {"version", "Vers", "long", "version", 0x8000},
    {"tab red", "0001", "long", "tab red", 0x8000},
    {"tab green", "0002", "long", "tab green", 0x8000},
    {"tab blue", "0003", "long", "tab blue", 0x8000},
    {"backdrop red", "0004", "long", "backdrop red", 0x8000},
    {"backdrop green", "0005", "long", "backdrop green", 0x8000},
    {"backdrop blue", "0006", "long", "backdrop blue", 0x8000},
    {"input", "Ziky", "Zity", "input", 0xA000},
    {"latitude integer", "0008", "long", "latitude", 0x8000},
    {"spin integer", "0009", "long", "spin", 0x8000},
    {"output", "Zoky", "Zoty", "output", 0x8000},
    {"flip", "0011", "long", "flip", 0x8000},
    {"longitude integer", "0012", "long", "longitude", 0x8000},
    {"tabs integer", "0013", "long", "tabs", 0x8000},
    {"FOV integer", "0014", "long", "FOV", 0x8000},
    {"grid", "0015", "long", "grid", 0x8000},
    {"glue", "GLUE", "GLty", "glue", 0xA000},
    {"faces", "0017", "long", "faces", 0x8000},
    {"brick layers", "0018", "long", "brick layers", 0x8000},
    {"sphere plan", "0019", "long", "sphere plan", 0x8000},
    {"sphere stats", "0020", "long", "sphere stats", 0x8000},
    {"cube side", "0021", "long", "cube side", 0x8000},
    {"LDraw", "0022", "long", "LDraw", 0x8000},
    {"brick diffusion", "0023", "long", "brick diffusion", 0x8000},
    {"brick colorset", "0024", "long", "brick colorset", 0x8000},
    {"brick plates", "0025", "long", "brick plates", 0x8000},
    {"face size", "0026", "long", "face size", 0x8000},
    {"sharpening integer", "0027", "long", "sharpening", 0x8000},
    {"transparent gaps", "0028", "long", "transparent gaps", 0x8000},
    {"edges", "0029", "long", "edges", 0x8000},
    {"anamorphosis", "0030", "long", "anamorphosis", 0x8000},
    {"dehalo", "0031", "long", "dehalo", 0x8000},
    {"grid2", "Zgky", "Zgty", "grid2", 0xA000},
    {"preview quality", "0032", "long", "preview quality", 0x8000},
    {"indicatrix", "0033", "long", "indicatrix", 0x8000},
    {"latitude", "0034", "doub", "latitude", 0x8000},
    {"longitude", "0035", "doub", "longitude", 0x8000},
    {"spin", "0036", "doub", "spin", 0x8000},
    {"FOV", "0037", "doub", "FOV", 0x8000},
    {"tabs", "0038", "doub", "tabs", 0x8000},
    {"sharpen", "0039", "doub", "sharpen", 0x8000},
};
static_assert(sizeof kAeteParameters / sizeof kAeteParameters[0] == kAeteParameterCount);

constexpr uint32_t Code4(const char *s)
{
    return ((uint32_t)(unsigned char)s[0] << 24) | ((uint32_t)(unsigned char)s[1] << 16) |
           ((uint32_t)(unsigned char)s[2] << 8) | (uint32_t)(unsigned char)s[3];
}

template <typename Out, typename Entry, size_t N>
constexpr void PutEnumeration(Out &out, const char *type, const Entry (&entries)[N])
{
    Put32(out, Code4(type));
    Put16(out, (uint32_t)N);
    for (const Entry &e : entries) {
        PutPascal(out, e.name);
        PadTo(out, 2);
        Put32(out, e.code);
        PutPascal(out, "");
        PadTo(out, 2);
    }
}

template <typename Out>
constexpr void WriteAete(Out &out)
{
    out.Put(1); // version 1.0
    out.Put(0);
    Put16(out, 0); // language
    Put16(out, 0); // script
    Put16(out, 1); // one suite
    PutPascal(out, "Tarnwick");
    PutPascal(out, "Panorel 2");
    PadTo(out, 2);
    Put32(out, Code4("QzR2"));
    Put16(out, 1); // level
    Put16(out, 1); // version
    Put16(out, 1); // one event
    PutPascal(out, "Panorel 2");
    PutPascal(out, "Reprojects spherical panoramas");
    PadTo(out, 2);
    Put32(out, Code4("QzR2")); // class
    Put32(out, Code4("QzR2")); // id
    Put32(out, Code4("null")); // no reply
    PutPascal(out, "");
    PadTo(out, 2);
    Put16(out, 0);
    Put32(out, Code4("#ImR")); // direct parameter
    PutPascal(out, "");
    PadTo(out, 2);
    Put16(out, 0xB000);
    Put16(out, kAeteParameterCount);
    for (const AeteParameter &p : kAeteParameters) {
        PutPascal(out, p.name);
        PadTo(out, 2);
        Put32(out, Code4(p.key));
        Put32(out, Code4(p.type));
        PutPascal(out, p.description);
        PadTo(out, 2);
        Put16(out, p.flags);
    }
    Put16(out, 0); // classes
    Put16(out, 0); // comparison operators
    Put16(out, 4); // enumerations
    PutEnumeration(out, "Zgty", kGraticuleTerms);
    PutEnumeration(out, "Zity", kInputTerms);
    PutEnumeration(out, "GLty", kGlueTerms);
    PutEnumeration(out, "Zoty", kOutputTerms);
}

constexpr int32_t AeteSize()
{
    CountingBytes c;
    WriteAete(c);
    return c.size;
}

constexpr auto BuildAete()
{
    ArrayBytes<(size_t)AeteSize()> a;
    WriteAete(a);
    return a.bytes;
}

__attribute__((section(".aete"), used)) constexpr std::array<unsigned char, AeteSize()> kAeteBytes =
    BuildAete();

const unsigned char *const gAeteResource = kAeteBytes.data();
const int32_t gAeteResourceSize = AeteSize();
