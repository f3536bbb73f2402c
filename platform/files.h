/* files.h: raw file primitives on POSIX.
 *
 * The program's file layer (FileStatus codes, big-endian values) sits on these. A file
 * opened for writing is a new file that replaces the one at its path only when it is
 * closed after every write succeeded (platform/output_file.h): until then the old file
 * is untouched, and a failed write or PlatformAbandon leaves it as it was. Reading
 * opens only regular files (never waits on a FIFO); inside the temp folder it does not
 * follow symbolic links. Byte counts are 64-bit. Every call returns true on success;
 * on failure errno says why.
 */
#pragma once

#include <stdint.h>

typedef struct PlatformFile {
    int32_t fd;     /* -1: not open */
    int32_t output; /* 1 + the output writer's slot when opened for writing, else 0 */
} PlatformFile;

enum { kPlatformSeekSet = 0, kPlatformSeekCurrent = 1, kPlatformSeekEnd = 2 };

/* Open for writing: a new, empty file (0600 inside the temp folder, else 0666 less
 * the umask or the mode of the file it replaces) that takes the path's place at close. */
bool PlatformOpenForWrite(const char *path, PlatformFile *file);
/* Open an existing regular file for reading. */
bool PlatformOpenForRead(const char *path, PlatformFile *file);
/* Reads up to count bytes; *done gets the bytes read (fewer only at end of file). */
bool PlatformRead(PlatformFile file, void *buffer, int64_t count, int64_t *done);
/* Writes count bytes; *done gets the bytes written (all of them on success). */
bool PlatformWrite(PlatformFile file, const void *buffer, int64_t count, int64_t *done);
bool PlatformSeek(PlatformFile file, int64_t offset, int32_t origin, int64_t *position);
/* Cuts the file at its current position. */
bool PlatformTruncateHere(PlatformFile file);
bool PlatformFileSize(PlatformFile file, int64_t *size);
/* Closes the file; a file opened for writing then replaces the one at its path, and
 * false means it did not (a write, the sync or the rename failed; the old file stays). */
bool PlatformClose(PlatformFile *file);
/* Closes a file opened for writing without keeping it: the old file stays. */
void PlatformAbandon(PlatformFile *file);

bool PlatformRename(const char *from, const char *to);
bool PlatformDelete(const char *path);
bool PlatformExists(const char *path); /* a file or folder is there */
