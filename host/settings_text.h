/* settings_text.h: a recorded descriptor shown as the settings it holds, by name and
 * value, for `panorel settings` and the summary line of a run.
 *
 * Values are written as --set takes them: numbers as numbers, booleans as 0 or 1,
 * enumeration entries by name (quoted when they hold a space). Only the keys the
 * plug-in reads are shown; the whole-degree forms and the version are left out.
 */
#pragma once

#include <string>
#include <vector>

#include "host/host_procs.h"
#include "host/plugin_resources.h"
#include "platform/script_parameters.h"

struct SettingText {
    const ScriptParameter *row = nullptr;
    std::string value;        /* as --set takes it */
    std::string defaultValue; /* the same for the row's default */
    bool unnamed = false;     /* an entry the terminology has no name for (its code) */
};

/* The value text of a descriptor item for its row. */
std::string SettingValueText(const AeteInfo &aete, const ScriptParameter &row,
                             const DescriptorItem &item);
/* The row's default as text. */
std::string SettingDefaultText(const AeteInfo &aete, const ScriptParameter &row);
/* The settings a descriptor holds, in the table's order. */
std::vector<SettingText> DescribeSettings(const AeteInfo &aete, const Descriptor &d);
/* One line: the main settings (output, input, the view), then every other one that is
 * not at its default, as NAME=VALUE. */
std::string SettingsSummary(const AeteInfo &aete, const Descriptor &d);
