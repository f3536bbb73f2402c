/* temp_folder.cpp: the private per-user temp folder ($PANOREL_TEMP or the cache folder). */
#include "platform/temp_folder.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"

/* Creates every missing folder along path with mode 0700. */
static bool MakeFolders(char *path)
{
    size_t length = strlen(path);
    // Starting at 1 skips a leading "/", and running up to length lets the terminator end the last
    // folder: "/a/b" makes "/a" at i = 2 and "/a/b" at i = 4.
    for (size_t i = 1; i <= length; i++) {
        if (path[i] != '/' && path[i] != 0) continue;
        char saved = path[i];
        path[i] = 0;
        // EEXIST accepts whatever already has the name, even a file; the lstat in
        // PlatformCheckTempFolder judges the last component.
        bool made = mkdir(path, 0700) == 0 || errno == EEXIST;
        path[i] = saved;
        if (!made) return false;
    }
    return true;
}

/* The folder's name with its final "/", without creating it. */
static bool NameTempFolder(char *out, size_t capacity)
{
    const char *own = getenv("PANOREL_TEMP");
    const char *cache = getenv("XDG_CACHE_HOME");
    const char *home = getenv("HOME");
    char folder[kPlatformPathCapacity];
    bool ok;
    // The first variable that qualifies decides, and a text too long for the buffer does not fall
    // through to the next one.
    if (own != nullptr && own[0] != 0)
        ok = PlatformCopyPath(folder, sizeof folder, own);
    else if (cache != nullptr && cache[0] == '/')
        ok = PlatformJoinPath(folder, sizeof folder, cache, "panorel2");
    else if (home != nullptr && home[0] == '/')
        ok = PlatformJoinPath(folder, sizeof folder, home, ".cache/panorel2");
    else
        ok = false;
    // Surplus final slashes go and the join puts one back: "/x//" becomes "/x", then "/x/".
    size_t length = ok ? strlen(folder) : 0;
    while (length > 1 && folder[length - 1] == '/') folder[--length] = 0;
    return ok && length > 0 && PlatformJoinPath(out, capacity, folder, "");
}

int32_t PlatformCheckTempFolder(char *out, size_t capacity, int32_t *error)
{
    if (error != nullptr) *error = 0;
    if (out == nullptr || capacity == 0) return kTempFolderTooLong;
    out[0] = 0;
    if (!NameTempFolder(out, capacity)) {
        const char *own = getenv("PANOREL_TEMP");
        const char *cache = getenv("XDG_CACHE_HOME");
        const char *home = getenv("HOME");
        // NameTempFolder's false does not tell a missing name from one too long, so its conditions
        // are repeated here and must stay the same as there.
        bool named = (own != nullptr && own[0] != 0) || (cache != nullptr && cache[0] == '/') ||
                     (home != nullptr && home[0] == '/');
        return named ? kTempFolderTooLong : kTempFolderUnnamed;
    }
    size_t length = strlen(out);
    out[length - 1] = 0; /* without the final "/" while it is created and checked */
    struct stat info;
    int32_t problem = kTempFolderOk;
    // With the final "/" still on, lstat would follow a symbolic link and the link test below
    // could not see it.
    if (!MakeFolders(out) || lstat(out, &info) != 0) {
        problem = kTempFolderNotMade;
        if (error != nullptr) *error = errno;
    } else if (S_ISLNK(info.st_mode)) {
        problem = kTempFolderLink;
    } else if (!S_ISDIR(info.st_mode)) {
        problem = kTempFolderNotFolder;
    } else if (info.st_uid != geteuid()) {
        problem = kTempFolderForeign;
    } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        // Only write bits count: mode 0755 is accepted, 0775 refused.
        problem = kTempFolderShared;
    }
    out[length - 1] = '/';
    return problem;
}

bool PlatformTempFolder(char *out, size_t capacity)
{
    bool ok = PlatformCheckTempFolder(out, capacity, nullptr) == kTempFolderOk;
    // The check leaves the name in out when it refuses the folder, so it is cleared here.
    if (!ok && out != nullptr && capacity > 0) out[0] = 0;
    return ok;
}

bool PlatformIsInTempFolder(const char *path)
{
    char folder[kPlatformPathCapacity];
    if (path == nullptr || !NameTempFolder(folder, sizeof folder)) return false;
    // The final "/" is part of the comparison: for the folder "/x/", neither "/x2/a" nor "/x"
    // itself matches.
    return strncmp(path, folder, strlen(folder)) == 0;
}
