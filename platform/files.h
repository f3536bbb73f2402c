/* files.h: raw file primitives on POSIX.
 *
 * The program's file layer (FileStatus codes, big-endian values) sits on these. Files
 * are opened for writing WITHOUT truncation (callers truncate at their last write
 * position before closing); a file inside the temp folder is opened without following
 * symbolic links. Byte counts are 64-bit. Every call returns true on success.
 */
#pragma once

#include <stdint.h>

typedef struct PlatformFile {
    int32_t fd;
} PlatformFile; /* fd -1: not open */

enum { kPlatformSeekSet = 0, kPlatformSeekCurrent = 1, kPlatformSeekEnd = 2 };

/* Open for writing: created (mode 0644, 0600 inside the temp folder) when missing,
 * otherwise opened with its contents; the position is at the start. */
bool PlatformOpenForWrite(const char *path, PlatformFile *file);
/* Open an existing file for reading. */
bool PlatformOpenForRead(const char *path, PlatformFile *file);
/* Reads up to count bytes; *done gets the bytes read (fewer only at end of file). */
bool PlatformRead(PlatformFile file, void *buffer, int64_t count, int64_t *done);
/* Writes count bytes; *done gets the bytes written (all of them on success). */
bool PlatformWrite(PlatformFile file, const void *buffer, int64_t count, int64_t *done);
bool PlatformSeek(PlatformFile file, int64_t offset, int32_t origin, int64_t *position);
/* Cuts the file at its current position. */
bool PlatformTruncateHere(PlatformFile file);
bool PlatformFileSize(PlatformFile file, int64_t *size);
bool PlatformClose(PlatformFile *file);

bool PlatformRename(const char *from, const char *to);
bool PlatformDelete(const char *path);
bool PlatformExists(const char *path); /* a file or folder is there */
