/* temp_folder.h: the program's private per-user temp folder.
 *
 * $PANOREL_TEMP when set and not empty (tests set their own), else
 * $XDG_CACHE_HOME/panorel2, else $HOME/.cache/panorel2. The folder is created with
 * mode 0700 when missing (parents 0700 too); a symbolic link or a folder of another
 * user is refused. The text ends with "/".
 */
#pragma once

#include <stddef.h>

/* Writes the folder (with its final "/") into out; false (out empty) when no folder
 * can be named, created or used, or the text would pass capacity bytes (at most 260). */
bool PlatformTempFolder(char *out, size_t capacity);

/* True when path names something inside the temp folder (files there are opened
 * without following symbolic links). */
bool PlatformIsInTempFolder(const char *path);
