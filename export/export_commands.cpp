// The PSD export commands, the save dialog's answer (from the user or from
// the host's export request), the failure alert, and the host's request.
#include "export/export_commands.h"

#include <cstdio>
#include <cstring>

#include "base/text.h"
#include "export/export_jobs.h"
#include "export/export_status.h"
#include "export/export_ui_deps.h"
#include "export/gallery.h"
#include "frame/alerts.h"
#include "frame/frame_globals.h"
#include "frame/host_access.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "platform/host_export.h"
#include "platform/host_window.h"
#include "polyhedra/net_builder.h"
#include "polyhedra/net_model.h"
#include "polyhedra/solid_catalogue.h"

// The commands for the result, cube map, faces and faces map store their kind in
// gSettings->exportKind, obtain a path and pass it to StartExport, whose job reads the kind back;
// the kind must therefore be set before the job starts. ChooseExportFile answers from the request
// of CurrentExportRequest or, without one, opens the dialog, so one command serves both a user and
// a host. RunHostExportRequest is the host's way in and picks the command by the request's kind.
// The PSD commands show their own failures and also return them, so a caller must not show them
// again.
const HostExportRequest *CurrentExportRequest()
{
    return gFilterRecord ? PlatformExportRequest(HostWindow()) : nullptr;
}

// With a request, a null path or a failed copy returns 0, which the PSD commands here turn into
// kExportCancelled, so no alert appears. title and folder may then be null.
int32_t ChooseExportFile(char *path, char *title, char *folder, int32_t filter, const char *prompt,
                         SessionGlobals *globals)
{
    const HostExportRequest *request = CurrentExportRequest();
    if (!request) return RunSaveFileDialog(path, title, folder, filter, prompt, globals);
    if (!request->path || !CopyText(path, kPathMaxChars + 1, request->path)) return 0;
    // A title or folder that cannot be split off becomes empty instead of failing the choice,
    // because path is already complete.
    if (title && PathFileName(title, kPathMaxChars + 1, path) != 0) title[0] = 0;
    if (folder && PathFolder(folder, kPathMaxChars + 1, path) != 0) folder[0] = 0;
    return 1;
}

bool ChooseExportFolder(SessionGlobals *globals, char *folder, int32_t filter)
{
    const HostExportRequest *request = CurrentExportRequest();
    if (!request) return ChooseSourceFolder(globals, folder, filter);
    return request->folder && CopyText(folder, kPathMaxChars + 1, request->folder);
}

void ShowExportFailure(const char *path, int16_t status)
{
    if (status == kExportOk || status == kExportCancelled) return;
    SetAlertParams(path, ExportFailureText(status), nullptr, nullptr);
    ShowAlertDialog("EXPORTFAILED");
}

// *first must start as kExportOk. Later failures are still shown but do not replace it, and a
// cancel is stored too, though without an alert.
void NoteExportFailure(int16_t *first, int16_t status, const char *path)
{
    if (status == kExportOk) return;
    ShowExportFailure(path, status);
    if (*first == kExportOk) *first = status;
}

bool ChooseExportPath(SessionGlobals *globals, const char *suggested, int32_t filter,
                      const char *prompt, PathRecord *out)
{
    char title[kPathMaxChars + 1];
    // out->path carries the suggestion in and the chosen file out, so it has to be filled before
    // the call. The folder goes straight into gSettings->exportFolder.
    CopyText(out->path, sizeof out->path, suggested);
    return ChooseExportFile(out->path, title, gSettings->exportFolder, filter, prompt, globals) ==
           1;
}

int16_t ExportPsdWithDialogTo(SessionGlobals *globals, const char *defaultName, PathRecord *chosen)
{
    if (!ChooseExportPath(globals, defaultName, 2, "Save a PSD file", chosen))
        return kExportCancelled;
    // The flag is not read afterwards: a cancelled job already comes back as kExportCancelled.
    uint8_t dirty = 0;
    int16_t status = StartExport(globals, chosen, &dirty, kExportJobPsd);
    ShowExportFailure(chosen->path, status);
    return status;
}

int16_t ExportPsdWithDialog(SessionGlobals *globals, const char *defaultName)
{
    PathRecord path;
    return ExportPsdWithDialogTo(globals, defaultName, &path);
}

int16_t ExportResultPsd(SessionGlobals *globals)
{
    gSettings->exportKind = kExportResultImage;
    return ExportPsdWithDialog(globals, "Panorel 2 result.psd");
}

int16_t ExportCubeMapPsd(SessionGlobals *globals)
{
    gSettings->exportKind = kExportCubeMap;
    return ExportPsdWithDialog(globals, "Cube map.psd");
}

// An export of faces from an output without them: said, and nothing asked
// or written.
static int16_t RefuseWithoutFaces(const char *defaultName)
{
    const HostExportRequest *request = CurrentExportRequest();
    ShowExportFailure(request && request->path ? request->path : defaultName, kExportNoFaces);
    return kExportNoFaces;
}

int16_t ExportFacesPsd(SessionGlobals *globals)
{
    gSettings->exportKind = kExportFaceImages;
    // The faces are those of the current mode's net: build it when no render
    // has yet (a command-line export renders nothing before).
    NetModel *net = &globals->workStore->outputNet;
    // tabs is scaled as in PrepareExportDescriptor, which lays out this same net: 20 gives 0.1.
    // Outside a net mode outputNet is left as it is.
    if (IsNetMode(gSettings->outputMode))
        UpdateNetIfChanged(gSettings->outputMode, net, 1.0f, gSettings->tabs * 0.005f, kFitScale,
                           0.0f, kLayoutFull, 0, HostBufferProcs(),
                           gSettings->renderTarget != RenderTargetPreview);
    if (CountFaceLayers(net) < 1) return RefuseWithoutFaces("Poly faces.psd");
    return ExportPsdWithDialog(globals, "Poly faces.psd");
}

// For a caller that already has its path: no dialog is opened, but the alert is still shown here.
int16_t ExportFacesMapPsd(SessionGlobals *globals, const PathRecord *path)
{
    gSettings->exportKind = kExportFacesMap;
    uint8_t dirty = 0;
    int16_t status = StartExport(globals, path, &dirty, kExportJobPsd);
    ShowExportFailure(path->path, status);
    return status;
}

int16_t ExportFacesMapWithDialog(SessionGlobals *globals)
{
    char name[kPathMaxChars + 1];
    CopyText(name, sizeof name, "Polyhedron.obj");
    StripExtension(name);
    // The map shows the faces of the output's net: a flat map has none.
    if (!IsNetMode(gSettings->outputMode)) return RefuseWithoutFaces(name);
    PathRecord path;
    if (!ChooseExportPath(globals, name, 2, "Save a PSD file", &path)) return kExportCancelled;
    return ExportFacesMapPsd(globals, &path);
}

namespace {

// The PSD size the dialog's answers give: the input's size, the width with
// the input's proportions, or both as given; each side 2..30000.
void ApplyPsdSize(SessionGlobals *globals, const HostExportRequest *r)
{
    SettingsRecord *s = gSettings;
    IntRect f = globals->filterRect;
    int64_t fw = f.right - f.left, fh = f.bottom - f.top;
    // Takes 64 bits so that an oversized product is limited before it is narrowed to int32_t.
    auto clamp = [](int64_t v) { return (int32_t)(v < 2 ? 2 : v > 30000 ? 30000 : v); };
    s->psdSizeMode = r->psdSizeMode;
    if (r->psdSizeMode == kHostPsdCustom) {
        s->psdWidth = clamp(r->psdWidth);
        s->psdHeight = clamp(r->psdHeight);
    } else if (r->psdSizeMode == kHostPsdSameProportions && fw > 0 && fh > 0) {
        // A positive width leads even when a height is given too; with a width of 0 or less the
        // height leads.
        if (r->psdWidth > 0) {
            s->psdWidth = clamp(r->psdWidth);
            // Adding half the divisor rounds to nearest: an input of 1000 x 667 and a width of 500
            // give (333500 + 500) / 1000 = 334. The already limited width is used, so the height
            // matches what is stored.
            s->psdHeight = clamp((s->psdWidth * fh + fw / 2) / fw);
        } else {
            s->psdHeight = clamp(r->psdHeight);
            s->psdWidth = clamp((s->psdHeight * fw + fh / 2) / fh);
        }
    } else {
        // Proportions asked of an empty input also end here, so the mode is rewritten to agree
        // with the size; a side of 0 becomes 2.
        s->psdSizeMode = kHostPsdSameSize;
        s->psdWidth = clamp(fw);
        s->psdHeight = clamp(fh);
    }
}

// Every stored dot counts as filled, as the dialog shows them.
void MarksFromStoredDots(int16_t marks[kMemoryDotCount])
{
    for (int32_t i = 0; i < kMemoryDotCount; i++) marks[i] = MemoryDotStates[i] != 0 ? 1 : 0;
}

} // namespace

int16_t RunHostExportRequest(SessionGlobals *globals, const HostExportRequest *request)
{
    // Returns without an alert, before any setting is touched.
    if (!globals || !globals->workStore || !gSettings || !request) return kExportNoSurface;
    int16_t status;
    switch (request->kind) {
    case kHostExportPsd:
        // Must precede the command, since the job's descriptor takes its size from psdWidth and
        // psdHeight.
        ApplyPsdSize(globals, request);
        status = ExportResultPsd(globals);
        break;
    case kHostExportCube: status = ExportCubeMapPsd(globals); break;
    case kHostExportFaces: status = ExportFacesPsd(globals); break;
    case kHostExportFacesMap: status = ExportFacesMapWithDialog(globals); break;
    case kHostExportPresets: status = PresetGalleryCommand(globals); break;
    case kHostExportDots: {
        int16_t marks[kMemoryDotCount];
        MarksFromStoredDots(marks);
        status = MemoryDotGalleryCommand(globals, marks);
        break;
    }
    case kHostExportObj: status = ExportObjWithDialog(globals); break;
    case kHostExportBricks: status = ExportBrickSphereFiles(globals); break;
    default:
        ShowExportFailure(request->path ? request->path : "", kExportNotAvailable);
        status = kExportNotAvailable;
        break;
    }
    // Only a cancel is translated for the host; other statuses pass through unchanged.
    return status == kExportCancelled ? (int16_t)-128 : status;
}
