// WorkStore: the heap block of one run, allocated at Start and freed at
// Finish (or at the end of a refused or cancelled Start).  It is cleared
// when allocated; every field that matters is then set by InitSession or its
// owner.
#pragma once

#include <cstdint>

#include "base/path_record.h"
#include "frame/settings_record.h"
#include "images/tiled_image.h"
#include "polyhedra/net_model.h"
#include "projections/lazy_tables.h"

constexpr int32_t kWorkStoreReady = 123456;

// The records of the floors above the frame that live in the WorkStore are
// defined here, so that the WorkStore and every floor that reads it stand on
// this header alone: the pending export job (the export jobs and the
// progress dialog), the brick sphere and its colour counts (the brick model,
// which the render builds and traces, and the brick outputs), and the
// dialog's control cells.  Their owners fill in the fields they need.

struct PendingExportJob {
    PathRecord path;
    int32_t jobKind; // 2 a PSD job, 5 a JPEG job
    uint8_t cancelRequest;
};

struct BrickColorCounts {
    int32_t total[13];
    int32_t visible[13];
};

// One cell of the brick sphere (render/brick_sphere.h): 8 bytes.
struct BrickCell {
    // bits 0-4 the colour (0 empty; while building 1 inside, 2 enclosed; then a
    // brick colour 1..12); bit 5 fixed by the error diffusion; bit 6 near a
    // filled cell; bit 7 visible (a face neighbour is empty)
    uint8_t flags;
    uint8_t exposure; // empty face neighbours (0..6) of a filled cell
    int16_t error[3]; // colour error diffused into the cell
};

// The voxel model of the brick sphere: nx x ny cells across, nz layers, cell
// (x, y, z) at index x + (y + z ny) nx; the four preview views; the sampler's
// last colour.  Built on the host's thread, only read by the render workers.
struct BrickGrid {
    BrickCell *cells; // null while there is no model (cleared at Start)
    int32_t cellsHandle;
    int32_t layers; // brickLayers, 3..150
    int32_t nx, ny, nz;
    float centre[3];           // 0.5 each: the sphere's centre in unit grid coordinates
    float viewDirection[4][3]; // the preview's views: direction, right and up
    float viewRight[4][3];
    float viewUp[4][3];
    uint8_t diffusion, plates;
    int32_t lastSample[4]; // red, green, blue, alpha 0..255 of the last sample
    int32_t colourMask;    // BrickColorMask: bit i - 1 enables brick colour i
    int32_t layerHeight;   // LDraw units: 8 for plates, 24 for bricks
};

constexpr int32_t kControlEnableCells = 9;
constexpr int32_t kControlCellUnset = 111111111;
constexpr int32_t kControlCount = 200;

// The main dialog's controls: the nine cells set at Start, and one enable flag
// per control id 0..199 (1 enabled), set at the dialog's set-up and by the
// output mode's enables.
struct ControlEnableFlags {
    int32_t cells[kControlEnableCells];
    int32_t flags[kControlCount];
};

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
