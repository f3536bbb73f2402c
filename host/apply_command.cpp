/* apply_command.cpp: panorel's apply command: options, the checks made before
 * anything is read, the run, and the outputs written together. */
#include "host/apply_command.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "host/cli_args.h"
#include "host/command_support.h"
#include "host/descriptor_json.h"
#include "host/dialog_options.h"
#include "host/host_session.h"
#include "host/output_checks.h"
#include "host/printable.h"
#include "host/run_output.h"
#include "host/settings_text.h"
#include "host/temp_folder_check.h"

namespace {

// Runs the plug-in on one image file and writes the result to another, refusing bad requests as
// early as it can. ApplyCommand parses the arguments into an ApplyArgs, and CheckOutputs judges
// paths and formats before the plug-in is loaded. The settings then become a descriptor or a
// preset request and are tried in a dry run, and only after that is the image read. One HostImage
// is read, filtered and written, so the outputs must wait until the run has succeeded. The parsing
// and checking helpers print their own message and return the exit code, which the caller just
// passes on.
bool ParseSelection(const std::string &text, HostRect32 *rect)
{
    // Wider than the int32_t fields, so that a value such as 3000000000 reaches the range check
    // intact.
    long long v[4];
    char tail;
    // Exactly four conversions are wanted: for "1,2,3,4x" the tail takes the x, the count becomes
    // 5 and the text is refused.
    if (sscanf(text.c_str(), "%lld,%lld,%lld,%lld%c", &v[0], &v[1], &v[2], &v[3], &tail) != 4)
        return false;
    // Half of INT32_MAX as the limit keeps X + W and Y + H within int32_t. The rectangle is stored
    // as top, left, bottom, right, so "10,20,300,200" becomes 20, 10, 220, 310.
    for (long long x : v)
        if (x < 0 || x > INT32_MAX / 2) return false;
    if (v[2] <= 0 || v[3] <= 0) return false;
    *rect =
        HostRect32{(int32_t)v[1], (int32_t)v[0], (int32_t)(v[1] + v[3]), (int32_t)(v[0] + v[2])};
    return true;
}

/* Takes args[*i] when it is an output option: 1 taken, 0 not one, -1 a usage error. */
int TakeOutputOption(const std::vector<std::string> &args, size_t *i, ImageWriteOptions *out,
                     std::string *error)
{
    const std::string &a = args[*i];
    if (a != "--format" && a != "--quality" && a != "--compression") return 0;
    // An empty value counts as a missing one.
    if (*i + 1 >= args.size() || args[*i + 1].empty()) {
        *error = a == "--format"    ? "--format needs uint8, uint16, half or float"
                 : a == "--quality" ? "--quality needs a whole number from 1 to 100"
                                    : "--compression needs a name (zip, lzw, piz ...)";
        return -1;
    }
    // Leaves *i on the value, and the loop in ParseApply then steps past it.
    const std::string &v = args[++*i];
    if (a == "--format") {
        if (v != "uint8" && v != "uint16" && v != "half" && v != "float") {
            *error = "--format takes uint8, uint16, half or float, not \"" + v + "\"";
            return -1;
        }
        out->sampleType = v;
    } else if (a == "--quality") {
        char *end = nullptr;
        long n = strtol(v.c_str(), &end, 10);
        // A rest such as the % of "80%" is refused through *end; a number too big for long comes
        // back as the largest long and fails the range.
        if (end == nullptr || *end != 0 || n < 1 || n > 100) {
            *error = "--quality takes a whole number from 1 to 100, not \"" + v + "\"";
            return -1;
        }
        out->quality = (int32_t)n;
    } else {
        // Any name is accepted at this point; CheckOutputs passes it on to CheckWriteOptions
        // together with the output path.
        out->compression = v;
    }
    return 1;
}

// Owns the strings a run borrows: with --preset the run request points into run.preset, so this
// object has to outlive the run.
struct ApplyArgs {
    std::string input, output;
    RunOptions run;
    ImageWriteOptions write;
    DialogOptions dialog;
    bool haveSelection = false;
    HostRect32 selection = {0, 0, 0, 0};
};

/* The command line into a; 0, or the exit code with its message shown. */
int ParseApply(const std::vector<std::string> &args, ApplyArgs *a)
{
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string &arg = args[i];
        std::string error;
        // Each parser is asked only when the ones before it returned 0, and a negative result
        // stops the parsing with the text left in error.
        int taken = TakeDialogOption(args, &i, &a->dialog, &error);
        if (taken == 0) taken = TakeRunOption(args, &i, &a->run, &error);
        if (taken == 0) taken = TakeOutputOption(args, &i, &a->write, &error);
        if (taken < 0) return UsageError(error);
        if (taken > 0) continue;
        if (arg == "--selection") {
            if (i + 1 >= args.size() || !ParseSelection(args[i + 1], &a->selection))
                return UsageError("--selection needs X,Y,W,H (whole numbers, W and H above 0)");
            i++;
            a->haveSelection = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError(UnknownOption("apply", arg));
        } else {
            // A lone "-" also ends up here, as a file name.
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2)
        return UsageError(
            std::string("apply needs INPUT and OUTPUT") +
            (positional.size() > 2 ? ", and " + positional[2] + " is a third file" : "") +
            " (panorel help apply)");
    a->input = positional[0];
    a->output = positional[1];
    return kExitOk;
}

/* The output and the record can be written, and neither is the input. */
int CheckOutputs(const ApplyArgs &a)
{
    std::string error;
    // The record path is empty without --record and is then skipped. A path that is wrong in
    // itself exits as a usage error, other trouble with it as a failure.
    for (const std::string *path : {&a.output, &a.run.record}) {
        if (path->empty()) continue;
        int checked = CheckOutputPath(*path, a.input, &error);
        if (checked != kOutputPathOk)
            return checked == kOutputPathUsage ? UsageError(error) : Failure(error);
    }
    // The image size is not known yet, so 0 by 0 stands in for it; ApplyCommand repeats the format
    // check with the real size after reading.
    if (!CheckOutputFormat(a.output, a.output, 0, 0, &error) ||
        !CheckWriteOptions(a.output, a.write, &error))
        return UsageError(error);
    if (!a.run.record.empty() && SameOutputPlace(a.run.record, a.output))
        return UsageError("--record " + a.run.record + " is OUTPUT itself");
    return kExitOk;
}

// Handed to WriteRunOutputs as a callback, because the change from writing to committing falls
// inside that one call.
void EnterCommitting()
{
    EnterStage(kStageCommitting, false);
}

} // namespace

int ApplyCommand(const std::vector<std::string> &args)
{
    ApplyArgs a;
    int code = ParseApply(args, &a);
    if (code != kExitOk) return code;
    if ((code = CheckOutputs(a)) != kExitOk) return code;

    PluginModule module;
    if (!Load(&module, &code)) return code;
    HostOptions options;
    // With a preset, options keeps a pointer to this request, so it lives here for the whole run.
    HostRunRequest request = {};
    std::string error;
    bool usage = false;
    if (!BuildRunDescriptor(module.aete, a.run, &options, &request, &error, &usage))
        return usage ? UsageError(error) : Failure(error);
    // A dry run on a tiny image, placed before the reading so that a setting the plug-in would
    // replace is refused without decoding a large input.
    if (!CheckPluginTakes(&module, a.run, options, &error)) return UsageError(error);

    HostImage image;
    if (!ReadInputImage(a.input, a.run, &image, &error)) return Failure(error);
    if (!CheckOutputFormat(a.output, a.output, image.width, image.height, &error))
        return Failure(error);
    if (a.haveSelection) {
        // Right and bottom are exclusive: on an image 100 wide, X 60 with W 40 gives right 100 and
        // passes, while W 41 is refused.
        if (a.selection.right > image.width || a.selection.bottom > image.height)
            return UsageError("--selection reaches outside the " + std::to_string(image.width) +
                              " x " + std::to_string(image.height) + " image");
        options.haveSelection = true;
        options.selection = a.selection;
    }
    ProgressState progress;
    options.playInfo = kPlayDialogDontDisplay;
    DialogDisplay *display = nullptr;
    if (!OpenDisplayFor(a.dialog, &options, &display, &code)) return code;
    // Comes after the display is opened, since the bars are turned off when options holds a
    // display, and before CatchInterrupts, which looks at the stage set here.
    UseCommandLineCallbacks(&options, &progress, a.run.quiet);
    for (const std::string &warning : TempFolderWarnings()) Warn(warning);
    CatchInterrupts();

    HostRun run;
    if (!InitHostRun(&run, &module, &image, options, &error)) {
        // The display is closed on this path too, before the message is printed.
        CloseDisplayAfter(display);
        return Failure(error);
    }
    RunOutcome outcome;
    RunToEnd(&run, progress, &outcome);
    if (!CloseDisplayAfter(display)) return kExitUsage;
    // A negative value means the run succeeded. With false, a plug-in error is reported even if
    // the plug-in has already shown an alert.
    int failed = FailedRunExit(outcome, false);
    if (failed >= 0) return failed;
    const std::string &record = a.run.record;
    // Checked before anything is written, so a missing record leaves OUTPUT unwritten as well.
    if (!record.empty() && !outcome.haveRecorded)
        return Failure("the plug-in recorded no descriptor");

    // Decided afresh, because the bars were off during the run if a display was open.
    ShowBars(!a.run.quiet && isatty(2));
    EnterStage(kStageWriting, false);
    SetImageProgress(StageProgress);
    // The JSON text is built only when a record was asked for; otherwise both the record path and
    // its text are empty.
    bool written = WriteRunOutputs(a.output, image, record,
                                   record.empty() ? "" : DescriptorToJson(outcome.recorded), &error,
                                   a.write, EnterCommitting);
    SetImageProgress(nullptr);
    EndStages(written);
    if (!written) return Failure(error);
    if (!a.run.quiet) {
        std::string line = "wrote " + a.output + " (" + std::to_string(image.width) + " x " +
                           std::to_string(image.height) + ", " +
                           WrittenSampleType(a.output, image, a.write) + "); settings (" +
                           SettingsSource(a.run) + "): " +
                           (outcome.haveRecorded ? SettingsSummary(module.aete, outcome.recorded)
                                                 : std::string("(not recorded)"));
        fprintf(stderr, "panorel: %s\n", PrintableText(line).c_str());
    }
    return kExitOk;
}
