/* terminology.h: panorel's --set NAME=VALUE, resolved through the plug-in's terminology
 * and checked against the table of the descriptor's keys (platform/script_parameters.h).
 *
 * NAME is a parameter name of the terminology, a name of the table (for the keys the
 * terminology has no entry for: "hqpr", "overlay red" ...) or a four-character key.
 * Names match ignoring case and surrounding spaces (and the symbol bytes some names
 * end with); the first of duplicate names wins.
 *
 * VALUE is read by the key's kind and must be a value the plug-in takes as given:
 * - a whole number (integers, colour channels 0..255) or a number (floats, never NaN
 *   or infinite) inside the key's range;
 * - a boolean: 0 or 1, true or false, yes or no, on or off;
 * - an enumeration entry: its name, its four-character code, or "#N", its position in
 *   `panorel list` (1 for the first). A bare number N is the position as well, unless
 *   an entry's name also starts with that number ("5 degrees", "4 views"): then it is
 *   refused as ambiguous, naming both readings, unless both are the same entry; with
 *   no such position it is the entry named so.
 * A misspelt name or entry is refused with the nearest ones ("did you mean").
 */
#pragma once

#include <string>

#include "host/host_procs.h"
#include "host/plugin_resources.h"
#include "platform/script_parameters.h"

/* What a name stands for: a row of the table (null for a key only the terminology
 * knows) and the terminology's parameter (null for a key it has no entry for). */
struct SettingName {
    const ScriptParameter *row = nullptr;
    const AeteParameter *term = nullptr;
    FourCC key = 0;
    std::string name; /* as listed */
};

/* Case-insensitive comparison after trimming spaces (and trailing non-ASCII bytes
 * of the entry name). */
bool TermNameMatches(const std::string &entryName, const std::string &given);

/* The parameter a name or key stands for; false when there is none. */
bool FindSettingName(const AeteInfo &aete, const std::string &name, SettingName *found);

/* The descriptor item for one NAME=VALUE (split at the first "="); false with a
 * one-line message that names the parameter and the value and says what is taken. */
bool ResolveSetting(const AeteInfo &aete, const std::string &assignment, DescriptorItem *item,
                    std::string *error);

/* Whether the terminology is this plug-in's (its suite "QzR2"), which the table of keys
 * describes beyond what the terminology names. */
bool IsPanorelTerminology(const AeteInfo &aete);
/* The descriptor type a key's values are recorded with: "integer", "float",
 * "boolean" or "enumerated". */
std::string SettingTypeName(const SettingName &setting);
/* The name of an enumeration entry by its code, or the code when it has no entry. */
std::string EntryName(const AeteInfo &aete, FourCC enumType, FourCC code);
/* A number as a user writes it: "90", "-0.5", "1e-07". */
std::string NumberText(double v);
