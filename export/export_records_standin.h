// STAND-IN until the exporters land: the export kinds that the session's
// start sets.  The records that the WorkStore holds for the exports
// (PendingExportJob, BrickGrid, BrickColorCounts) are in frame/work_store.h.
#pragma once
#include <cstdint>

enum ExportKind : int32_t {
    ExportKindGalleryThumbnail = 3,
};
