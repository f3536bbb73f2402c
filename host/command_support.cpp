/* command_support.cpp: the plug-in's loading, the run options and their descriptor,
 * progress, alerts and Ctrl-C, shared by panorel's apply and export commands. */
#include "host/command_support.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>

#include "host/descriptor_json.h"
#include "host/play_file.h"
#include "host/printable.h"
#include "host/terminology.h"

volatile sig_atomic_t gInterrupted = 0;

namespace {

void OnInterrupt(int)
{
    gInterrupted = 1;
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

} // namespace

int Failure(const std::string &message)
{
    fprintf(stderr, "panorel: %s\n", PrintableText(message).c_str());
    return kExitFailure;
}

void Warn(const std::string &message)
{
    fprintf(stderr, "panorel: warning: %s\n", PrintableText(message).c_str());
}

bool ReadInputImage(const std::string &path, const RunOptions &run, HostImage *image,
                    std::string *error)
{
    std::vector<std::string> warnings;
    if (!ReadHostImage(path, image, run.limits, &warnings, error)) return false;
    for (const std::string &warning : warnings) Warn(warning);
    return true;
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

int TakeRunOption(const std::vector<std::string> &args, size_t *i, RunOptions *run,
                  std::string *error)
{
    const std::string &a = args[*i];
    bool hasValue = *i + 1 < args.size();
    if (a == "--quiet" || a == "--accept-damaged") {
        (a == "--quiet" ? run->quiet : run->limits.acceptDamaged) = true;
        return 1;
    }
    if (a != "--set" && a != "--play" && a != "--record" && a != "--threads" && a != "--max-memory")
        return 0;
    if (!hasValue || args[*i + 1].empty()) {
        *error = a == "--set"          ? "--set needs NAME=VALUE"
                 : a == "--threads"    ? "--threads needs a number from 1 to 4096"
                 : a == "--max-memory" ? "--max-memory needs a size such as 4G, 512M or 1048576"
                                       : a + " needs a file";
        return -1;
    }
    const std::string &v = args[++*i];
    if (a == "--set") {
        run->sets.push_back(v);
    } else if (a == "--play") {
        run->play = v;
    } else if (a == "--record") {
        run->record = v;
    } else if (a == "--max-memory") {
        if (!ParseMemorySize(v, &run->limits.maxMemory)) {
            *error = "--max-memory needs a size such as 4G, 512M or 1048576";
            return -1;
        }
    } else {
        char *end = nullptr;
        long n = strtol(v.c_str(), &end, 10);
        if (end == nullptr || *end != 0 || n < 1 || n > 4096) {
            *error = "--threads needs a number from 1 to 4096";
            return -1;
        }
        setenv("PANOREL_THREADS", v.c_str(), 1);
    }
    return 1;
}

bool AddSetting(const AeteInfo &aete, const std::string &assignment, HostOptions *options,
                std::string *error)
{
    if (!options->haveDescriptor) {
        DescriptorItem version;
        version.key = PR_FOURCC('V', 'e', 'r', 's');
        version.type = kDescTypeInteger;
        version.integer = 48;
        options->descriptor.Put(version);
        options->haveDescriptor = true;
    }
    DescriptorItem item;
    if (!ResolveSetting(aete, assignment, &item, error)) return false;
    options->descriptor.Put(item);
    return true;
}

bool BuildRunDescriptor(const AeteInfo &aete, const RunOptions &run, HostOptions *options,
                        std::string *error, bool *usage)
{
    *usage = false;
    if (!run.play.empty()) {
        int read = ReadPlayFile(run.play, &options->descriptor, error);
        if (read != kPlayFileOk) {
            *usage = read != kPlayFileUnreadable;
            return false;
        }
        options->haveDescriptor = true;
    }
    for (const std::string &s : run.sets)
        if (!AddSetting(aete, s, options, error)) {
            *usage = true;
            return false;
        }
    return true;
}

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
    return gInterrupted != 0;
}

void PrintAlert(void *, const char *, const char *text)
{
    fprintf(stderr, "%s\n", text);
}

void CatchInterrupts()
{
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    /* Test hook: an interrupt as if Ctrl-C came right before the run. */
    if (getenv("PANOREL_TEST_INTERRUPT") != nullptr) raise(SIGINT);
}

void UseCommandLineCallbacks(HostOptions *options, ProgressState *progress, bool quiet)
{
    progress->show = !quiet && isatty(2);
    options->abortQuery = AbortRequested;
    options->progress = ShowProgress;
    options->alert = PrintAlert;
    options->context = progress;
}

void RunToEnd(HostRun *run, const ProgressState &progress, RunOutcome *outcome)
{
    outcome->result = RunFilter(run, &outcome->stage);
    if (progress.lastPercent >= 0) fprintf(stderr, "\n");
    outcome->haveRecorded = RunDescriptor(run) != nullptr;
    if (outcome->haveRecorded) outcome->recorded = *RunDescriptor(run);
    outcome->alerted = !run->alerts.empty();
    DisposeHostRun(run);
}

int FailedRunExit(const RunOutcome &outcome, bool trustAlerts)
{
    if (gInterrupted || outcome.result == kHostErrUserCanceled) {
        fprintf(stderr, "panorel: cancelled\n");
        return kExitRefused;
    }
    if (outcome.result == 1) return kExitRefused; /* refused: the alert has been shown */
    if (outcome.result == kHostNoErr) return -1;
    if (trustAlerts && outcome.alerted) return kExitFailure;
    return Failure(std::string("the plug-in failed in ") + outcome.stage + ": " +
                   ResultName(outcome.result) + " (" + std::to_string(outcome.result) + ")");
}
