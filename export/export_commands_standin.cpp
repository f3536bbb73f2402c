// STAND-IN for the export commands until the export jobs land (see the header).
#include "export/export_commands_standin.h"

#include "export/export_status.h"

// Each command appends its name to gExportCalls through Record and returns kExportCancelled, so no
// file is written. RunPendingExportJob is recorded too, but answers with the installed job's
// status.
const char *gExportCalls[kExportCallRecord];
// Stops at kExportCallRecord; later calls are dropped, and nothing here sets it back to 0.
int32_t gExportCallCount = 0;
int16_t (*gPendingJobStandin)(SessionGlobals *globals) = nullptr;

namespace {

// Keeps the pointer, not a copy, so name must outlive the record, as string literals do.
int16_t Record(const char *name)
{
    if (gExportCallCount < kExportCallRecord) gExportCalls[gExportCallCount++] = name;
    return kExportCancelled;
}

} // namespace

int16_t ExportResultPsd(SessionGlobals *)
{
    return Record("ExportResultPsd");
}
int16_t ExportCubeMapPsd(SessionGlobals *)
{
    return Record("ExportCubeMapPsd");
}
int16_t ExportFacesPsd(SessionGlobals *)
{
    return Record("ExportFacesPsd");
}
int16_t ExportFacesMapWithDialog(SessionGlobals *)
{
    return Record("ExportFacesMapWithDialog");
}
int16_t ExportObjWithDialog(SessionGlobals *)
{
    return Record("ExportObjWithDialog");
}
int16_t ExportBrickSphereFiles(SessionGlobals *)
{
    return Record("ExportBrickSphereFiles");
}
int16_t PresetGalleryCommand(SessionGlobals *)
{
    return Record("PresetGalleryCommand");
}
int16_t MemoryDotGalleryCommand(SessionGlobals *, const int16_t *)
{
    return Record("MemoryDotGalleryCommand");
}

int16_t RunPendingExportJob(SessionGlobals *globals)
{
    // Record's cancel answer is ignored here.
    Record("RunPendingExportJob");
    return gPendingJobStandin != nullptr ? gPendingJobStandin(globals) : 0;
}
