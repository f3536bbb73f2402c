// STAND-IN for the host's single output writer until it is on main: a file
// written under a temporary name beside its target and renamed over the
// target only once every byte is written, so that a failed or cancelled
// export leaves no file and keeps the old one.  Replace the three calls
// with the real writer's and delete this file then.  Host's thread only.
#pragma once
#include <cstdint>

#include "base/file_io.h"
#include "base/path_record.h"

struct ExportFile {
    PlatformFile file; // open for writing while the export runs
    PathRecord target;
    PathRecord temporary;
};

// Creates a fresh temporary file in the target's folder (never following a
// link, never reusing a name).  kFileOk with out->file open, or
// kFileOpenFailed with nothing created.
FileStatus OpenExportFile(const PathRecord *target, ExportFile *out);
// Cuts the file at its write position, flushes it to disk, closes it and
// renames it over the target.  On any failure the temporary file is removed,
// the target stays as it was and kFileWriteError is returned.
FileStatus CommitExportFile(ExportFile *out);
// Closes and removes the temporary file; the target stays as it was.
void DiscardExportFile(ExportFile *out);
