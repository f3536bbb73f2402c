/* play_file.cpp: a --play file, bounded and read in one go. */
#include "host/play_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/descriptor_json.h"

// Reads a whole file into memory under a size limit and hands the text to DescriptorFromJson,
// turning each failure into a message and a result code.
int ReadPlayFile(const std::string &path, Descriptor *d, std::string *error)
{
    int fd;
    do fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        *error = "cannot read " + path + ": " + strerror(errno);
        return kPlayFileUnreadable;
    }
    struct stat info;
    // Opening a folder read-only succeeds on Linux, so it has to be recognised here, before read
    // fails with a less helpful reason.
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(fd);
        *error = path + " is a folder, not a --play file";
        return kPlayFileUsage;
    }
    std::string text;
    char buffer[65536];
    while (true) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = "cannot read " + path + ": " + strerror(errno);
            close(fd);
            return kPlayFileUnreadable;
        }
        if (n == 0) break;
        text.append(buffer, (size_t)n);
        // Counting the bytes as they arrive also bounds a pipe or a growing file. Exactly 16 MiB
        // passes, and text never exceeds the limit by more than one buffer.
        if (text.size() > (size_t)kPlayFileMaxBytes) {
            close(fd);
            *error = path + " is larger than " + std::to_string(kPlayFileMaxBytes >> 20) +
                     " MiB, more than a --play file may be";
            return kPlayFileUsage;
        }
    }
    close(fd);
    std::string why;
    if (!DescriptorFromJson(text, d, &why)) {
        *error = path + ": " + why;
        return kPlayFileUsage;
    }
    return kPlayFileOk;
}
