/* output_checks.cpp: an output's folder, kind and identity, checked up front. */
#include "host/output_checks.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/output_file.h"

namespace {

// Vets output paths ahead of a run by asking the file system. CheckOutputPath looks at the target,
// then at its folder as given by FolderOf, then has the platform writer begin and abandon an
// output, and last compares the target with the input; the first failure sets *error and picks the
// result code. SameOutputPlace uses FolderOf too, to compare two outputs.
std::string FolderOf(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

int CheckOutputPath(const std::string &output, const std::string &input, std::string *error)
{
    std::string head = "cannot write " + output + ": ";
    struct stat target;
    // stat follows links, so a link to a folder counts as a folder. A missing target is no error;
    // the flag is kept for the input comparison below.
    bool exists = stat(output.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode)) {
        *error = head + "it is a folder";
        return kOutputPathUsage;
    }
    std::string folder = FolderOf(output);
    struct stat place;
    if (stat(folder.c_str(), &place) != 0) {
        *error = head + "the folder " + folder + " cannot be used: " + strerror(errno);
        return kOutputPathRefused;
    }
    if (!S_ISDIR(place.st_mode)) {
        *error = head + folder + " is not a folder";
        return kOutputPathRefused;
    }
    /* The writer itself says whether a file can be made there: it makes its temp file
     * and drops it again. */
    PlatformOutput probe;
    int32_t failure = 0;
    if (!PlatformOutputBegin(output.c_str(), 0, &probe, &failure)) {
        *error = head + PlatformOutputErrorText(failure);
        return failure == kPlatformOutputNotRegular ? kOutputPathUsage : kOutputPathRefused;
    }
    PlatformOutputAbandon(&probe);
    struct stat source;
    // Device and inode together identify a file, so a link to the input is caught even when the
    // two paths differ.
    if (exists && !input.empty() && stat(input.c_str(), &source) == 0 &&
        source.st_dev == target.st_dev && source.st_ino == target.st_ino) {
        *error = output + " is the input " + input + " (the same file" +
                 (output == input ? "" : " under another name") +
                 "): the run would replace it; write the result to another file";
        return kOutputPathUsage;
    }
    return kOutputPathOk;
}

bool SameOutputPlace(const std::string &a, const std::string &b)
{
    auto place = [](const std::string &path) {
        size_t slash = path.find_last_of('/');
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        // Just the folder is resolved, not the last name: "x.png" and "./x.png" match, two links
        // in one folder do not. An unresolvable folder is compared as written.
        char *folder = realpath(FolderOf(path).c_str(), nullptr);
        std::string text = (folder != nullptr ? folder : FolderOf(path)) + std::string("/") + name;
        free(folder);
        return text;
    };
    return place(a) == place(b);
}
