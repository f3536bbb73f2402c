/* list_command.cpp: the enumerations' entries, the parameters with their ranges and
 * meanings, and the export kinds. */
#include "host/list_command.h"

#include <stdio.h>

#include "host/command_support.h"
#include "host/export_command.h"
#include "host/printable.h"
#include "host/settings_text.h"
#include "host/suggest.h"
#include "host/terminology.h"

namespace {

// Prints a plug-in's enumerations and parameters, combining its loaded terminology with the
// built-in parameter table. ListCommand checks its one word before loading anything, then prints
// one enumeration's entries or hands the terminology to ListParameters. That function merges both
// sources into SettingName records, whose row or term may be null, and the column helpers turn
// each record into cells of an aligned table.
struct ListedEnumeration {
    const char *what; /* as `list` takes it */
    FourCC type;
};

// RangeColumn also uses this table, to refer to these enumerations by command instead of spelling
// them out. A new entry needs its word in ListCommand's kinds and messages too.
const ListedEnumeration kListed[] = {
    {"inputs", PR_FOURCC('Z', 'i', 't', 'y')},
    {"outputs", PR_FOURCC('Z', 'o', 't', 'y')},
    {"glues", PR_FOURCC('G', 'L', 't', 'y')},
};

std::string RangeColumn(const AeteInfo &aete, const SettingName &s)
{
    const ScriptParameter *row = s.row;
    if (row != nullptr && row->form == kScriptUnread) return "(not read)";
    std::string type = SettingTypeName(s);
    if (type == "boolean") return "0 or 1";
    if (type == "enumerated") {
        // The table's type takes precedence over the terminology's. A record without a row must
        // have a term, which is read here without a test.
        FourCC enumType = row != nullptr ? row->enumType : s.term->type;
        const AeteEnumeration *e = aete.Enumeration(enumType);
        if (e == nullptr) return "?";
        for (const ListedEnumeration &l : kListed)
            if (l.type == enumType)
                return std::to_string(e->entries.size()) + " entries: panorel list " + l.what;
        /* A short enumeration shows its first entries and its last. */
        size_t n = e->entries.size();
        // Entries A to E give "5 entries: A, B ... E"; A to C give "3 entries: A, B, C", as
        // nothing is left out before the last.
        std::string names = std::to_string(n) + " entries: ";
        for (size_t i = 0; i < n && i < 2; i++)
            names += (i > 0 ? ", " : "") + EntryName(aete, enumType, e->entries[i].code);
        if (n > 2)
            names += (n > 3 ? " ... " : ", ") + EntryName(aete, enumType, e->entries[n - 1].code);
        return names;
    }
    // A minimum above the maximum means no limits, as does a span covering all 32-bit integers.
    // One open end is not enough: 0 to 2147483647 still prints as a range.
    if (row == nullptr || row->minimum > row->maximum ||
        (row->minimum <= -2147483648.0 && row->maximum >= 2147483647.0))
        return type == "float" ? "any number" : "any whole number";
    return NumberText(row->minimum) + " to " + NumberText(row->maximum);
}

std::string MeaningColumn(const SettingName &s)
{
    const ScriptParameter *row = s.row;
    if (row == nullptr) return s.term != nullptr ? s.term->description : "";
    if (row->form == kScriptOlder)
        return std::string("older form: ") + row->meaning + ", read only from descriptors before " +
               "version " + std::to_string(kScriptFloatAnglesVersion) + "; " + row->newerKey +
               " overrides it";
    return row->meaning;
}

int ListParameters(const AeteInfo &aete)
{
    /* The table's rows in order, then whatever else the terminology names. */
    /* The keys the terminology lacks are this plug-in's (its suite is "QzR2"). */
    bool ours = IsPanorelTerminology(aete);
    std::vector<SettingName> names;
    for (int32_t i = 0; i < kScriptParameterCount; i++) {
        SettingName s;
        // Without the second condition, another plug-in's list would show table keys that its
        // terminology lacks.
        if (FindSettingName(aete, FourCCText(kScriptParameters[i].key), &s) &&
            (s.term != nullptr || ours))
            names.push_back(s);
    }
    // Keys found in the table are skipped, since the loop above has dealt with them and they would
    // appear twice.
    if (const std::vector<AeteParameter> *parameters = aete.Parameters())
        for (const AeteParameter &p : *parameters)
            if (FindScriptParameter(p.key) == nullptr) {
                SettingName s;
                FindSettingName(aete, FourCCText(p.key), &s);
                names.push_back(s);
            }
    // The headings are an ordinary first row, so they count towards the widths, and rows[0] exists
    // even with no parameters.
    std::vector<std::vector<std::string>> rows = {
        {"NAME", "KEY", "TYPE", "RANGE OR ENTRIES", "DEFAULT", "UNIT", "MEANING"}};
    for (const SettingName &s : names) {
        const ScriptParameter *row = s.row;
        rows.push_back(
            {s.name, FourCCText(s.key), SettingTypeName(s), RangeColumn(aete, s),
             row != nullptr && row->form != kScriptUnread ? SettingDefaultText(aete, *row) : "",
             row != nullptr ? row->unit : "", MeaningColumn(s)});
    }
    std::vector<size_t> width(rows[0].size(), 0);
    for (const auto &r : rows)
        for (size_t c = 0; c < r.size(); c++) width[c] = std::max(width[c], r[c].size());
    // Cells are padded to the column's width plus two: 4 characters in a column of 9 get 7 spaces.
    // Empty cells at the end leave only padding, which is trimmed.
    for (const auto &r : rows) {
        std::string line;
        for (size_t c = 0; c < r.size(); c++)
            line += r[c] + (c + 1 < r.size() ? std::string(width[c] - r[c].size() + 2, ' ') : "");
        while (!line.empty() && line.back() == ' ') line.pop_back();
        printf("%s\n", PrintableText(line).c_str());
    }
    return kExitOk;
}

} // namespace

int ListCommand(const std::vector<std::string> &args)
{
    std::vector<std::string> kinds = {"inputs", "outputs", "glues", "parameters", "exports"};
    if (args.size() != 1)
        return UsageError("list needs one of inputs, outputs, glues, parameters, exports");
    const std::string &what = args[0];
    // Needs no plug-in, so it is answered before Load.
    if (what == "exports") return ListExports();
    const ListedEnumeration *listed = nullptr;
    for (const ListedEnumeration &l : kListed)
        if (what == l.what) listed = &l;
    // Past this test a null listed can only mean parameters, which returns before listed->type is
    // read.
    if (listed == nullptr && what != "parameters") {
        std::vector<std::string> near;
        for (size_t i : NearestNames(what, kinds, 2)) near.push_back(kinds[i]);
        return UsageError("list takes inputs, outputs, glues, parameters or exports, not \"" +
                          what + "\"" + (near.empty() ? "" : "; " + DidYouMean(near)));
    }
    PluginModule module;
    int code;
    if (!Load(&module, &code)) return code;
    if (what == "parameters") return ListParameters(module.aete);
    const AeteEnumeration *enumeration = module.aete.Enumeration(listed->type);
    if (enumeration == nullptr)
        return Failure("the terminology has no enumeration " + FourCCText(listed->type));
    for (size_t i = 0; i < enumeration->entries.size(); i++)
        printf("%zu\t%s\t%s\n", i + 1, FourCCText(enumeration->entries[i].code).c_str(),
               enumeration->entries[i].name.c_str());
    return kExitOk;
}
