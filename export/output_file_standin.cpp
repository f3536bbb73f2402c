// STAND-IN for the host's single output writer (see output_file_standin.h).
#include "export/output_file_standin.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/text.h"

FileStatus OpenExportFile(const PathRecord *target, ExportFile *out)
{
    out->file.fd = -1;
    out->temporary.path[0] = 0;
    out->target.path[0] = 0;
    if (!target || !target->path[0] || !CopyText(out->target.path, kPathMaxChars + 1, target->path))
        return kFileOpenFailed;
    char folder[kPathMaxChars + 1];
    if (PathFolder(folder, sizeof folder, target->path) != 0) folder[0] = 0;
    // A short name, so that any name the target may have still fits.
    int n = snprintf(out->temporary.path, sizeof out->temporary.path, "%s.pr2-XXXXXX", folder);
    if (n < 0 || n >= (int)sizeof out->temporary.path) {
        out->temporary.path[0] = 0;
        return kFileOpenFailed;
    }
    int fd = mkostemp(out->temporary.path, O_CLOEXEC);
    if (fd < 0) {
        out->temporary.path[0] = 0;
        return kFileOpenFailed;
    }
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    out->file.fd = fd;
    return kFileOk;
}

FileStatus CommitExportFile(ExportFile *out)
{
    bool ok = out->file.fd >= 0 && TruncateFile(out->file) == kFileOk && fsync(out->file.fd) == 0;
    ok = CloseFile(&out->file) == kFileOk && ok;
    ok = ok && rename(out->temporary.path, out->target.path) == 0;
    if (!ok) {
        if (out->temporary.path[0]) unlink(out->temporary.path);
        out->temporary.path[0] = 0;
        return kFileWriteError;
    }
    out->temporary.path[0] = 0;
    return kFileOk;
}

void DiscardExportFile(ExportFile *out)
{
    if (out->file.fd >= 0) CloseFile(&out->file);
    if (out->temporary.path[0]) unlink(out->temporary.path);
    out->temporary.path[0] = 0;
}
