/* run_stages.cpp: stage bars on stderr and the signal handlers. */
#include "host/run_stages.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "platform/output_file.h"

// Draws the progress bar of the current stage and decides what a signal does in it. EnterStage
// closes the old bar, then sets gGraceful and gStage; StageProgress moves the new bar through
// Draw. In a graceful stage the first signal only sets gInterrupted, which AbortRequested passes
// on; otherwise OnSignal cancels the outputs and exits. The values shared with the handler are
// volatile sig_atomic_t, a type that a handler may read and write.
volatile sig_atomic_t gInterrupted = 0;

namespace {

volatile sig_atomic_t gStage = kStageStart;
volatile sig_atomic_t gGraceful = 0;
volatile sig_atomic_t gBarOpen = 0; /* a bar's line is not ended yet */

bool gShowBars = false;
int32_t gPercent = -1; /* the current bar's, -1 before it is drawn */

/* The test hook's stage and signal (0: none). */
int32_t gHookStage = -1, gHookSignal = 0;
// Limits the hook to one signal: in a graceful stage a second one, raised at the next progress
// call, would end the program at once.
bool gHookFired = false;

const char *const kStageLabels[] = {"",          "reading", "preparing", "rendering",
                                    "exporting", "writing", "writing"};

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Uses write because stdio is not async-signal-safe, and OnSignal may have interrupted an fprintf.
void Say(const char *text)
{
    ssize_t ignored = write(2, text, strlen(text));
    (void)ignored;
}

void OnSignal(int)
{
    if (gGraceful && !gInterrupted) {
        gInterrupted = 1;
        return;
    }
    PlatformOutputCancelAll();
    Say(gBarOpen ? "\npanorel: cancelled\n" : "panorel: cancelled\n");
    _exit(1);
}

// While bars are off this returns before gPercent changes, so it stays -1 and EndBar prints no
// stray newline. At 50 percent 15 of the 30 cells are filled and at 99 percent 29, so a full bar
// means 100.
void Draw(int32_t percent)
{
    if (!gShowBars || percent == gPercent) return;
    gPercent = percent;
    char bar[31];
    int32_t filled = percent * 30 / 100;
    for (int32_t i = 0; i < 30; i++) bar[i] = i < filled ? '#' : '.';
    bar[30] = 0;
    fprintf(stderr, "\r%-10s [%s] %3d %%", kStageLabels[gStage], bar, (int)percent);
    fflush(stderr);
    gBarOpen = 1;
}

void EndBar(bool complete)
{
    if (gPercent < 0) return;
    if (complete) Draw(100);
    fprintf(stderr, "\n");
    fflush(stderr);
    gBarOpen = 0;
    gPercent = -1;
}

void ReadHook()
{
    const char *hook = getenv("PANOREL_TEST_SIGNAL");
    if (hook == nullptr) return;
    const char *colon = strchr(hook, ':');
    if (colon == nullptr) return;
    std::string stage(hook, (size_t)(colon - hook)), name = colon + 1;
    // The loop stops before kStageCommitting, which has the same label as kStageWriting; if it
    // were included, the later match would win.
    for (int32_t s = kStageReading; s <= kStageWriting; s++)
        if (stage == kStageLabels[s]) gHookStage = s;
    gHookSignal = name == "INT" ? SIGINT : name == "TERM" ? SIGTERM : name == "HUP" ? SIGHUP : 0;
}

} // namespace

void CatchSignals()
{
    ReadHook();
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals) sigaddset(&action.sa_mask, s);
    /* A signal ignored on entry (nohup's SIGHUP, a background job's SIGINT) stays ignored:
     * whoever started the program asked for that. */
    for (int s : kSignals) {
        struct sigaction before = {};
        if (sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
    }
}

void EnterStage(RunStage stage, bool graceful)
{
    if (stage == (RunStage)gStage && !graceful == !gGraceful) return;
    // The bar is ended while gStage still holds the old stage, since Draw takes its label from
    // there.
    if (stage != (RunStage)gStage) EndBar(true);
    if (stage == kStageCommitting) {
        sigset_t held;
        sigemptyset(&held);
        for (int s : kSignals) sigaddset(&held, s);
        sigprocmask(SIG_BLOCK, &held, nullptr);
    }
    // Set before gInterrupted is tested below: when it is cleared, a signal that came just before
    // is seen by that test, and one that comes after ends the program in OnSignal.
    gGraceful = graceful ? 1 : 0;
    gStage = stage;
    /* A signal that came while the plug-in could still stop means stop now. */
    if (!graceful && gInterrupted) raise(SIGINT);
    if (stage != kStageCommitting && stage != kStageStart) Draw(0);
}

void StageProgress(double fraction)
{
    // Written this way round so that NaN is rejected along with negative values.
    if (!(fraction >= 0)) return;
    if (fraction > 1) fraction = 1;
    if ((int32_t)gStage == gHookStage && fraction > 0 && !gHookFired && gHookSignal != 0) {
        gHookFired = true;
        raise(gHookSignal);
    }
    int32_t percent = (int32_t)(fraction * 100.0);
    if (percent > gPercent) Draw(percent);
}

void EndStages(bool complete)
{
    EndBar(complete);
}

void ShowBars(bool shown)
{
    if (!shown) EndBar(false);
    gShowBars = shown;
}

RunStage CurrentStage()
{
    return (RunStage)gStage;
}

bool AbortRequested(void *)
{
    return gInterrupted != 0;
}
