// Enumeration maps between program numbers and descriptor codes.  The
// graticule, glue and quality codes follow their numbers ("Zgr1".."Zgr7",
// "GL01".."GL63", "IQr1".."IQr3"); the input and output codes are tables.
#include "frame/script_enums.h"

#include <iterator>

// Input projection n (1..32) has code kInputCodes[n - 1].
static const char kInputCodes[32][5] = {
    "Zi01", "Zi02", "Zi03", "Zi04", "Zi05", "Zi06", "Zi07", "Zi08", "Zi09", "Zi10", "Zi11",
    "Zi12", "Zi13", "Zi14", "Zi15", "Zi16", "Zi18", "Zi19", "Zi20", "Zi21", "Zi22", "Zi23",
    "Zi24", "Zi25", "Zi26", "Zi27", "Zi28", "Zi29", "Zi30", "Zi31", "Zi33", "Zi32",
};

// The one output code that only the forward map knows.
constexpr uint32_t kForwardOnlyCode = FourCharCode("Zp##");

// Puts the first character in the highest byte, so "Zgr1" gives 0x5A677231 and can be compared
// with the FourCharCode constants. The unsigned casts keep a character above 127 from spreading
// its sign over the other bytes.
static uint32_t Code(const char *s)
{
    return ((uint32_t)(unsigned char)s[0] << 24) | ((uint32_t)(unsigned char)s[1] << 16) |
           ((uint32_t)(unsigned char)s[2] << 8) | (uint32_t)(unsigned char)s[3];
}

// Code with a prefix and a decimal number of the given width.
static uint32_t NumberedCode(const char *prefix, int32_t n, int32_t digits)
{
    char s[5] = {0, 0, 0, 0, 0};
    // The prefix must supply the 4 - digits characters that the number leaves free.
    int32_t p = 4 - digits;
    for (int32_t i = 0; i < p; i++) s[i] = prefix[i];
    // Digits are filled from the right with leading zeros: "GL", 7 and width 2 give "GL07". A
    // number too wide for its field would lose its high digits, so callers keep within the width.
    for (int32_t i = 3; i >= p; i--) {
        s[i] = (char)('0' + n % 10);
        n /= 10;
    }
    return Code(s);
}

static bool SeriesToValue(uint32_t code, const char *prefix, int32_t digits, int32_t count,
                          int32_t *number)
{
    // Builds each code in turn and compares, so reading accepts exactly what NumberedCode writes.
    // Without a match *number stays untouched.
    for (int32_t n = 1; n <= count; n++)
        if (NumberedCode(prefix, n, digits) == code) {
            *number = n;
            return true;
        }
    return false;
}

bool ScriptEnumToValue(uint32_t type, uint32_t code, int32_t *number)
{
    int32_t value = 0;
    bool found = false;
    if (type == kEnumGraticule) {
        found = SeriesToValue(code, "Zgr", 1, 7, &value);
    } else if (type == kEnumGlue) {
        found = SeriesToValue(code, "GL", 2, 63, &value);
    } else if (type == kEnumQuality) {
        found = SeriesToValue(code, "IQr", 1, 3, &value);
    } else if (type == kEnumInput) {
        for (int32_t i = 0; i < 32 && !found; i++)
            if (Code(kInputCodes[i]) == code) {
                // The position counts, not the digits in the code: "Zi18" is entry 16 and so gives
                // 17, and "Zi33" gives 31.
                value = i + 1;
                found = true;
            }
    } else if (type == kEnumOutput && code != kForwardOnlyCode) {
        // Terms with a negative number are passed over, so their codes cannot come back as a
        // value. The extra codes are tried only if no term matched.
        for (const OutputTerm &t : kOutputTerms)
            if (t.code == code && t.number >= 0) {
                value = t.number;
                found = true;
                break;
            }
        for (const OutputCode &c : kOutputExtraCodes)
            if (!found && c.code == code) {
                value = c.number;
                found = true;
            }
    }
    // The number is written on failure too, so a caller that wants to keep its old value must pass
    // a temporary.
    if (number) *number = found ? value : 0;
    return found;
}

void ScriptValueToEnum(int32_t number, uint32_t type, uint32_t *code)
{
    // Stays in place when the type is unknown or the number is outside its range; the range tests
    // also guard the table index below.
    uint32_t result = kNoEnumCode;
    if (type == kEnumGraticule && number >= 1 && number <= 7) {
        result = NumberedCode("Zgr", number, 1);
    } else if (type == kEnumGlue && number >= 1 && number <= 63) {
        result = NumberedCode("GL", number, 2);
    } else if (type == kEnumQuality && number >= 1 && number <= 3) {
        result = NumberedCode("IQr", number, 1);
    } else if (type == kEnumInput && number >= 1 && number <= 32) {
        result = Code(kInputCodes[number - 1]);
    } else if (type == kEnumOutput) {
        // The first term with the number wins. A negative number skips the terms and can match
        // only among the extra codes.
        for (const OutputTerm &t : kOutputTerms)
            if (number >= 0 && t.number == number) {
                result = t.code;
                break;
            }
        if (result == kNoEnumCode)
            for (const OutputCode &c : kOutputExtraCodes)
                if (c.number == number) {
                    result = c.code;
                    break;
                }
    }
    if (code) *code = result;
}
