/* paths.cpp: bounded path building; "/" and "\" both split. */
#include "platform/paths.h"

#include <string.h>

// Caps the caller's size at 260: a larger buffer gains no room, a smaller one keeps its own limit.
// Callers compare the result with a length plus one, for the terminator.
static size_t Bound(size_t capacity)
{
    return capacity < (size_t)kPlatformPathCapacity ? capacity : (size_t)kPlatformPathCapacity;
}

static bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

int32_t PlatformLastSeparator(const char *path)
{
    if (path == nullptr) return -1;
    int32_t last = -1;
    // The scan ends after 260 * 16 = 4160 characters, and a separator beyond that is not seen.
    for (int32_t i = 0; path[i] != 0 && i < kPlatformPathCapacity * 16; i++)
        if (IsSeparator(path[i])) last = i;
    return last;
}

bool PlatformCopyPath(char *out, size_t capacity, const char *text)
{
    if (out == nullptr || capacity == 0) return false;
    out[0] = 0;
    if (text == nullptr) return false;
    size_t length = strlen(text);
    if (length + 1 > Bound(capacity)) return false;
    memcpy(out, text, length + 1);
    return true;
}

bool PlatformJoinPath(char *out, size_t capacity, const char *folder, const char *name)
{
    if (out == nullptr || capacity == 0) return false;
    out[0] = 0;
    if (folder == nullptr || name == nullptr) return false;
    size_t folderLength = strlen(folder);
    size_t nameLength = strlen(name);
    bool separator = folderLength > 0 && !IsSeparator(folder[folderLength - 1]);
    // The terminator is not in total: "a" and "b" give 1 + 1 + 1 = 3, "a/" and "b" give 2 + 0 + 1
    // = 3, and an empty folder leaves just the name.
    size_t total = folderLength + (separator ? 1 : 0) + nameLength;
    if (total + 1 > Bound(capacity)) return false;
    memcpy(out, folder, folderLength);
    if (separator) out[folderLength++] = '/';
    memcpy(out + folderLength, name, nameLength + 1);
    return true;
}

bool PlatformSplitPath(const char *path, char *folder, size_t folderCapacity, char *name,
                       size_t nameCapacity)
{
    if (folder != nullptr && folderCapacity > 0) folder[0] = 0;
    if (name != nullptr && nameCapacity > 0) name[0] = 0;
    if (path == nullptr) return false;
    // Adding 1 turns -1 (no separator) into an empty folder part, and otherwise keeps the
    // separator with the folder: "a/b" splits at 2 into "a/" and "b".
    size_t split = (size_t)(PlatformLastSeparator(path) + 1);
    size_t length = strlen(path);
    if (folder != nullptr) {
        if (split + 1 > Bound(folderCapacity)) return false;
        memcpy(folder, path, split);
        folder[split] = 0;
    }
    if (name != nullptr) {
        if (length - split + 1 > Bound(nameCapacity)) {
            // A name that is too long also takes back the folder already written, so a failed
            // split leaves no half result.
            if (folder != nullptr && folderCapacity > 0) folder[0] = 0;
            return false;
        }
        memcpy(name, path + split, length - split + 1);
    }
    return true;
}
