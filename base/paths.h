// PathRecord builders and the temp folder.  Every builder is bounded: a path
// that would pass kPathBytes (terminator included) leaves the record empty
// and the builder reports failure, so callers can stop instead of opening a
// truncated or empty path.  "/" is the separator written; "\" is accepted
// when splitting.
#pragma once
#include <cstdint>

#include "base/file_io.h"
#include "base/path_record.h"

constexpr int32_t kPathBytes = 260;

bool SetPathRecord(PathRecord *record, const char *text, int32_t n);
bool JoinPathRecord(PathRecord *record, const char *folder, const char *name, int32_t capacity);
FileStatus PathRecordFolder(const PathRecord *record, PathRecord *out);
// 0 with the path built; 1 when the record is null, no private temp folder
// can be named or the path would not fit (the record is then empty).
int32_t BuildTempPath(PathRecord *record, const char *name);
// 0, 396 for a null argument, 99 when the folder cannot be made or the path
// would not fit.
FileStatus CreateSubfolder(const PathRecord *folder, const char *name, PathRecord *out);
bool DeriveOutputPath(const PathRecord *base, PathRecord *out, int32_t index, int32_t count,
                      const char *extension, bool makeSafe, const char *suffix, bool space);
bool PathWithExtension(const PathRecord *base, PathRecord *out, const char *extension,
                       bool makeSafe);
