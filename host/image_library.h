/* image_library.h: the image library (OpenImageIO) as a module the host loads only
 * when a file needs it.
 *
 * The library pulls in some 260 shared libraries whose loading costs about a third of
 * a second and over 100 MB before main runs; a command that reads or writes no image,
 * or only formats the host codes itself, should not pay for it. The module
 * (panorel_images.so) holds every call of the library and reaches back into the host
 * only through the services table it is handed, so that the host's state (the output
 * table, the progress callback) stays one.
 */
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "host/host_image.h"
#include "host/image_limits.h"
#include "platform/output_file.h"

/* What the module may call in the host. */
struct ImageHostServices {
    bool (*shapeHostImage)(HostImage *image, int32_t width, int32_t height, int32_t channels,
                           bool alphaLast, int32_t depth);
    int32_t (*checkImageClaim)(const std::string &path, const ImageClaim &claim,
                               const ImageLimits &limits, std::string *message);
    bool (*readPngStoredLayout)(const std::string &path, int64_t *samples, int32_t *bits);
    int64_t (*defaultMaxMemory)();
    void (*progress)(int64_t done, int64_t total); /* rows or bands done of total */
    void (*narrowSixteenBitSamples)(HostImage *image);
    void (*widenSixteenBitRow)(const uint16_t *in, size_t samples, uint16_t *out);
    int64_t (*outputRead)(PlatformOutput out, void *bytes, int64_t count, int64_t offset);
    bool (*outputWrite)(PlatformOutput out, const void *bytes, int64_t count, int64_t offset);
    int32_t (*outputError)(PlatformOutput out);
    const char *(*outputErrorText)(int32_t error);
};

/* The module's procedures; each behaves as the host_image.h function of the same name. */
struct ImageLibraryProcs {
    int32_t layout; /* kImageLibraryLayout of the module's build */
    bool (*read)(const std::string &path, HostImage *image, const ImageLimits &limits,
                 std::vector<std::string> *warnings, std::string *error);
    bool (*checkOutputFormat)(const std::string &name, const std::string &formatPath, int32_t width,
                              int32_t height, std::string *error);
    std::string (*writtenSampleType)(const std::string &formatPath, const HostImage &image,
                                     const ImageWriteOptions &options);
    bool (*checkWriteOptions)(const std::string &formatPath, const ImageWriteOptions &options,
                              std::string *error);
    bool (*writeTo)(PlatformOutput out, const std::string &name, const std::string &formatPath,
                    const HostImage &image, std::string *error, const ImageWriteOptions &options);
    int32_t (*version)(); /* the library's, as 10000 major + 100 minor + patch */
};

/* Changes whenever either table above changes. */
enum { kImageLibraryLayout = 2 };

/* The module's one export: its procedures, bound to the host's services (kept). */
extern "C" typedef const ImageLibraryProcs *(*ImageLibraryEntry)(const ImageHostServices *);
#define kImageLibraryEntryName "PanorelImageLibrary"

/* The module's procedures, loaded on the first call (host's thread only); null with a
 * message when the module cannot be found or loaded. */
const ImageLibraryProcs *ImageLibrary(std::string *error);

/* Passes the progress of the current read or write to SetImageProgress's callback. */
void ReportImageProgress(int64_t done, int64_t total);
/* 16-bit samples as files hold them (0..65535) to the host's 0..32768, rounded, in
 * place; and back for a row, rounded, values above 32768 taken as 32768. */
void NarrowSixteenBitSamples(HostImage *image);
void WidenSixteenBitRow(const uint16_t *in, size_t samples, uint16_t *out);

/* The extension of a file name, lower case, without its dot ("" when it has none). */
std::string LowerExtension(const std::string &path);

/* Whether an image is grey or RGB (alpha or not) and written as type at its own 8- or
 * 16-bit depth: what the host's own writers take. */
bool WritesAtHostDepth(const HostImage &image, const std::string &type);

/* The end of one of the host's own writers: true when it wrote (ok) and the output
 * holds no error; else false, with the output's error or the writer's failure. */
bool FinishHostWrite(PlatformOutput out, const std::string &name, bool ok, std::string *error);

/* The sample type the image library writes: the one asked for, else the file's when
 * the format holds it (holdsFileType), else the host's depth. */
std::string WrittenType(const HostImage &image, const ImageWriteOptions &options,
                        bool holdsFileType);

/* Where the module is looked for: beside the program, in the installed plug-in folder,
 * then in the build that made this host. */
std::string ImageLibraryPath();
