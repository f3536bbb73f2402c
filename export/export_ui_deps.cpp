// The dialog calls of the exports: through the dialogs' table when they have
// installed one, else as for a host without a display.
#include "export/export_ui_deps.h"

#include "export/export_jobs.h"
#include "frame/session_globals.h"
#include "frame/work_store.h"

namespace {

const ExportDialogs *gDialogs = nullptr;

} // namespace

void SetExportDialogs(const ExportDialogs *dialogs)
{
    gDialogs = dialogs;
}

int32_t RunSaveFileDialog(char *path, char *title, char *folder, int32_t filter, const char *prompt,
                          SessionGlobals *globals)
{
    if (gDialogs && gDialogs->runSaveFileDialog)
        return gDialogs->runSaveFileDialog(path, title, folder, filter, prompt, globals);
    return 0;
}

bool ChooseSourceFolder(SessionGlobals *globals, char *folder, int32_t filter)
{
    if (gDialogs && gDialogs->chooseSourceFolder)
        return gDialogs->chooseSourceFolder(globals, folder, filter);
    return false;
}

// Without a display the job runs at once; the render reports its progress
// to the host.
int16_t RunProgressDialog(SessionGlobals *globals)
{
    if (gDialogs && gDialogs->runProgressDialog) return gDialogs->runProgressDialog(globals);
    return RunPendingExportJob(globals);
}

bool RaiseProgressDialog()
{
    return gDialogs && gDialogs->raiseProgressDialog && gDialogs->raiseProgressDialog();
}

void ProgressCancelling(SessionGlobals *globals)
{
    if (gDialogs && gDialogs->progressCancelling) {
        gDialogs->progressCancelling(globals);
        return;
    }
    if (globals && globals->workStore) globals->workStore->pendingExport.cancelRequest = 1;
}

void SetWaitCursor()
{
    if (gDialogs && gDialogs->setWaitCursor) gDialogs->setWaitCursor();
}

void RestoreCursor()
{
    if (gDialogs && gDialogs->restoreCursor) gDialogs->restoreCursor();
}
