// STAND-IN until the exporters land: the export and brick records that the
// WorkStore holds, with only the fields the frame touches.  The real header
// replaces this file's content (keep the file name, or make it include the
// real header), since frame/work_store.h includes it.
#pragma once
#include <cstdint>

#include "frame/path_record.h"

enum ExportKind : int32_t {
    ExportKindGalleryThumbnail = 3,
};

struct PendingExportJob {
    PathRecord path;
    int32_t jobKind; // 2 a PSD job, 5 a JPEG job
    uint8_t cancelRequest;
};

struct BrickColorCounts {
    int32_t total[13];
    int32_t visible[13];
};

struct BrickGrid {
    int32_t state; // cleared at Start
};
