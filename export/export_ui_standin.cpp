// STAND-IN for the dialog calls of the exports until the dialogs land: a
// host without a display, so the file and folder dialogs answer Cancel, no
// progress dialog is ever open and the cursors do not change.  Delete the
// functions here as the dialogs define them.
#include "export/export_ui_deps.h"

#include "export/export_jobs.h"
#include "frame/session_globals.h"
#include "frame/work_store.h"

int32_t RunSaveFileDialog(char *, char *, char *, int32_t, const char *, SessionGlobals *)
{
    return 0;
}

bool ChooseSourceFolder(SessionGlobals *, char *, int32_t)
{
    return false;
}

// Without a display the job runs at once; the render reports its progress
// to the host.
int16_t RunProgressDialog(SessionGlobals *globals)
{
    return RunPendingExportJob(globals);
}

bool RaiseProgressDialog()
{
    return false;
}

void ProgressCancelling(SessionGlobals *globals)
{
    if (globals && globals->workStore) globals->workStore->pendingExport.cancelRequest = 1;
}

void SetWaitCursor() {}
void RestoreCursor() {}
