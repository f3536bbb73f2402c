// STAND-IN for the export commands and the pending export job until the export
// jobs land: the commands the dialog calls are recorded (tests read the record) and
// answer as if the user cancelled their save dialog; the pending job runs a job a
// test installs, or reports success. Replace with export/export_commands.* and
// export/export_jobs.*, keeping these calls. Host's thread.
#pragma once
#include <cstdint>

struct SessionGlobals;

int16_t ExportResultPsd(SessionGlobals *globals);
int16_t ExportCubeMapPsd(SessionGlobals *globals);
int16_t ExportFacesPsd(SessionGlobals *globals);
int16_t ExportFacesMapWithDialog(SessionGlobals *globals);
int16_t ExportObjWithDialog(SessionGlobals *globals);
int16_t ExportBrickSphereFiles(SessionGlobals *globals);
// The galleries of presets (a folder) and of the memory dots (marks: 25 display
// marks, filled when 1 or 2).
int16_t PresetGalleryCommand(SessionGlobals *globals);
int16_t MemoryDotGalleryCommand(SessionGlobals *globals, const int16_t *marks);

// The WorkStore's pending job (the progress dialog runs it at its timer).
int16_t RunPendingExportJob(SessionGlobals *globals);

// The record: the names of the commands called, oldest first.
constexpr int32_t kExportCallRecord = 32;
extern const char *gExportCalls[kExportCallRecord];
extern int32_t gExportCallCount;
// A job for RunPendingExportJob (tests), or null.
extern int16_t (*gPendingJobStandin)(SessionGlobals *globals);
