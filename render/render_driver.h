// The render driver: renders the current settings to one RenderTarget (the
// host's image, the preview buffer or the export surface), saving and
// restoring every piece of host and settings state that a render changes.
#pragma once

#include <cstdint>

#include "base/int_rect.h"
#include "render/render_job.h"

struct SessionGlobals;
struct SettingsRecord;

enum RenderTarget : int32_t {
    RenderTargetHost = 0,
    RenderTargetPreview = 1,
    RenderTargetExport = 2,
};

struct HostStateSnapshot {
    IntRect inRect;
    IntRect outRect;
    IntRect maskRect;
    int32_t previewSampling;
    int32_t regionRowWord;
    int32_t previewPanX;
    int32_t previewPanY;
    int32_t renderTarget;
};

void RenderToTarget(int32_t target);
void RenderToHost();
void RenderWithPreparedState(IntRect savedRenderRect, HostStateSnapshot *hostSnapshot,
                             SettingsRecord *settingsSnapshot);
void RenderWholeOutput();
void RunRenderPass(int32_t jobKind, int32_t tilingKind, const PassParameters *passParameters);
void InitPassParameters(PassParameters *out);
IntRect SelectJobArea(int32_t jobKind, const PassParameters *passParameters);
void SetRenderRect(IntRect rect);
IntRect GetRenderRect();
IntRect PushRenderRect(IntRect rect);
void RestoreRenderRect(IntRect rect);
void SaveHostRenderState(HostStateSnapshot *snapshot, SessionGlobals *globals);
void RestoreHostRenderState(HostStateSnapshot *snapshot, SessionGlobals *globals);
void EnsureSourceLoaded(SessionGlobals *globals);
void SetupSinglePassRender(SessionGlobals *globals);
void SetLocalRectFromHost(SessionGlobals *globals, int32_t regionTop);
void FreeRenderData(SessionGlobals *globals);

// Input preparation before every pass of tile jobs (kernels, cube faces,
// wrap and edge modes, the input polyhedron).
void PrepareRenderInput(SessionGlobals *globals);
