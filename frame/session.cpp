// Session life cycle: locking the two host handles, resetting the session
// record, allocating and freeing the run's work buffers and WorkStore, and
// the per-Start initialisation.
#include "frame/session.h"

#include <algorithm>
#include <cstring>

#include "base/allocation.h"
#include "export/export_descriptor.h"
#include "frame/frame_globals.h"
#include "frame/host_access.h"
#include "frame/preset_files.h"
#include "frame/script_params.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "polyhedra/net_model.h"
#include "render/host_region.h"
#include "ui/main_dialog.h"

// Takes one filter run from the host's locked handles to freed memory. LockHandles turns the two
// handles into gSettings and gGlobals, which the other methods use directly or get as an argument.
// Sizes are worked out first: InitFilterRegion derives the row geometry, InitBufferSizes turns its
// cell count into bytes, and AllocSessionBuffers allocates by those bytes. InitSession then writes
// into the WorkStore without a null test, so it may only follow a successful allocation. Failures
// of locking and allocation go into the result word.
void LockHandles()
{
    FilterRecord *fr = gFilterRecord;
    HostHandle params = fr ? fr->parameters : nullptr;
    HostHandle data = gDataSlot ? (HostHandle)*gDataSlot : nullptr;
    if (!params || !data) {
        SetResult(kResultMissingHandle);
        return;
    }
    HandleProcs *hp = fr->handleProcs;
    if (!hp || !hp->lockProc) {
        SetResult(kResultOutOfMemory);
        return;
    }
    gSettings = (SettingsRecord *)hp->lockProc(params, 1);
    gGlobals = (SessionGlobals *)hp->lockProc(data, 1);
    if (!gSettings || !gGlobals) SetResult(kResultOutOfMemory);
}

void ResetSessionState()
{
    SessionGlobals *g = gGlobals;
    if (!g) return;
    g->previewRect = IntRect{0, 0, 0, 0};
    g->previewScale = 1.0f;
    g->showDialog = 1;
    // The pointer is overwritten without a free, so this suits only a record that owns no preview
    // buffer. FreeSessionBuffers later frees whatever is stored here.
    g->preview.data = nullptr;
    g->preview.width = 0;
    g->preview.height = 0;
    g->preview.planeSize = 0;
}

// Also cleans up after a half-finished AllocSessionBuffers, which is why the WorkStore may be null
// here.
static void FreeSessionBuffers(SessionGlobals *g)
{
    if (!g) return;
    BufferProcs *bp = HostBufferProcs();
    // The nets and images inside the WorkStore go first: its own block is released further down,
    // and the pointers to them would be lost with it.
    if (g->workStore) {
        FreeNetModelTables(&g->workStore->outputNet);
        DestroyTiledImage(&g->workStore->memoryDotImage);
        ReleaseTiledImage(&g->workStore->exportSurface);
    }
    ReleaseControlImageLists();
    FreeWorkBlock(&g->rowBuffer, &g->rowBufferHandle, bp);
    ReleaseTiledImage(&g->presetThumbnail);
    FreeWorkBlock(&g->secondBlock, &g->secondBlockHandle, bp);
    FreeWorkBlock(&g->thirdBlock, &g->thirdBlockHandle, bp);
    FreeWorkBlock(&g->fourthBlock, &g->fourthBlockHandle, bp);
    FreeWorkBlock(&g->workStore, &g->workStoreHandle, bp);
    ForEachSessionImage(g, ReleaseTiledImage);
    FreeBlockAndNull(&g->preview.data);
}

static void FailNoBuffers()
{
    SetResult(kResultNoBuffers);
    ClearHostRects();
}

bool AllocSessionBuffers(SessionGlobals *g)
{
    // Pointers and handle slots left in the record by an earlier selector are emptied before
    // anything is allocated, so that the failure path below does not free stale work blocks.
    ResetSessionBuffers(g);
    BufferProcs *bp = HostBufferProcs();
    g->rowBuffer = (unsigned char *)AllocWorkBlock(g->rowBufferSize, &g->rowBufferHandle, bp);
    g->secondBlock = (unsigned char *)AllocWorkBlock(g->secondBlockSize, &g->secondBlockHandle, bp);
    g->thirdBlock = (unsigned char *)AllocWorkBlock(g->thirdBlockSize, &g->thirdBlockHandle, bp);
    g->fourthBlock = (unsigned char *)AllocWorkBlock(g->fourthBlockSize, &g->fourthBlockHandle, bp);
    g->workStore = (WorkStore *)AllocWorkBlock(sizeof(WorkStore), &g->workStoreHandle, bp);
    if (g->workStore) {
        // Cleared at once, so that every record inside starts empty (its
        // images without tiles) even when the run is given up right here.
        memset((void *)g->workStore, 0, sizeof(WorkStore));
        ResetTiledImage(&g->workStore->exportSurface);
    }
    // The third and fourth blocks are not required: a null in either does not stop the run.
    if (!g->rowBuffer || !g->secondBlock || !g->workStore) {
        FreeSessionBuffers(g);
        FailNoBuffers();
        return false;
    }
    g->workStore->memoryDotImage = NewTiledImage(100, 100, PixelType::Rgba8, PixelWrapClamp);
    g->workStore->marker = kWorkStoreReady;
    return true;
}

// Every pixel of every level zero, so that nothing undefined is ever encoded.
static void ClearTiledImagePixels(TiledImage *image)
{
    if (!image->tiles) return;
    for (int32_t i = 0; i < image->tileCount; i++)
        if (image->tiles[i].pixels)
            memset(image->tiles[i].pixels, 0, (size_t)TileByteCount(image, i));
}

void InitSession(SessionGlobals *g)
{
    WorkStore *ws = g->workStore;
    SettingsRecord *s = gSettings;
    for (int32_t &cell : ws->controlFlags.cells) cell = kControlCellUnset;

    ForEachSessionImage(g, ReleaseTiledImage);
    ReleaseTiledImage(&g->presetThumbnail);
    ResetTiledImage(&g->presetThumbnail);
    // A thumbnail that cannot be created does not stop the session; only its clearing is skipped.
    if (CreateTiledImage(&g->presetThumbnail, 128, 128, PixelType::Rgba8, PixelWrapClamp))
        ClearTiledImagePixels(&g->presetThumbnail);

    g->ctrlHeld = g->rightClick = 0;
    g->previewBounds = IntRect{0, 0, 1, 1};

    // The cache is read before the assignments below, so those win over what it held: the three
    // folders end up empty and exportKind is set anew. With a scripting descriptor DoStart calls
    // ReadScriptParameters after this method instead.
    if (!HasScriptParameters(g)) ReadCachedSettings(g);

    // Placed after the cached read, so the first Start after Parameters begins with these four
    // values whatever the cache held. The flag is dropped, and later Starts leave the fields
    // alone.
    if (g->freshParameters) {
        g->freshParameters = 0;
        s->polyExportChoice = 0;
        s->psdSizeMode = 1;
        s->psdWidth = 100;
        s->psdHeight = 100;
    }

    s->settingsFolder[0] = s->exportFolder[0] = s->sourceFolder[0] = 0;
    g->presetThumbWidth = g->presetThumbHeight = 0;
    memset(MemoryDotStates, 0, sizeof MemoryDotStates);
    s->sourceLoaded = 0;

    // Only the first cell carries the mark; the rest of the table is still zero from the memset in
    // AllocSessionBuffers.
    ws->mollweideTable.values[0] = 999.0f;
    ws->robinsonTable.values[0] = 999.0f;
    InitNetModel(&ws->outputNet);
    ws->brickSphere.cells = nullptr;
    g->netBuilderWord = 0;
    for (UndoSnapshot &u : ws->undo) u.undoValid = u.undoHasFile = 0;
    // SaveUndoSnapshot switches slots before it writes, so the first snapshot of a run lands in
    // slot 1. A restore right after it looks in slot 0, finds undoValid 0 and changes nothing.
    g->undoSlot = 0;
    ws->renderFloats[0] = ws->renderFloats[1] = ws->renderFloats[2] = 0.0f;
    g->mainDialog = nullptr;
    g->dialogOpen = 0;

    ReadMemoryDotMap(g);
    gMemoryDotMapRead = 1;

    CreateTiledImage(&g->conformalTableSlot, 50, 50, PixelType::RgbaFloat, PixelWrapClamp);
    s->exportKind = kExportGalleryThumbnail;
}

void CloseSession(SessionGlobals *g)
{
    // Only a run that read the map writes it back: otherwise the user's
    // memory dots would be overwritten with the empty states of this run.
    if (gMemoryDotMapRead) {
        WriteMemoryDotMap(g);
        // Dropped after the write, so that a second close does not write the map again.
        gMemoryDotMapRead = 0;
    }
    FreeSessionBuffers(g);
}

void ResetRunFlags(SessionGlobals *g)
{
    gMainDialogWindow = nullptr;
    g->mainDialog = nullptr;
    gFolderConverterBusy = 0;
    gUiTransientFlags[0] = gUiTransientFlags[1] = 0;
    SeedRandom();
    g->dialogOutcome = 0;
}

// Negative region sizes count as 0. For a region of 1000 x 600 the strides are 1003 and 2006, and
// rowBufferCells is the larger of 2 * 1004 = 2008 and 3000 + 2184 = 5184, so 5184. The first term
// wins only for tall, narrow regions: 1000 x 5000 gives 10008.
static void ComputeRowGeometry(SessionGlobals *g)
{
    int32_t w = std::max(g->regionWidth, 0), h = std::max(g->regionHeight, 0);
    g->rowStride3 = w + 3;
    g->rowStride6 = 2 * w + 6;
    g->rowCount3 = h + 3;
    g->rowBufferCells = std::max(2 * (std::max(w, h) + 4), 3 * w + 2184);
    g->renderRowWord = w + 2178;
}

void InitFilterRegion(SessionGlobals *g)
{
    SetHostBufferSpace(0);
    g->filterRect = HostFilterRect();
    SetRegionFields(g->filterRect, 1);
    // Comes last because it reads regionWidth and regionHeight, which belong to the region fields.
    ComputeRowGeometry(g);
}

void InitBufferSizes(SessionGlobals *g)
{
    g->thumbnailBufferSize = kThumbnailBufferBytes;
    g->secondBlockSize = kSmallWorkBlockBytes;
    // Needs rowBufferCells, so InitFilterRegion has to run first, as it does in DoPrepare. The
    // cast widens the count before the multiplication, which could overflow 32 bits for a large
    // region.
    g->rowBufferSize = (int64_t)g->rowBufferCells * kRowBufferCellBytes;
    g->thirdBlockSize = kSmallWorkBlockBytes;
    g->fourthBlockSize = kSmallWorkBlockBytes;
    SetHostBufferSpace(0);
}
