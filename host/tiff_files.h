/* tiff_files.h: plain TIFF files read and written straight through libtiff.
 *
 * The common case of a TIFF file (strips of chunky 8- or 16-bit grey or RGB samples,
 * with or without alpha) needs no image library: read here, a run that writes a plain
 * TIFF too never loads the library's 260 libraries. The files and results are the
 * library's own: the same pixels, fields and messages; the files written are the same
 * bytes. Anything else (another layout, a compression the library would choose, a
 * claim over the limits, a damaged file) is left to the library, which then reads or
 * writes the file from the start as it always has. Host's thread only.
 */
#pragma once

#include <stdint.h>

#include <string>

#include "host/host_image.h"
#include "host/image_limits.h"
#include "platform/output_file.h"

/* Whether formatPath's extension names TIFF (.tif or .tiff, any case). */
bool NamesTiffFile(const std::string &formatPath);

/* Reads a plain TIFF file within the limits: true when it is read whole; false, with
 * the image untouched or reshaped, when the image library must read it instead. */
bool ReadPlainTiff(const std::string &path, HostImage *image, const ImageLimits &limits);

/* Whether WritePlainTiff writes the image to formatPath with these options (and the
 * sample type it writes); false when the image library must. */
bool WritesPlainTiff(const std::string &formatPath, const HostImage &image,
                     const ImageWriteOptions &options);

/* Writes the image as the image library would write it uncompressed; false with the
 * message when the output failed. Only for images WritesPlainTiff accepts. */
bool WritePlainTiff(PlatformOutput out, const std::string &name, const HostImage &image,
                    std::string *error);

/* The sample type the image library writes a TIFF file with ("uint8", "half" ...). */
std::string TiffSampleType(const HostImage &image, const ImageWriteOptions &options);
