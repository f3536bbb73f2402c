/* terminology.cpp: resolving parameter names and values against the terminology. */
#include "host/terminology.h"

#include <errno.h>
#include <math.h>
#include <stdlib.h>

#include "host/descriptor_json.h"

namespace {

const uint32_t kAeteLong = PR_FOURCC('l', 'o', 'n', 'g');
const uint32_t kAeteDouble = PR_FOURCC('d', 'o', 'u', 'b');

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

std::string Lower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return text;
}

bool ParseWhole(const std::string &text, int64_t low, int64_t high, int64_t *value)
{
    std::string t = Trim(text, false);
    if (t.empty()) return false;
    char *end = nullptr;
    errno = 0;
    long long v = strtoll(t.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != 0 || v < low || v > high) return false;
    *value = v;
    return true;
}

} // namespace

bool TermNameMatches(const std::string &entryName, const std::string &given)
{
    std::string wanted = Lower(Trim(given, false));
    return !wanted.empty() &&
           (Lower(Trim(entryName, false)) == wanted || Lower(Trim(entryName, true)) == wanted);
}

std::string TermTypeName(uint32_t type)
{
    if (type == kAeteLong) return "integer";
    if (type == kAeteDouble) return "float";
    return FourCCText(type);
}

const AeteParameter *FindTermParameter(const AeteInfo &aete, const std::string &name)
{
    const std::vector<AeteParameter> *parameters = aete.Parameters();
    if (parameters == nullptr) return nullptr;
    for (const AeteParameter &p : *parameters)
        if (TermNameMatches(p.name, name)) return &p;
    std::string code = Trim(name, false);
    for (const AeteParameter &p : *parameters)
        if (code.size() == 4 && FourCCText(p.key) == code) return &p;
    return nullptr;
}

bool ResolveSetting(const AeteInfo &aete, const std::string &assignment, DescriptorItem *item,
                    std::string *error)
{
    size_t equals = assignment.find('=');
    if (equals == std::string::npos) {
        *error = "--set needs NAME=VALUE, not \"" + assignment + "\"";
        return false;
    }
    std::string name = assignment.substr(0, equals), value = assignment.substr(equals + 1);
    const AeteParameter *parameter = FindTermParameter(aete, name);
    if (parameter == nullptr) {
        *error = "unknown parameter \"" + Trim(name, false) + "\"; valid names are:";
        if (const std::vector<AeteParameter> *parameters = aete.Parameters())
            for (const AeteParameter &p : *parameters) *error += "\n  " + p.name;
        return false;
    }
    *item = DescriptorItem();
    item->key = parameter->key;
    if (parameter->type == kAeteLong) {
        int64_t v;
        if (!ParseWhole(value, INT32_MIN, INT32_MAX, &v)) {
            *error = "\"" + parameter->name + "\" takes a whole number, not \"" + value + "\"";
            return false;
        }
        item->type = kDescTypeInteger;
        item->integer = (int32_t)v;
        return true;
    }
    if (parameter->type == kAeteDouble) {
        std::string t = Trim(value, false);
        char *end = nullptr;
        double v = t.empty() ? NAN : strtod(t.c_str(), &end);
        if (t.empty() || end == nullptr || *end != 0 || !isfinite(v)) {
            *error = "\"" + parameter->name + "\" takes a number, not \"" + value + "\"";
            return false;
        }
        item->type = kDescTypeFloat;
        item->number = v;
        return true;
    }
    const AeteEnumeration *enumeration = aete.Enumeration(parameter->type);
    if (enumeration == nullptr || enumeration->entries.empty()) {
        *error = "\"" + parameter->name + "\" has the type " + FourCCText(parameter->type) +
                 ", which the terminology does not list";
        return false;
    }
    item->type = kDescTypeEnumerated;
    item->enumType = enumeration->type;
    for (const AeteEnumerator &e : enumeration->entries) {
        if (TermNameMatches(e.name, value)) {
            item->enumValue = e.code;
            return true;
        }
    }
    std::string code = Trim(value, false);
    for (const AeteEnumerator &e : enumeration->entries) {
        if (code.size() == 4 && FourCCText(e.code) == code) {
            item->enumValue = e.code;
            return true;
        }
    }
    int64_t position;
    if (ParseWhole(value, 1, (int64_t)enumeration->entries.size(), &position)) {
        item->enumValue = enumeration->entries[(size_t)position - 1].code;
        return true;
    }
    *error = "unknown value \"" + Trim(value, false) + "\" for \"" + parameter->name +
             "\"; valid values are (number, code, name):";
    for (size_t i = 0; i < enumeration->entries.size(); i++)
        *error += "\n  " + std::to_string(i + 1) + "\t" + FourCCText(enumeration->entries[i].code) +
                  "\t" + enumeration->entries[i].name;
    return false;
}
