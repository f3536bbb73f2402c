// The presets page: every preset file of a folder as a framed cell with the
// thumbnail the preset stores, written beside the page as a JPEG.
#include <string>
#include <vector>

#include "base/paths.h"
#include "base/text.h"
#include "export/export_jpeg.h"
#include "export/gallery.h"
#include "frame/preset_files.h"
#include "frame/preset_thumbnail.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "platform/folders.h"

void AddPresetToGallery(SessionGlobals *globals, const char *presetPath, GalleryPage *page)
{
    if (page->column == 1) StartGalleryRow(page);
    page->boldCaptions = 0;
    char name[kPathMaxChars + 1];
    if (PathFileName(name, sizeof name, presetPath) != 0) name[0] = 0;
    char imageName[kPathMaxChars + 1];
    GalleryImageName(page, name, imageName, sizeof imageName);

    // The placeholder first, so that a preset without a thumbnail never
    // shows the one read before it.  Reading the thumbnail leaves the
    // settings alone but for their version word, which is put back.
    FillPlaceholderThumbnail(globals);
    PathRecord path;
    CopyText(path.path, sizeof path.path, presetPath);
    int32_t version = gSettings ? gSettings->settingsVersion : 0;
    uint8_t hasThumbnail = 0;
    ReadSettings(globals, &path, kReadThumbnailOnly, &hasThumbnail);
    if (gSettings) gSettings->settingsVersion = version;

    PathRecord imagePath;
    FileStatus status = kFileOpenFailed;
    if (GalleryImagePath(page, imageName, &imagePath)) {
        PlatformFile file;
        status = OpenPathRecord(&imagePath, &file, kOpenForWrite);
        if (status == kFileOk) status = WriteJpegFile(&globals->presetThumbnail, &file, 5, true);
    }
    NoteGalleryImageFailure(page, status, imagePath.path);
    WriteGalleryCell(page, name, imageName, kGalleryThumbSide, kGalleryThumbSide);
}

FileStatus WritePresetGallery(SessionGlobals *globals, GalleryPage *page,
                              const PathRecord *pagePath, const char *folder)
{
    // A folder that cannot be read gives no page (it would show nothing):
    // no file is written and an old page stays.
    std::vector<std::string> names;
    if (!PlatformListFolder(folder, kPlatformListFiles, &names)) {
        page->status = kFileNotFound;
        page->imageStatus = kFileOk;
        CopyText(page->failedPath.path, kPathMaxChars + 1, folder);
        return page->status;
    }
    if (BeginGalleryPage(page, pagePath, GalleryPresets, 5, folder) == kFileOk) {
        for (const std::string &name : names) {
            if (FindText(".v2v", name.c_str(), true) < 0) continue;
            PathRecord path;
            if (!JoinPathRecord(&path, folder, name.c_str(), kPathMaxChars + 1)) continue;
            AddPresetToGallery(globals, path.path, page);
        }
    }
    return EndGalleryPage(page);
}
