// WorkStore: the heap block of one run, allocated at Start and freed at
// Finish (or at the end of a refused or cancelled Start).  It is cleared
// when allocated; every field that matters is then set by InitSession or its
// owner.
#pragma once

#include <cstdint>

#include "export/export_records_standin.h"
#include "frame/settings_record.h"
#include "images/tiled_image.h"
#include "polyhedra/net_model_standin.h"
#include "projections/lazy_tables.h"
#include "ui/dialogs_standin.h"

constexpr int32_t kWorkStoreReady = 123456;

// An undo snapshot has the shape of the settings record; its undoValid and
// undoHasFile bytes say whether it holds data and whether an undo file
// carries the full settings.
typedef SettingsRecord UndoSnapshot;

struct WorkStore {
    int32_t marker; // kWorkStoreReady once the block is ready
    PendingExportJob pendingExport;
    NetModel outputNet;
    FaceExportLayout faceLayout;
    TiledImage exportSurface;
    const TiledImage *exportSource; // current export source
    TiledImage *memoryDotImage;     // 100 x 100 RGBA8
    BrickColorCounts brickCounts;
    BrickGrid brickSphere;
    MollweideThetaTable mollweideTable; // entry 0 is 999.0 while not built
    RobinsonInverseTable robinsonTable;
    UndoSnapshot undo[2];
    float renderFloats[3]; // cleared at Start
    ControlEnableFlags controlFlags;
};
