// The folder converter: rewrites the older presets of a folder (".v9v" and
// ".v5v" files) in the current format.  The folder is listed before anything
// changes; only files that read as presets (a version of at least 1) are
// rewritten, and a ".v9v" file becomes ".v5v" only when no file of that name
// exists, so nothing is ever replaced.  The user's settings and thumbnail
// are kept in memory for the run and put back whole afterwards, fields that
// have no slot in the file included, whether or not the temp folder can be
// written.
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/paths.h"
#include "frame/frame_globals.h"
#include "frame/preset_files.h"
#include "frame/preset_thumbnail.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "images/thumbnail.h"
#include "images/tiled_image.h"
#include "platform/folders.h"
#include "platform/paths.h"

static bool EndsWithIgnoringCase(const std::string &name, const char *ext)
{
    size_t n = strlen(ext);
    if (name.size() <= n) return false;
    for (size_t i = 0; i < n; i++) {
        char a = name[name.size() - n + i], b = ext[i];
        if (a >= 'A' && a <= 'Z') a = (char)(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

int32_t ConvertPresetFolder(SessionGlobals *globals, const char *folder,
                            ConverterSettingsExchange exchange)
{
    if (gFolderConverterBusy) return -1;
    if (!folder || !*folder) return -1;
    gFolderConverterBusy = 1;
    std::vector<std::string> names;
    if (!PlatformListFolder(folder, kPlatformListFiles, &names)) {
        gFolderConverterBusy = 0;
        return -1;
    }
    strncpy(gSettings->sourceFolder, folder, kSettingsTextSize - 1);
    gSettings->sourceFolder[kSettingsTextSize - 1] = 0;
    SettingsRecord *saved = (SettingsRecord *)malloc(sizeof(SettingsRecord));
    if (!saved) {
        gFolderConverterBusy = 0;
        return -1;
    }
    *saved = *gSettings;
    TiledImage *thumb = &globals->presetThumbnail;
    TiledImage savedThumb;
    ResetTiledImage(&savedThumb);
    bool thumbSaved = thumb->tiles && thumb->tileCount > 0 &&
                      CreateTiledImage(&savedThumb, thumb->baseWidth, thumb->baseHeight,
                                       thumb->pixelType, PixelWrapClamp);
    if (thumbSaved) CopyThumbnailImage(thumb, &savedThumb);
    int32_t savedWidth = globals->presetThumbWidth, savedHeight = globals->presetThumbHeight;
    int32_t converted = 0;
    for (const std::string &name : names) {
        bool old = EndsWithIgnoringCase(name, ".v9v");
        if (!old && !EndsWithIgnoringCase(name, ".v5v")) continue;
        PathRecord path, target;
        if (!JoinPathRecord(&path, folder, name.c_str(), kPathBytes)) continue;
        if (access(path.path, W_OK) != 0) continue; // read-only
        target = path;
        if (old) {
            target.path[strlen(target.path) - 2] = '5';
            if (PlatformExists(target.path)) continue; // never replace a file
        }
        FillPlaceholderThumbnail(globals);
        SetDefaultSettings();
        if (ReadSettingsFile(globals, &path) != 0) continue; // not a preset
        strncpy(gSettings->presetName, name.c_str(), kSettingsTextSize - 1);
        gSettings->presetName[kSettingsTextSize - 1] = 0;
        if (exchange) exchange(globals);
        MakeSourceThumbnail(globals);
        if (WriteSettingsFile(globals, &path) != 0) continue;
        if (old && !PlatformExists(target.path)) PlatformRename(path.path, target.path);
        converted++;
    }
    *gSettings = *saved;
    free(saved);
    if (thumbSaved) CopyThumbnailImage(&savedThumb, thumb);
    ReleaseTiledImage(&savedThumb);
    globals->presetThumbWidth = savedWidth;
    globals->presetThumbHeight = savedHeight;
    gFolderConverterBusy = 0;
    return converted;
}
