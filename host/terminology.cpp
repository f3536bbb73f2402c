/* terminology.cpp: resolving parameter names and checking values against the
 * terminology and the table of the descriptor's keys. */
#include "host/terminology.h"

#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include "host/descriptor_json.h"
#include "host/suggest.h"

namespace {

// Turns one NAME=VALUE text into a typed descriptor item. The name is looked up first, giving a
// table row, a terminology parameter or both; these decide the kind of value, and the kind picks
// the parser and the range check. Enumeration values take a longer path that tries name, code and
// position in turn. Failures come back as false with a message for the user, often with
// suggestions of near names. The text helpers at the top are shared by the lookup, the parsing and
// the messages, so that they agree on what counts as the same name.
const uint32_t kAeteLong = PR_FOURCC('l', 'o', 'n', 'g');
const uint32_t kAeteDouble = PR_FOURCC('d', 'o', 'u', 'b');

// Strips spaces and tabs from both ends. With dropHighBytes, bytes from 0x80 up go from the end
// too, mixed with spaces in any order, so "Angle" followed by a space and a symbol gives "Angle".
// High bytes at the start or in the middle stay.
std::string Trim(const std::string &text, bool dropHighBytes)
{
    size_t begin = 0, end = text.size();
    auto space = [](unsigned char c) { return c == ' ' || c == '\t'; };
    while (begin < end && space((unsigned char)text[begin])) begin++;
    while (end > begin && (space((unsigned char)text[end - 1]) ||
                           (dropHighBytes && (unsigned char)text[end - 1] >= 0x80)))
        end--;
    return text.substr(begin, end - begin);
}

// Changes A to Z alone, whatever the locale; other bytes, including those of non-ASCII characters,
// pass through.
std::string Lower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return text;
}

// Accepts text that is a decimal number from end to end and fits 32 bits, so callers can narrow
// the result without loss. On failure *value is untouched.
bool ParseWhole(const std::string &text, int64_t *value)
{
    std::string t = Trim(text, false);
    if (t.empty()) return false;
    char *end = nullptr;
    // strtoll reports overflow through errno but does not clear it on success, so an old error
    // would refuse a good number.
    errno = 0;
    long long v = strtoll(t.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != 0 || v < INT32_MIN || v > INT32_MAX) return false;
    *value = v;
    return true;
}

// Accepts any finite number strtod reads to the end of the text. strtod also takes "nan" and "inf"
// and turns "1e999" into infinity; the isfinite test refuses all three.
bool ParseNumber(const std::string &text, double *value)
{
    std::string t = Trim(text, false);
    char *end = nullptr;
    double v = t.empty() ? NAN : strtod(t.c_str(), &end);
    if (t.empty() || end == nullptr || *end != 0 || !isfinite(v)) return false;
    *value = v;
    return true;
}

bool ParseBoolean(const std::string &text, bool *value)
{
    std::string t = Lower(Trim(text, false));
    for (const char *yes : {"1", "true", "yes", "on"})
        if (t == yes) return *value = true;
    for (const char *no : {"0", "false", "no", "off"})
        if (t == no) {
            *value = false;
            return true;
        }
    return false;
}

std::string Quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

/* "from 2 to 30000 pixels", or "" for a row without a range. */
std::string RangeText(const ScriptParameter &row)
{
    // A minimum above the maximum marks a row that has no range.
    if (row.minimum > row.maximum) return "";
    std::string text = "from " + NumberText(row.minimum) + " to " + NumberText(row.maximum);
    if (row.unit[0] != 0) text += std::string(" ") + row.unit;
    return text;
}

// The table row decides when there is one, since it can tell booleans and colours apart. Without
// it the terminology's type is used: "long" is an integer, "doub" a float, and any other code is
// taken as the type of an enumeration.
int32_t KindOf(const SettingName &s)
{
    if (s.row != nullptr) return s.row->kind;
    if (s.term == nullptr || s.term->type == kAeteLong) return kScriptInteger;
    if (s.term->type == kAeteDouble) return kScriptFloat;
    return kScriptEnum;
}

// A row that is not an enumeration has no say here; the terminology's type is used then, or 0 when
// there is none.
FourCC EnumTypeOf(const SettingName &s)
{
    if (s.row != nullptr && s.row->kind == kScriptEnum) return s.row->enumType;
    return s.term != nullptr ? s.term->type : 0;
}

std::string EntryText(const AeteEnumerator &e)
{
    return Quoted(Trim(e.name, false)) + " (" + FourCCText(e.code) + ")";
}

/* The entries whose name starts with the number digits ("5 degrees", "4-clover"). */
std::vector<size_t> EntriesNamedByNumber(const AeteEnumeration &e, const std::string &digits)
{
    std::vector<size_t> found;
    for (size_t i = 0; i < e.entries.size(); i++) {
        std::string name = Trim(e.entries[i].name, false);
        if (name.compare(0, digits.size(), digits) != 0) continue;
        char next = name.size() > digits.size() ? name[digits.size()] : 0;
        // The number must end where the digits end: for "4", the name "4-clover" counts, but "45
        // degrees" and "4.5" do not, nor does a name that is just "4".
        if (next == 0 || (next >= '0' && next <= '9') || next == '.') continue;
        found.push_back(i);
    }
    return found;
}

bool AllDigits(const std::string &t)
{
    // Nine digits make at most 999999999, which fits 32 bits, so ParseWhole cannot fail on text
    // that passes here.
    if (t.empty() || t.size() > 9) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

/* Where the entries of an enumeration are listed. */
std::string ListHint(FourCC type)
{
    if (type == PR_FOURCC('Z', 'i', 't', 'y')) return "panorel list inputs";
    if (type == PR_FOURCC('Z', 'o', 't', 'y')) return "panorel list outputs";
    if (type == PR_FOURCC('G', 'L', 't', 'y')) return "panorel list glues";
    return "panorel list parameters";
}

/* The entry a value names: false with the reason (after "NAME=VALUE: "). */
bool ResolveEntry(const AeteEnumeration &e, const std::string &name, const std::string &value,
                  FourCC *code, std::string *error)
{
    // Names are tried before codes and positions, so an entry whose whole name is a number is
    // found by that name. The first match wins.
    for (const AeteEnumerator &entry : e.entries)
        if (TermNameMatches(entry.name, value)) {
            *code = entry.code;
            return true;
        }
    std::string t = Trim(value, false);
    // Codes compare with case, unlike names.
    for (const AeteEnumerator &entry : e.entries)
        if (t.size() == 4 && FourCCText(entry.code) == t) {
            *code = entry.code;
            return true;
        }
    size_t count = e.entries.size();
    std::string positions =
        "the positions run from 1 to " + std::to_string(count) + " (" + ListHint(e.type) + ")";
    // A "#" with nothing after it is not a position and falls through to the search for near
    // names.
    if (t.size() > 1 && t[0] == '#') {
        std::string digits = Trim(t.substr(1), false);
        int64_t n = 0;
        if (!AllDigits(digits) || !ParseWhole(digits, &n) || n < 1 || n > (int64_t)count) {
            *error = "there is no entry " + t + " of " + name + ": " + positions;
            return false;
        }
        *code = e.entries[(size_t)n - 1].code;
        return true;
    }
    if (AllDigits(t)) {
        int64_t n = 0;
        ParseWhole(t, &n);
        bool position = n >= 1 && n <= (int64_t)count;
        // Going through n drops leading zeros, so "05" looks for names starting with "5".
        std::vector<size_t> named = EntriesNamedByNumber(e, std::to_string(n));
        bool sameEntry = position;
        for (size_t i : named)
            if (e.entries[i].code != e.entries[(size_t)(position ? n - 1 : 0)].code)
                sameEntry = false;
        // With ten entries, "5" gives the fifth if no name starts with 5, or if "5 degrees" is
        // itself the fifth. If "5 degrees" is the third, the two readings differ and the value is
        // refused below.
        if (position && (named.empty() || sameEntry)) {
            *code = e.entries[(size_t)n - 1].code;
            return true;
        }
        // With ten entries, "45" is no position, so a single "45 degrees" is taken.
        if (!position && named.size() == 1) {
            *code = e.entries[named[0]].code;
            return true;
        }
        if (!position && named.empty()) {
            *error = "there is no entry " + t + " of " + name + ": " + positions;
            return false;
        }
        // Reached when position and name disagree, or when there is no such position and several
        // names start with the number; in the second case readings stays empty.
        std::string readings =
            position ? "#" + t + " is " + EntryText(e.entries[(size_t)n - 1]) : std::string();
        std::string names;
        // Three names read "A, B and C"; five read "A, B, C and 2 more".
        for (size_t k = 0; k < named.size() && k < 3; k++)
            names += (k > 0 ? (k + 1 == named.size() ? " and " : ", ") : "") +
                     EntryText(e.entries[named[k]]);
        if (named.size() > 3) names += " and " + std::to_string(named.size() - 3) + " more";
        *error = t + " is ambiguous: " + readings + (position ? ", and " : "") + t + " starts " +
                 (named.size() == 1 ? "the name " : "the names ") + names + "; write " + name +
                 "=#" + t + " for the position, or the entry's name or code";
        return false;
    }
    // Trailing symbol bytes are left out so that they do not count as typing errors. The order
    // matches e.entries, as the indexes found are used there.
    std::vector<std::string> names;
    for (const AeteEnumerator &entry : e.entries) names.push_back(Trim(entry.name, true));
    std::vector<std::string> near;
    for (size_t i : NearestNames(t, names, 3)) near.push_back(EntryText(e.entries[i]));
    *error = "no " + name + " is called " + Quoted(t) +
             (near.empty() ? "" : "; " + DidYouMean(near)) + " (" + ListHint(e.type) + ")";
    return false;
}

} // namespace

std::string NumberText(double v)
{
    char text[40];
    snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// The entry name is tried with and without its trailing symbol bytes, so the user may type either.
// A blank name matches nothing, not even an entry whose name trims to nothing.
bool TermNameMatches(const std::string &entryName, const std::string &given)
{
    std::string wanted = Lower(Trim(given, false));
    return !wanted.empty() &&
           (Lower(Trim(entryName, false)) == wanted || Lower(Trim(entryName, true)) == wanted);
}

// Tries terminology names, table names, terminology keys and then table keys, so a four-letter
// name is never mistaken for a key. found->term points into the terminology's own list and must
// not outlive it.
bool FindSettingName(const AeteInfo &aete, const std::string &name, SettingName *found)
{
    *found = SettingName();
    const std::vector<AeteParameter> *parameters = aete.Parameters();
    auto fromTerm = [&](const AeteParameter &p) {
        found->term = &p;
        found->key = p.key;
        found->row = FindScriptParameter(p.key);
        found->name = p.name;
        return true;
    };
    // The terminology may hold the same key under another name; its parameter is then attached,
    // but the name stays the table's.
    auto fromRow = [&](const ScriptParameter &row) {
        found->row = &row;
        found->key = row.key;
        found->name = row.name;
        if (parameters != nullptr)
            for (const AeteParameter &p : *parameters)
                if (p.key == row.key) found->term = &p;
        return true;
    };
    if (parameters != nullptr)
        for (const AeteParameter &p : *parameters)
            if (TermNameMatches(p.name, name)) return fromTerm(p);
    for (int32_t i = 0; i < kScriptParameterCount; i++)
        if (TermNameMatches(kScriptParameters[i].name, name)) return fromRow(kScriptParameters[i]);
    std::string code = Trim(name, false);
    if (code.size() != 4) return false;
    if (parameters != nullptr)
        for (const AeteParameter &p : *parameters)
            if (FourCCText(p.key) == code) return fromTerm(p);
    for (int32_t i = 0; i < kScriptParameterCount; i++)
        if (FourCCText(kScriptParameters[i].key) == code) return fromRow(kScriptParameters[i]);
    return false;
}

bool IsPanorelTerminology(const AeteInfo &aete)
{
    return !aete.suites.empty() && aete.suites[0].code == PR_FOURCC('Q', 'z', 'R', '2');
}

std::string SettingTypeName(const SettingName &setting)
{
    switch (KindOf(setting)) {
    case kScriptFloat: return "float";
    case kScriptBoolean: return "boolean";
    case kScriptEnum: return "enumerated";
    default: return "integer";
    }
}

std::string EntryName(const AeteInfo &aete, FourCC enumType, FourCC code)
{
    if (const AeteEnumeration *e = aete.Enumeration(enumType))
        for (const AeteEnumerator &entry : e->entries)
            if (entry.code == code) return Trim(entry.name, false);
    return FourCCText(code);
}

// Rejects in order a missing "=", an unknown name, a key the plug-in does not read and an
// unsuitable value. Use *item only after true: a refused value can leave it with its key and type
// already set.
bool ResolveSetting(const AeteInfo &aete, const std::string &assignment, DescriptorItem *item,
                    std::string *error)
{
    size_t equals = assignment.find('=');
    if (equals == std::string::npos) {
        *error = "--set needs NAME=VALUE, not " + Quoted(assignment);
        return false;
    }
    std::string given = assignment.substr(0, equals), value = assignment.substr(equals + 1);
    std::string head = "--set " + assignment + ": ";
    SettingName s;
    if (!FindSettingName(aete, given, &s)) {
        std::vector<std::string> names;
        if (const std::vector<AeteParameter> *parameters = aete.Parameters())
            for (const AeteParameter &p : *parameters) names.push_back(p.name);
        for (int32_t i = 0; i < kScriptParameterCount; i++)
            names.push_back(kScriptParameters[i].name);
        std::vector<std::string> near;
        for (size_t i : NearestNames(given, names, 3))
            if (std::find(near.begin(), near.end(), Quoted(names[i])) == near.end())
                near.push_back(Quoted(names[i]));
        *error = head + "there is no parameter " + Quoted(Trim(given, false)) +
                 (near.empty() ? "" : "; " + DidYouMean(near)) + " (panorel list parameters)";
        return false;
    }
    if (s.row != nullptr && s.row->form == kScriptUnread) {
        *error = head + "the plug-in does not read " + Quoted(s.name) +
                 (s.row->newerKey != nullptr ? "; use " + Quoted(s.row->newerKey) : "");
        return false;
    }
    *item = DescriptorItem();
    item->key = s.key;
    int32_t kind = KindOf(s);
    std::string range = s.row != nullptr ? RangeText(*s.row) : "";
    // Builds the message from the range as it stands when called, for example "takes a whole
    // number from 2 to 30000 pixels, not "1"".
    auto refuse = [&](const std::string &takes) {
        *error = head + s.name + " takes " + takes + (range.empty() ? "" : " " + range) + ", not " +
                 Quoted(Trim(value, false));
        return false;
    };
    if (kind == kScriptInteger || kind == kScriptColor) {
        int64_t v = 0;
        // A key without a row has no range of its own, so the 32-bit limit of ParseWhole is the
        // one check on it.
        if (!ParseWhole(value, &v) || (s.row != nullptr && !ScriptValueInRange(s.row, (double)v)))
            return refuse("a whole number");
        item->type = kDescTypeInteger;
        item->integer = (int32_t)v;
        return true;
    }
    if (kind == kScriptFloat) {
        double v = 0;
        if (!ParseNumber(value, &v) || (s.row != nullptr && !ScriptValueInRange(s.row, v)))
            return refuse("a number");
        item->type = kDescTypeFloat;
        item->number = v;
        return true;
    }
    if (kind == kScriptBoolean) {
        bool v = false;
        if (!ParseBoolean(value, &v)) {
            // The accepted words already say everything, so a range must not be added after them.
            range.clear();
            return refuse("0 or 1 (or true or false, yes or no, on or off)");
        }
        item->type = kDescTypeBoolean;
        item->boolean = v;
        return true;
    }
    const AeteEnumeration *enumeration = aete.Enumeration(EnumTypeOf(s));
    // Any terminology type other than the two number types ends up here, so a type with no list of
    // entries must be refused before an entry is looked for.
    if (enumeration == nullptr || enumeration->entries.empty()) {
        *error = head + Quoted(s.name) + " has the type " + FourCCText(EnumTypeOf(s)) +
                 ", which the terminology does not list";
        return false;
    }
    item->type = kDescTypeEnumerated;
    item->enumType = enumeration->type;
    std::string why;
    if (ResolveEntry(*enumeration, s.name, value, &item->enumValue, &why)) return true;
    *error = head + why;
    return false;
}
