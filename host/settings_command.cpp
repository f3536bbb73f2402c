/* settings_command.cpp: a run for the settings alone, and the settings it recorded. */
#include "host/settings_command.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "host/cli_args.h"
#include "host/command_support.h"
#include "host/printable.h"
#include "host/settings_text.h"
#include "host/temp_folder_check.h"

// Prints the settings a run would use by doing a plug-in run marked settingsOnly. The options go
// through TakeRunOption and BuildRunDescriptor into a request, RunToEnd lets the plug-in record
// its descriptor, and DescribeSettings turns that into rows of name, value and default. A step
// that fails returns early with its exit code, so the settings are printed only once a descriptor
// was recorded.
int SettingsCommand(const std::vector<std::string> &args)
{
    RunOptions runOptions;
    for (size_t i = 0; i < args.size(); i++) {
        std::string error;
        const std::string &a = args[i];
        bool allowed = a == "--set" || a == "--play" || a == "--preset" || a == "--defaults";
        // TakeRunOption gets the index by pointer so that it can step over an option's value. An
        // option outside these four never reaches it and yields 0, which is reported as unknown.
        int taken = allowed ? TakeRunOption(args, &i, &runOptions, &error) : 0;
        if (taken < 0) return UsageError(error);
        if (taken == 0) return UsageError(UnknownOption("settings", a));
    }
    PluginModule module;
    int code;
    if (!Load(&module, &code)) return code;
    HostOptions options;
    HostRunRequest request = {};
    std::string error;
    bool usage = false;
    if (!BuildRunDescriptor(module.aete, runOptions, &options, &request, &error, &usage))
        return usage ? UsageError(error) : Failure(error);
    if (!CheckPluginTakes(&module, runOptions, options, &error)) return UsageError(error);
    request.settingsOnly = 1;
    // options only points to request, so request must stay alive and in place until RunToEnd is
    // done.
    options.runRequest = &request;
    options.alert = PrintAlert;
    for (const std::string &warning : TempFolderWarnings()) Warn(warning);

    HostImage image;
    // InitHostRun takes an image even for a run that renders nothing, so a minimal one is made up.
    ShapeHostImage(&image, 1, 1, 3, false, 8);
    HostRun run;
    if (!InitHostRun(&run, &module, &image, options, &error)) return Failure(error);
    ProgressState progress;
    RunOutcome outcome;
    RunToEnd(&run, progress, &outcome);
    int failed = FailedRunExit(outcome, false);
    // A negative value means the run did not fail; zero or more is the exit code to return.
    if (failed >= 0) return failed;
    if (!outcome.haveRecorded) return Failure("the plug-in recorded no descriptor");

    std::string source = SettingsSource(runOptions);
    source[0] = (char)toupper((unsigned char)source[0]);
    printf("%s\n", PrintableText(source + (runOptions.sets.empty() && runOptions.play.empty() &&
                                                   runOptions.preset.empty() && !runOptions.defaults
                                               ? " (what apply uses without --set, --play, "
                                                 "--defaults or --preset):"
                                               : ":"))
                       .c_str());
    std::vector<SettingText> all = DescribeSettings(module.aete, outcome.recorded);
    size_t width = 0;
    for (const SettingText &t : all) width = std::max(width, strlen(t.row->name));
    for (const SettingText &t : all) {
        std::string line = "  " + std::string(t.row->name) +
                           std::string(width - strlen(t.row->name), ' ') + " = " + t.value;
        // Value and default are compared as text. The default starts at column 44, or one space
        // after a longer line: a line of 30 characters gets 14 spaces, one of 50 gets a single
        // space.
        if (t.value != t.defaultValue)
            line += std::string(line.size() < 44 ? 44 - line.size() : 1, ' ') + "(default " +
                    t.defaultValue + ")";
        if (t.unnamed)
            line += "; the terminology has no name for " + t.value + ": only a preset sets it";
        printf("%s\n", PrintableText(line).c_str());
    }
    return kExitOk;
}
