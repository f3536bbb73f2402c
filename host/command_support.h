/* command_support.h: what panorel's commands that run the plug-in share: finding and
 * loading the plug-in, the run options (--set, --play, --record, --threads, --quiet)
 * and the descriptor they make, the progress bar, alerts on stderr, and Ctrl-C as the
 * host's abort. */
#pragma once

#include <signal.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "host/descriptor_json.h"
#include "host/host_image.h"
#include "host/host_session.h"
#include "host/image_limits.h"

enum { kExitOk = 0, kExitRefused = 1, kExitUsage = 2, kExitFailure = 3 };

/* Set by SIGINT once CatchInterrupts has run; the host's abort callback reads it. */
extern volatile sig_atomic_t gInterrupted;

/* "panorel: MESSAGE" on stderr (made printable); kExitFailure. */
int Failure(const std::string &message);
/* "panorel: warning: MESSAGE" on stderr. */
void Warn(const std::string &message);

/* $PANOREL_PLUGIN, or panorel2.so beside or above the program. */
std::string PluginPath();
/* Loads the plug-in; false with the exit code in *exitCode and the message shown. */
bool Load(PluginModule *module, int *exitCode);

/* The options every run takes. */
struct RunOptions {
    std::vector<std::string> sets; /* NAME=VALUE */
    std::string play, record;
    bool quiet = false;
    ImageLimits limits; /* --max-memory, --accept-damaged */
};
/* Takes args[*i] when it is a run option (moving *i past its value): 1 taken, 0 not
 * one, -1 a usage error described in *error. --threads sets $PANOREL_THREADS. The run
 * options: --set, --play, --record, --threads, --quiet, --max-memory, --accept-damaged. */
int TakeRunOption(const std::vector<std::string> &args, size_t *i, RunOptions *run,
                  std::string *error);
/* Reads the input image with the run's limits, printing its warnings. */
bool ReadInputImage(const std::string &path, const RunOptions &run, HostImage *image,
                    std::string *error);
/* Adds to options' descriptor the --play file (read, then the items) and the --set
 * items (after it, so they win). false with *error; *usage says whether it is the
 * user's mistake (exit 2) rather than a file that cannot be read (exit 3). */
bool BuildRunDescriptor(const AeteInfo &aete, const RunOptions &run, HostOptions *options,
                        std::string *error, bool *usage);
/* Adds a --set style assignment to options' descriptor. */
bool AddSetting(const AeteInfo &aete, const std::string &assignment, HostOptions *options,
                std::string *error);

/* The progress bar on stderr (when it is a terminal and not --quiet). */
struct ProgressState {
    bool show = false;
    int lastPercent = -1;
};
void ShowProgress(void *context, int32_t done, int32_t total);
bool AbortRequested(void *context);
void PrintAlert(void *context, const char *templateName, const char *text);
/* SIGINT sets gInterrupted ($PANOREL_TEST_INTERRUPT raises one at once, for tests). */
void CatchInterrupts();
/* Progress, abort and alerts of a run from the command line. */
void UseCommandLineCallbacks(HostOptions *options, ProgressState *progress, bool quiet);

/* What a run of the filter ended with. */
struct RunOutcome {
    int16_t result = 0;
    const char *stage = "";
    bool alerted = false; /* the plug-in showed an alert */
    bool haveRecorded = false;
    Descriptor recorded;
};
/* Runs the filter (RunFilter), ends the progress bar's line, keeps the recorded
 * descriptor and disposes of the run. */
void RunToEnd(HostRun *run, const ProgressState &progress, RunOutcome *outcome);
/* The exit code of a run that did not succeed, with its message: cancelled or refused 1,
 * failed 3 (the plug-in's own alert stands for the message when trusted is set); -1
 * when the run succeeded. */
int FailedRunExit(const RunOutcome &outcome, bool trustAlerts);
