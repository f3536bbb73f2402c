// The option dialogs of the exports (PSD size, polyhedron, cube map, brick sphere): each
// collects its settings, and after OK its export starts. They have no owner, so the
// main dialog stays usable beside them; a second request brings the open one to the
// front. Host's thread.
#pragma once
#include <cstdint>

#include "platform/window/window.h"

struct SessionGlobals;

// True when an export ran to the end (it changed what the preview may show).
bool RunPsdSizeExport(SessionGlobals *globals);
bool RunPolyhedronExport(SessionGlobals *globals);
bool RunCubeMapExport(SessionGlobals *globals);
bool RunBrickSphereExport(SessionGlobals *globals);

// The PSD dialog's width and height edits (3 and 4) kept in the source's proportions.
void KeepProportions(WindowId dialog, int32_t sourceWidth, int32_t sourceHeight, bool keepWidth);
