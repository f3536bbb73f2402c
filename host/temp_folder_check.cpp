/* temp_folder_check.cpp: the temp folder's refusals, as warnings for the user. */
#include "host/temp_folder_check.h"

#include <string.h>
#include <sys/stat.h>

#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/temp_folder.h"

// Asks the platform whether the temp folder can be used and turns its answer into text for the
// user. A refusal ends in one warning and the folder's contents are not looked at, while an
// accepted folder is listed and odd entries get a warning each.
std::vector<std::string> TempFolderWarnings()
{
    char folder[kPlatformPathCapacity];
    int32_t error = 0;
    int32_t problem = PlatformCheckTempFolder(folder, sizeof folder, &error);
    std::string where = folder;
    // The slash is dropped from the displayed name alone; a bare "/" stays, as it would otherwise
    // become empty.
    if (!where.empty() && where.back() == '/' && where.size() > 1) where.pop_back();
    const char *keep = "settings, memory dots and undo will not be kept";
    std::string why;
    switch (problem) {
    case kTempFolderOk: break;
    case kTempFolderUnnamed:
        return {std::string("no temp folder (neither PANOREL_TEMP nor HOME is set): ") + keep};
    case kTempFolderTooLong: why = "its name is too long"; break;
    case kTempFolderNotMade: why = std::string("it cannot be used: ") + strerror(error); break;
    case kTempFolderLink: why = "it is a symbolic link"; break;
    case kTempFolderNotFolder: why = "it is not a folder"; break;
    case kTempFolderForeign: why = "it belongs to another user"; break;
    case kTempFolderShared: why = "other users can write to it"; break;
    default: why = "it is refused"; break;
    }
    if (problem != kTempFolderOk)
        return {"the temp folder " + where + " is not used (" + why + "): " + keep +
                "; set PANOREL_TEMP to a private folder"};
    std::vector<std::string> warnings, names;
    PlatformListFolder(folder, kPlatformListAll, &names);
    for (const std::string &name : names) {
        struct stat info;
        // Joined without a separator, so this needs folder with its trailing slash, not the
        // shortened where.
        std::string path = std::string(folder) + name;
        // lstat looks at a link itself, where stat would follow it to a regular file and miss it.
        // An entry that cannot be examined, such as one just deleted, is passed over.
        if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
            warnings.push_back("the temp folder holds " + path +
                               ", which is not a regular file: the plug-in ignores it");
    }
    return warnings;
}
