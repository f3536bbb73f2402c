/* folders.h: folders and folder listing.
 *
 * Listings are sorted by byte order of the names, so results never depend on the
 * order the file system returns, and leave out "." and "..".
 */
#pragma once

#include <stdint.h>
#include <string>
#include <vector>

enum { kPlatformListFiles = 1, kPlatformListFolders = 2, kPlatformListAll = 3 };

/* Creates the folder with the given mode; an existing folder counts as success. */
bool PlatformMakeFolder(const char *path, uint32_t mode);
bool PlatformIsFolder(const char *path);
/* The names (not paths) in folder of the kinds asked for, sorted; false when the
 * folder cannot be read. */
bool PlatformListFolder(const char *folder, int32_t kinds, std::vector<std::string> *names);
