/* paths.h: bounded path building on Linux.
 *
 * "/" is the separator we write; splitting accepts "/" and "\" alike. Every builder
 * writes at most kPlatformPathCapacity bytes including the terminator and fails
 * cleanly (false, out set to the empty text) instead of cutting a path short.
 */
#pragma once

#include <stddef.h>
#include <stdint.h>

enum { kPlatformPathCapacity = 260 };

/* Index of the last "/" or "\" in path, or -1. */
int32_t PlatformLastSeparator(const char *path);

/* out := folder + "/" + name ("/" left out when folder is empty or already ends in a
 * separator). capacity is at most kPlatformPathCapacity in effect. */
bool PlatformJoinPath(char *out, size_t capacity, const char *folder, const char *name);

/* out := text (bounded copy with terminator). */
bool PlatformCopyPath(char *out, size_t capacity, const char *text);

/* out := the folder part of path up to and including its last separator ("" when it
 * has none); name := the part after it. Either out pointer may be null. */
bool PlatformSplitPath(const char *path, char *folder, size_t folderCapacity, char *name,
                       size_t nameCapacity);
