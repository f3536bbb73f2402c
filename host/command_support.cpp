/* command_support.cpp: the plug-in's loading, the run options and their descriptor,
 * progress, alerts and the end of a run, shared by panorel's commands. */
#include "host/command_support.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "host/descriptor_json.h"
#include "host/play_file.h"
#include "host/printable.h"
#include "host/terminology.h"

#ifndef PANOREL_INSTALLED_PLUGIN
// Carries a run of the plug-in from its options to its exit code, for the commands to share.
// TakeRunOption fills a RunOptions, BuildRunDescriptor turns that into a descriptor or a preset
// request, and CheckPluginTakes tries the descriptor in a run that renders nothing.
// UseCommandLineCallbacks then CatchInterrupts prepare the real run, RunToEnd performs and
// disposes of it, and FailedRunExit turns the outcome into an exit code. One ProgressState links
// the callbacks with RunToEnd, which sets the area their fractions are divided by. Messages end
// the current stage before they are printed to stderr.
#define PANOREL_INSTALLED_PLUGIN "../lib/panorel2/panorel2.so"
#endif

// Reads the link to the running executable, so the result does not depend on the current folder.
// readlink adds no terminator, hence the byte kept free for it. A program directly under the root
// gives an empty string, which still works as a prefix for "/panorel2.so".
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

namespace {

const FourCC kVersionKey = PR_FOURCC('V', 'e', 'r', 's');
/* The version of the descriptors panorel makes: the plug-in's own. */
const int32_t kDescriptorVersion = 48;

// Does nothing once a descriptor exists, so a played file keeps its own version, or its lack of
// one, when --set adds to it.
void PutVersion(HostOptions *options)
{
    if (options->haveDescriptor) return;
    DescriptorItem version;
    version.key = kVersionKey;
    version.type = kDescTypeInteger;
    version.integer = kDescriptorVersion;
    options->descriptor.Put(version);
    options->haveDescriptor = true;
}

/* The value of a played item as a number, for the range checks. */
bool ItemNumber(const DescriptorItem &item, double *v)
{
    // Booleans count as 1 or 0. For other types the result is false and *v is left as it was.
    if (item.type == kDescTypeInteger)
        *v = item.integer;
    else if (item.type == kDescTypeFloat || item.type == kDescTypeUnitFloat)
        *v = item.number;
    else if (item.type == kDescTypeBoolean)
        *v = item.boolean ? 1 : 0;
    else
        return false;
    return true;
}

/* A played item the plug-in would not take as given (out of its range, NaN, an entry
 * the terminology does not know): false with the reason. Keys the plug-in does not
 * read, and the whole-degree forms of a descriptor whose floats win, are left alone. */
bool CheckPlayedItem(const AeteInfo &aete, const DescriptorItem &item, int32_t version,
                     std::string *why)
{
    // A key without a row cannot be judged here and passes.
    const ScriptParameter *row = FindScriptParameter(item.key);
    if (row == nullptr || row->form == kScriptUnread) return true;
    if (row->form == kScriptOlder && version >= kScriptFloatAnglesVersion) return true;
    std::string name = "\"" + std::string(row->name) + "\" (" + FourCCText(item.key) + ")";
    if (row->kind == kScriptEnum) {
        if (item.type != kDescTypeEnumerated) return true; /* the plug-in reads nothing then */
        const AeteEnumeration *e = aete.Enumeration(row->enumType);
        // An enumeration the terminology does not describe accepts every entry; otherwise one of
        // its entries must carry the item's code.
        bool known = e == nullptr;
        for (size_t i = 0; e != nullptr && i < e->entries.size(); i++)
            known = known || e->entries[i].code == item.enumValue;
        if (!known) *why = name + " is " + FourCCText(item.enumValue) + ", which no entry has";
        return known;
    }
    double v = 0;
    // An item that is no number passes, and so does whatever a boolean parameter holds. A boolean
    // item under a numeric parameter is checked as 0 or 1.
    if (!ItemNumber(item, &v) || row->kind == kScriptBoolean) return true;
    // v == v is false only for NaN, which is thereby reported like a value out of range.
    if (v == v && ScriptValueInRange(row, v)) return true;
    *why = name + " holds " + NumberText(v) + ", outside " + NumberText(row->minimum) + " to " +
           NumberText(row->maximum);
    return false;
}

void OnImageProgress(double fraction)
{
    StageProgress(fraction);
}

/* Progress of a delivery: a single output pixel is the source loading's request. */
void OnDelivery(void *context, const HostRect32 *in, const HostRect32 *out)
{
    ProgressState *state = static_cast<ProgressState *>(context);
    // An export has its progress from ShowProgress alone.
    if (state->exporting) return;
    // Each side is clamped to 0 before multiplying, so a rectangle inverted both ways does not
    // gain a positive area, and 64 bits hold the product of large sides.
    auto area = [](const HostRect32 *r) {
        return std::max<int64_t>(0, (int64_t)r->bottom - r->top) *
               std::max<int64_t>(0, (int64_t)r->right - r->left);
    };
    int64_t outArea = area(out), inArea = area(in);
    if (outArea > 1) {
        // The first delivery of more than one pixel marks the move from preparing to rendering.
        if (CurrentStage() != kStageRendering) {
            EnterStage(kStageRendering, true);
            state->reported = 0;
        }
        // The sum runs over the whole render: with an area of 1000 x 500, each delivery of 1000 x
        // 50 adds a tenth.
        state->outputArea += outArea;
        StageProgress((double)state->outputArea / (double)state->area);
    } else if (inArea > 0 && CurrentStage() == kStagePreparing) {
        // Source pixels count only while preparing; once rendering has begun, input requests no
        // longer move the bar.
        state->sourceArea += inArea;
        StageProgress((double)state->sourceArea / (double)state->area);
    }
}

} // namespace

// Returns the exit code so that a caller can report and leave in one statement. The stage is ended
// first, to keep the message apart from a progress bar.
int Failure(const std::string &message)
{
    EndStages(false);
    fprintf(stderr, "panorel: %s\n", PrintableText(message).c_str());
    return kExitFailure;
}

int UsageError(const std::string &message)
{
    EndStages(false);
    fprintf(stderr, "panorel: %s\n", PrintableText(message).c_str());
    return kExitUsage;
}

// Unlike Failure and UsageError it returns no code: the caller goes on, and a stage it still needs
// has to be entered again.
void Warn(const std::string &message)
{
    EndStages(false);
    fprintf(stderr, "panorel: warning: %s\n", PrintableText(message).c_str());
}

bool ReadInputImage(const std::string &path, const RunOptions &run, HostImage *image,
                    std::string *error)
{
    ShowBars(!run.quiet && isatty(2));
    EnterStage(kStageReading, false);
    // Set only for the duration of the read and removed on success and failure alike, so that
    // later image work does not report to this stage.
    SetImageProgress(OnImageProgress);
    std::vector<std::string> warnings;
    bool ok = ReadHostImage(path, image, run.limits, &warnings, error);
    SetImageProgress(nullptr);
    EndStages(ok);
    // Warnings are collected during the read and shown after its stage has ended, also when the
    // read failed, since they may help explain the error.
    for (const std::string &warning : warnings) Warn(warning);
    return ok;
}

std::string PluginPath()
{
    // The environment variable wins without a look at the file; Load reports it if it is unusable.
    // An empty value counts as unset.
    const char *own = getenv("PANOREL_PLUGIN");
    if (own != nullptr && own[0] != 0) return own;
    std::string folder = ProgramFolder();
    // Tried in this order: the folder above the program, the program's own folder, then the
    // installed place. For a program in /opt/p/bin the first is /opt/p/bin/../panorel2.so, which
    // realpath shortens to /opt/p/panorel2.so.
    for (const char *candidate : {"/../panorel2.so", "/panorel2.so", "/" PANOREL_INSTALLED_PLUGIN})
        if (access((folder + candidate).c_str(), R_OK) == 0) {
            char *real = realpath((folder + candidate).c_str(), nullptr);
            // If realpath fails the unresolved path is used; free accepts the null pointer.
            std::string found = real != nullptr ? real : folder + candidate;
            free(real);
            return found;
        }
    // Nothing readable was found, so the installed place is returned for Load to name in its
    // message.
    return folder + "/" PANOREL_INSTALLED_PLUGIN;
}

// Looks at the file before loading it, so that a missing file or a folder gets a plain reason
// instead of the loader's. *exitCode is set only when the result is false.
bool Load(PluginModule *module, int *exitCode)
{
    std::string path = PluginPath(), error;
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        error = strerror(errno);
    else if (!S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
    else if (!LoadPlugin(path, module, &error) && error.rfind(path + ": ", 0) == 0)
        error = error.substr(path.size() + 2);
    if (!error.empty()) {
        *exitCode = Failure("cannot load the plug-in " + path + ": " + error +
                            " (set PANOREL_PLUGIN to the plug-in's file)");
        return false;
    }
    return true;
}

int TakeRunOption(const std::vector<std::string> &args, size_t *i, RunOptions *run,
                  std::string *error)
{
    // Returns 1 when the option was taken, 0 when it is not one of these and -1 with *error set.
    // *i moves only when a value is taken, so after a 0 the next parser sees the same argument.
    const std::string &a = args[*i];
    if (a == "--quiet" || a == "--accept-damaged" || a == "--defaults") {
        (a == "--quiet"      ? run->quiet
         : a == "--defaults" ? run->defaults
                             : run->limits.acceptDamaged) = true;
        return 1;
    }
    if (a != "--set" && a != "--play" && a != "--preset" && a != "--record" && a != "--threads" &&
        a != "--max-memory")
        return 0;
    if (*i + 1 >= args.size() || args[*i + 1].empty()) {
        *error = a == "--set"          ? "--set needs NAME=VALUE"
                 : a == "--threads"    ? "--threads needs a number from 1 to 4096"
                 : a == "--max-memory" ? "--max-memory needs a size such as 4G, 512M or 1048576"
                                       : a + " needs a file";
        return -1;
    }
    const std::string &v = args[++*i];
    if (a == "--set") {
        // Kept in the order given, because a later assignment to the same key takes precedence.
        run->sets.push_back(v);
    } else if (a == "--play" || a == "--preset" || a == "--record") {
        std::string &into = a == "--play" ? run->play : a == "--preset" ? run->preset : run->record;
        // A file option can be given once only; a second one is refused rather than replacing the
        // first.
        if (!into.empty()) {
            *error = a + " is given twice";
            return -1;
        }
        into = v;
    } else if (a == "--max-memory") {
        if (!ParseMemorySize(v, &run->limits.maxMemory)) {
            *error = "--max-memory needs a size such as 4G, 512M or 1048576, not \"" + v + "\"";
            return -1;
        }
    } else {
        char *end = nullptr;
        long n = strtol(v.c_str(), &end, 10);
        // Text after the digits, as in "8x", is refused, and so is a number outside 1 to 4096.
        if (end == nullptr || *end != 0 || n < 1 || n > 4096) {
            *error = "--threads needs a number from 1 to 4096, not \"" + v + "\"";
            return -1;
        }
        // The count travels in this process's environment and not in RunOptions, so the options
        // must be parsed before anything reads the variable.
        setenv("PANOREL_THREADS", v.c_str(), 1);
    }
    return 1;
}

bool AddSetting(const AeteInfo &aete, const std::string &assignment, HostOptions *options,
                std::string *error)
{
    DescriptorItem item;
    // Resolved before options is touched, so a bad assignment neither adds an item nor starts a
    // descriptor.
    if (!ResolveSetting(aete, assignment, &item, error)) return false;
    PutVersion(options);
    options->descriptor.Put(item);
    return true;
}

// Follows the precedence of BuildRunDescriptor: a preset stands alone, --set lies over --play or
// the defaults, and without any of them the cached settings apply. --set together with --play
// p.json reads "--set over --play p.json".
std::string SettingsSource(const RunOptions &run)
{
    if (!run.preset.empty()) return "the preset " + run.preset;
    if (run.play.empty() && run.sets.empty())
        return run.defaults ? "the defaults" : "the cached settings";
    std::string base = !run.play.empty() ? "--play " + run.play : "the defaults";
    return run.sets.empty() ? base : "--set over " + base;
}

bool BuildRunDescriptor(const AeteInfo &aete, const RunOptions &run, HostOptions *options,
                        HostRunRequest *request, std::string *error, bool *usage)
{
    *usage = true;
    // A preset goes to the plug-in as a path in the request, without a descriptor, so this branch
    // returns before any item is made.
    if (!run.preset.empty()) {
        if (!run.sets.empty() || !run.play.empty() || run.defaults) {
            *error = std::string("--preset cannot go with ") +
                     (!run.sets.empty()   ? "--set"
                      : !run.play.empty() ? "--play"
                                          : "--defaults") +
                     ": a preset holds every setting, while with a descriptor (what --set, "
                     "--play and --defaults hand over) the plug-in starts from its defaults and "
                     "never reads the preset";
            return false;
        }
        struct stat info;
        std::string why;
        if (stat(run.preset.c_str(), &info) != 0)
            why = strerror(errno);
        else if (!S_ISREG(info.st_mode))
            why = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
        else if (access(run.preset.c_str(), R_OK) != 0)
            why = strerror(errno);
        if (!why.empty()) {
            *error = "cannot read the preset " + run.preset + ": " + why;
            *usage = why.rfind("it is", 0) == 0;
            return false;
        }
        // Only the pointer is stored: run.preset must stay unchanged, and request alive, until the
        // run is over.
        request->presetPath = run.preset.c_str();
        options->runRequest = request;
        return true;
    }
    // With neither --defaults, --play nor --set no descriptor is made, and the plug-in uses its
    // cached settings.
    if (run.defaults) PutVersion(options);
    if (!run.play.empty()) {
        int read = ReadPlayFile(run.play, &options->descriptor, error);
        // A file that cannot be read is a failure; other trouble with it counts as wrong usage.
        if (read != kPlayFileOk) {
            *usage = read != kPlayFileUnreadable;
            return false;
        }
        options->haveDescriptor = true;
    }
    // Older-form settings are only noted in the loop and judged after it, when the descriptor's
    // version is final.
    std::vector<std::pair<FourCC, std::string>> olderGiven;
    for (const std::string &s : run.sets) {
        if (!AddSetting(aete, s, options, error)) return false;
        SettingName name;
        if (FindSettingName(aete, s.substr(0, s.find('=')), &name) && name.row != nullptr &&
            name.row->form == kScriptOlder)
            olderGiven.push_back({name.key, s});
    }
    const DescriptorItem *version = options->descriptor.Find(kVersionKey);
    // A descriptor without an integer version counts as version 0.
    int32_t v = version != nullptr && version->type == kDescTypeInteger ? version->integer : 0;
    for (const auto &[key, given] : olderGiven) {
        const ScriptParameter *row = FindScriptParameter(key);
        // Below that version the plug-in still reads the whole-degree forms, so the setting has an
        // effect and may stay.
        if (v < kScriptFloatAnglesVersion) continue;
        *error = "--set " + given + ": \"" + row->name +
                 "\" is an older whole-degree form that the plug-in reads only from descriptors "
                 "before version " +
                 std::to_string(kScriptFloatAnglesVersion) + ", and this one is version " +
                 std::to_string(v) + ", so it would change nothing; set \"" + row->newerKey +
                 "\" instead";
        return false;
    }
    // Runs only with --play, and uses the version found above to decide whether older forms
    // matter.
    for (size_t i = 0; !run.play.empty() && i < options->descriptor.items.size(); i++) {
        std::string why;
        if (!CheckPlayedItem(aete, options->descriptor.items[i], v, &why)) {
            *error = "--play " + run.play + ": item " + std::to_string(i + 1) + ", " + why;
            return false;
        }
    }
    return true;
}

bool BuildRunDescriptor(const AeteInfo &aete, const RunOptions &run, HostOptions *options,
                        std::string *error, bool *usage)
{
    // There is a single one, reset by each call, so options from an earlier call with a preset
    // must no longer be in use when this is called again.
    static HostRunRequest request; /* a preset's: lives as long as the program */
    request = HostRunRequest{};
    return BuildRunDescriptor(aete, run, options, &request, error, usage);
}

namespace {

/* Whether the recorded item holds what the given one asked for, as the plug-in keeps it
 * (floats in single precision, colours by their high byte). Items of another type than
 * their key's are not compared. */
bool TakenAsGiven(const ScriptParameter &row, const DescriptorItem &given,
                  const DescriptorItem &recorded)
{
    switch (row.kind) {
    case kScriptEnum:
        return given.type != kDescTypeEnumerated || recorded.enumValue == given.enumValue;
    case kScriptFloat:
        // Both sides are narrowed before comparing: 0.1 given in double precision and recorded as
        // about 0.1000000015 are the same float, so the setting counts as taken.
        return given.type != kDescTypeFloat || (float)recorded.number == (float)given.number;
    case kScriptBoolean: return given.type != kDescTypeBoolean || recorded.boolean == given.boolean;
    default: return given.type != kDescTypeInteger || recorded.integer == given.integer;
    }
}

} // namespace

namespace {

/* A run that renders nothing, with the descriptor given (or none): the result, and the
 * settings it recorded. */
int16_t SettingsOnlyRun(PluginModule *module, const Descriptor *given, Descriptor *recorded,
                        std::string *error)
{
    HostImage image;
    // A one-pixel image is enough, because the request asks for settings only.
    ShapeHostImage(&image, 1, 1, 3, false, 8);
    HostOptions dry;
    // A null given leaves the run without a descriptor, so that the plug-in reports the settings
    // it would use by itself.
    dry.haveDescriptor = given != nullptr;
    if (given != nullptr) dry.descriptor = *given;
    HostRunRequest request = {};
    request.settingsOnly = 1;
    dry.runRequest = &request;
    HostRun probe;
    if (!InitHostRun(&probe, module, &image, dry, error)) return kHostErrParam;
    const char *stage = "";
    int16_t result = RunFilter(&probe, &stage);
    // Copied before DisposeHostRun, as the descriptor is reached through the run. If nothing was
    // recorded, *recorded stays as it was.
    if (RunDescriptor(&probe) != nullptr) *recorded = *RunDescriptor(&probe);
    DisposeHostRun(&probe);
    if (result != kHostNoErr)
        *error = "the plug-in failed in " + std::string(stage) + ": " + ResultName(result);
    return result;
}

} // namespace

// Learns the cached settings by running the plug-in without a descriptor and taking what it
// records.
bool CachedSettingsDescriptor(PluginModule *module, Descriptor *settings, std::string *error)
{
    return SettingsOnlyRun(module, nullptr, settings, error) == kHostNoErr;
}

bool CheckPluginTakes(PluginModule *module, const RunOptions &run, const HostOptions &options,
                      std::string *error)
{
    // Nothing to compare for a preset or cached settings, and the parameter table applies only to
    // a plug-in with panorel's terminology.
    if (!options.haveDescriptor || !IsPanorelTerminology(module->aete)) return true;
    Descriptor recorded;
    std::string why;
    if (SettingsOnlyRun(module, &options.descriptor, &recorded, &why) != kHostNoErr)
        return true; /* the real run will say what is wrong */
    const DescriptorItem *version = options.descriptor.Find(kVersionKey);
    int32_t v = version != nullptr && version->type == kDescTypeInteger ? version->integer : 0;
    for (size_t i = 0; i < options.descriptor.items.size(); i++) {
        const DescriptorItem &given = options.descriptor.items[i];
        const ScriptParameter *row = FindScriptParameter(given.key);
        // Compares what was asked for with what came back under the same key. Keys without a row
        // or not recorded, parameters the plug-in does not read and older forms overruled by
        // floats prove nothing and are passed over.
        const DescriptorItem *back = recorded.Find(given.key);
        if (row == nullptr || back == nullptr || row->form == kScriptUnread ||
            given.key == kVersionKey || /* always recorded as the plug-in's own */
            (row->form == kScriptOlder && v >= kScriptFloatAnglesVersion) ||
            TakenAsGiven(*row, given, *back))
            continue;
        /* Which --set gave it (the last one for the key), else the --play file. */
        std::string from =
            (run.play.empty() ? std::string("the descriptor") : "--play " + run.play) + ": item " +
            std::to_string(i + 1);
        // Every assignment is looked at without stopping, so the last one for the key ends up in
        // the message.
        for (const std::string &set : run.sets) {
            SettingName name;
            if (FindSettingName(module->aete, set.substr(0, set.find('=')), &name) &&
                name.key == given.key)
                from = "--set " + set;
        }
        // An enumeration is named by its code and the replacement by its entry name and code;
        // other kinds say "it" and give the number kept.
        std::string wanted = row->kind == kScriptEnum ? FourCCText(given.enumValue) : "it";
        std::string kept =
            row->kind == kScriptEnum
                ? "\"" + EntryName(module->aete, row->enumType, back->enumValue) + "\" (" +
                      FourCCText(back->enumValue) + ")"
                : NumberText(back->type == kDescTypeFloat ? back->number : back->integer);
        *error = from + ": the plug-in does not take " + wanted + " for \"" + row->name +
                 "\" (there is nothing behind that entry) and would use " + kept + " instead";
        return false;
    }
    return true;
}

void ShowProgress(void *context, int32_t done, int32_t total)
{
    ProgressState *state = static_cast<ProgressState *>(context);
    // Without a positive total there is no fraction to show. Otherwise done is clamped, so 5 of 20
    // gives 0.25 and 25 of 20 gives 1.
    if (total <= 0) return;
    double f = (double)std::clamp(done, 0, total) / (double)total;
    state->reported = f;
    StageProgress(f);
}

// Has the shape of the alert callback but uses only the text. Ending the stage first keeps the
// alert off a progress line.
void PrintAlert(void *, const char *, const char *text)
{
    EndStages(false);
    fprintf(stderr, "panorel: %s\n", PrintableText(text).c_str());
}

void CatchInterrupts()
{
    /* A first signal during an export ends the program at once (the export's temp
     * files go with it); during a render it is the plug-in's abort. */
    bool exporting = CurrentStage() == kStageExporting;
    // The second argument chooses between the two: true lets the signal become an abort request,
    // false ends the program. UseCommandLineCallbacks must have run before, since it is what
    // enters the exporting stage.
    EnterStage(exporting ? kStageExporting : kStagePreparing, !exporting);
    /* Test hook: an interrupt as if Ctrl-C came right before the run. */
    if (getenv("PANOREL_TEST_INTERRUPT") != nullptr) raise(SIGINT);
}

void UseCommandLineCallbacks(HostOptions *options, ProgressState *progress, bool quiet)
{
    // Has to precede the run, because OnDelivery reads this flag to stay out of an export.
    progress->exporting = options->exportRequest != nullptr;
    // Bars need a terminal on stderr and are left out with --quiet or when a display is in use.
    ShowBars(!quiet && isatty(2) && options->display == nullptr);
    if (progress->exporting) EnterStage(kStageExporting, false);
    options->abortQuery = AbortRequested;
    options->progress = ShowProgress;
    options->delivered = OnDelivery;
    options->alert = PrintAlert;
    // Borrowed by ShowProgress and OnDelivery as their context, so progress must outlive the run
    // and be the object later given to RunToEnd.
    options->context = progress;
}

void RunToEnd(HostRun *run, const ProgressState &progress, RunOutcome *outcome)
{
    // Stored through the const reference, so the caller's object must not itself be const. At
    // least 1, which keeps OnDelivery from dividing by zero for an empty rectangle, and multiplied
    // in 64 bits.
    const_cast<ProgressState &>(progress).area =
        std::max<int64_t>(1, ((int64_t)run->filterRect.bottom - run->filterRect.top) *
                                 ((int64_t)run->filterRect.right - run->filterRect.left));
    outcome->result = RunFilter(run, &outcome->stage);
    // An interrupted run does not end its stage as a success, even if the plug-in returned no
    // error.
    EndStages(outcome->result == kHostNoErr && !gInterrupted);
    outcome->haveRecorded = RunDescriptor(run) != nullptr;
    // The outcome gets copies of the descriptor and the alert state, because the run is disposed
    // of here and must not be used by the caller afterwards.
    if (outcome->haveRecorded) outcome->recorded = *RunDescriptor(run);
    outcome->alerted = !run->alerts.empty();
    DisposeHostRun(run);
}

int FailedRunExit(const RunOutcome &outcome, bool trustAlerts)
{
    // Tested first, so a run that finished although it was interrupted still counts as cancelled
    // and its caller writes nothing.
    if (gInterrupted || outcome.result == kHostErrUserCanceled) {
        fprintf(stderr, "panorel: cancelled\n");
        return kExitRefused;
    }
    if (outcome.result == 1) return kExitRefused; /* refused: the alert has been shown */
    // -1 is no exit code; it tells the caller to go on to its outputs.
    if (outcome.result == kHostNoErr) return -1;
    // With trustAlerts, an alert already shown stands as the explanation and no second message
    // follows. Without it, the stage and the result code are printed as well.
    if (trustAlerts && outcome.alerted) return kExitFailure;
    return Failure(std::string("the plug-in failed in ") + outcome.stage + ": " +
                   ResultName(outcome.result) + " (" + std::to_string(outcome.result) + ")");
}
