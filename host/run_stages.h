/* run_stages.h: the stages of a command-line run, the progress bar each one shows on
 * standard error, and what a signal does in each.
 *
 * A run goes through reading (the input image), preparing (the plug-in loads the
 * source and builds its pyramid), rendering (tiles come back), or exporting (the
 * plug-in renders and writes an export), then writing (the output image and the
 * record). Each stage draws one bar with its label, only when standard error is a
 * terminal and --quiet is not given; a bar never moves backwards and a stage that
 * ends shows 100 %.
 *
 * SIGINT, SIGTERM and SIGHUP cancel the run at any stage, and nothing is left: no
 * temp file, and an output of the same name stays as it was.
 * - While the plug-in renders for apply (or shows its dialog) the first signal is the
 *   host's abort: the plug-in stops at its next poll (once per tile) and ends as
 *   cancelled, as its own Cancel would. A second signal ends the program at once.
 * - In every other stage (reading, an export, writing, and before the run) the
 *   handler removes every temp file of the output writer (PlatformOutputCancelAll,
 *   async-signal-safe), says "cancelled" and ends the program with exit code 1.
 * - While the outputs are renamed into place signals are held back: a run that got
 *   that far is complete, and ends so.
 * Test hook: $PANOREL_TEST_SIGNAL=STAGE:NAME (for example "writing:TERM") makes the
 * program send itself that signal once the stage has made some progress.
 */
#pragma once

#include <signal.h>
#include <stdint.h>

enum RunStage {
    kStageStart = 0, /* options, plug-in loading */
    kStageReading,
    kStagePreparing,
    kStageRendering,
    kStageExporting,
    kStageWriting,
    kStageCommitting /* renaming the outputs into place: signals held back */
};

/* Set by the first signal while the plug-in may be polled; the host's abort reads it. */
extern volatile sig_atomic_t gInterrupted;

/* Installs the handlers of the three signals, except those ignored on entry (nohup);
 * the program calls it first. */
void CatchSignals();
/* Whether bars are drawn (standard error is a terminal, --quiet is not given, and the
 * plug-in's dialog is not on the screen). Off at first. */
void ShowBars(bool shown);
/* Enters a stage: the previous bar ends at 100 %, this one starts at 0 %. graceful:
 * a first signal asks the plug-in to stop instead of ending the program. */
void EnterStage(RunStage stage, bool graceful);
/* Progress inside the current stage, 0..1 (values below the bar's are ignored). */
void StageProgress(double fraction);
/* Ends the current bar (at 100 % when complete, else where it stands) and the line. */
void EndStages(bool complete);
/* The current stage. */
RunStage CurrentStage();

/* The host's abort callback (the context is unused). */
bool AbortRequested(void *context);
