/* main.cpp: `panorel`, the command-line host of the Panorel 2 plug-in.
 *
 *   panorel apply INPUT OUTPUT [--set NAME=VALUE]... [--play FILE] [--record FILE]
 *                 [--dialog [--script FILE [--screenshots DIR]]] [--selection X,Y,W,H]
 *                 [--threads N] [--quiet] [--max-memory SIZE] [--accept-damaged]
 *   panorel list inputs|outputs|glues|parameters
 *   panorel info
 *   panorel about [--dialog [--script FILE [--screenshots DIR]]]
 *
 * Exit codes: 0 done, 1 refused or cancelled, 2 usage, 3 plug-in or I/O failure.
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

#include "host/descriptor_json.h"
#include "host/dialog_display.h"
#include "host/host_session.h"
#include "host/play_file.h"
#include "host/printable.h"
#include "host/run_output.h"
#include "host/temp_folder_check.h"
#include "host/terminology.h"

namespace {

enum { kExitOk = 0, kExitRefused = 1, kExitUsage = 2, kExitFailure = 3 };

const char *kUsage =
    "usage:\n"
    "  panorel apply INPUT OUTPUT [--set NAME=VALUE]... [--play FILE] [--record FILE]\n"
    "                [--dialog [--script FILE [--screenshots DIR]]] [--selection X,Y,W,H]\n"
    "                [--threads N] [--quiet] [--max-memory SIZE] [--accept-damaged]\n"
    "  panorel list inputs|outputs|glues|parameters\n"
    "  panorel info\n"
    "  panorel about [--dialog [--script FILE [--screenshots DIR]]]\n"
    "The plug-in is $PANOREL_PLUGIN, or panorel2.so beside or above this program.\n";

volatile sig_atomic_t interrupted = 0;

void OnInterrupt(int)
{
    interrupted = 1;
}

int Usage(const std::string &message)
{
    fprintf(stderr, "panorel: %s\n%s", PrintableText(message).c_str(), kUsage);
    return kExitUsage;
}

int Failure(const std::string &message)
{
    fprintf(stderr, "panorel: %s\n", PrintableText(message).c_str());
    return kExitFailure;
}

void Warn(const std::string &message)
{
    fprintf(stderr, "panorel: warning: %s\n", PrintableText(message).c_str());
}

std::string ProgramFolder()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = 0;
    std::string text = path;
    size_t slash = text.rfind('/');
    return slash == std::string::npos ? "." : text.substr(0, slash);
}

std::string PluginPath()
{
    const char *own = getenv("PANOREL_PLUGIN");
    if (own != nullptr && own[0] != 0) return own;
    std::string folder = ProgramFolder();
    for (const char *candidate : {"/../panorel2.so", "/panorel2.so"})
        if (access((folder + candidate).c_str(), R_OK) == 0) return folder + candidate;
    return folder + "/../panorel2.so";
}

bool Load(PluginModule *module, int *exitCode)
{
    std::string error;
    if (!LoadPlugin(PluginPath(), module, &error)) {
        *exitCode = Failure(error);
        return false;
    }
    return true;
}

struct ProgressState {
    bool show = false;
    int lastPercent = -1;
};

void ShowProgress(void *context, int32_t done, int32_t total)
{
    ProgressState *state = static_cast<ProgressState *>(context);
    if (!state->show || total <= 0) return;
    int percent = (int)(100.0 * std::min(std::max(done, 0), total) / total);
    if (percent == state->lastPercent) return;
    state->lastPercent = percent;
    char bar[41];
    int filled = percent * 40 / 100;
    for (int i = 0; i < 40; i++) bar[i] = i < filled ? '#' : '.';
    bar[40] = 0;
    fprintf(stderr, "\r[%s] %3d%%", bar, percent);
    fflush(stderr);
}

bool AbortRequested(void *)
{
    return interrupted != 0;
}

void PrintAlert(void *, const char *, const char *text)
{
    fprintf(stderr, "%s\n", text);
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
    *display = OpenDialogDisplay(d.script, d.shots, &interrupted, &error);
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
    std::vector<std::string> positional, sets;
    std::string play, record;
    bool quiet = false, haveSelection = false;
    DialogOptions dialogOptions;
    ImageLimits limits;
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
        if (taken < 0) return Usage(v);
        if (taken > 0) continue;
        if (a == "--set") {
            if (!value(&v)) return Usage("--set needs NAME=VALUE");
            sets.push_back(v);
        } else if (a == "--play") {
            if (!value(&play) || play.empty()) return Usage("--play needs a file");
        } else if (a == "--record") {
            if (!value(&record) || record.empty()) return Usage("--record needs a file");
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a == "--selection") {
            if (!value(&v) || !ParseSelection(v, &selection))
                return Usage("--selection needs X,Y,W,H (whole numbers, W and H above 0)");
            haveSelection = true;
        } else if (a == "--max-memory") {
            if (!value(&v) || !ParseMemorySize(v, &limits.maxMemory))
                return Usage("--max-memory needs a size such as 4G, 512M or 1048576");
        } else if (a == "--accept-damaged") {
            limits.acceptDamaged = true;
        } else if (a == "--threads") {
            char *end = nullptr;
            long n = value(&v) ? strtol(v.c_str(), &end, 10) : 0;
            if (end == nullptr || *end != 0 || n < 1 || n > 4096)
                return Usage("--threads needs a number from 1 to 4096");
            setenv("PANOREL_THREADS", v.c_str(), 1);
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
    if (!play.empty()) {
        int read = ReadPlayFile(play, &options.descriptor, &error);
        if (read == kPlayFileUnreadable) return Failure(error);
        if (read != kPlayFileOk) return Usage(error);
        options.haveDescriptor = true;
    }
    if (!sets.empty()) {
        if (!options.haveDescriptor) {
            DescriptorItem version;
            version.key = PR_FOURCC('V', 'e', 'r', 's');
            version.type = kDescTypeInteger;
            version.integer = 48;
            options.descriptor.Put(version);
        }
        for (const std::string &s : sets) {
            DescriptorItem item;
            if (!ResolveSetting(module.aete, s, &item, &error)) return Usage(error);
            options.descriptor.Put(item);
        }
        options.haveDescriptor = true;
    }

    HostImage image;
    std::vector<std::string> warnings;
    if (!ReadHostImage(input, &image, limits, &warnings, &error)) return Failure(error);
    for (const std::string &warning : warnings) Warn(warning);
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
    progress.show = !quiet && isatty(2);
    options.playInfo = kPlayDialogDontDisplay;
    DialogDisplay *display = nullptr;
    if (!OpenDisplayFor(dialogOptions, &options, &display, &code)) return code;
    options.abortQuery = AbortRequested;
    options.progress = ShowProgress;
    options.alert = PrintAlert;
    options.context = &progress;

    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    /* Test hook: an interrupt as if Ctrl-C came right before the run. */
    if (getenv("PANOREL_TEST_INTERRUPT") != nullptr) raise(SIGINT);

    for (const std::string &warning : TempFolderWarnings()) Warn(warning);

    HostRun run;
    if (!InitHostRun(&run, &module, &image, options, &error)) {
        CloseDisplayAfter(display);
        return Failure(error);
    }
    const char *stage = "";
    int16_t result = RunFilter(&run, &stage);
    if (progress.lastPercent >= 0) fprintf(stderr, "\n");
    Descriptor recorded;
    bool haveRecorded = RunDescriptor(&run) != nullptr;
    if (haveRecorded) recorded = *RunDescriptor(&run);
    DisposeHostRun(&run);
    if (!CloseDisplayAfter(display)) return kExitUsage;

    if (interrupted || result == kHostErrUserCanceled) {
        fprintf(stderr, "panorel: cancelled\n");
        return kExitRefused;
    }
    if (result == 1) /* refused: the alert has been shown */
        return kExitRefused;
    if (result != kHostNoErr)
        return Failure(std::string("the plug-in failed in ") + stage + ": " + ResultName(result) +
                       " (" + std::to_string(result) + ")");
    if (!record.empty() && !haveRecorded) return Failure("the plug-in recorded no descriptor");

    if (!WriteRunOutputs(output, image, record, record.empty() ? "" : DescriptorToJson(recorded),
                         &error))
        return Failure(error);
    return kExitOk;
}

int List(const std::vector<std::string> &args)
{
    if (args.size() != 1) return Usage("list needs one of inputs, outputs, glues, parameters");
    const std::string &what = args[0];
    uint32_t type = what == "inputs"    ? PR_FOURCC('Z', 'i', 't', 'y')
                    : what == "outputs" ? PR_FOURCC('Z', 'o', 't', 'y')
                    : what == "glues"   ? PR_FOURCC('G', 'L', 't', 'y')
                                        : 0;
    if (type == 0 && what != "parameters")
        return Usage("list needs one of inputs, outputs, glues, parameters");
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
