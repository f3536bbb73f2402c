// The table of the dialogs that the exports reach through export/export_ui_deps.h.
#include "ui/export_dialogs.h"

#include "export/export_ui_deps.h"
#include "ui/control_drawing.h"
#include "ui/file_dialog.h"
#include "ui/progress_dialog.h"

namespace {

const ExportDialogs kDialogsForExports = {
    ShowSaveFileDialog,     ShowSourceFolderDialog, ShowProgressDialog, RaiseShownProgressDialog,
    ShowProgressCancelling, DialogWaitCursor,       DialogRestoreCursor};

} // namespace

void InstallDialogsForExports()
{
    SetExportDialogs(&kDialogsForExports);
}
