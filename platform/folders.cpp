/* folders.cpp: creating folders and listing them in sorted order. */
#include "platform/folders.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/paths.h"

// Creation and listing both lean on PlatformIsFolder, which follows symbolic links, so a link that
// leads to a folder counts as a folder throughout.
bool PlatformMakeFolder(const char *path, uint32_t mode)
{
    if (path == nullptr || path[0] == 0) return false;
    if (mkdir(path, (mode_t)mode) == 0) return true;
    // mkdir gives EEXIST for a plain file of that name too, so the second test lets only a folder
    // pass.
    return errno == EEXIST && PlatformIsFolder(path);
}

bool PlatformIsFolder(const char *path)
{
    struct stat info;
    return path != nullptr && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool PlatformListFolder(const char *folder, int32_t kinds, std::vector<std::string> *names)
{
    if (names == nullptr) return false;
    names->clear();
    if (folder == nullptr) return false;
    DIR *dir = opendir(folder);
    if (dir == nullptr) return false;
    char path[kPlatformPathCapacity];
    while (struct dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool isFolder = false;
        // d_type describes the entry itself and some file systems leave it unknown, so links and
        // unknowns need a stat; if the join or the stat fails, the entry is listed as a file.
        if (entry->d_type == DT_DIR)
            isFolder = true;
        else if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
            isFolder = PlatformJoinPath(path, sizeof path, folder, entry->d_name) &&
                       PlatformIsFolder(path);
        if ((kinds & (isFolder ? kPlatformListFolders : kPlatformListFiles)) != 0)
            names->push_back(name);
    }
    closedir(dir);
    std::sort(names->begin(), names->end());
    return true;
}
