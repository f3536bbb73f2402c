/* settings_text.cpp: settings by name and value. */
#include "host/settings_text.h"

#include <stdio.h>

#include <algorithm>

#include "host/terminology.h"

namespace {

/* Shown first, and in every summary. */
const char *const kMainKeys[] = {"Zoky", "Ziky", "0034", "0035", "0036", "0037"};

std::string Quoted(const std::string &text)
{
    return text.find_first_of(" \t") == std::string::npos ? text : "\"" + text + "\"";
}

// Seven significant digits hide the noise of single precision: 0.1 kept as a float is about
// 0.10000000149 and prints as 0.1. The format also drops trailing zeros, so 90 prints as 90.
std::string FloatText(double v)
{
    char text[40];
    snprintf(text, sizeof text, "%.7g", v); /* the plug-in keeps single precision */
    return text;
}

bool Shown(const ScriptParameter &row)
{
    return row.form == kScriptCurrent && row.key != PR_FOURCC('V', 'e', 'r', 's');
}

// Reads the first four characters without checking, so k must hold at least four.
FourCC Key(const char *k)
{
    return PR_FOURCC(k[0], k[1], k[2], k[3]);
}

/* Whether the terminology names the entry code of the row's enumeration. */
bool Named(const AeteInfo &aete, const ScriptParameter &row, FourCC code)
{
    if (const AeteEnumeration *e = aete.Enumeration(row.enumType))
        for (const AeteEnumerator &entry : e->entries)
            if (entry.code == code) return true;
    // Also reached when the terminology has no enumeration of the row's type, so such a code
    // counts as unnamed.
    return false;
}

} // namespace

std::string SettingValueText(const AeteInfo &aete, const ScriptParameter &row,
                             const DescriptorItem &item)
{
    switch (item.type) {
    case kDescTypeEnumerated: return Quoted(EntryName(aete, row.enumType, item.enumValue));
    case kDescTypeBoolean: return item.boolean ? "1" : "0";
    case kDescTypeFloat:
    case kDescTypeUnitFloat: return FloatText(item.number);
    case kDescTypeInteger: return std::to_string(item.integer);
    default: return "?";
    }
}

// Must format a default just as SettingValueText formats an equal value, because SettingsSummary
// and SettingsCommand compare the two texts to find what differs from the default. The default is
// cast to an integer so that 1 comes out as 1; to_string on a double would give 1.000000.
std::string SettingDefaultText(const AeteInfo &aete, const ScriptParameter &row)
{
    if (row.kind == kScriptEnum) return Quoted(EntryName(aete, row.enumType, row.defaultCode));
    if (row.kind == kScriptFloat) return FloatText(row.defaultValue);
    return std::to_string((long long)row.defaultValue);
}

std::vector<SettingText> DescribeSettings(const AeteInfo &aete, const Descriptor &d)
{
    /* The main keys first, then the rest in the table's order. */
    std::vector<const ScriptParameter *> order;
    for (const char *key : kMainKeys) order.push_back(FindScriptParameter(Key(key)));
    // The search compares addresses, so it relies on FindScriptParameter returning pointers into
    // kScriptParameters; pointers to copies would list the main rows twice.
    for (int32_t i = 0; i < kScriptParameterCount; i++)
        if (std::find(order.begin(), order.end(), &kScriptParameters[i]) == order.end())
            order.push_back(&kScriptParameters[i]);
    std::vector<SettingText> shown;
    for (const ScriptParameter *row : order) {
        // row is null when the table lacks one of the main keys; item is then null too, and the
        // test below skips the entry before row is dereferenced.
        const DescriptorItem *item = row != nullptr ? d.Find(row->key) : nullptr;
        if (item == nullptr || !Shown(*row)) continue;
        SettingText t;
        t.row = row;
        t.defaultValue = SettingDefaultText(aete, *row);
        t.value = SettingValueText(aete, *row, *item);
        t.unnamed = item->type == kDescTypeEnumerated && !Named(aete, *row, item->enumValue);
        shown.push_back(t);
    }
    return shown;
}

std::string SettingsSummary(const AeteInfo &aete, const Descriptor &d)
{
    std::string line;
    std::vector<SettingText> all = DescribeSettings(aete, d);
    for (size_t i = 0; i < all.size(); i++) {
        // A main setting is listed even at its default, but only if the descriptor holds it, since
        // DescribeSettings leaves absent ones out.
        bool main = false;
        for (const char *key : kMainKeys) main = main || all[i].row->key == Key(key);
        if (main || all[i].value != all[i].defaultValue)
            line += (line.empty() ? "" : " ") + Quoted(all[i].row->name) + "=" + all[i].value;
    }
    return line;
}
