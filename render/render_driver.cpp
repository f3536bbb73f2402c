// The render driver: RenderToTarget for the host and the preview, the render
// tail shared with the exporters, and the snapshots of host and settings
// state that every render takes and puts back.
#include "render/render_driver.h"

#include <cstring>

#include "base/allocation.h"
#include "frame/frame_globals.h"
#include "frame/host_access.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "images/tiled_image.h"
#include "polyhedra/net_model.h"
#include "render/brick_sphere.h"
#include "render/host_region.h"
#include "render/input_prep.h"
#include "render/preview_region.h"
#include "render/source_image.h"
#include "render/source_loading.h"

namespace {

void RenderTail(IntRect keptRect, HostStateSnapshot *hostSnapshot, SettingsRecord *settingsSnapshot)
{
    SessionGlobals *globals = gGlobals;
    PrepareRenderInput(globals);
    RenderWholeOutput();
    ClearCurrentPass();
    FreeRenderData(globals);
    RestoreRenderRect(keptRect);
    RestoreHostRenderState(hostSnapshot, globals);
    RestoreRenderSettings(settingsSnapshot, globals);
}

} // namespace

void SaveHostRenderState(HostStateSnapshot *snapshot, SessionGlobals *globals)
{
    snapshot->previewPanX = gSettings ? gSettings->previewPanX : 0;
    snapshot->previewPanY = gSettings ? gSettings->previewPanY : 0;
    snapshot->renderTarget = gSettings ? gSettings->renderTarget : 0;
    // The host's rectangles, sampling factor and region row word.
    snapshot->inRect = HostInRect();
    snapshot->outRect = HostOutRect();
    snapshot->maskRect = HostMaskRect();
    snapshot->previewSampling = gSettings ? gSettings->previewSampling : 1;
    snapshot->regionRowWord = globals ? globals->regionRowWord : 0;
}

void RestoreHostRenderState(HostStateSnapshot *snapshot, SessionGlobals *globals)
{
    if (gSettings) {
        gSettings->previewPanX = snapshot->previewPanX;
        gSettings->previewPanY = snapshot->previewPanY;
        gSettings->renderTarget = snapshot->renderTarget;
    }
    SetHostInRect(snapshot->inRect);
    SetHostOutRect(snapshot->outRect);
    SetHostMaskRect(snapshot->maskRect);
    snapshot->outRect = HostOutRect();
    snapshot->maskRect = HostMaskRect();
    if (gSettings) gSettings->previewSampling = snapshot->previewSampling;
    if (globals) globals->regionRowWord = snapshot->regionRowWord;
    if (snapshot->renderTarget == RenderTargetPreview && globals)
        SetupImageRegion(globals, snapshot->previewSampling);
}

void SetupSinglePassRender(SessionGlobals *globals)
{
    (void)globals;
    SetPassCount(1);
    SetCurrentPass(1);
    SetRegionFields(GetRenderRect(), 1);
    if (gSettings) {
        gSettings->previewPanX = 0;
        gSettings->previewPanY = 0;
    }
}

void SetLocalRectFromHost(SessionGlobals *globals, int32_t regionTop)
{
    if (!globals) return;
    IntRect mask = HostMaskRect(), in = HostInRect();
    globals->maskFirstRow = mask.top - regionTop;
    globals->maskLastRow = mask.bottom - regionTop - 1;
    globals->inFirstRow = in.top - regionTop;
    globals->inLastRow = in.bottom - regionTop - 1;
}

void EnsureSourceLoaded(SessionGlobals *globals)
{
    if (!gSettings || !globals || gSettings->sourceLoaded) return;
    IntRect filter = HostFilterRect();
    if (!CreateSourceImage(filter.right - filter.left, filter.bottom - filter.top, globals)) {
        SetResult(kResultNoSource);
        return;
    }
    globals->regionRowWord = 0;
    globals->firstTileFlags[0] = globals->firstTileFlags[1] = 1;
    globals->regionRowCount = globals->regionHeight;
    LoadSourceImage(globals);
}

void FreeRenderData(SessionGlobals *globals)
{
    if (!globals) return;
    // The brick grid of the brick preview and the nets' dynamic tables are
    // rebuilt by the next render, from the settings it finds. The input net
    // lives for one render: its block goes too, so that the next render's
    // input preparation builds it afresh rather than finding a net whose
    // tables are gone.
    if (globals->workStore) {
        FreeBrickGrid(&globals->workStore->brickSphere);
        FreeNetModelTables(&globals->workStore->outputNet);
    }
    if (globals->inputNet) {
        FreeNetModelTables(globals->inputNet);
        FreeWorkBlock(&globals->inputNet, &globals->inputNetHandle, HostBufferProcs());
    }
}

void RenderWithPreparedState(IntRect savedRenderRect, HostStateSnapshot *hostSnapshot,
                             SettingsRecord *settingsSnapshot)
{
    RenderTail(savedRenderRect, hostSnapshot, settingsSnapshot);
}

void RenderToTarget(int32_t target)
{
    SessionGlobals *globals = gGlobals;
    if (!gSettings || !globals) return;
    if (target != RenderTargetHost && target != RenderTargetPreview) return;
    // After the render the target is the one before it: the snapshot below is
    // taken after the target was set, so it is given the earlier one.
    int32_t previousTarget = gSettings->renderTarget;
    gSettings->renderTarget = target;
    EnsureSourceLoaded(globals);
    gSettings->renderTarget = target;
    // Nothing to render from when the source could not be created or loaded;
    // the result word says why.
    if (!gSettings->sourceLoaded) return;
    HostStateSnapshot hostSnapshot;
    SaveHostRenderState(&hostSnapshot, globals);
    hostSnapshot.renderTarget = previousTarget;
    SettingsRecord settingsSnapshot;
    std::memset(&settingsSnapshot, 0, sizeof(settingsSnapshot));
    SaveRenderSettings(&settingsSnapshot, globals);
    IntRect kept;
    if (target == RenderTargetHost) {
        kept = PushRenderRect(HostFilterRect());
        RequestWholeImage(globals);
        if (globals->workStore) globals->workStore->exportSource = nullptr;
        SetupSinglePassRender(globals);
    } else {
        kept = PushRenderRect(globals->previewRect);
        RequestHostRegion(globals, gSettings->previewSampling);
    }
    RenderTail(kept, &hostSnapshot, &settingsSnapshot);
}

void RenderToHost()
{
    RenderToTarget(RenderTargetHost);
}
