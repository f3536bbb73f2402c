// SessionGlobals: the run-time record held in the plug-in's data handle.  The
// host keeps the handle between selectors and between runs of the filter in
// one host session; the plug-in locks it for the length of one selector.
// Fields are in their documented order; what the frame does not use itself
// belongs to the render driver, the dialogs and the exporters.
#pragma once
#include <cstdint>

#include "base/int_rect.h"
#include "images/tiled_image.h"

struct WorkStore;
struct NetModel;

// The planar 8-bit copy of the preview region: one plane per channel,
// rows packed, planes one after another.
struct PreviewBuffer {
    unsigned char *data;
    int32_t width;
    int32_t height;
    int32_t planeSize; // width x height
    int32_t byteSize;  // planes x plane size
    int32_t planes;
};

constexpr int32_t kThumbnailBufferBytes = 49152;
constexpr int32_t kSmallWorkBlockBytes = 16;
constexpr int32_t kCubeFaceCount = 6;

struct SessionGlobals {
    uint8_t showDialog;  // 1 after reset and Parameters; Start shows the dialog
    IntRect previewRect; // preview pixels
    float previewScale;
    PreviewBuffer preview;
    WorkStore *workStore;  // null outside a run
    IntRect previewBounds; // area of the preview control
    int32_t fitSamplingFactor;
    int32_t regionFirstRow, regionLastRow, regionFirstColumn, regionLastColumn;

    // Render and input state of the render driver.
    uint8_t wantMask; // the render asks for the host's selection mask
    int32_t regionRowWord;
    uint8_t firstTileFlags[2];
    int32_t regionRowCount;
    int32_t maskFirstRow, maskLastRow; // local rectangle rows relative to the region top
    int32_t inFirstRow, inLastRow;

    IntRect filterRect; // image pixels, copied from the host at Prepare

    int32_t renderRowWord; // region width + 2178
    int32_t rowStride3;    // region width + 3
    int32_t rowStride6;    // 2 x region width + 6
    int32_t rowCount3;     // region height + 3
    int32_t maxZoomDivisor;

    // Work-buffer sizes in bytes.
    int32_t thumbnailBufferSize;
    int32_t secondBlockSize;
    int64_t rowBufferSize;
    int32_t thirdBlockSize;
    int32_t fourthBlockSize;

    int32_t renderWidth, renderHeight;
    int32_t regionWidth, regionHeight;
    int32_t presetThumbWidth, presetThumbHeight;
    int32_t rowBufferCells;
    uint8_t freshParameters; // set by Parameters, consumed by the next Start

    // Handle slots (-1 while allocated) and the work buffers themselves.
    int32_t rowBufferHandle, secondBlockHandle, thirdBlockHandle, fourthBlockHandle;
    int32_t workStoreHandle;
    unsigned char *rowBuffer;
    unsigned char *secondBlock;
    unsigned char *thirdBlock;
    unsigned char *fourthBlock;

    TiledImage presetThumbnail; // 128 x 128 RGBA8
    TiledImage sourceImage;
    TiledImage conformalTableSlot; // 50 x 50 float RGBA at Start
    TiledImage cubeFaces[kCubeFaceCount];

    int32_t dialogOutcome; // 0 running, 1 OK, 2 Cancel
    int32_t undoSlot;      // 0 or 1, the slot last saved
    void *mainDialog;

    int32_t uiStateWords[8];
    uint8_t dialogOpen;
    uint8_t ctrlHeld;   // the dialog's last press was with Control
    uint8_t rightClick; // the dialog's last press was with the right button
    uint8_t regionChanged;
    int32_t exportLayerTotal; // export progress: layers of the job
    int32_t exportLayersDone;

    int32_t inputNetHandle; // the soccer-ball input's net model
    NetModel *inputNet;
    int32_t netBuilderWord;
};

// The current session record: the locked data handle, valid inside a
// selector (set by LockHandles).
extern SessionGlobals *gGlobals;

// Calls op on the source image, the conformal table slot and the six cube
// faces (the preset thumbnail is not one of them).
void ForEachSessionImage(SessionGlobals *globals, void (*op)(TiledImage *));
// Nulls the work-buffer pointers and handle slots, the WorkStore and input
// net pointers, and resets (empties) the preset thumbnail and the session's
// images without freeing anything.  Both: host's thread.
void ResetSessionBuffers(SessionGlobals *globals);
