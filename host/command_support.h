/* command_support.h: what panorel's commands share: messages and exit codes, finding
 * and loading the plug-in, the run options (--set, --play, --preset, --defaults,
 * --record, --threads, --quiet, --max-memory, --accept-damaged) and the descriptor
 * they make, the progress of a run, alerts on stderr, and the end of a run.
 */
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "host/descriptor_json.h"
#include "host/host_image.h"
#include "host/host_session.h"
#include "host/image_limits.h"
#include "host/run_stages.h"
#include "platform/host_run.h"

enum { kExitOk = 0, kExitRefused = 1, kExitUsage = 2, kExitFailure = 3 };

/* "panorel: MESSAGE" on stderr (made printable); kExitFailure. */
int Failure(const std::string &message);
/* The same for a mistake in the command line; kExitUsage. */
int UsageError(const std::string &message);
/* "panorel: warning: MESSAGE" on stderr. */
void Warn(const std::string &message);

/* $PANOREL_PLUGIN, else panorel2.so above or beside the program (a build), else the
 * installed plug-in (lib/panorel2/panorel2.so beside the program's bin folder). */
std::string PluginPath();
/* The folder of the running program's own file ("." when it cannot be told). */
std::string ProgramFolder();
/* Loads the plug-in; false with the exit code in *exitCode and the message shown
 * ("cannot load the plug-in FILE: reason (set PANOREL_PLUGIN)"). */
bool Load(PluginModule *module, int *exitCode);

/* The options every run of the plug-in takes. */
struct RunOptions {
    std::vector<std::string> sets; /* NAME=VALUE */
    std::string play, preset, record;
    bool defaults = false;
    bool quiet = false;
    ImageLimits limits; /* --max-memory, --accept-damaged */
};
/* Takes args[*i] when it is a run option (moving *i past its value): 1 taken, 0 not
 * one, -1 a usage error described in *error. --threads sets $PANOREL_THREADS. */
int TakeRunOption(const std::vector<std::string> &args, size_t *i, RunOptions *run,
                  std::string *error);
/* Reads the input image with the run's limits (the reading stage), printing its
 * warnings. */
bool ReadInputImage(const std::string &path, const RunOptions &run, HostImage *image,
                    std::string *error);
/* Sets options' descriptor and run request from the run options: --defaults (a
 * descriptor of the version alone), the --play file's items, then the --set items (so
 * they win), or the --preset file (with none of the others). Every value is checked
 * (host/terminology.h), and so are the played items the plug-in reads. request is
 * where a preset's path goes (it must outlive the run). false with *error; *usage
 * says whether it is the user's mistake (exit 2) rather than a file that cannot be
 * read (exit 3). */
bool BuildRunDescriptor(const AeteInfo &aete, const RunOptions &run, HostOptions *options,
                        HostRunRequest *request, std::string *error, bool *usage);
/* The same without a preset. */
bool BuildRunDescriptor(const AeteInfo &aete, const RunOptions &run, HostOptions *options,
                        std::string *error, bool *usage);
/* Asks the plug-in, in a run that renders nothing, which settings options' descriptor
 * gives, and refuses (false with *error, a usage mistake) any --set or played value
 * it does not take as given: an entry with no mode behind it ("QTVR cube"), say, which
 * the plug-in would quietly replace by its default. Nothing to check without a
 * descriptor. */
bool CheckPluginTakes(PluginModule *module, const RunOptions &run, const HostOptions &options,
                      std::string *error);
/* The settings a run without a descriptor would use (the plug-in's cached settings),
 * as the descriptor the plug-in records for them, from a run that renders nothing. */
bool CachedSettingsDescriptor(PluginModule *module, Descriptor *settings, std::string *error);
/* Adds a --set style assignment to options' descriptor. */
bool AddSetting(const AeteInfo &aete, const std::string &assignment, HostOptions *options,
                std::string *error);
/* Where the settings of a run come from, as the summary line says it. */
std::string SettingsSource(const RunOptions &run);

/* The progress of the plug-in's run: deliveries of source tiles are the preparing
 * stage, deliveries of output tiles the rendering stage (their area against the
 * filter rectangle), and the plug-in's own reports count in whichever is current. */
struct ProgressState {
    bool exporting = false;
    int64_t area = 1; /* of the filter rectangle */
    int64_t sourceArea = 0, outputArea = 0;
    double reported = 0; /* the plug-in's last report, 0..1 */
};
void ShowProgress(void *context, int32_t done, int32_t total);
void PrintAlert(void *context, const char *templateName, const char *text);
/* Right before the run: the stage of the plug-in's work begins ($PANOREL_TEST_INTERRUPT
 * raises SIGINT then, as if Ctrl-C came at that moment). */
void CatchInterrupts();
/* Progress, abort and alerts of a run from the command line. The bars show when
 * stderr is a terminal, not with quiet, and not while a dialog is on the screen. */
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
