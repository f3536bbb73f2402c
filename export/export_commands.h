// The export commands behind the dialog's export buttons (after their
// option dialogs), and the host's export request that runs one of them in
// place of the dialog.  Each asks for a file with the save dialog (a host's
// request answers it), runs its job and shows "EXPORTFAILED" naming the
// file and the cause when the job fails.  They return 0, kExportCancelled
// (the save dialog or the job was cancelled) or the failure.  Host's thread.
#pragma once
#include <cstdint>

#include "base/path_record.h"

struct SessionGlobals;
struct HostExportRequest;

int16_t ExportResultPsd(SessionGlobals *globals);
int16_t ExportCubeMapPsd(SessionGlobals *globals);
int16_t ExportFacesPsd(SessionGlobals *globals);
int16_t ExportFacesMapWithDialog(SessionGlobals *globals);
int16_t ExportFacesMapPsd(SessionGlobals *globals, const PathRecord *path);
// The geometry bundle and the brick sphere's files (the 3-D outputs).
int16_t ExportObjWithDialog(SessionGlobals *globals);
int16_t ExportBrickSphereFiles(SessionGlobals *globals);
// The save dialog "Save a PSD file" on exportFolder suggesting defaultName,
// then a PSD job on the chosen path.
int16_t ExportPsdWithDialog(SessionGlobals *globals, const char *defaultName);
// The same, keeping the chosen file in *chosen.
int16_t ExportPsdWithDialogTo(SessionGlobals *globals, const char *defaultName, PathRecord *chosen);

// The save dialog, or the host's export request when there is one: path
// (260 characters, the suggested name on entry) receives the file, title
// its name, folder (260 characters) its folder.  1 when a file was chosen.
int32_t ChooseExportFile(char *path, char *title, char *folder, int32_t filter, const char *prompt,
                         SessionGlobals *globals);
// ChooseExportFile on exportFolder into a PathRecord, suggesting `suggested`.
bool ChooseExportPath(SessionGlobals *globals, const char *suggested, int32_t filter,
                      const char *prompt, PathRecord *out);
// The folder dialog, or the request's folder.
bool ChooseExportFolder(SessionGlobals *globals, char *folder, int32_t filter);
// The host's export request of this run, or null.
const HostExportRequest *CurrentExportRequest();

// Shows "EXPORTFAILED" for a failure (nothing for 0 or a cancel).
void ShowExportFailure(const char *path, int16_t status);
// For exports of several files: shows a failure with its file and keeps the
// first in *first.
void NoteExportFailure(int16_t *first, int16_t status, const char *path);

// Runs the host's request in place of the dialog: applies its answers to
// the settings (PSD size), runs the command and returns the selector's
// result: 0, -128 when cancelled, or the failing status (its alert shown).
int16_t RunHostExportRequest(SessionGlobals *globals, const HostExportRequest *request);
