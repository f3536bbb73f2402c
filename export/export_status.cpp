// The causes of export failures as the user reads them.
#include "export/export_status.h"

#include "base/file_io.h"

// Maps a status from an export or a file operation to a fixed English phrase. The phrases are
// string literals, so the caller may keep the pointer and must not free it. Codes that share a
// phrase share a case group, and two equal values would not compile.
const char *ExportFailureText(int16_t status)
{
    switch (status) {
    case kExportOk: return "no error";
    case kExportCancelled:
    // The plain numbers -128 here and -108 below get the same text as the named codes beside them.
    case -128: return "cancelled";
    case kExportNoSurface:
    case -108: return "not enough memory for the export image";
    case kExportSideTooLarge: return "a side is outside 1 to 30,000 pixels, the PSD limit";
    case kExportDataTooLarge:
        return "the layers need more than 2 GB, the most a PSD file holds; choose a smaller size";
    case kExportNoFaces: return "the output has no faces";
    case kExportNotAvailable: return "this export is not available yet";
    case kExportNoBrickGrid: return "not enough memory for the brick sphere";
    case kExportNoPolyhedron: return "the output has no polyhedron";
    case kExportNothingChosen:
        return "the plan, the statistics page and the LDraw model are all off";
    case kFileOpenFailed: return "the file could not be created";
    case kFileWriteError: return "writing the file failed (disk full or too large?)";
    case kFileReadError: return "reading a file failed";
    case kFileNotFound: return "a file or folder was not found";
    // An unlisted status, such as 1, still gets a phrase.
    default: return "the export failed";
    }
}
