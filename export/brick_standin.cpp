// STAND-IN for the geometry bundle until it lands: it answers "not available
// yet".
#include "export/export_commands.h"
#include "export/export_status.h"
#include "platform/host_export.h"

int16_t ExportObjWithDialog(SessionGlobals *)
{
    const HostExportRequest *request = CurrentExportRequest();
    ShowExportFailure(request && request->path ? request->path : "Polyhedron.obj",
                      kExportNotAvailable);
    return kExportNotAvailable;
}
