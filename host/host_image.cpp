/* host_image.cpp: host images in and out, at the host's depths, through the image
 * library module (host/image_library.h). */
#include "host/host_image.h"

#include <ctype.h>
#include <string.h>

#include "host/image_library.h"
#include "host/jpeg_files.h"
#include "host/png_files.h"
#include "host/tiff_files.h"

// Lays out, reads and writes host images, choosing for each file between the built-in routines and
// the image library. Reading tries the plain TIFF and JPEG readers first, writing the plain TIFF
// and PNG writers; what they do not take goes to the procedures that ImageLibrary returns, and if
// it returns none the call fails with its message behind the file's name. WriteHostImage begins,
// commits or abandons the output around WriteHostImageTo, which leaves that to its caller.
// Progress passes through one callback shared by the whole process.
bool ShapeHostImage(HostImage *image, int32_t width, int32_t height, int32_t channels,
                    bool alphaLast, int32_t depth)
{
    if (width <= 0 || height <= 0 || channels <= 0 || channels > 64 ||
        (depth != 8 && depth != 16 && depth != 32))
        return false;
    /* The FilterRecord's 32-bit rectangles and row bytes bound the image. */
    int64_t rowBytes = (int64_t)width * channels * (depth / 8);
    // The row size is computed in 64 bits because the width is not yet bounded there. All checks
    // come before the first assignment, so a refused shape leaves the image as it was.
    if (width > kHostMaxSide || height > kHostMaxSide || rowBytes > INT32_MAX) return false;
    image->width = width;
    image->height = height;
    image->channels = channels;
    image->depth = depth;
    // alphaLast counts only with 2 or 4 channels. Four with it are RGB plus alpha, colorChannels
    // 3; four without it are multichannel, colorChannels 4; five are multichannel either way.
    image->hasAlpha = alphaLast && (channels == 2 || channels == 4);
    image->multichannel = !(channels == 1 || channels == 3 || image->hasAlpha);
    image->colorChannels =
        image->multichannel ? channels : (image->hasAlpha ? channels - 1 : channels);
    // A fresh buffer is needed for zeroed pixels: the allocator's construct leaves memory alone,
    // so resizing a used buffer within its capacity could bring old samples back.
    image->pixels = PixelBytes();
    image->pixels.resize((size_t)(rowBytes * height)); /* zeroed, untouched */
    return true;
}

namespace {

void (*gImageProgress)(double fraction) = nullptr;

} // namespace

void ReportImageProgress(int64_t done, int64_t total)
{
    // total may be 0, which would divide by zero. The fraction is passed on unclamped, so callers
    // keep done within 0..total.
    if (gImageProgress != nullptr && total > 0) gImageProgress((double)done / (double)total);
}

std::string LowerExtension(const std::string &path)
{
    size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/c" has no extension, while "a/b.TIF"
    // gives "tif".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string extension = path.substr(dot + 1);
    // The cast matters for bytes above 127: tolower is undefined for negative values other than
    // EOF.
    for (char &c : extension) c = (char)tolower((unsigned char)c);
    return extension;
}

// An explicit request wins, then the file's own type, then the host's depth. A requested name
// outside the four compared here becomes "float".
std::string WrittenType(const HostImage &image, const ImageWriteOptions &options,
                        bool holdsFileType)
{
    const std::string &asked = options.sampleType;
    if (!asked.empty())
        return asked == "uint8" || asked == "uint16" || asked == "half" || asked == "double"
                   ? asked
                   : "float";
    // Returned as it stands, even when empty, so the caller must pass true only for a type it has
    // found the format to hold.
    if (holdsFileType) return image.fileSampleType;
    return image.depth == 8 ? "uint8" : image.depth == 16 ? "uint16" : "float";
}

// True for grey or RGB, with or without alpha, when the type has the host's width. Depth 32 never
// qualifies.
bool WritesAtHostDepth(const HostImage &image, const std::string &type)
{
    return !image.multichannel && (image.colorChannels == 1 || image.colorChannels == 3) &&
           ((type == "uint8" && image.depth == 8) || (type == "uint16" && image.depth == 16));
}

bool FinishHostWrite(PlatformOutput out, const std::string &name, bool ok, std::string *error)
{
    // Asked even when ok is true, so a write error that the encoder did not notice still fails the
    // file. Its text is also preferred to the general message.
    int32_t written = PlatformOutputError(out);
    if (ok && written == 0) return true;
    *error = "cannot write " + name + ": " +
             (written != 0 ? std::string(PlatformOutputErrorText(written))
                           : std::string("the image writer failed"));
    return false;
}

void NarrowSixteenBitSamples(HostImage *image)
{
    uint16_t *w = (uint16_t *)image->pixels.data();
    // Maps 0..65535 to 0..32768 in place, rounding to nearest: 65535 gives 32768, 32768 gives
    // 16384. The largest intermediate value is 2147483647, which fits in 32 bits.
    for (size_t i = 0; i < image->pixels.size() / 2; i++)
        w[i] = (uint16_t)(((uint32_t)w[i] * 32768u + 32767u) / 65535u);
}

void WidenSixteenBitRow(const uint16_t *in, size_t samples, uint16_t *out)
{
    for (size_t i = 0; i < samples; i++) {
        // Values above 32768 are outside the host's range; unclamped, the result would pass 65535
        // and wrap in 16 bits. 32768 gives 65535 and 16384 gives 32768.
        uint32_t v = in[i] > 32768 ? 32768u : in[i];
        out[i] = (uint16_t)((v * 65535u + 16384u) / 32768u);
    }
}

void SetImageProgress(void (*report)(double fraction))
{
    gImageProgress = report;
}

bool ReadHostImage(const std::string &path, HostImage *image, const ImageLimits &limits,
                   std::vector<std::string> *warnings, std::string *error)
{
    /* A decoder's own allocation may fail even within the limit (a machine short of
     * memory, a library buffer the header check cannot see). */
    try {
        // False from both is not yet a failure; the file simply goes on to the library.
        if (ReadPlainTiff(path, image, limits) || ReadPlainJpeg(path, image, limits)) return true;
        const ImageLibraryProcs *library = ImageLibrary(error);
        if (library == nullptr) {
            *error = "cannot read " + path + ": " + *error;
            return false;
        }
        return library->read(path, image, limits, warnings, error);
    } catch (const std::bad_alloc &) {
        // Gives back whatever was allocated before the failure, so the caller is not left holding
        // a half-filled image.
        image->pixels = PixelBytes();
        *error = "cannot read " + path + ": out of memory";
        return false;
    }
}

bool ReadHostImage(const std::string &path, HostImage *image, std::string *error)
{
    return ReadHostImage(path, image, ImageLimits(), nullptr, error);
}

bool CheckOutputFormat(const std::string &name, const std::string &formatPath, int32_t width,
                       int32_t height, std::string *error)
{
    if (NamesTiffFile(formatPath) || NamesPngFile(formatPath))
        return true; /* any size the host takes */
    const ImageLibraryProcs *library = ImageLibrary(error);
    if (library == nullptr) {
        *error = "cannot write " + name + ": " + *error;
        return false;
    }
    return library->checkOutputFormat(name, formatPath, width, height, error);
}

std::string WrittenSampleType(const std::string &formatPath, const HostImage &image,
                              const ImageWriteOptions &options)
{
    if (NamesTiffFile(formatPath)) return TiffSampleType(image, options);
    if (NamesPngFile(formatPath)) return PngSampleType(image, options);
    std::string error;
    const ImageLibraryProcs *library = ImageLibrary(&error);
    // The lookup's message is dropped here; an empty result is the only sign that there is no
    // library to ask.
    return library != nullptr ? library->writtenSampleType(formatPath, image, options) : "";
}

bool CheckWriteOptions(const std::string &formatPath, const ImageWriteOptions &options,
                       std::string *error)
{
    /* The library's defaults need no library to check them. */
    if ((NamesTiffFile(formatPath) || NamesPngFile(formatPath)) && options.sampleType.empty() &&
        options.quality == 0 && options.compression.empty())
        return true;
    const ImageLibraryProcs *library = ImageLibrary(error);
    if (library == nullptr) {
        *error = "cannot write " + formatPath + ": " + *error;
        return false;
    }
    return library->checkWriteOptions(formatPath, options, error);
}

bool WriteHostImageTo(PlatformOutput out, const std::string &name, const std::string &formatPath,
                      const HostImage &image, std::string *error, const ImageWriteOptions &options)
{
    /* The options these writers take (no quality; no compression or TIFF's "none"; the
     * host's own 8- or 16-bit type) are ones both formats hold: nothing left to check. */
    if (WritesPlainTiff(formatPath, image, options)) return WritePlainTiff(out, name, image, error);
    if (WritesPlainPng(formatPath, image, options)) return WritePlainPng(out, name, image, error);
    const ImageLibraryProcs *library = ImageLibrary(error);
    if (library == nullptr) {
        *error = "cannot write " + name + ": " + *error;
        return false;
    }
    return library->writeTo(out, name, formatPath, image, error, options);
}

bool WriteHostImage(const std::string &path, const std::string &formatPath, const HostImage &image,
                    std::string *error, const ImageWriteOptions &options)
{
    PlatformOutput out;
    int32_t failure = 0;
    if (!PlatformOutputBegin(path.c_str(), 0, &out, &failure)) {
        *error = "cannot write " + path + ": " + PlatformOutputErrorText(failure);
        return false;
    }
    // The message is already set by the writer. Abandoning ends the output that was begun here, so
    // the unfinished data is never committed.
    if (!WriteHostImageTo(out, path, formatPath, image, error, options)) {
        PlatformOutputAbandon(&out);
        return false;
    }
    // Written data counts only once it is committed, so a failure at this last step is reported
    // like any other.
    if (!PlatformOutputCommit(&out, &failure)) {
        *error = "cannot write " + path + ": " + PlatformOutputErrorText(failure);
        return false;
    }
    return true;
}
