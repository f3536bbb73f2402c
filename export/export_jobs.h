// Export jobs: the ExportDescriptor of a job, the two job runners (a PSD
// document or six of a cube map, and a JPEG file), the layer producers that
// put the right settings in place for each kind of layer and render it into
// the WorkStore's ExportSurface through the render pipeline's export
// target, and the runner that shows a job's progress.  Host's thread only;
// the layer renders use the worker pool.
#pragma once
#include <cstdint>

#include "base/path_record.h"
#include "export/export_descriptor.h"

struct SessionGlobals;
struct TiledImage;

constexpr int32_t kFacesMapMode = 1045; // the equirectangular map of the faces
constexpr int32_t kRectilinearMode = 14;

// Job kinds of the PendingExportJob.
constexpr int32_t kExportJobPsd = 2;
constexpr int32_t kExportJobJpeg = 5;

// The descriptor of the settings' exportKind: size, layers, depth (1, 2 or 4
// bytes a channel from the host's depth), keyword output mode -1 and current
// face -1 unless the kind sets them.  A face export with no face layers
// gets 0 layers.
void PrepareExportDescriptor(SessionGlobals *globals, ExportDescriptor *descriptor);
// One layer of the host's filter size at the host's depth.
void FillImageExportDescriptor(SessionGlobals *globals, ExportDescriptor *descriptor);
// The cube face's file-name suffix ("_d" .. "_f"; face clamped to 1..6).
const char *CubeFaceSuffix(int32_t face);

// Job runners, called by the progress dialog (or at once without one) with
// the pending job's path and cancel-request byte.  Each takes and restores
// the host-state snapshot and leaves the settings as it found them but for
// exportKind.  They return 0; kExportCancelled (no file left, old files
// kept); or the first failure (nothing left, old files kept).
int16_t ExportPsd(SessionGlobals *globals, const PathRecord *path, uint8_t *cancel);
int16_t ExportJpeg(SessionGlobals *globals, const PathRecord *path, uint8_t *cancel);
// Runs the WorkStore's pending job by its kind; its status.
int16_t RunPendingExportJob(SessionGlobals *globals);

// Clears *dirty and runs the job with its progress.
int16_t StartExport(SessionGlobals *globals, const PathRecord *path, uint8_t *dirty,
                    int32_t jobKind);
// kExportCancelled at once when a progress dialog is already open (it comes
// to the front); else stores the pending job, runs it inside the progress
// dialog (at once without a display) and returns its status; a cancelled
// job sets *dirty.
int16_t RunExportWithProgress(SessionGlobals *globals, const PathRecord *path, uint8_t *dirty,
                              int32_t jobKind);

// Layer producers: each renders one layer of the descriptor into the layer
// image (the ExportSurface) and puts every setting, the render target, the
// sampling factor, the pan and the host rectangles back.  They return 0,
// kExportCancelled when the job's cancel byte is set, or the render's
// failure (the host's result word is left as it was).
int16_t RenderPsdLayerByKind(SessionGlobals *globals, TiledImage *layerImage, int32_t layer,
                             uint8_t *cancel, ExportDescriptor *descriptor);
int16_t RenderMainLayer(SessionGlobals *globals, TiledImage *layerImage, int32_t layer,
                        uint8_t *cancel, ExportDescriptor *descriptor);
int16_t RenderFaceLayer(SessionGlobals *globals, TiledImage *layerImage, int32_t layer,
                        uint8_t *cancel, ExportDescriptor *descriptor);
int16_t RenderFacesMapLayer(SessionGlobals *globals, TiledImage *layerImage, int32_t layer,
                            uint8_t *cancel, ExportDescriptor *descriptor);
int16_t RenderCubeFaceLayer(SessionGlobals *globals, TiledImage *layerImage, int32_t layer,
                            uint8_t *cancel, ExportDescriptor *descriptor);
// The side of a brick plan's layers: 9 x the brick grid's side + 1.
int32_t BrickPlanSide(int32_t layers, int32_t plates);
// The brick plan's producer (the brick sphere's exports).
int16_t RenderBrickPlanLayer(SessionGlobals *globals, TiledImage *layerImage, int32_t layer,
                             uint8_t *cancel, ExportDescriptor *descriptor);
