/* temp_folder.h: the program's private per-user temp folder.
 *
 * $PANOREL_TEMP when set and not empty (tests set their own), else
 * $XDG_CACHE_HOME/panorel2, else $HOME/.cache/panorel2. The folder is created with
 * mode 0700 when missing (parents 0700 too). It is refused when it is a symbolic link
 * (at its last component), not a folder, not owned by the user, or writable by the
 * group or by others: another user could plant files there (settings, a FIFO). Files
 * in it are opened without following symbolic links, and only regular files are read.
 * The text ends with "/".
 */
#pragma once

#include <stddef.h>
#include <stdint.h>

/* Writes the folder (with its final "/") into out; false (out empty) when no folder
 * can be named, created or used, or the text would pass capacity bytes (at most 260). */
bool PlatformTempFolder(char *out, size_t capacity);

/* Why a temp folder is refused. */
enum {
    kTempFolderOk = 0,
    kTempFolderUnnamed,   /* neither $PANOREL_TEMP, $XDG_CACHE_HOME nor $HOME names one */
    kTempFolderTooLong,   /* the name passes the path capacity */
    kTempFolderNotMade,   /* it cannot be created or examined (*error: errno) */
    kTempFolderLink,      /* a symbolic link */
    kTempFolderNotFolder, /* something else than a folder */
    kTempFolderForeign,   /* owned by another user */
    kTempFolderShared,    /* writable by the group or by others */
};
/* The check behind PlatformTempFolder: kTempFolderOk or the reason it is refused. The
 * folder's name (with its final "/", when it could be named) goes to out either way;
 * *error (may be null) gets the errno of kTempFolderNotMade. */
int32_t PlatformCheckTempFolder(char *out, size_t capacity, int32_t *error);

/* True when path names something inside the temp folder (files there are opened
 * without following symbolic links). */
bool PlatformIsInTempFolder(const char *path);
