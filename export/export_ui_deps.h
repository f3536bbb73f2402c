// The dialog calls the exports make: the save and folder dialogs, the progress
// dialog and the cursors.  The dialogs stand on the floor above, so they
// install theirs (SetExportDialogs, at PluginMain); until then, and for every
// call the table leaves null, the calls answer as for a host without a
// display: the file and folder dialogs answer Cancel, the job runs at once,
// no progress dialog is open and the cursors do not change.  All on the
// host's thread.
#pragma once
#include <cstdint>

struct SessionGlobals;

// The save dialog: path and title are buffers of 260 characters (path holds
// the suggested name on entry), folder the remembered folder (it receives
// the chosen file's folder); filter picks the file types (2 PSD, 3 HTML,
// 6 OBJ).  Returns 1 when the user chose a file, 0 when cancelled.
int32_t RunSaveFileDialog(char *path, char *title, char *folder, int32_t filter, const char *prompt,
                          SessionGlobals *globals);
// An open dialog titled "Choose any file in the source folder" on folder (a
// buffer of 260 characters); on OK folder holds the chosen file's folder.
bool ChooseSourceFolder(SessionGlobals *globals, char *folder, int32_t filter);

// Runs the progress dialog modally; at its first timer tick it runs the
// WorkStore's pending export job (RunPendingExportJob) and closes.  Returns
// the job's status (kExportCancelled when cancelled).  Without a display the
// job runs at once.
int16_t RunProgressDialog(SessionGlobals *globals);
// When a progress dialog is open, brings it to the front and returns true.
bool RaiseProgressDialog();
// The dialog shows the finished fraction of each layer's render through the
// report it installs while the job runs (SetExportProgressReport,
// render/render_pool.h); without it the host's progress callback gets the
// fraction of the whole export.
// Shows "Cancelling..." and sets the pending job's cancel-request byte.
void ProgressCancelling(SessionGlobals *globals);

void SetWaitCursor();
void RestoreCursor();

// The dialogs' implementations of the calls above (any may be null).
struct ExportDialogs {
    int32_t (*runSaveFileDialog)(char *path, char *title, char *folder, int32_t filter,
                                 const char *prompt, SessionGlobals *globals);
    bool (*chooseSourceFolder)(SessionGlobals *globals, char *folder, int32_t filter);
    int16_t (*runProgressDialog)(SessionGlobals *globals);
    bool (*raiseProgressDialog)();
    void (*progressCancelling)(SessionGlobals *globals);
    void (*setWaitCursor)();
    void (*restoreCursor)();
};
void SetExportDialogs(const ExportDialogs *dialogs);
