// STAND-IN for the 3-D outputs until they land: the brick plan's layer
// producer draws nothing, and the geometry bundle and the brick sphere's
// files answer "not available yet".
#include "export/export_commands.h"
#include "export/export_jobs.h"
#include "export/export_status.h"
#include "platform/host_export.h"

int32_t BrickPlanSide(int32_t, int32_t)
{
    return 1;
}

int16_t RenderBrickPlanLayer(SessionGlobals *, TiledImage *, int32_t, uint8_t *, ExportDescriptor *)
{
    return kExportOk;
}

static int16_t NotAvailable(const char *name)
{
    const HostExportRequest *request = CurrentExportRequest();
    ShowExportFailure(request && request->path ? request->path : name, kExportNotAvailable);
    return kExportNotAvailable;
}

int16_t ExportObjWithDialog(SessionGlobals *)
{
    return NotAvailable("Polyhedron.obj");
}

int16_t ExportBrickSphereFiles(SessionGlobals *)
{
    return NotAvailable("Sphere plan.psd");
}
