// The progress dialog ("MONDO_PROGRESS"): runs the WorkStore's pending export job at its
// first timer tick and shows the percentage while the job runs (the job does not pump
// messages: each new text is drawn and shown at once). Host's thread.
#pragma once
#include <cstdint>

struct SessionGlobals;

// Runs the progress dialog (or, without a display, the job at once); returns the job's
// status (199 when it was cancelled or the dialog closed before the job ran).
int16_t ShowProgressDialog(SessionGlobals *globals);
// When the progress dialog is open, brings it to the front and returns true.
bool RaiseShownProgressDialog();
bool ProgressDialogOpen();
// Shows (part + unit x layers done) of unit x total as a percentage 0..100 (0 for an
// empty job) when the dialog is open.
void ProgressPercent(SessionGlobals *globals, int32_t part, int32_t unit, int32_t total);
// The finished fraction of the current layer of the export that runs.
void ProgressFraction(float fraction);
// Shows "Cancelling..." and sets the pending job's cancel-request byte.
void ShowProgressCancelling(SessionGlobals *globals);
// The job the dialog runs at its timer: RunPendingExportJob (tests put theirs).
extern int16_t (*gProgressDialogJob)(SessionGlobals *globals);
// The percentage the dialog shows now (-1 when none is open), for tests.
int32_t ProgressShownPercent();
