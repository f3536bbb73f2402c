// Text helpers: searches, path splitting, extensions, file-name cleaning,
// length-prefixed conversion and the strict integer parser.
#include <gtest/gtest.h>

#include <string>

#include "base/text.h"

// Runs the helpers on literal inputs and checks both the return value and the text left in the
// buffer, since a failing call may still write there. Some output buffers are reused from call to
// call, so certain checks depend on what the previous call left behind. Length-prefixed input for
// the parser is built by hand, with the count in the first byte.
TEST(TextSearch, FindTextAndLastChar)
{
    struct Case {
        const char *pattern, *text;
        bool noCase;
        int32_t want;
    };
    const Case cases[] = {
        {"v9v", "OLD.V9V", true, 4}, {"v9v", "OLD.V9V", false, -1}, {"", "abc", false, -1},
        {"abcd", "abc", false, -1},  {"c", "abc", false, 2},        {"ab", "xabab", false, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindText(c.pattern, c.text, c.noCase), c.want) << c.pattern << " in " << c.text;
    EXPECT_EQ(FindLastChar("name.v2v", '\\'), -1);
    EXPECT_EQ(FindLastChar("", 'a'), -1);
    EXPECT_EQ(FindLastChar("a.b.c", '.'), 3);
    EXPECT_EQ(FindText(nullptr, "a", false), -1);
    EXPECT_FALSE(MatchAt("abc", "ab", 3, 0)); // never reads past the text
}

TEST(TextPaths, FolderFileNameAndExtensions)
{
    char out[64];
    EXPECT_EQ(PathFolder(out, sizeof out, "name.v2v"), -1);
    EXPECT_STREQ(out, "*");
    PathFileName(out, sizeof out, "name.v2v");
    EXPECT_STREQ(out, "name.v2v");
    PathFolder(out, sizeof out, "C:\\x\\y.psd");
    EXPECT_STREQ(out, "C:\\x\\");
    PathFolder(out, sizeof out, "/tmp/a\\b/c.txt"); // either separator splits
    EXPECT_STREQ(out, "/tmp/a\\b/");
    PathFileName(out, sizeof out, "/tmp/a\\b/c.txt");
    EXPECT_STREQ(out, "c.txt");

    EXPECT_EQ(TakeExtension(out, sizeof out, "a.b.psd"), 0);
    EXPECT_STREQ(out, ".psd");
    // The buffer still holds ".psd" here, so the empty result shows that a failed take clears it.
    EXPECT_EQ(TakeExtension(out, sizeof out, "noext"), -1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(TakeExtension(out, sizeof out, "."), -1);
    char t[] = "a.b.psd";
    StripExtension(t);
    EXPECT_STREQ(t, "a.b");
}

TEST(TextNames, SanitizeAndMakeSafe)
{
    char a[] = "a/b:c\\d\te";
    SanitizeFileName(a);
    EXPECT_STREQ(a, "a_b_c_d e");
    char b[] = "x y\x8e"
               "z\xc1"; // 0x8e: low bits 14 -> "_"; 0xc1: 0x41 + 32 = "a"
    MakeFileNameSafe(b);
    EXPECT_STREQ(b, "x_y_za");
}

TEST(TextBounds, GrowingHelpersNeverOverflow)
{
    char buf[8] = "abc";
    // 3 + 4 characters and the terminator fill the 8 bytes exactly.
    EXPECT_TRUE(AppendText(buf, sizeof buf, "defg"));
    EXPECT_STREQ(buf, "abcdefg");
    EXPECT_FALSE(AppendChar(buf, sizeof buf, 'h'));
    EXPECT_STREQ(buf, "abcdefg");
    // Eight characters need nine bytes. A failed copy empties the buffer, while the failed append
    // above kept its text.
    EXPECT_FALSE(CopyText(buf, sizeof buf, "12345678"));
    EXPECT_STREQ(buf, "");
    char html[16] = "x";
    EXPECT_TRUE(AppendBreak(html, sizeof html));
    EXPECT_STREQ(html, "x\r\n");
    EXPECT_EQ(TextLength16(std::string(40000, 'a').c_str()), 32767);
}

TEST(TextLengthPrefixed, RoundTripKeeps255)
{
    std::string s(300, 'q');
    std::vector<char> buf(s.begin(), s.end());
    // The converter is given no size, so the text must end in a zero.
    buf.push_back(0);
    CToLengthPrefixed(buf.data());
    EXPECT_EQ((unsigned char)buf[0], 255);
    LengthPrefixedToC(buf.data());
    EXPECT_EQ(std::string(buf.data()), std::string(255, 'q'));
}

// Text longer than 255 characters would wrap the count byte. No terminator is added, so the parser
// has to stop by the count.
static bool Parse(const std::string &s, int32_t *v)
{
    std::vector<unsigned char> buf(1, (unsigned char)s.size());
    buf.insert(buf.end(), s.begin(), s.end());
    return ParseSignedInt(buf.data(), v);
}

TEST(TextParse, SignedIntegerTable)
{
    struct Case {
        const char *text;
        bool ok;
        int32_t value;
    };
    // Spaces may surround the number but not split it. Saturation is symmetric, so -2147483648
    // comes back as -2147483647 although int32_t can hold it.
    const Case cases[] = {
        {"  -42  ", true, -42},
        {"7", true, 7},
        {"4 2", false, 0},
        {"4a", false, 0},
        {"--4", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"- 4", false, 0},
        {"12345678901", true, 2147483647},
        {"-12345678901", true, -2147483647},
        {"2147483647", true, 2147483647},
        {"9999999999", true, 2147483647}, // ten digits past the range saturate too
        {"-2147483648", true, -2147483647},
    };
    for (const Case &c : cases) {
        // No row expects 12345, so finding it afterwards shows that rejected input left the output
        // untouched.
        int32_t v = 12345;
        EXPECT_EQ(Parse(c.text, &v), c.ok) << "'" << c.text << "'";
        EXPECT_EQ(v, c.ok ? c.value : 12345) << "'" << c.text << "'";
    }
}

TEST(TextFilter, KeepNumberChars)
{
    char a[] = "a-1.5e+3x";
    KeepNumberChars(a, true);
    EXPECT_STREQ(a, "-1.5+3");
    char b[] = "a-1.5e+3x";
    // Dropping the dot joins the digits around it: 1.5 becomes 15.
    KeepIntegerChars(b);
    EXPECT_STREQ(b, "-15+3");
}
