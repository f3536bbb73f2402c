// STAND-IN for the host's single output writer (see output_file_standin.h):
// now a thin layer over it (platform/output_file.h through the file
// primitives), kept until the exports call OpenFile, CloseFile and
// PlatformAbandon themselves.
#include "export/output_file_standin.h"

#include "base/text.h"

FileStatus OpenExportFile(const PathRecord *target, ExportFile *out)
{
    out->file.fd = -1;
    out->file.output = 0;
    out->temporary.path[0] = 0;
    out->target.path[0] = 0;
    if (!target || !target->path[0] || !CopyText(out->target.path, kPathMaxChars + 1, target->path))
        return kFileOpenFailed;
    return OpenFile(out->target.path, &out->file, kOpenForWrite);
}

FileStatus CommitExportFile(ExportFile *out)
{
    bool ok = out->file.fd >= 0 && TruncateFile(out->file) == kFileOk;
    if (!ok) {
        PlatformAbandon(&out->file);
        return kFileWriteError;
    }
    return CloseFile(&out->file) == kFileOk ? kFileOk : kFileWriteError;
}

void DiscardExportFile(ExportFile *out)
{
    PlatformAbandon(&out->file);
}
