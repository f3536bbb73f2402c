// STAND-IN until the render driver lands: a render leaves the host's image
// as it is, and the settings snapshot copies the whole record.  Delete this
// file when the real driver lands.
#include "frame/frame_calls.h"
#include "frame/settings_record.h"

static IntRect gRenderRectStandin;

void RenderToTarget(int32_t target) {}
void RenderToHost() { RenderToTarget(0); }

void SaveRenderSettings(SettingsRecord *snapshot, SessionGlobals *globals)
{
    if (!snapshot || !gSettings)
        return;
    uint8_t valid = snapshot->undoValid, hasFile = snapshot->undoHasFile;
    *snapshot = *gSettings;
    snapshot->undoValid = valid;
    snapshot->undoHasFile = hasFile;
}

void RestoreRenderSettings(SettingsRecord *snapshot, SessionGlobals *globals)
{
    if (!snapshot || !gSettings)
        return;
    uint8_t valid = gSettings->undoValid, hasFile = gSettings->undoHasFile;
    *gSettings = *snapshot;
    gSettings->undoValid = valid;
    gSettings->undoHasFile = hasFile;
}

void SetRenderRect(IntRect rect) { gRenderRectStandin = rect; }
IntRect GetRenderRect() { return gRenderRectStandin; }
void SetLocalRectFromHost(SessionGlobals *globals, int32_t regionTop) {}
void ResetRenderProgress() {}
