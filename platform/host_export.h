/* host_export.h: an export that the host asks the plug-in for in place of its dialog.
 *
 * A host without a display (the command line) names the export and its answers to the
 * export's questions here; the plug-in's Start then runs that export instead of the
 * dialog and the render to the host. The scripting parameters (cube side, face size and
 * the rest) travel in the descriptor as for any run; this record carries only what the
 * dialogs would ask. The record is reached through HostWindowRecord.exportRequest and
 * lives as long as the call of PluginMain.
 */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    kHostExportPsd = 1,      /* the result at a chosen size, one PSD document */
    kHostExportCube = 2,     /* a cube map: six PSD documents NAME_d .. NAME_f */
    kHostExportFaces = 3,    /* the faces of a polyhedron net, one layer each */
    kHostExportFacesMap = 4, /* the equirectangular map of the faces */
    kHostExportPresets = 5,  /* the web page of a folder's presets */
    kHostExportDots = 6,     /* the web page of the stored memory dots */
    kHostExportObj = 7,      /* the solid's geometry with its texture */
    kHostExportBricks = 8    /* the brick sphere's plan, statistics and LDraw files */
};

enum {
    kHostPsdSameSize = 1,        /* the input's size */
    kHostPsdSameProportions = 2, /* psdWidth, the height from the input's proportions */
    kHostPsdCustom = 3           /* psdWidth x psdHeight */
};

typedef struct HostExportRequest {
    int32_t kind;        /* kHostExport... */
    const char *path;    /* the file the save dialog would return (8-bit text) */
    const char *folder;  /* kHostExportPresets: the folder of presets; else null */
    int32_t psdSizeMode; /* kHostPsd... (kHostExportPsd only) */
    int32_t psdWidth, psdHeight;
    int32_t open; /* nonzero: open a written page with the user's default program */
} HostExportRequest;

#ifdef __cplusplus
}
#endif
