/* main.cpp: `panorel`, the command-line host of the Panorel 2 plug-in: finds the
 * command and hands it its arguments (panorel --help describes them all).
 *
 * Exit codes: 0 done, 1 refused or cancelled, 2 usage, 3 plug-in or I/O failure.
 */
#include <stdio.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/apply_command.h"
#include "host/cli_args.h"
#include "host/command_support.h"
#include "host/export_command.h"
#include "host/help_text.h"
#include "host/info_command.h"
#include "host/list_command.h"
#include "host/settings_command.h"
#include "host/suggest.h"

namespace {

struct Command {
    const char *name;
    int (*run)(const std::vector<std::string> &args);
};

int Export(const std::vector<std::string> &args)
{
    return ExportCommand(args, UsageError);
}

const Command kCommands[] = {
    {"apply", ApplyCommand}, {"export", Export},    {"settings", SettingsCommand},
    {"list", ListCommand},   {"info", InfoCommand}, {"about", AboutCommand},
};

int Help(const std::vector<std::string> &args)
{
    std::string text;
    if (args.empty()) {
        printf("%s", FullHelp().c_str());
        return kExitOk;
    }
    if (args.size() > 1 || !CommandHelp(args[0], &text))
        return UsageError("help takes one command: apply, export, settings, list, info, about");
    printf("%s", text.c_str());
    return kExitOk;
}

int Main(std::vector<std::string> args)
{
    if (args.empty()) {
        fprintf(stderr, "%s", UsageText().c_str());
        return kExitUsage;
    }
    std::string name = args[0];
    args.erase(args.begin());
    if (name == "--help" || name == "-h" || name == "help") return Help(args);
    if (name == "--version" || name == "version") return VersionCommand();
    for (const Command &c : kCommands) {
        if (name != c.name) continue;
        std::vector<std::string> expanded = ExpandOptionArgs(name, args);
        if (AsksForHelp(expanded)) return Help({name});
        return c.run(expanded);
    }
    size_t count = 0;
    const char *const *names = CommandNames(&count);
    std::vector<std::string> all(names, names + count), near;
    for (size_t i : NearestNames(name, all, 2)) near.push_back(all[i]);
    return UsageError("there is no command " + name +
                      (near.empty() ? "" : "; " + DidYouMean(near)) + " (panorel --help)");
}

} // namespace

int main(int argc, char **argv)
{
    CatchSignals();
    /* An allocation that fails anywhere (the host's buffers, a library's) ends the run
     * with a message, never with an abort. */
    try {
        return Main(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::bad_alloc &) {
        return Failure("out of memory");
    } catch (const std::exception &e) {
        return Failure(std::string("unexpected failure: ") + e.what());
    }
}
