// The layer producers: each saves the host state and the render settings,
// makes the whole layer image the render area of one pass at sampling 1 on
// the export target, changes what its kind of layer needs, and renders
// through the render tail, which puts the snapshots back.
#include <cstring>

#include "export/export_jobs.h"
#include "export/export_status.h"
#include "frame/frame_globals.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "images/image_ops.h"
#include "images/tiled_image.h"
#include "render/render_driver.h"

namespace {

// Cube faces: latitude, longitude and spin in degrees.
const float kCubeFaceAngles[6][3] = {
    {-90, -90, -90}, {90, 90, -90}, {0, -90, 0}, {0, 180, 0}, {0, 90, 0}, {0, 0, 0},
};

struct LayerRender {
    HostStateSnapshot host;
    SettingsRecord settings;
    IntRect kept;
    int16_t result; // the host's result word before the render
};

void BeginLayer(SessionGlobals *globals, TiledImage *image, LayerRender *r)
{
    r->result = GetResult();
    SetResult(0);
    SaveHostRenderState(&r->host, globals);
    std::memset(&r->settings, 0, sizeof r->settings);
    SaveRenderSettings(&r->settings, globals);
    r->kept = PushRenderRect(IntRect{0, 0, image->baseHeight, image->baseWidth});
    SetupSinglePassRender(globals);
    gSettings->renderTarget = 2;
    globals->workStore->exportSource = &globals->workStore->exportSurface;
}

// Renders, puts the state back and returns the layer's status.
int16_t FinishLayer(SessionGlobals *globals, LayerRender *r, const uint8_t *cancel)
{
    RenderWithPreparedState(r->kept, &r->host, &r->settings);
    int16_t failure = GetResult();
    SetResult(r->result);
    if (cancel && *cancel) return kExportCancelled;
    return failure;
}

// kExportOk when the layer can be rendered: the records are there and the
// job has not been cancelled.
int16_t Ready(SessionGlobals *globals, TiledImage *image, const uint8_t *cancel)
{
    if (!globals || !globals->workStore || !gSettings || !image || !image->tiles)
        return kExportNoSurface;
    return cancel && *cancel ? kExportCancelled : kExportOk;
}

} // namespace

int16_t RenderMainLayer(SessionGlobals *globals, TiledImage *image, int32_t, uint8_t *cancel,
                        ExportDescriptor *)
{
    if (int16_t ready = Ready(globals, image, cancel)) return ready;
    // Glue modes blend against the source's own pixels when the layer has
    // the source's shape.
    if (TiledImageSameShape(image, &globals->sourceImage))
        CopyTiledImageTiles(&globals->sourceImage, image);
    LayerRender r;
    BeginLayer(globals, image, &r);
    return FinishLayer(globals, &r, cancel);
}

int16_t RenderFaceLayer(SessionGlobals *globals, TiledImage *image, int32_t layer, uint8_t *cancel,
                        ExportDescriptor *)
{
    if (int16_t ready = Ready(globals, image, cancel)) return ready;
    LayerRender r;
    BeginLayer(globals, image, &r);
    NetModel *net = &globals->workStore->outputNet;
    net->exportFace = layer - 1;
    gSettings->glueMode = 1;
    int16_t status = FinishLayer(globals, &r, cancel);
    net->exportFace = -1;
    return status;
}

int16_t RenderFacesMapLayer(SessionGlobals *globals, TiledImage *image, int32_t, uint8_t *cancel,
                            ExportDescriptor *)
{
    if (int16_t ready = Ready(globals, image, cancel)) return ready;
    LayerRender r;
    BeginLayer(globals, image, &r);
    NetModel *net = &globals->workStore->outputNet;
    net->exportFace = -1;
    gSettings->glueMode = 1;
    gSettings->facesMapBaseMode = gSettings->outputMode;
    gSettings->outputMode = kFacesMapMode;
    int16_t status = FinishLayer(globals, &r, cancel);
    net->exportFace = -1;
    return status;
}

int16_t RenderCubeFaceLayer(SessionGlobals *globals, TiledImage *image, int32_t layer,
                            uint8_t *cancel, ExportDescriptor *)
{
    if (int16_t ready = Ready(globals, image, cancel)) return ready;
    int32_t face = layer < 1 ? 1 : layer > 6 ? 6 : layer;
    FillTestPattern(image);
    LayerRender r;
    BeginLayer(globals, image, &r);
    SettingsRecord *s = gSettings;
    s->glueMode = 1;
    s->outputMode = kRectilinearMode;
    const float *angles = kCubeFaceAngles[face - 1];
    s->latitude = angles[0];
    s->longitude = angles[1];
    s->spin = angles[2];
    s->latitudeDegrees = (int32_t)angles[0];
    s->longitudeDegrees = (int32_t)angles[1];
    s->spinDegrees = (int32_t)angles[2];
    // 2 atan(s / s): a quarter turn whatever the side.
    s->fov = 90.0f;
    s->fovDegrees = 90;
    return FinishLayer(globals, &r, cancel);
}

int16_t RenderPsdLayerByKind(SessionGlobals *globals, TiledImage *image, int32_t layer,
                             uint8_t *cancel, ExportDescriptor *d)
{
    switch (d->exportKind) {
    case kExportSpherePlan: return RenderBrickPlanLayer(globals, image, layer, cancel, d);
    case kExportCubeMap: return RenderCubeFaceLayer(globals, image, d->currentFace, cancel, d);
    case kExportFaceImages: return RenderFaceLayer(globals, image, layer, cancel, d);
    case kExportFacesMap: return RenderFacesMapLayer(globals, image, layer, cancel, d);
    default: return RenderMainLayer(globals, image, layer, cancel, d);
    }
}
