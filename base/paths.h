// PathRecord builders and the temp folder.  Every builder is bounded: a path
// that would pass kPathBytes (terminator included) leaves the record empty
// and the builder reports failure, so callers can stop instead of opening a
// truncated or empty path.  "/" is the separator written; "\" is accepted
// when splitting.  No state of their own: any thread (CreateSubfolder and
// BuildTempPath touch the file system).
#pragma once
#include <cstdint>

#include "base/file_io.h"
#include "base/path_record.h"

constexpr int32_t kPathBytes = 260;

// The first n characters of text (fewer at its terminator); false, record
// empty, for a null text or n outside 0..259.
bool SetPathRecord(PathRecord *record, const char *text, int32_t n);
// folder and name joined with one "/" within capacity (kPathBytes when out
// of range); false when it does not fit.  Either may lie inside the record.
bool JoinPathRecord(PathRecord *record, const char *folder, const char *name, int32_t capacity);
// The folder part of record with its trailing separator: 0, -1 when record
// has no separator ("*" then), 398 for a null argument.
FileStatus PathRecordFolder(const PathRecord *record, PathRecord *out);
// 0 with the path built; 1 when the record is null, no private temp folder
// can be named or the path would not fit (the record is then empty).
int32_t BuildTempPath(PathRecord *record, const char *name);
// Makes folder/name and gives its path with a trailing "/": 0, 396 for a
// null argument, 99 when the folder cannot be made or the path would not fit.
FileStatus CreateSubfolder(const PathRecord *folder, const char *name, PathRecord *out);
// base's folder and name with its extension replaced by extension (kept when
// null), the name made safe (MakeFileNameSafe) when asked, and suffix, or
// for count > 1 the three-digit index, appended (after a space when space).
// Without suffix, extension and count > 1, out is base.  False, out empty,
// when it does not fit.
bool DeriveOutputPath(const PathRecord *base, PathRecord *out, int32_t index, int32_t count,
                      const char *extension, bool makeSafe, const char *suffix, bool space);
// base with its extension replaced.
bool PathWithExtension(const PathRecord *base, PathRecord *out, const char *extension,
                       bool makeSafe);
