/* settings_text.cpp: settings by name and value. */
#include "host/settings_text.h"

#include <stdio.h>

#include "host/terminology.h"

namespace {

/* Shown in every summary, in this order. */
const char *const kMainKeys[] = {"Zoky", "Ziky", "0034", "0035", "0036", "0037"};

std::string Quoted(const std::string &text)
{
    return text.find_first_of(" \t") == std::string::npos ? text : "\"" + text + "\"";
}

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

FourCC Key(const char *k)
{
    return PR_FOURCC(k[0], k[1], k[2], k[3]);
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

std::string SettingDefaultText(const AeteInfo &aete, const ScriptParameter &row)
{
    if (row.kind == kScriptEnum) return Quoted(EntryName(aete, row.enumType, row.defaultCode));
    if (row.kind == kScriptFloat) return FloatText(row.defaultValue);
    return std::to_string((long long)row.defaultValue);
}

std::vector<SettingText> DescribeSettings(const AeteInfo &aete, const Descriptor &d)
{
    std::vector<SettingText> shown;
    for (int32_t i = 0; i < kScriptParameterCount; i++) {
        const ScriptParameter &row = kScriptParameters[i];
        if (!Shown(row)) continue;
        const DescriptorItem *item = d.Find(row.key);
        if (item == nullptr) continue;
        SettingText t;
        t.row = &row;
        t.defaultValue = SettingDefaultText(aete, row);
        t.value = SettingValueText(aete, row, *item);
        shown.push_back(t);
    }
    return shown;
}

std::string SettingsSummary(const AeteInfo &aete, const Descriptor &d)
{
    std::vector<SettingText> all = DescribeSettings(aete, d);
    std::string line;
    auto add = [&](const SettingText &t) {
        line += (line.empty() ? "" : " ") + Quoted(t.row->name) + "=" + t.value;
    };
    for (const char *key : kMainKeys)
        for (const SettingText &t : all)
            if (t.row->key == Key(key)) add(t);
    for (const SettingText &t : all) {
        bool main = false;
        for (const char *key : kMainKeys) main = main || t.row->key == Key(key);
        if (!main && t.value != t.defaultValue) add(t);
    }
    return line;
}
