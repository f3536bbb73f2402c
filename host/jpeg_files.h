/* jpeg_files.h: plain JPEG files read straight through libjpeg.
 *
 * The common JPEG file (8-bit grey or YCbCr/RGB, baseline, progressive or arithmetic
 * coded) needs no image library: read here, a run from a JPEG never loads the
 * library's 260 libraries. The result is the library's own: the same pixels (the same
 * libjpeg, with its default decoding) and the same fields. Anything else (CMYK, a
 * colour profile in unusual pieces, a claim over the limits, a damaged file, a warning
 * of any kind from the decoder) is left to the library, which then reads the file from
 * the start as it always has. Host's thread only.
 */
#pragma once

#include <string>

#include "host/host_image.h"
#include "host/image_limits.h"

/* Whether the path's extension is one the image library reads as JPEG. */
bool NamesJpegFile(const std::string &path);

/* Reads a plain JPEG file within the limits: true when it is read whole; false, with
 * the image untouched or reshaped, when the image library must read it instead. */
bool ReadPlainJpeg(const std::string &path, HostImage *image, const ImageLimits &limits);
