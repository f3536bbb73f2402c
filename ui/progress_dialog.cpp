// The progress dialog of the exports.
#include "ui/progress_dialog.h"

#include <algorithm>
#include <cstdio>

#include "export/export_commands.h"
#include "export/export_jobs.h"
#include "export/export_status.h"
#include "export/gallery.h"
#include "frame/frame_globals.h"
#include "frame/session_globals.h"
#include "frame/work_store.h"
#include "platform/window/window.h"
#include "render/render_pool.h"
#include "ui/control_drawing.h"
#include "ui/popups.h"
#include "ui/ui_templates.h"

// Runs an export job inside a modal dialog and shows its percentage. ShowProgressDialog opens the
// dialog, whose timer calls the job through this pointer; the job's reports pass through
// ReportFraction and ProgressFraction to ProgressPercent. The status returns through gJobStatus,
// and a cancel request in the work store overrides it. Where no dialog can be shown,
// RunPendingExportJob is called directly.
int16_t (*gProgressDialogJob)(SessionGlobals *globals) = RunPendingExportJob;

namespace {

constexpr int32_t kProgressTimer = 993;

WindowId gProgressWindow = 0;
SessionGlobals *gProgressGlobals = nullptr;
int16_t gJobStatus = kExportCancelled;
int32_t gShownPercent = -1;

void ReportFraction(float fraction)
{
    ProgressFraction(fraction);
}

// Removes the report callback before the window ends, so later reports do not come through it.
void Forget(WindowId d)
{
    SetExportProgressReport(nullptr);
    DialogRestoreCursor();
    EndModalDialog(d, 1);
    gProgressWindow = 0;
}

intptr_t ProgressDialogProc(WindowId d, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    switch (message) {
    case kMsgInitDialog:
        gProgressGlobals = (SessionGlobals *)lparam;
        gProgressWindow = d;
        gShownPercent = 0;
        CentreDialog(d);
        DialogWaitCursor();
        // The job waits for this timer instead of starting in the init message, which lets the
        // dialog open first.
        SetWindowTimer(d, kProgressTimer, 1000);
        if (gProgressGlobals != nullptr && gProgressGlobals->workStore != nullptr)
            gProgressGlobals->workStore->pendingExport.cancelRequest = 0;
        SetExportProgressReport(ReportFraction);
        return 0;
    case kMsgTimer:
        if ((int32_t)wparam != kProgressTimer) return 0;
        // Stopped before the job starts, so the job is started only once.
        KillWindowTimer(d, kProgressTimer);
        gJobStatus = gProgressDialogJob(gProgressGlobals);
        Forget(d);
        return 1;
    case kMsgClose:
        // Closing before the timer fires means the job never starts, and gJobStatus keeps its
        // cancelled value.
        KillWindowTimer(d, kProgressTimer);
        Forget(d);
        return 1;
    case kMsgCommand: return 1; // no buttons: Escape does not stop a job
    default: return 0;
    }
}

} // namespace

int16_t ShowProgressDialog(SessionGlobals *globals)
{
    // A second request raises the dialog already shown and starts no job.
    if (RaiseShownProgressDialog()) return kExportCancelled;
    if (!AttachDialogs(DialogPlatformData())) return RunPendingExportJob(globals);
    gJobStatus = kExportCancelled;
    intptr_t r = RunTemplateDialog("MONDO_PROGRESS", 0, ProgressDialogProc, (intptr_t)globals);
    gProgressWindow = 0;
    gShownPercent = -1;
    // A negative result means that the dialog did not run, so the job still has to be done here.
    if (r < 0) return RunPendingExportJob(globals);
    if (globals != nullptr && globals->workStore != nullptr &&
        globals->workStore->pendingExport.cancelRequest)
        return kExportCancelled;
    return gJobStatus;
}

bool ProgressDialogOpen()
{
    return IsWindowAlive(gProgressWindow);
}

bool RaiseShownProgressDialog()
{
    if (!ProgressDialogOpen()) return false;
    RaiseWindowOf(gProgressWindow);
    return true;
}

void ProgressPercent(SessionGlobals *globals, int32_t part, int32_t unit, int32_t total)
{
    if (!ProgressDialogOpen()) return;
    int64_t done = globals != nullptr ? globals->exportLayersDone : 0;
    int64_t whole = (int64_t)unit * total;
    // Finished layers count as whole units: with unit 1000, total 4, one layer done and part 500,
    // this is 1500 * 100 / 4000 = 37. A total of zero gives 0.
    int64_t percent = whole > 0 ? ((int64_t)part + (int64_t)unit * done) * 100 / whole : 0;
    percent = std::clamp<int64_t>(percent, 0, 100);
    // The text is written and the window raised only when the whole percentage changes.
    if (percent == gShownPercent) return;
    gShownPercent = (int32_t)percent;
    char text[16];
    snprintf(text, sizeof text, "%d%%", (int)percent);
    SetWindowTextOf(DialogItemOf(gProgressWindow, 2), text);
    RaiseWindowOf(gProgressWindow);
}

void ProgressFraction(float fraction)
{
    SessionGlobals *g = gProgressGlobals != nullptr ? gProgressGlobals : gGlobals;
    if (g == nullptr) return;
    // Limits the fraction to 0 to 1; a NaN fails the comparison and becomes 0. It is passed on in
    // thousandths of a layer.
    double f = fraction > 0.0f ? std::min(fraction, 1.0f) : 0.0;
    ProgressPercent(g, (int32_t)(f * 1000), 1000, g->exportLayerTotal);
}

void ShowProgressCancelling(SessionGlobals *globals)
{
    // The request is recorded even when no dialog is open.
    if (globals != nullptr && globals->workStore != nullptr)
        globals->workStore->pendingExport.cancelRequest = 1;
    if (ProgressDialogOpen()) SetWindowTextOf(DialogItemOf(gProgressWindow, 2), "Cancelling...");
}

int32_t ProgressShownPercent()
{
    return ProgressDialogOpen() ? gShownPercent : -1;
}
