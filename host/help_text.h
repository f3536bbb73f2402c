/* help_text.h: panorel's help, written once: `panorel --help`, `panorel help COMMAND`
 * (or `panorel COMMAND --help`), the usage of a bare `panorel`, and the manual page
 * (troff), all made from the same table of commands and options.
 */
#pragma once

#include <string>
#include <vector>

/* The commands and options with a line each, the usage lines and a few examples. */
std::string UsageText();
/* Every command and option described, with examples. */
std::string FullHelp();
/* One command in full; false for a name that is not a command. */
bool CommandHelp(const std::string &command, std::string *text);
/* The options a command takes ("--set", "--quiet" ...; an export's kinds' options
 * too), and whether each takes a value. */
struct OptionName {
    std::string name;
    bool takesValue;
};
std::vector<OptionName> CommandOptions(const std::string &command);
/* The names of the commands, for "did you mean". */
const char *const *CommandNames(size_t *count);
/* The manual page panorel(1) in troff with the man macros. version is printed in its
 * footer. */
std::string ManPage(const std::string &version);
