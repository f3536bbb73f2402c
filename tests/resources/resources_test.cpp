// The PIPL and AETE resources parsed back from their bytes equal the filter's
// listing and terminology; the plug-in file carries the same bytes in its
// ".pipl" and ".aete" sections and exports PluginMain alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "resources/aete.h"
#include "resources/pipl.h"

namespace {

// A cursor over little-endian bytes. Reading past the end yields zeros and sets fail instead of
// touching memory outside the resource, so a test has to check fail once it has finished parsing.
struct Reader {
    const unsigned char *p;
    size_t size, pos = 0;
    uint32_t U8() { return pos < size ? p[pos++] : (fail = true, 0); }
    uint32_t U16()
    {
        // The low byte is read in a statement of its own, since C++ does not fix the order in
        // which the two operands of | are evaluated.
        uint32_t a = U8();
        return a | (U8() << 8);
    }
    uint32_t U32()
    {
        uint32_t a = U16();
        return a | (U16() << 16);
    }
    std::string Code()
    {
        // Codes are stored as little-endian numbers, so the bytes M, I, B, 8 in the resource read
        // back as "8BIM".
        uint32_t v = U32();
        return {(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v};
    }
    std::string Pascal()
    {
        // A length byte comes first, with no terminator. Even a damaged length costs at most 255
        // reads.
        uint32_t n = U8();
        std::string s;
        while (n--) s += (char)U8();
        return s;
    }
    std::string CStr()
    {
        std::string s;
        for (uint32_t c; (c = U8()) != 0 && !fail;) s += (char)c;
        return s;
    }
    void Align()
    {
        // Skips one pad byte when the position is odd, counted from the start of the resource.
        if (pos & 1) U8();
    }
    bool fail = false;
};

struct Param {
    std::string name, key, type, description;
    uint32_t flags;
};
struct Enumerator {
    std::string name, code;
};

// Returns what the shell command prints on standard output, or an empty string if it cannot be
// started. The exit status is not reported.
std::string Program(const char *cmd)
{
    std::string out;
    FILE *f = popen(cmd, "r");
    if (!f) return out;
    char buf[512];
    while (fgets(buf, sizeof buf, f)) out += buf;
    pclose(f);
    return out;
}

} // namespace

TEST(Resources, PiplListsTheFilter)
{
    // The header is a version, a zero and the number of properties. Each property then has a
    // vendor code, a key, an ID, a length and its data.
    Reader r{gPiplResource, (size_t)gPiplResourceSize};
    EXPECT_EQ(r.U16(), 1u);
    EXPECT_EQ(r.U32(), 0u);
    ASSERT_EQ(r.U32(), 10u);
    std::vector<std::string> keys;
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(r.Code(), "8BIM");
        std::string key = r.Code();
        keys.push_back(key);
        EXPECT_EQ(r.U32(), 0u);
        uint32_t length = r.U32();
        EXPECT_EQ(length % 4, 0u);
        // The end comes from the stored length, so the branches below may read only part of a
        // property and leave its padding alone.
        size_t end = r.pos + length;
        if (key == "kind") {
            EXPECT_EQ(r.Code(), "8BFM");
        }
        if (key == "name") {
            EXPECT_EQ(r.Pascal(), "Panorel 2...");
        }
        if (key == "catg") {
            EXPECT_EQ(r.Pascal(), "Tarnwick");
        }
        if (key == "vers") {
            EXPECT_EQ(r.U32(), 4u << 16);
        }
        if (key == "wx86") {
            EXPECT_EQ(r.CStr(), "PluginMain");
        }
        if (key == "mode") {
            EXPECT_EQ(r.U16(), 0x5000u);
        }
        if (key == "enbl") {
            EXPECT_EQ(r.CStr(),
                      "( in (PSHOP_ImageMode, RGBMode, GrayScaleMode, RGB48Mode, Gray16Mode, "
                      "Gray32Mode, RGB96Mode) ) && (PSHOP_ImageMode !=  MultichannelMode) ");
        }
        if (key == "hstm") {
            EXPECT_EQ(r.U32(), 0u);
            EXPECT_EQ(r.Code(), "QzR2");
            EXPECT_EQ(r.Code(), "QzR2");
            EXPECT_EQ(r.U16(), 16000u);
            EXPECT_EQ(r.CStr(), "Tarnwick Panorel 2");
        }
        if (key == "fici") {
            // Seven filter cases of four bytes each make 28.
            ASSERT_EQ(length, 28u);
            for (int c = 0; c < 7; c++) {
                EXPECT_EQ(r.U8(), 1u);
                EXPECT_EQ(r.U8(), 1u);
                EXPECT_EQ(r.U8(), 1u);
                EXPECT_EQ(r.U8(), 0u);
            }
        }
        // A branch that read beyond its own property would have compared bytes of the next one.
        ASSERT_LE(r.pos, end) << key;
        r.pos = end;
    }
    // Nothing may follow the last property. The check of fail is needed as well, because zeros
    // read past the end can look like valid data.
    EXPECT_EQ(r.pos, r.size);
    EXPECT_FALSE(r.fail);
    // The order counts too, and "enbl" is expected twice, so both copies pass through the
    // comparison above.
    EXPECT_EQ(keys, (std::vector<std::string>{"kind", "name", "catg", "vers", "wx86", "hstm",
                                              "mode", "enbl", "enbl", "fici"}));
}

// Unlike the property list, this format has no lengths to skip by, so every field must be read in
// order, and one missed pad byte shifts all that follows.
TEST(Resources, AeteHoldsTheTerminology)
{
    Reader r{gAeteResource, (size_t)gAeteResourceSize};
    EXPECT_EQ(r.U8(), 1u);
    EXPECT_EQ(r.U8(), 0u);
    EXPECT_EQ(r.U16(), 0u);
    EXPECT_EQ(r.U16(), 0u);
    ASSERT_EQ(r.U16(), 1u);
    EXPECT_EQ(r.Pascal(), "Tarnwick");
    EXPECT_EQ(r.Pascal(), "Panorel 2");
    // Strings may end at an odd position, while codes and numbers start at an even one.
    r.Align();
    EXPECT_EQ(r.Code(), "QzR2");
    EXPECT_EQ(r.U16(), 1u);
    EXPECT_EQ(r.U16(), 1u);
    ASSERT_EQ(r.U16(), 1u);
    EXPECT_EQ(r.Pascal(), "Panorel 2");
    EXPECT_EQ(r.Pascal(), "Reprojects spherical panoramas");
    r.Align();
    EXPECT_EQ(r.Code(), "QzR2");
    EXPECT_EQ(r.Code(), "QzR2");
    EXPECT_EQ(r.Code(), "null");
    EXPECT_EQ(r.Pascal(), "");
    r.Align();
    EXPECT_EQ(r.U16(), 0u);
    EXPECT_EQ(r.Code(), "#ImR");
    EXPECT_EQ(r.Pascal(), "");
    r.Align();
    EXPECT_EQ(r.U16(), 0xB000u);
    uint32_t count = r.U16();
    // Stops the test here on a wrong count, as the fixed indices below rely on 41 entries.
    ASSERT_EQ(count, 41u);
    std::vector<Param> params;
    for (uint32_t i = 0; i < count; i++) {
        Param p;
        p.name = r.Pascal();
        r.Align();
        p.key = r.Code();
        p.type = r.Code();
        p.description = r.Pascal();
        r.Align();
        p.flags = r.U16();
        params.push_back(p);
    }
    EXPECT_EQ(params[0].name, "version");
    EXPECT_EQ(params[7].key, "Ziky");
    EXPECT_EQ(params[7].type, "Zity");
    EXPECT_EQ(params[7].flags, 0xA000u);
    EXPECT_EQ(params[10].name, "output");
    EXPECT_EQ(params[10].flags, 0x8000u);
    EXPECT_EQ(params[14].name, "FOV integer");
    EXPECT_EQ(params[14].description, "FOV");
    EXPECT_EQ(params[32].name, "grid2");
    EXPECT_EQ(params[38].key, "0037");
    EXPECT_EQ(params[38].type, "doub");
    EXPECT_EQ(params[40].name, "sharpen");
    for (const Param &p : params) EXPECT_NE(p.key, "hqpr");

    // No classes and no comparison operators, then four enumerations.
    EXPECT_EQ(r.U16(), 0u);
    EXPECT_EQ(r.U16(), 0u);
    ASSERT_EQ(r.U16(), 4u);
    const char *types[] = {"Zgty", "Zity", "GLty", "Zoty"};
    // The last valid indices are therefore 6, 32, 60 and 330, and the checks below look at each of
    // these final entries.
    const uint32_t counts[] = {7, 33, 61, 331};
    std::vector<std::vector<Enumerator>> enums;
    for (int e = 0; e < 4; e++) {
        EXPECT_EQ(r.Code(), types[e]);
        uint32_t n = r.U16();
        EXPECT_EQ(n, counts[e]);
        std::vector<Enumerator> list;
        for (uint32_t i = 0; i < n; i++) {
            Enumerator en;
            en.name = r.Pascal();
            r.Align();
            en.code = r.Code();
            EXPECT_EQ(r.Pascal(), "");
            r.Align();
            list.push_back(en);
        }
        enums.push_back(list);
    }
    EXPECT_EQ(r.pos, r.size);
    EXPECT_FALSE(r.fail);
    EXPECT_EQ(enums[0][6].name, "45 degrees");
    // The three escaped bytes are one UTF-8 character, but count as three in the length byte of
    // the string.
    EXPECT_EQ(enums[1][7].name, "circular 180\xE2\xAE\x9E");
    EXPECT_EQ(enums[1][8].name, "full-frame 180\xE2\xAE\x9E");
    // The trailing blank is part of the stored name.
    EXPECT_EQ(enums[1][15].name, "Robinson ");
    EXPECT_EQ(enums[1][15].code, "Zi18");
    EXPECT_EQ(enums[1][16].name, "QTVR cube ");
    EXPECT_EQ(enums[1][14].name, "Stereographic");
    EXPECT_EQ(enums[1][32].code, "Zi34");
    EXPECT_EQ(enums[2][59].name, "screendim");
    EXPECT_EQ(enums[2][59].code, "GL59");
    EXPECT_EQ(enums[2][60].name, "starbright");
    // The number in a code is not always the position in the list: entry 60 has GL63, although
    // entry 59 has GL59.
    EXPECT_EQ(enums[2][60].code, "GL63");
    EXPECT_EQ(enums[3][45].name, "Mollweide");
    EXPECT_EQ(enums[3][45].code, "Zo45");
    EXPECT_EQ(enums[3][330].name, "curlicue 33");
}

// Copies one section of the plug-in file into a temporary file and returns its bytes. If the copy
// fails there is no file to open, so the result is empty and the caller's comparison fails.
static std::vector<unsigned char> Section(const std::string &so, const char *name)
{
    // The process ID in the name keeps test processes that run at the same time from overwriting
    // each other's file.
    std::string out =
        std::string(PANOREL_BINARY_DIR) + "/section-" + std::to_string(getpid()) + name;
    std::string cmd = std::string("objcopy -O binary --only-section=") + name + " '" + so + "' '" +
                      out + "' 2>&1";
    Program(cmd.c_str());
    std::ifstream f(out, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), {});
    unlink(out.c_str());
    return bytes;
}

TEST(Resources, PluginFileCarriesTheSectionsAndOneExport)
{
    std::string so = std::string(PANOREL_BINARY_DIR) + "/panorel2.so";
    if (access(so.c_str(), R_OK) != 0 || Program("command -v objcopy nm").empty())
        GTEST_SKIP() << "needs panorel2.so, objcopy and nm";
    EXPECT_EQ(Section(so, ".pipl"),
              std::vector<unsigned char>(gPiplResource, gPiplResource + gPiplResourceSize));
    EXPECT_EQ(Section(so, ".aete"),
              std::vector<unsigned char>(gAeteResource, gAeteResource + gAeteResourceSize));
    // nm prints address, type and name for each defined dynamic symbol, and awk keeps the name.
    // Comparing the whole output means that a second export would fail the test by adding a line.
    std::string symbols = Program(("nm -D --defined-only '" + so + "' | awk '{print $3}'").c_str());
    EXPECT_EQ(symbols, "PluginMain\n");
}
