/* main.cpp: `panorel`, the command-line host of the Panorel 2 plug-in.
 *
 *   panorel apply INPUT OUTPUT [--set NAME=VALUE]... [--play FILE] [--record FILE]
 *                 [--dialog [--script FILE [--screenshots DIR]]] [--selection X,Y,W,H]
 *                 [--threads N] [--quiet] [--max-memory SIZE] [--accept-damaged]
 *   panorel export KIND INPUT OUTPUT [KIND'S OPTIONS] [--set NAME=VALUE]... [--play FILE]
 *                  [--record FILE] [--threads N] [--quiet] [--max-memory SIZE]
 *                  [--accept-damaged]
 *   panorel list inputs|outputs|glues|parameters|exports
 *   panorel info
 *   panorel about [--dialog [--script FILE [--screenshots DIR]]]
 *
 * Exit codes: 0 done, 1 refused or cancelled (an export leaves nothing), 2 usage, 3 plug-in
 * or I/O failure.
 */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <OpenImageIO/imageio.h>

#include "host/command_support.h"
#include "host/descriptor_json.h"
#include "host/dialog_display.h"
#include "host/export_command.h"
#include "host/host_session.h"
#include "host/play_file.h"
#include "host/printable.h"
#include "host/run_output.h"
#include "host/temp_folder_check.h"
#include "host/terminology.h"

namespace {

const char *kUsage =
    "usage:\n"
    "  panorel apply INPUT OUTPUT [--set NAME=VALUE]... [--play FILE] [--record FILE]\n"
    "                [--dialog [--script FILE [--screenshots DIR]]] [--selection X,Y,W,H]\n"
    "                [--threads N] [--quiet] [--max-memory SIZE] [--accept-damaged]\n"
    "  panorel export KIND INPUT OUTPUT [KIND'S OPTIONS] [--set NAME=VALUE]... [--play FILE]\n"
    "                [--record FILE] [--threads N] [--quiet] [--max-memory SIZE]\n"
    "                [--accept-damaged]   (the kinds and their options: panorel list exports)\n"
    "  panorel list inputs|outputs|glues|parameters|exports\n"
    "  panorel info\n"
    "  panorel about [--dialog [--script FILE [--screenshots DIR]]]\n"
    "The plug-in is $PANOREL_PLUGIN, or panorel2.so beside or above this program.\n";

int Usage(const std::string &message)
{
    fprintf(stderr, "panorel: %s\n%s", PrintableText(message).c_str(), kUsage);
    return kExitUsage;
}

bool ParseSelection(const std::string &text, HostRect32 *rect)
{
    long long v[4];
    char tail;
    if (sscanf(text.c_str(), "%lld,%lld,%lld,%lld%c", &v[0], &v[1], &v[2], &v[3], &tail) != 4)
        return false;
    for (long long x : v)
        if (x < 0 || x > INT32_MAX / 2) return false;
    if (v[2] <= 0 || v[3] <= 0) return false;
    *rect =
        HostRect32{(int32_t)v[1], (int32_t)v[0], (int32_t)(v[1] + v[3]), (int32_t)(v[0] + v[2])};
    return true;
}

/* The dialog's options: --dialog, --script FILE, --screenshots DIR. */
struct DialogOptions {
    bool dialog = false;
    std::string script, shots;
};

/* Takes args[i] when it is a dialog option: 1 taken, 0 not one, -1 a usage error. */
int TakeDialogOption(const std::vector<std::string> &args, size_t *i, DialogOptions *d,
                     std::string *error)
{
    const std::string &a = args[*i];
    std::string *into = a == "--script" ? &d->script : a == "--screenshots" ? &d->shots : nullptr;
    if (a == "--dialog") {
        d->dialog = true;
        return 1;
    }
    if (into == nullptr) return 0;
    if (*i + 1 >= args.size() || args[*i + 1].empty()) {
        *error = a + (a == "--script" ? " needs a file" : " needs a folder");
        return -1;
    }
    *into = args[++*i];
    return 1;
}

/* Opens the dialog's display into options; false with the exit code in *code. */
bool OpenDisplayFor(const DialogOptions &d, HostOptions *options, DialogDisplay **display,
                    int *code)
{
    if (!d.dialog) {
        if (!d.script.empty() || !d.shots.empty()) {
            *code = Usage("--script and --screenshots go with --dialog");
            return false;
        }
        options->openAddress = DialogDisplayOpenAddress(nullptr);
        return true;
    }
    if (!d.shots.empty() && d.script.empty()) {
        *code = Usage("--screenshots goes with --script");
        return false;
    }
    std::string error;
    *display = OpenDialogDisplay(d.script, d.shots, &gInterrupted, &error);
    if (*display == nullptr) {
        fprintf(stderr, "panorel: %s\n", error.c_str());
        *code = kExitUsage;
        return false;
    }
    options->display = DialogDisplayProcs(*display);
    options->openAddress = DialogDisplayOpenAddress(*display);
    options->playInfo = kPlayDialogDisplay;
    return true;
}

/* Closes the display after the run; false (exit 2) when its script failed. */
bool CloseDisplayAfter(DialogDisplay *display)
{
    std::string error;
    if (display == nullptr || CloseDialogDisplay(display, &error)) return true;
    fprintf(stderr, "panorel: %s\n", error.c_str());
    return false;
}

int Apply(const std::vector<std::string> &args)
{
    std::vector<std::string> positional;
    RunOptions runOptions;
    bool haveSelection = false;
    DialogOptions dialogOptions;
    HostRect32 selection = {0, 0, 0, 0};
    for (size_t i = 0; i < args.size(); i++) {
        const std::string &a = args[i];
        auto value = [&](std::string *out) {
            if (i + 1 >= args.size()) return false;
            *out = args[++i];
            return true;
        };
        std::string v;
        int taken = TakeDialogOption(args, &i, &dialogOptions, &v);
        if (taken == 0) taken = TakeRunOption(args, &i, &runOptions, &v);
        if (taken < 0) return Usage(v);
        if (taken > 0) continue;
        if (a == "--selection") {
            if (!value(&v) || !ParseSelection(v, &selection))
                return Usage("--selection needs X,Y,W,H (whole numbers, W and H above 0)");
            haveSelection = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage("unknown option " + a);
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) return Usage("apply needs INPUT and OUTPUT");
    const std::string &input = positional[0], &output = positional[1];
    std::string error;
    if (!CheckOutputFormat(output, output, 0, 0, &error)) return Usage(error);

    PluginModule module;
    int code;
    if (!Load(&module, &code)) return code;

    HostOptions options;
    bool usage = false;
    if (!BuildRunDescriptor(module.aete, runOptions, &options, &error, &usage))
        return usage ? Usage(error) : Failure(error);
    const std::string &record = runOptions.record;

    HostImage image;
    if (!ReadInputImage(input, runOptions, &image, &error)) return Failure(error);
    if (!CheckOutputFormat(output, output, image.width, image.height, &error))
        return Failure(error);
    if (haveSelection) {
        if (selection.right > image.width || selection.bottom > image.height)
            return Usage("--selection reaches outside the " + std::to_string(image.width) + " x " +
                         std::to_string(image.height) + " image");
        options.haveSelection = true;
        options.selection = selection;
    }
    ProgressState progress;
    options.playInfo = kPlayDialogDontDisplay;
    DialogDisplay *display = nullptr;
    if (!OpenDisplayFor(dialogOptions, &options, &display, &code)) return code;
    UseCommandLineCallbacks(&options, &progress, runOptions.quiet);
    CatchInterrupts();

    for (const std::string &warning : TempFolderWarnings()) Warn(warning);

    HostRun run;
    if (!InitHostRun(&run, &module, &image, options, &error)) {
        CloseDisplayAfter(display);
        return Failure(error);
    }
    RunOutcome outcome;
    RunToEnd(&run, progress, &outcome);
    if (!CloseDisplayAfter(display)) return kExitUsage;
    int failed = FailedRunExit(outcome, false);
    if (failed >= 0) return failed;
    const Descriptor &recorded = outcome.recorded;
    bool haveRecorded = outcome.haveRecorded;
    if (!record.empty() && !haveRecorded) return Failure("the plug-in recorded no descriptor");

    if (!WriteRunOutputs(output, image, record, record.empty() ? "" : DescriptorToJson(recorded),
                         &error))
        return Failure(error);
    return kExitOk;
}

int List(const std::vector<std::string> &args)
{
    const char *kinds = "list needs one of inputs, outputs, glues, parameters, exports";
    if (args.size() != 1) return Usage(kinds);
    const std::string &what = args[0];
    if (what == "exports") return ListExports();
    uint32_t type = what == "inputs"    ? PR_FOURCC('Z', 'i', 't', 'y')
                    : what == "outputs" ? PR_FOURCC('Z', 'o', 't', 'y')
                    : what == "glues"   ? PR_FOURCC('G', 'L', 't', 'y')
                                        : 0;
    if (type == 0 && what != "parameters") return Usage(kinds);
    PluginModule module;
    int code;
    if (!Load(&module, &code)) return code;
    if (what == "parameters") {
        const std::vector<AeteParameter> *parameters = module.aete.Parameters();
        if (parameters == nullptr) return Failure("the terminology lists no parameters");
        for (const AeteParameter &p : *parameters)
            printf("%s\t%s\t%s\n", p.name.c_str(), FourCCText(p.key).c_str(),
                   TermTypeName(p.type).c_str());
        return kExitOk;
    }
    const AeteEnumeration *enumeration = module.aete.Enumeration(type);
    if (enumeration == nullptr)
        return Failure("the terminology has no enumeration " + FourCCText(type));
    for (size_t i = 0; i < enumeration->entries.size(); i++)
        printf("%zu\t%s\t%s\n", i + 1, FourCCText(enumeration->entries[i].code).c_str(),
               enumeration->entries[i].name.c_str());
    return kExitOk;
}

int Info()
{
    PluginModule module;
    int code;
    if (!Load(&module, &code)) return code;
    const PiplInfo &p = module.pipl;
    printf("plug-in:      %s\n", module.path.c_str());
    printf("menu name:    %s\n", p.name.c_str());
    printf("category:     %s\n", p.category.c_str());
    printf("kind:         %s\n", FourCCText(p.kind).c_str());
    printf("version:      %d.%d\n", p.interfaceVersion >> 16, p.interfaceVersion & 0xffff);
    printf("entry point:  %s\n", p.entryPoint.c_str());
    printf("terminology:  class %s, event %s, resource %d, scope \"%s\"\n",
           FourCCText(p.terminologyClass).c_str(), FourCCText(p.terminologyEvent).c_str(),
           p.terminologyId, p.terminologyScope.c_str());
    printf("modes:        0x%04X\n", p.modes);
    printf("filter cases: %d\n", p.filterCaseCount);
    for (const std::string &rule : p.enableRules) printf("enabled when: %s\n", rule.c_str());
    if (!module.aete.suites.empty() && !module.aete.suites[0].events.empty())
        printf("description:  %s\n", module.aete.suites[0].events[0].description.c_str());
    return kExitOk;
}

int About(const std::vector<std::string> &args)
{
    DialogOptions dialogOptions;
    for (size_t i = 0; i < args.size(); i++) {
        std::string error;
        int taken = TakeDialogOption(args, &i, &dialogOptions, &error);
        if (taken < 0) return Usage(error);
        if (taken == 0) return Usage("about takes only --dialog, --script and --screenshots");
    }
    PluginModule module;
    int code;
    if (!Load(&module, &code)) return code;
    HostImage image;
    ShapeHostImage(&image, 1, 1, 3, false, 8);
    HostOptions options;
    options.alert = PrintAlert;
    DialogDisplay *display = nullptr;
    if (!OpenDisplayFor(dialogOptions, &options, &display, &code)) return code;
    HostRun run;
    std::string error;
    if (!InitHostRun(&run, &module, &image, options, &error)) {
        CloseDisplayAfter(display);
        return Failure(error);
    }
    int16_t result = RunAbout(&run);
    if (!run.aboutText.empty()) printf("%s\n", run.aboutText.c_str());
    DisposeHostRun(&run);
    if (!CloseDisplayAfter(display)) return kExitUsage;
    if (result != kHostNoErr) return Failure("About failed: " + ResultName(result));
    return kExitOk;
}

int Main(const std::vector<std::string> &all)
{
    std::vector<std::string> args = all;
    if (args.empty()) return Usage("no command");
    std::string command = args[0];
    args.erase(args.begin());
    if (command == "-h" || command == "--help" || command == "help") {
        printf("%s", kUsage);
        return kExitOk;
    }
    if (command == "apply") return Apply(args);
    if (command == "export") return ExportCommand(args, Usage);
    if (command == "list") return List(args);
    if (command == "about") return About(args);
    if (command == "info") {
        if (!args.empty()) return Usage(command + " takes no arguments");
        return Info();
    }
    return Usage("unknown command " + command);
}

} // namespace

int main(int argc, char **argv)
{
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
