// The two gallery commands and the memory-dot page: the presets page of a
// chosen folder, and a page of thumbnails rendered from every filled memory
// dot.  A page is opened in the browser only when it was written whole.
#include <cstdio>
#include <cstring>

#include "base/text.h"
#include "export/export_commands.h"
#include "export/export_jobs.h"
#include "export/export_jpeg.h"
#include "export/export_status.h"
#include "export/export_ui_deps.h"
#include "export/gallery.h"
#include "frame/frame_globals.h"
#include "frame/host_access.h"
#include "frame/preset_files.h"
#include "frame/preset_thumbnail.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "images/metadata.h"
#include "platform/host_export.h"
#include "platform/host_window.h"
#include "render/render_driver.h"

// Carries the gallery commands from the dialogs to the finished page. A command asks for its
// paths, has the page and its pictures written, and hands the result to FinishGallery, which
// reports failures and opens the page. For memory dots each picture is rendered by loading the dot
// into the global settings for a while and drawing on the work store's export surface. Two
// statuses run side by side: one for the page itself, one for the first picture that failed, which
// does not stop the page.
bool OpenInBrowser(const char *path)
{
    return PlatformOpenAddress(HostWindow(), path) != 0;
}

bool OpenMakerSite()
{
    // The about box opens it in the About selector too, which has no FilterRecord.
    const void *window =
        gFilterRecord ? HostWindow() : (gAboutRecord ? gAboutRecord->platformData : nullptr);
    // With neither record set the window passed on is null.
    return PlatformOpenAddress(window, kMakerWebAddress) != 0;
}

// Reports the page's failures and opens a page that was written whole
// (unless the host's request asked not to).  Returns the command's status.
static int16_t FinishGallery(const GalleryPage *page, const char *path, FileStatus status)
{
    // A failed page is reported and not opened. The message names the path noted at the failure,
    // or the page's own when none was noted.
    if (status != kFileOk) {
        ShowExportFailure(page->failedPath.path[0] ? page->failedPath.path : path, status);
        return status;
    }
    // A missing picture is reported too, but the page is complete without it and still opens; the
    // command returns the picture's status.
    if (page->imageStatus != kFileOk) ShowExportFailure(page->failedPath.path, page->imageStatus);
    const HostExportRequest *request = CurrentExportRequest();
    if (!request || request->open) OpenInBrowser(path);
    return page->imageStatus;
}

int16_t PresetGalleryCommand(SessionGlobals *globals)
{
    // Keeps a second call out while the first is still in its dialogs; that call returns as
    // cancelled and leaves the flags alone.
    static uint8_t busy = 0;
    if (busy || !globals || !gSettings) return kExportCancelled;
    busy = 1;
    int16_t status = kExportCancelled;
    char folder[kPathMaxChars + 1];
    CopyText(folder, sizeof folder, gSettings->sourceFolder);
    PathRecord page;
    if (ChooseExportFolder(globals, folder, 1)) {
        // Stored before the save dialog, so the folder is remembered even when the user cancels
        // there.
        CopyText(gSettings->sourceFolder, kSettingsTextSize, folder);
        if (ChooseExportPath(globals, "Panorel 2 presets.html", 3, "Save an HTML page", &page)) {
            SetWaitCursor();
            GalleryPage gallery;
            FileStatus written = WritePresetGallery(globals, &gallery, &page, folder);
            RestoreCursor();
            status = FinishGallery(&gallery, page.path, written);
        }
    }
    // Cancelled dialogs come through here as well, so the command can be started again.
    busy = 0;
    gFolderConverterBusy = 0;
    return status;
}

// Renders one memory dot into a JPEG at path and reports the size for its cell. Failures do not
// return early: each later step is skipped by status, so the restoring lines at the end run on
// every path.
int16_t RenderGalleryThumbnail(int32_t slot, SessionGlobals *globals, const PathRecord *path,
                               uint8_t *cancel, int32_t *width, int32_t *height)
{
    WorkStore *ws = globals->workStore;
    EnsureSourceLoaded(globals);
    HostStateSnapshot host;
    SaveHostRenderState(&host, globals);
    // Kept so that the work store can point at its own export surface during the render and get
    // its former source back afterwards.
    const TiledImage *source = ws->exportSource;
    gSettings->renderTarget = 2;
    ws->exportSource = &ws->exportSurface;
    gSettings->exportKind = kExportGalleryThumbnail;
    ExportDescriptor d;
    PrepareExportDescriptor(globals, &d);
    int32_t w = d.width, h = d.height;
    // The size follows the settings in force before the dot is read. A size that is not positive
    // passes through unchanged, and the cell then gets the standard thumbnail side. Both results
    // are set before anything can fail, so a placeholder has a size too.
    FitSizeToMax(&w, &h, kGalleryDotThumbMax);
    *width = w > 0 ? w : kGalleryThumbSide;
    *height = h > 0 ? h : kGalleryThumbSide;

    int16_t status = gSettings->sourceLoaded ? kExportOk : kExportNoSurface;
    ReleaseTiledImage(&ws->exportSurface);
    ResetTiledImage(&ws->exportSurface);
    if (status == kExportOk &&
        !CreateTiledImage(&ws->exportSurface, w, h, globals->sourceImage.pixelType, PixelWrapClamp))
        status = kExportNoSurface;
    if (status == kExportOk) {
        // The user's settings stay in memory while the dot's are in use.
        SettingsRecord kept = *gSettings;
        PathRecord dot;
        // A dot that cannot be read is as good as missing.
        bool read = MemoryDotPath(&dot, slot) && ReadSettingsFile(globals, &dot) == kFileOk;
        // Whatever stopped the reading, the caller sees kFileNotFound.
        status = read ? kFileOk : kFileNotFound;
        if (status == kFileOk) {
            gSettings->renderTarget = 2;
            // The settings are now the dot's, so the descriptor is made anew, but width and height
            // must stay those of the surface already created.
            PrepareExportDescriptor(globals, &d);
            d.width = w;
            d.height = h;
            status = RenderMainLayer(globals, &ws->exportSurface, 1, cancel, &d);
        }
        *gSettings = kept;
    }
    if (status == kExportOk) {
        // The user's settings are back by now; the encoder needs only the surface.
        PlatformFile file;
        status = OpenPathRecord(path, &file, kOpenForWrite);
        if (status == kFileOk) status = WriteJpegFile(&ws->exportSurface, &file, -1, true);
    }
    ws->exportSource = source;
    ReleaseTiledImage(&ws->exportSurface);
    RestoreHostRenderState(&host, globals);
    return status;
}

// The placeholder picture in place of a thumbnail that could not be made.
static FileStatus WritePlaceholderImage(SessionGlobals *globals, const PathRecord *path)
{
    // Fills the shared preset thumbnail, overwriting what it held.
    FillPlaceholderThumbnail(globals);
    PlatformFile file;
    FileStatus status = OpenPathRecord(path, &file, kOpenForWrite);
    if (status == kFileOk) status = WriteJpegFile(&globals->presetThumbnail, &file, -1, true);
    return status;
}

// Writes a cell for each slot with a nonzero mark; marks must hold kMemoryDotCount entries. With
// null marks no slot counts, and EndGalleryPage fills in an empty row.
FileStatus WriteModeOrDotGallery(SessionGlobals *globals, GalleryPage *page,
                                 const PathRecord *pagePath, const int16_t *marks)
{
    if (BeginGalleryPage(page, pagePath, GalleryMemoryDots, 4, nullptr) == kFileOk) {
        SetWaitCursor();
        uint8_t cancel = 0;
        for (int32_t slot = 0; slot < kMemoryDotCount; slot++) {
            if (!marks || marks[slot] == 0) continue;
            if (page->column == 1) StartGalleryRow(page);
            char caption[32], imageName[kPathMaxChars + 1];
            // Slots count from 0 and captions from 1: slot 0 is "dot 1".
            snprintf(caption, sizeof caption, "dot %d", (int)(slot + 1));
            GalleryImageName(page, caption, imageName, sizeof imageName);
            PathRecord imagePath;
            int32_t w = kGalleryThumbSide, h = kGalleryThumbSide;
            FileStatus status = kFileOpenFailed;
            if (GalleryImagePath(page, imageName, &imagePath)) {
                status = RenderGalleryThumbnail(slot, globals, &imagePath, &cancel, &w, &h);
                if (status != kFileOk) {
                    // Noted before status is overwritten by the placeholder's result. The first
                    // failure is the one kept, so the call after the block cannot replace it.
                    NoteGalleryImageFailure(page, status, imagePath.path);
                    status = WritePlaceholderImage(globals, &imagePath);
                }
            }
            NoteGalleryImageFailure(page, status, imagePath.path);
            WriteGalleryCell(page, caption, imageName, w, h);
        }
        RestoreCursor();
    }
    return EndGalleryPage(page);
}

int16_t SaveMemoryDotGallery(SessionGlobals *globals, const char *defaultName, const int16_t *marks)
{
    PathRecord page;
    // Cancelling here leaves no trace: nothing has been written yet.
    if (!ChooseExportPath(globals, defaultName, 3, "Save an HTML page", &page))
        return kExportCancelled;
    GalleryPage gallery;
    FileStatus written = WriteModeOrDotGallery(globals, &gallery, &page, marks);
    return FinishGallery(&gallery, page.path, written);
}

int16_t MemoryDotGalleryCommand(SessionGlobals *globals, const int16_t *marks)
{
    if (!globals || !globals->workStore || !gSettings) return kExportNoSurface;
    return SaveMemoryDotGallery(globals, "Panorel 2 memory dots.html", marks);
}
