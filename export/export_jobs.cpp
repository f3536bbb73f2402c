// The export descriptor, the PSD and JPEG job runners and the progress
// runner.  A cube map writes its six documents under temporary names and
// renames them only when all six are complete, so that a cancel or a
// failure in any face leaves none of them and keeps the old files.
#include "export/export_jobs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/file_io.h"
#include "base/paths.h"
#include "export/export_jpeg.h"
#include "export/export_status.h"
#include "export/export_ui_deps.h"
#include "export/psd_writer.h"
#include "frame/frame_globals.h"
#include "frame/host_access.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "images/image_ops.h"
#include "polyhedra/face_export_layout.h"
#include "polyhedra/net_builder.h"
#include "render/brick_sphere.h"
#include "render/render_driver.h"

// StartExport clears the caller's flag, and RunExportWithProgress stores path and kind in the
// WorkStore's pendingExport before opening the progress dialog, which runs RunPendingExportJob and
// so ExportPsd or ExportJpeg. Both runners do their work between BeginJob and EndJob, which
// redirect the export target and put it back. PrepareExportDescriptor turns the settings into the
// size, depth and layer count that the writers and layer producers follow. A cube map loops over
// its faces inside one such job, sharing one surface.
const char *CubeFaceSuffix(int32_t face)
{
    static const char *const kSuffix[6] = {"_d", "_u", "_l", "_b", "_r", "_f"};
    return kSuffix[face < 1 ? 0 : face > 6 ? 5 : face - 1];
}

static int32_t HostBytesPerChannel()
{
    return HostIs32Bit() ? 4 : HostIs16Bit() ? 2 : 1;
}

// Sets only size, depth and layer fields; exportKind, keywordOutputMode, currentFace and brickGrid
// keep what the caller put there. Null globals give a size of 0 x 0.
void FillImageExportDescriptor(SessionGlobals *globals, ExportDescriptor *d)
{
    IntRect f = globals ? globals->filterRect : IntRect{0, 0, 0, 0};
    d->channelKind = 4;
    d->layerCount = 1;
    d->width = f.right - f.left;
    d->height = f.bottom - f.top;
    d->firstLayer = 1;
    d->bytesPerChannel = HostBytesPerChannel();
}

void PrepareExportDescriptor(SessionGlobals *globals, ExportDescriptor *d)
{
    SettingsRecord *s = gSettings;
    // Leaves brickGrid null; ExportPsd points it at its own grid afterwards. The two -1 fields
    // must follow, because 0 would not mean none.
    std::memset(d, 0, sizeof *d);
    d->keywordOutputMode = -1;
    d->currentFace = -1;
    d->firstLayer = 1;
    d->channelKind = 4;
    d->exportKind = s->exportKind;
    d->bytesPerChannel = HostBytesPerChannel();
    switch (s->exportKind) {
    case kExportSpherePlan:
        d->layerCount = s->brickLayers;
        d->width = d->height = BrickPlanSide(s->brickLayers, s->brickPlates);
        break;
    case kExportCubeMap:
        d->layerCount = 6;
        d->width = d->height = s->cubeSide;
        break;
    case kExportFaceImages: {
        WorkStore *ws = globals->workStore;
        // Counts the net as it stands, so it must be built before the job; ExportFacesPsd sees to
        // that.
        d->layerCount = CountFaceLayers(&ws->outputNet);
        float a = PrepareFaceExportLayoutTemp(
            s->outputMode, ws->outputNet.solidFaceCount, HostBufferProcs(), &ws->outputNet,
            s->tabs * 0.005f, s->renderTarget != RenderTargetPreview, &ws->faceLayout);
        if (!(a > 0.0f)) d->layerCount = 0; // nothing laid out: the export refuses
        // The short side, truncated once the layout's float rounding is
        // allowed for: a square face measured 1.0000001 keeps every column.
        int32_t side = s->faceSize;
        double shortSide = a > 1.0f ? side / (double)a : side * (double)a;
        int32_t cut = std::min(side, (int32_t)(shortSide * (1 + 1e-5)));
        // a is height over width: with a faceSize of 1000, 1.25 gives 800 x 1000 and 0.5 gives
        // 1000 x 500.
        d->width = a > 1.0f ? cut : side;
        d->height = a > 1.0f ? side : cut;
        break;
    }
    default:
        // Of the kinds that come here, the faces map is left out and keeps -1.
        if (s->exportKind == kExportGalleryThumbnail || s->exportKind == kExportObjTexture ||
            s->exportKind == kExportResultImage)
            d->keywordOutputMode = s->outputMode;
        // Has to come before the sizes below, which replace the host's size; a gallery thumbnail
        // keeps it.
        FillImageExportDescriptor(globals, d);
        if (s->exportKind == kExportObjTexture) d->width = d->height = s->faceSize;
        if (s->exportKind == kExportFacesMap) {
            // Twice as wide as high, since an equirectangular map spans 360 by 180 degrees.
            d->width = 2 * s->faceSize;
            d->height = s->faceSize;
        }
        if (s->exportKind == kExportResultImage) {
            d->width = s->psdWidth;
            d->height = s->psdHeight;
        }
        break;
    }
    d->exportKind = s->exportKind;
}

namespace {

// What every job changes around its renders and puts back.
struct JobState {
    HostStateSnapshot host;
    // The exportSource from before the job, put back by EndJob.
    const TiledImage *source;
    int32_t previewSampling;
};

// Loads the source when it is not yet, snapshots the host state, points the
// export target at the surface and prepares the descriptor and the progress
// counts.  kExportOk, or why there is nothing to render from.
int16_t BeginJob(SessionGlobals *globals, JobState *state, ExportDescriptor *d)
{
    // Loading comes before the snapshot, so the snapshot captures the state after the load.
    EnsureSourceLoaded(globals);
    SaveHostRenderState(&state->host, globals);
    WorkStore *ws = globals->workStore;
    state->source = ws->exportSource;
    gSettings->renderTarget = 2;
    gSettings->previewSampling = 1;
    ws->exportSource = &ws->exportSurface;
    PrepareExportDescriptor(globals, d);
    globals->exportLayerTotal = d->layerCount;
    globals->exportLayersDone = 0;
    // Tested last, when settings and exportSource are already changed: EndJob must follow even a
    // failed BeginJob.
    if (gSettings->sourceLoaded) return kExportOk;
    // A host result of 0 is replaced, so that a missing source cannot pass for success.
    return GetResult() != 0 ? GetResult() : kExportNoSurface;
}

void EndJob(SessionGlobals *globals, JobState *state)
{
    ReleaseTiledImage(&globals->workStore->exportSurface);
    globals->workStore->exportSource = state->source;
    RestoreHostRenderState(&state->host, globals);
}

bool JobReady(SessionGlobals *globals)
{
    return globals && globals->workStore && gSettings;
}

// The six faces of a cube map, each under a temporary name until all six
// are written.
int16_t WriteCubeMap(SessionGlobals *globals, const PathRecord *path, uint8_t *cancel,
                     ExportDescriptor *d)
{
    // Each file holds a single layer. BeginJob has already taken the total of 6 for the progress
    // count.
    d->layerCount = 1;
    int16_t status = PreparePsdSurface(globals, d);
    PlatformFile files[6];
    int32_t opened = 0;
    for (int32_t j = 1; j <= 6 && status == kExportOk; j++) {
        d->currentFace = j;
        PathRecord facePath;
        if (!DeriveOutputPath(path, &facePath, 0, 0, nullptr, false, CubeFaceSuffix(j), false)) {
            status = kFileOpenFailed;
            break;
        }
        status = OpenPathRecord(&facePath, &files[opened], kOpenForWrite);
        if (status != kFileOk) break;
        // Counted only once open, so the loop below touches no unopened entry: if the third open
        // fails, opened is 2 and those two files are abandoned. A file whose writing fails is
        // already counted.
        opened++;
        status = WritePsdDocument(globals, &files[opened - 1], cancel, d, RenderPsdLayerByKind);
    }
    for (int32_t i = 0; i < opened; i++) {
        if (status == kExportOk)
            status = CloseFile(&files[i]);
        else
            PlatformAbandon(&files[i]);
    }
    return status;
}

} // namespace

int16_t ExportPsd(SessionGlobals *globals, const PathRecord *path, uint8_t *cancel)
{
    if (!JobReady(globals)) return kExportNoSurface;
    JobState state;
    ExportDescriptor d;
    int16_t status = BeginJob(globals, &state, &d);
    // A sphere plan's grid is built with its first layer; it goes with the
    // job, however the job ends.
    BrickGrid planGrid = {};
    // Other kinds keep a null brickGrid.
    if (d.exportKind == kExportSpherePlan) d.brickGrid = &planGrid;
    if (status == kExportOk) {
        if (d.exportKind == kExportFaceImages && d.layerCount < 1)
            status = kExportNoFaces;
        else if (d.exportKind == kExportCubeMap)
            status = WriteCubeMap(globals, path, cancel, &d);
        else
            status = WritePsdFile(globals, path, cancel, &d, RenderPsdLayerByKind);
    }
    // Runs for every kind, which is why planGrid starts zeroed.
    FreeBrickGrid(&planGrid);
    EndJob(globals, &state);
    return status;
}

int16_t ExportJpeg(SessionGlobals *globals, const PathRecord *path, uint8_t *cancel)
{
    if (!JobReady(globals)) return kExportNoSurface;
    JobState state;
    ExportDescriptor d;
    int16_t status = BeginJob(globals, &state, &d);
    WorkStore *ws = globals->workStore;
    ReleaseTiledImage(&ws->exportSurface);
    ResetTiledImage(&ws->exportSurface);
    // Checked before the image is created; the PSD side limit serves for JPEG too.
    if (status == kExportOk &&
        (d.width < 1 || d.height < 1 || d.width > kPsdMaxSide || d.height > kPsdMaxSide))
        status = kExportSideTooLarge;
    // Always 8 bits a channel, whatever depth the descriptor took from the host.
    if (status == kExportOk &&
        !CreateTiledImage(&ws->exportSurface, d.width, d.height, PixelType::Rgba8, PixelWrapClamp))
        status = kExportNoSurface;
    PlatformFile file;
    // Opened after the checks and the image, so a failure there leaves no file to abandon.
    if (status == kExportOk) status = OpenPathRecord(path, &file, kOpenForWrite);
    if (status == kExportOk) {
        // Forced on for the geometry texture only. The old value returns before the status is
        // tested, so a failed or cancelled render cannot leave it changed.
        int32_t noBackdrop = gSettings->noBackdrop;
        if (d.exportKind == kExportObjTexture) gSettings->noBackdrop = 1;
        status = RenderMainLayer(globals, &ws->exportSurface, 1, cancel, &d);
        gSettings->noBackdrop = noBackdrop;
        if (status == kExportOk && d.exportKind == kExportObjTexture)
            FillGapsPushPull(&ws->exportSurface);
        if (status == kExportOk) {
            // From here the file is left to WriteJpegFile; only a failed render abandons it in
            // this function.
            status = WriteJpegFile(&ws->exportSurface, &file, d.exportKind, true);
            globals->exportLayersDone = 1;
        } else {
            PlatformAbandon(&file);
        }
    }
    EndJob(globals, &state);
    return status;
}

int16_t RunPendingExportJob(SessionGlobals *globals)
{
    if (!JobReady(globals)) return kExportNoSurface;
    // The runners get the address of cancelRequest, not its value, so a request made during the
    // job can still reach it.
    PendingExportJob *job = &globals->workStore->pendingExport;
    switch (job->jobKind) {
    case kExportJobPsd: return ExportPsd(globals, &job->path, &job->cancelRequest);
    case kExportJobJpeg: return ExportJpeg(globals, &job->path, &job->cancelRequest);
    default: return kExportNoSurface;
    }
}

int16_t RunExportWithProgress(SessionGlobals *globals, const PathRecord *path, uint8_t *dirty,
                              int32_t jobKind)
{
    // Must come before pendingExport is written: a job already running uses the same record, and
    // its path and cancel byte would be overwritten.
    if (RaiseProgressDialog()) return kExportCancelled;
    if (!JobReady(globals)) return kExportNoSurface;
    PendingExportJob *job = &globals->workStore->pendingExport;
    // Copied, so the job does not depend on the caller's PathRecord.
    job->path = *path;
    job->jobKind = jobKind;
    job->cancelRequest = 0;
    int16_t status = RunProgressDialog(globals);
    // A cancel request outranks the dialog's status, even when the job reported success.
    if (job->cancelRequest) {
        if (dirty) *dirty = 1;
        status = kExportCancelled;
    }
    return status;
}

int16_t StartExport(SessionGlobals *globals, const PathRecord *path, uint8_t *dirty,
                    int32_t jobKind)
{
    // RunExportWithProgress only ever sets the flag to 1, so without this its early returns would
    // leave the caller's old value.
    if (dirty) *dirty = 0;
    return RunExportWithProgress(globals, path, dirty, jobKind);
}
