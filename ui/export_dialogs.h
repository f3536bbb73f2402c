// The dialogs the exports call (export/export_ui_deps.h), installed by the plug-in's
// entry point: the save and folder dialogs, the progress dialog and the cursors.
#pragma once

void InstallDialogsForExports();
