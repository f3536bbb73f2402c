// PathRecord builders: copying, joining, splitting, the temp folder, new
// subfolders and derived output names ("Cube map 002.psd").
#include "base/paths.h"

#include <cstdio>
#include <cstring>

#include "base/text.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/temp_folder.h"

// Keeps the size handed to PlatformJoinPath within the 260-byte local array of JoinPathRecord,
// whatever capacity a caller passes.
static int32_t Bound(int32_t capacity)
{
    return (capacity < 1 || capacity > kPathBytes) ? kPathBytes : capacity;
}

bool SetPathRecord(PathRecord *record, const char *text, int32_t n)
{
    if (!record) return false;
    // Emptied before the checks so that every failure leaves an empty path. For the same reason
    // text must not be the record's own path.
    record->path[0] = 0;
    if (!text || n < 0 || n >= kPathBytes) return false;
    int32_t len = (int32_t)strnlen(text, (size_t)n);
    memcpy(record->path, text, (size_t)len);
    record->path[len] = 0;
    return true;
}

bool JoinPathRecord(PathRecord *record, const char *folder, const char *name, int32_t capacity)
{
    if (!record || !folder || !name) return false;
    // Joined aside first: folder or name may lie inside the record itself.
    char joined[kPathBytes];
    bool ok = PlatformJoinPath(joined, (size_t)Bound(capacity), folder, name);
    // This copy also runs when the join failed, so it relies on PlatformJoinPath leaving a
    // terminated text in joined either way.
    memcpy(record->path, joined, strlen(joined) + 1);
    return ok;
}

FileStatus PathRecordFolder(const PathRecord *record, PathRecord *out)
{
    if (!record || !out) return kFileNullFolder;
    // Built aside, so out may be record itself. "a/b/c.psd" gives "a/b/".
    char folder[kPathBytes];
    int32_t r = PathFolder(folder, kPathBytes, record->path);
    CopyText(out->path, kPathBytes, folder);
    return (FileStatus)r;
}

int32_t BuildTempPath(PathRecord *record, const char *name)
{
    if (!record) return 1;
    char folder[kPathBytes];
    if (!PlatformTempFolder(folder, sizeof folder)) {
        record->path[0] = 0;
        return 1;
    }
    return JoinPathRecord(record, folder, name ? name : "", kPathBytes) ? 0 : 1;
}

FileStatus CreateSubfolder(const PathRecord *folder, const char *name, PathRecord *out)
{
    if (!folder || !name || !out) return kFileNullSubfolder;
    PathRecord made;
    // One byte less than kPathBytes is offered to the join, which reserves room for the "/" added
    // below: at most 258 characters, the slash and the terminator make 260.
    if (!JoinPathRecord(&made, folder->path, name, kPathBytes - 1) ||
        !PlatformMakeFolder(made.path, 0755)) {
        out->path[0] = 0;
        return kFileOpenFailed;
    }
    size_t n = strlen(made.path);
    made.path[n] = '/';
    made.path[n + 1] = 0;
    *out = made;
    return kFileOk;
}

bool DeriveOutputPath(const PathRecord *base, PathRecord *out, int32_t index, int32_t count,
                      const char *extension, bool makeSafe, const char *suffix, bool space)
{
    if (!base || !out) return false;
    // Nothing is to be changed, so the path is copied whole and makeSafe has no effect here. An
    // empty base still counts as failure.
    if (!suffix && count <= 1 && !extension) {
        if (out != base) *out = *base;
        return base->path[0] != 0;
    }
    char name[kPathBytes], ext[kPathBytes], folder[kPathBytes], tag[kPathBytes];
    if (PathFileName(name, kPathBytes, base->path) != 0) goto fail;
    // Must come before StripExtension cuts the name. The text keeps its leading dot, so a caller's
    // extension has to bring its own, as in ".psd".
    if (TakeExtension(ext, kPathBytes, name) != 0) ext[0] = 0;
    if (extension && !CopyText(ext, kPathBytes, extension)) goto fail;
    // Without a separator PathFolder yields "*", which must not end up in the joined path.
    if (PathFolder(folder, kPathBytes, base->path) != 0)
        folder[0] = 0; // a bare name stays in the current folder
    StripExtension(name);
    // Only the base name is cleaned; the folder, suffix and extension go in as given.
    if (makeSafe) MakeFileNameSafe(name);
    {
        // The inner block limits the scope of sep and n, because C++ does not let a goto jump past
        // an initialised variable into its scope.
        const char *sep = space ? " " : "";
        int n = 0;
        tag[0] = 0;
        // A suffix takes precedence over the index. For "out/Cube map.psd" with index 2, count 6
        // and space set, tag is " 002" and the result "out/Cube map 002.psd"; with makeSafe the
        // name becomes "Cube_map 002.psd", since the tag is added after the cleaning.
        if (suffix)
            n = snprintf(tag, sizeof tag, "%s%s", sep, suffix);
        else if (count > 1)
            n = snprintf(tag, sizeof tag, "%s%03d", sep, (int)index);
        // snprintf returns the length it needed, so a value of at least the buffer size means the
        // text was cut.
        if (n < 0 || n >= (int)sizeof tag) goto fail;
        char file[kPathBytes];
        n = snprintf(file, sizeof file, "%s%s%s", name, tag, ext);
        if (n < 0 || n >= (int)sizeof file) goto fail;
        return JoinPathRecord(out, folder, file, kPathBytes);
    }
fail:
    out->path[0] = 0;
    return false;
}

bool PathWithExtension(const PathRecord *base, PathRecord *out, const char *extension,
                       bool makeSafe)
{
    // Count 0 and no suffix leave the tag empty, so only the extension changes. A null extension
    // takes the plain-copy path.
    return DeriveOutputPath(base, out, 0, 0, extension, makeSafe, nullptr, true);
}
