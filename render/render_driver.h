// The render driver: renders the current settings to one RenderTarget (the
// host's image, the preview buffer or the export surface), saving and
// restoring every piece of host and settings state that a render changes.
// Everything here runs on the host's thread, inside a selector or the
// dialog, and works on the current records (gSettings, gGlobals).
#pragma once

#include <cstdint>

#include "base/int_rect.h"
#include "frame/settings_record.h"
#include "render/render_job.h"

struct SessionGlobals;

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

// Renders to the host's image (RenderTargetHost: the whole filter area) or
// the preview buffer (RenderTargetPreview: the preview region at its
// sampling): loads the source once, snapshots the host and settings state,
// renders every tile and puts everything back; the target afterwards is the
// one before.  Other targets, or no current records, do nothing; a source
// that cannot be loaded leaves the result word set and renders nothing.
void RenderToTarget(int32_t target);
void RenderToHost();
// The tail of every render for callers that set the state up themselves
// (the exports): input preparation, every tile, then the render rectangle,
// host state and settings put back from the snapshots.
void RenderWithPreparedState(IntRect savedRenderRect, HostStateSnapshot *hostSnapshot,
                             SettingsRecord *settingsSnapshot);
// One pass of tile jobs over the RenderRect.
void RenderWholeOutput();
// One pass of the pool: tile jobs over the RenderRect, or level builds over
// the pass parameters' rectangle.
void RunRenderPass(int32_t jobKind, int32_t tilingKind, const PassParameters *passParameters);
// No image, level -1, empty rectangle: the parameters of a tile pass.
void InitPassParameters(PassParameters *out);
// The area a pass cuts into jobs (see RunRenderPass).
IntRect SelectJobArea(int32_t jobKind, const PassParameters *passParameters);
// The RenderRect: the area of the output that the next pass renders.
// PushRenderRect sets it and returns the one before, for RestoreRenderRect.
void SetRenderRect(IntRect rect);
IntRect GetRenderRect();
IntRect PushRenderRect(IntRect rect);
void RestoreRenderRect(IntRect rect);
// The host's rectangles, sampling, pan, target and region row word, and
// their return (the preview region is set up again for a preview target).
void SaveHostRenderState(HostStateSnapshot *snapshot, SessionGlobals *globals);
void RestoreHostRenderState(HostStateSnapshot *snapshot, SessionGlobals *globals);
// Creates the source image at the host's depth and loads it, unless the
// settings say it is loaded; result 999 when it cannot be created.
void EnsureSourceLoaded(SessionGlobals *globals);
// One pass at factor 1 over the RenderRect, without the preview pan.
void SetupSinglePassRender(SessionGlobals *globals);
// The mask and input rows of the session relative to regionTop.
void SetLocalRectFromHost(SessionGlobals *globals, int32_t regionTop);
// Frees what the next render rebuilds: the nets' dynamic tables and the
// input net's block.
void FreeRenderData(SessionGlobals *globals);
