/* files.cpp: raw file primitives on POSIX (whole-file writes, 64-bit counts). */
#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/output_file.h"
#include "platform/temp_folder.h"

// Wraps POSIX descriptors behind PlatformFile, whose output field decides how a file is written
// and ended. Zero means a plain descriptor, used directly with read, write and close; a positive
// value routes writes, commit and abandon through the output writer. A file opened for writing
// must therefore end in PlatformClose to be kept or PlatformAbandon to be dropped, and both reset
// the caller's record so that a second call does nothing to the descriptor.
static int32_t OpenFlags(const char *path, int32_t flags)
{
    flags |= O_CLOEXEC;
    if (PlatformIsInTempFolder(path)) flags |= O_NOFOLLOW;
    return flags;
}

// Undoes the shift made at open: slot 0 is stored as output 1, which leaves 0 free to mean no
// writer.
static PlatformOutput OutputOf(PlatformFile file)
{
    return PlatformOutput{file.fd, file.output - 1};
}

bool PlatformOpenForWrite(const char *path, PlatformFile *file)
{
    if (file == nullptr) return false;
    // Set before anything can fail, so a failed open leaves a record that the other calls
    // recognise as not open.
    file->fd = -1;
    file->output = 0;
    PlatformOutput out;
    int32_t error = 0;
    if (path == nullptr || path[0] == 0 || !PlatformOutputBegin(path, 0, &out, &error)) {
        errno = error > 0 ? error : EINVAL;
        return false;
    }
    file->fd = out.fd;
    file->output = out.slot + 1;
    return true;
}

bool PlatformOpenForRead(const char *path, PlatformFile *file)
{
    if (file == nullptr) return false;
    file->fd = -1;
    file->output = 0;
    if (path == nullptr || path[0] == 0) return false;
    /* Non-blocking so that a FIFO planted at the name cannot stall the open. */
    int fd;
    do fd = open(path, OpenFlags(path, O_RDONLY | O_NONBLOCK));
    while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        struct stat info;
        // The type is checked on the open descriptor rather than the path, so the file examined is
        // the file read. Non-blocking mode was needed only for the open and is removed here.
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
            close(fd);
            fd = -1;
            errno = EINVAL;
        }
    }
    file->fd = fd;
    return fd >= 0;
}

bool PlatformRead(PlatformFile file, void *buffer, int64_t count, int64_t *done)
{
    int64_t total = 0;
    bool ok = file.fd >= 0 && count >= 0 && (buffer != nullptr || count == 0);
    // A single read may return fewer bytes than asked, so the loop continues until count is
    // reached, the file ends or an error occurs. End of file still returns true; callers must
    // compare done with count to notice a short read.
    while (ok && total < count) {
        ssize_t n = read(file.fd, (unsigned char *)buffer + total, (size_t)(count - total));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            ok = false;
        else if (n == 0)
            break;
        else
            total += n;
    }
    if (done != nullptr) *done = total;
    return ok;
}

bool PlatformWrite(PlatformFile file, const void *buffer, int64_t count, int64_t *done)
{
    if (file.output > 0) {
        // The writer's result is all or nothing here: done is either count or 0, unlike the plain
        // path below, which reports partial progress.
        bool ok = count >= 0 && PlatformOutputWrite(OutputOf(file), buffer, count, -1);
        if (done != nullptr) *done = ok ? count : 0;
        return ok;
    }
    int64_t total = 0;
    bool ok = file.fd >= 0 && count >= 0 && (buffer != nullptr || count == 0);
    while (ok && total < count) {
        ssize_t n = write(file.fd, (const unsigned char *)buffer + total, (size_t)(count - total));
        if (n < 0 && errno == EINTR) continue;
        // A zero-byte write is treated as failure, since retrying it could loop forever.
        if (n <= 0)
            ok = false;
        else
            total += n;
    }
    if (done != nullptr) *done = total;
    return ok;
}

bool PlatformSeek(PlatformFile file, int64_t offset, int32_t origin, int64_t *position)
{
    // Any unknown origin is taken as the start of the file.
    int whence = origin == kPlatformSeekCurrent ? SEEK_CUR
                 : origin == kPlatformSeekEnd   ? SEEK_END
                                                : SEEK_SET;
    off_t at = file.fd >= 0 ? lseek(file.fd, (off_t)offset, whence) : (off_t)-1;
    if (position != nullptr) *position = at < 0 ? -1 : (int64_t)at;
    return at >= 0;
}

bool PlatformTruncateHere(PlatformFile file)
{
    if (file.fd < 0) return false;
    off_t at = lseek(file.fd, 0, SEEK_CUR);
    return at >= 0 && ftruncate(file.fd, at) == 0;
}

bool PlatformFileSize(PlatformFile file, int64_t *size)
{
    struct stat info;
    bool ok = file.fd >= 0 && fstat(file.fd, &info) == 0;
    if (size != nullptr) *size = ok ? (int64_t)info.st_size : 0;
    return ok;
}

bool PlatformClose(PlatformFile *file)
{
    if (file == nullptr || file->fd < 0) return false;
    bool ok;
    if (file->output > 0) {
        PlatformOutput out = OutputOf(*file);
        int32_t error = 0;
        // The commit takes over the descriptor's ending, so close is not called on this branch.
        ok = PlatformOutputCommit(&out, &error);
        if (!ok) errno = error > 0 ? error : EIO;
    } else {
        ok = close(file->fd) == 0;
    }
    // Cleared even after a failure, so the call cannot be retried with the same record.
    file->fd = -1;
    file->output = 0;
    return ok;
}

void PlatformAbandon(PlatformFile *file)
{
    if (file == nullptr || file->fd < 0) return;
    if (file->output > 0) {
        PlatformOutput out = OutputOf(*file);
        PlatformOutputAbandon(&out);
    } else {
        close(file->fd);
    }
    file->fd = -1;
    file->output = 0;
}

bool PlatformRename(const char *from, const char *to)
{
    return from != nullptr && to != nullptr && rename(from, to) == 0;
}

bool PlatformDelete(const char *path)
{
    return path != nullptr && unlink(path) == 0;
}

bool PlatformExists(const char *path)
{
    struct stat info;
    // lstat examines the link itself, so a dangling symbolic link counts as existing.
    return path != nullptr && path[0] != 0 && lstat(path, &info) == 0;
}
