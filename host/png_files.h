/* png_files.h: PNG files written straight through libpng.
 *
 * A PNG written with the host's defaults (zlib level 1, the "up" filter) at the host's
 * 8- or 16-bit depth, grey or RGB with or without alpha and without a colour profile,
 * needs no image library: written here, the same bytes as the library writes, so that
 * a run from a plain TIFF to such a PNG never loads the library. Any other PNG is the
 * library's. Host's thread only.
 */
#pragma once

#include <string>

#include "host/host_image.h"
#include "platform/output_file.h"

/* Whether formatPath's extension names PNG (.png, any case). */
bool NamesPngFile(const std::string &formatPath);

/* The sample type the image library writes a PNG file with ("uint8", "uint16" ...). */
std::string PngSampleType(const HostImage &image, const ImageWriteOptions &options);

/* Whether WritePlainPng writes the image to formatPath with these options. */
bool WritesPlainPng(const std::string &formatPath, const HostImage &image,
                    const ImageWriteOptions &options);

/* Writes the image as the image library would with the host's defaults; false with the
 * message when the output failed. Only for images WritesPlainPng accepts. */
bool WritePlainPng(PlatformOutput out, const std::string &name, const HostImage &image,
                   std::string *error);
