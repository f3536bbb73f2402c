/* cli_args.h: the shapes of panorel's command lines that every command shares.
 *
 * Options that take a value take it as the next argument or after "=" in the same one
 * (--set=NAME=VALUE, --quality=80). An option the command does not know is refused
 * with the nearest ones it does know.
 */
#pragma once

#include <string>
#include <vector>

/* args with every "--name=value" of an option of command that takes a value split in
 * two; anything else as it stands. */
std::vector<std::string> ExpandOptionArgs(const std::string &command,
                                          const std::vector<std::string> &args);
/* Whether args asks for help (--help or -h). */
bool AsksForHelp(const std::vector<std::string> &args);
/* The message for an option command does not take: "unknown option --formt for apply;
 * did you mean --format? (panorel help apply)", or "--quiet takes no value". */
std::string UnknownOption(const std::string &command, const std::string &option);
