// PluginMain, the plug-in's only export, and the six selector handlers.
// Failures travel only through the 16-bit result word; every selector but
// About unlocks both handles before returning.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/text.h"
#include "export/export_commands.h"
#include "frame/alerts.h"
#include "frame/frame_globals.h"
#include "frame/host_access.h"
#include "frame/preset_files.h"
#include "frame/script_params.h"
#include "frame/session.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "images/mip_pyramid.h"
#include "platform/host_run.h"
#include "platform/host_window.h"
#include "platform/output_file.h"
#include "render/host_region.h"
#include "render/preview_region.h"
#include "render/render_driver.h"
#include "render/render_pool.h"
#include "ui/export_dialogs.h"
#include "ui/main_dialog.h"
#include "ui/popups.h"
#include "ui/refusals.h"

static HostHandle NewHostHandle(int32_t size)
{
    HandleProcs *hp = HostHandleProcs();
    return (hp && hp->newProc) ? hp->newProc(size) : nullptr;
}

// Creates whichever of the two handles is missing; false (result -108)
// when one cannot be created.
static bool CreateMissingHandles()
{
    if (!gFilterRecord->parameters) {
        HostHandle h = NewHostHandle((int32_t)sizeof(SettingsRecord));
        if (!h) {
            SetResult(kResultOutOfMemory);
            return false;
        }
        gFilterRecord->parameters = h;
    }
    if (gDataSlot && !*gDataSlot) {
        HostHandle h = NewHostHandle((int32_t)sizeof(SessionGlobals));
        if (!h) {
            SetResult(kResultOutOfMemory);
            return false;
        }
        *gDataSlot = (intptr_t)h;
    }
    return true;
}

static void LockAndResetNewRecords()
{
    LockHandles();
    if (GetResult() != kResultOk) return;
    gSettings->statusByte = 0;
    ResetSessionState();
}

static void DoParameters()
{
    CreateMissingHandles();
    if (GetResult() == kResultOk) LockAndResetNewRecords();
    if (GetResult() == kResultOk && gGlobals) {
        gGlobals->showDialog = 1;
        gGlobals->freshParameters = 1;
    }
}

static void DoPrepare()
{
    bool haveBoth = gFilterRecord->parameters && gDataSlot && *gDataSlot;
    if (haveBoth) {
        LockHandles();
    } else {
        if (!CreateMissingHandles()) return;
        LockAndResetNewRecords();
    }
    if (GetResult() != kResultOk) return;
    SetHostBufferSpace(0);

    IntRect f = HostFilterRect();
    int64_t w = std::min<int64_t>(std::max(f.right - f.left, 0), 256);
    int64_t h = std::min<int64_t>(std::max(f.bottom - f.top, 0), 256);
    int64_t p = HostPlanes() + (HostMaskData() ? 1 : 0);
    int64_t limit = 2 * w * h * p;
    if (gFilterRecord->maxSpace > limit) gFilterRecord->maxSpace = (int32_t)limit;

    ResetSettingsRecord();
    InitFilterRegion(gGlobals);
    InitBufferSizes(gGlobals);
    ResetRunFlags(gGlobals);
}

// Reads the preset a host names in place of the cached settings, as the
// dialog's open command does: the defaults first, so that fields an older
// file lacks take them, and the file's name as the settings' name. A file
// that cannot be read changes nothing and is reported with the dialog's
// alert.
static bool ApplyRequestedPreset(SessionGlobals *g, HostRunRequest *run)
{
    PathRecord path;
    SettingsRecord *saved = (SettingsRecord *)malloc(sizeof(SettingsRecord));
    run->presetStatus = kFileOpenFailed;
    if (saved && CopyText(path.path, (int32_t)sizeof path.path, run->presetPath)) {
        *saved = *gSettings;
        SetDefaultSettings();
        run->presetStatus = ReadSettingsFile(g, &path);
        if (run->presetStatus == kFileOk) {
            const char *slash = strrchr(run->presetPath, '/');
            CopyText(gSettings->presetName, kSettingsTextSize, slash ? slash + 1 : run->presetPath);
        } else {
            *gSettings = *saved;
        }
    }
    free(saved);
    if (run->presetStatus == kFileOk) return true;
    std::string text = std::string(run->presetPath) + " is not a settings file that can be read.";
    ShowFinishedAlert("ALERT", text.c_str());
    return false;
}

static void DoStart()
{
    LockHandles();
    if (GetResult() != kResultOk || !gSettings) return;
    SessionGlobals *g = gGlobals;
    uint8_t status = gSettings->statusByte;
    gSettings->previewAvailable = HostHasAdvanceState() && HostDisplayPixels();

    if (!AllocSessionBuffers(g)) return;
    InitSession(g);

    if (!HostHasAdvanceState()) {
        ShowRefusalHost();
        SetResult(kResultRefused);
    }
    int16_t base = BaseImageMode(HostImageMode());
    if (base != kImageModeGrayScale && base != kImageModeRGB) {
        ShowRefusalMultichannel();
        SetResult(kResultRefused);
    }
    if (GetResult() != kResultOk) {
        CloseSession(g);
        ClearHostRects();
        return;
    }

    ReadScriptParameters(g);
    if (GetResult() != kResultOk) {
        // The descriptor's reader failed: report its error, show nothing.
        CloseSession(g);
        ClearHostRects();
        return;
    }

    // A host without a dialog may name a preset to render with, or ask only
    // for the settings (Finish records them).
    if (HostRunRequest *run = PlatformRunRequest(HostWindow())) {
        if (run->presetPath && !ApplyRequestedPreset(g, run)) {
            ClearHostRects();
            SetResult(kResultRefused);
            CloseSession(g);
            return;
        }
        if (run->settingsOnly) {
            g->showDialog = 0;
            ClearHostRects();
            return;
        }
    }

    // A host that asks for an export gets it in place of the dialog and the
    // render to its image; no cached settings are written.
    if (const HostExportRequest *request = PlatformExportRequest(HostWindow())) {
        g->showDialog = 0;
        int16_t result = RunHostExportRequest(g, request);
        ClearHostRects();
        SetResult(result);
        if (result != kResultOk) CloseSession(g);
        return;
    }

    bool ok = true;
    if (g->showDialog) {
        SaveUndoSnapshot(g, true);
        ok = RunMainDialog(g);
    }
    g->showDialog = 0;

    if (GetResult() == kResultOk && ok) {
        RenderToHost();
        WriteCachedSettings(g);
        // A render that failed or was cancelled ends Start with its result,
        // and the host calls no Finish after that: free the run here.
        if (GetResult() != kResultOk) CloseSession(g);
        return;
    }
    gSettings->statusByte = status;
    SetResult(kResultCancelled);
    CloseSession(g);
}

static void DoContinue()
{
    ClearHostRects();
}

static void DoFinish()
{
    LockHandles();
    if (GetResult() != kResultOk) return;
    WriteScriptParameters(gGlobals);
    CloseSession(gGlobals);
}

static void UnlockHandles()
{
    HandleProcs *hp = HostHandleProcs();
    if (!hp || !hp->unlockProc) return;
    if (gDataSlot && *gDataSlot) hp->unlockProc((HostHandle)*gDataSlot);
    if (gFilterRecord->parameters) hp->unlockProc(gFilterRecord->parameters);
}

extern "C" __attribute__((visibility("default"))) void PluginMain(int16_t selector, void *record,
                                                                  intptr_t *data, int16_t *result)
{
    static int16_t spareResult;
    gResultSlot = result ? result : &spareResult;
    gDataSlot = data;
    gSettings = nullptr;
    gGlobals = nullptr;
    // Pyramids of this module are built on the render pool, one pass a level.
    SetMipLevelRunner(RunMipLevelPass);
    SetAlertPresenter(ShowAlertWindow);
    InstallDialogsForExports();

    // The host's cancel hook learns about this module's temp files (a signal
    // that ends the host removes them too).
    const void *platformData = selector == kFilterSelectorAbout
                                   ? (record ? ((AboutRecord *)record)->platformData : nullptr)
                                   : (record ? ((FilterRecord *)record)->platformData : nullptr);
    PlatformSetOutputObserver(PlatformHostOutputNote(platformData));

    if (selector == kFilterSelectorAbout) {
        // The About record is not a FilterRecord: keep it apart.
        gFilterRecord = nullptr;
        gAboutRecord = (AboutRecord *)record;
        ShowAboutBox();
        gAboutRecord = nullptr;
        return;
    }
    gAboutRecord = nullptr;
    gFilterRecord = (FilterRecord *)record;
    if (!gFilterRecord) return;

    switch (selector) {
    case kFilterSelectorParameters: DoParameters(); break;
    case kFilterSelectorPrepare: DoPrepare(); break;
    case kFilterSelectorStart: DoStart(); break;
    case kFilterSelectorContinue: DoContinue(); break;
    case kFilterSelectorFinish: DoFinish(); break;
    default: break;
    }
    UnlockHandles();
    gSettings = nullptr;
    gGlobals = nullptr;
}
