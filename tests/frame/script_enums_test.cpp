// The enumeration maps: the listed cases, every output number round trip,
// and the terminology tables' counts.
#include <gtest/gtest.h>

#include <set>

#include "frame/script_enums.h"

// Turns four-character string literals into codes and uses them to check both directions of the
// script enumeration maps, ScriptValueToEnum and ScriptEnumToValue. Hand-written pairs come first,
// then the numbers held by the tables go to a code and back, and last come table sizes and rows at
// fixed positions, so an inserted or moved row shows up. The tests share no state.
static uint32_t C(const char *s)
{
    return FourCharCode({s[0], s[1], s[2], s[3], 0});
}

TEST(ScriptEnums, ListedCases)
{
    struct Case {
        int32_t number;
        const char *type;
        const char *code;
    };
    // The digits of a code are not its number: 17 gives Zi18, 46 gives Zo45 and 73 gives Zo74. A
    // number that the type does not list gives <NO>.
    const Case cases[] = {
        {17, "Zity", "Zi18"},  {31, "Zity", "Zi33"}, {32, "Zity", "Zi32"},   {16, "Zity", "Zi16"},
        {1, "Zgty", "Zgr1"},   {7, "Zgty", "Zgr7"},  {63, "GLty", "GL63"},   {60, "GLty", "GL60"},
        {3, "IQty", "IQr3"},   {46, "Zoty", "Zo45"}, {16, "Zoty", "Zo70"},   {137, "Zoty", "ZQ45"},
        {99, "Zoty", "Zp00"},  {73, "Zoty", "Zo74"}, {1043, "Zoty", "Zp##"}, {74, "Zoty", "Zo75"},
        {999, "Zoty", "<NO>"}, {0, "Zity", "<NO>"},  {8, "Zgty", "<NO>"},    {-1, "Zoty", "<NO>"},
    };
    for (const Case &c : cases) {
        uint32_t code = 0;
        ScriptValueToEnum(c.number, C(c.type), &code);
        EXPECT_EQ(code, C(c.code)) << c.number << " " << c.type;
    }
    // Starts at 5 so that the 0 checked below must have been written by the failing lookup.
    int32_t v = 5;
    EXPECT_FALSE(ScriptEnumToValue(C("Zity"), C("Zi17"), &v));
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(ScriptEnumToValue(C("Zoty"), C("Zp##"), &v)); // forward only
    EXPECT_FALSE(ScriptEnumToValue(C("Zoty"), C("Zo34"), &v)); // a name without a number
    EXPECT_FALSE(ScriptEnumToValue(C("XXXX"), C("Zo01"), &v));
    EXPECT_TRUE(ScriptEnumToValue(C("Zoty"), C("Zo99"), &v));
    EXPECT_EQ(v, 98);
    EXPECT_TRUE(ScriptEnumToValue(C("Zity"), C("Zi33"), &v));
    EXPECT_EQ(v, 31);
}

TEST(ScriptEnums, EveryNumberRoundTrips)
{
    std::set<int32_t> numbers;
    // A negative number marks a name without a number, so it cannot make the trip and is left out.
    for (const OutputTerm &t : kOutputTerms)
        if (t.number >= 0) numbers.insert(t.number);
    for (const OutputCode &c : kOutputExtraCodes) numbers.insert(c.number);
    EXPECT_EQ(numbers.size(), 345u);
    for (int32_t n : numbers) {
        uint32_t code;
        ScriptValueToEnum(n, kEnumOutput, &code);
        int32_t back = -1;
        if (n == 1043) {
            EXPECT_FALSE(ScriptEnumToValue(kEnumOutput, code, &back));
            continue;
        }
        EXPECT_TRUE(ScriptEnumToValue(kEnumOutput, code, &back)) << n;
        EXPECT_EQ(back, n);
    }
    for (int32_t n = 1; n <= 32; n++) {
        uint32_t code;
        int32_t back;
        ScriptValueToEnum(n, kEnumInput, &code);
        ASSERT_TRUE(ScriptEnumToValue(kEnumInput, code, &back));
        EXPECT_EQ(back, n);
    }
    // The glue table has 61 rows but 63 numbers must round trip, so a number can have a code
    // without having a row there.
    for (int32_t n = 1; n <= 63; n++) {
        uint32_t code;
        int32_t back;
        ScriptValueToEnum(n, kEnumGlue, &code);
        ASSERT_TRUE(ScriptEnumToValue(kEnumGlue, code, &back));
        EXPECT_EQ(back, n);
    }
}

TEST(ScriptEnums, TerminologyTables)
{
    EXPECT_EQ(std::size(kGraticuleTerms), 7u);
    EXPECT_EQ(std::size(kInputTerms), 33u);
    EXPECT_EQ(std::size(kGlueTerms), 61u);
    EXPECT_EQ(std::size(kOutputTerms), 331u);
    EXPECT_STREQ(kInputTerms[7].name, "circular 180\xE2\xAE\x9E");
    EXPECT_STREQ(kInputTerms[15].name, "Robinson ");
    EXPECT_EQ(kInputTerms[15].code, C("Zi18"));
    EXPECT_STREQ(kGlueTerms[59].name, "screendim");
    EXPECT_EQ(kGlueTerms[59].code, C("GL59"));
    EXPECT_EQ(kGlueTerms[60].code, C("GL63"));
    EXPECT_EQ(kOutputTerms[0].code, C("Zo01"));
    // Row index and number differ: the last of the 331 rows, index 330, holds number 336.
    EXPECT_EQ(kOutputTerms[330].code, C("Zt33"));
    EXPECT_EQ(kOutputTerms[330].number, 336);
}
