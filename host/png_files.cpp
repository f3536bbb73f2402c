/* png_files.cpp: PNG files straight through libpng (see png_files.h). */
#include "host/png_files.h"

#include <setjmp.h>

#include <vector>

#include <png.h>

#include "host/image_library.h"

namespace {

/* The host's defaults, as the image library's writer is given them. */
const int kPngLevel = 1;
// Progress is reported at this row interval and once more for the last row, so an image of 150
// rows reports at 64, 128 and 150.
const int32_t kWriteRows = 64;

// The state behind libpng's write callback. libpng delivers the file as consecutive pieces without
// offsets, while PlatformOutputWrite takes one, so position carries the number of bytes handed
// over so far. The sink lives on WritePlainPng's stack and must outlast the png struct that points
// to it.
struct PngSink {
    PlatformOutput out;
    int64_t position = 0;
};

void SinkWrite(png_structp png, png_bytep data, size_t length)
{
    PngSink *s = (PngSink *)png_get_io_ptr(png);
    PlatformOutputWrite(s->out, data, (int64_t)length, s->position);
    s->position += (int64_t)length;
}

// Empty but still needed: given a null flush function, libpng falls back to its own, which treats
// the io pointer as a FILE.
void SinkFlush(png_structp) {}

// libpng requires that its error callback does not return. During WriteRows the jump lands at the
// setjmp there, which turns the error into false; the message text is dropped.
void QuietError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void QuietWarning(png_structp, png_const_charp) {}

/* Writes every row; false when libpng gave up. Kept apart from the C++ objects of the
 * caller, which a longjmp must not skip. */
bool WriteRows(png_structp png, png_infop info, const HostImage &image, unsigned char *wide)
{
    if (setjmp(png_jmpbuf(png))) return false;
    int colour = image.colorChannels == 1
                     ? (image.hasAlpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY)
                     : (image.hasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
    png_set_IHDR(png, info, (png_uint_32)image.width, (png_uint_32)image.height,
                 image.depth == 8 ? 8 : 16, colour, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A zero offset still adds an oFFs chunk, so dropping this call would change the bytes of the
    // file, which are meant to match the image library's.
    png_set_oFFs(png, info, 0, 0, PNG_OFFSET_PIXEL);
    png_set_compression_level(png, kPngLevel);
    png_set_filter(png, 0, PNG_FILTER_UP);
    png_write_info(png, info);
    size_t samples = (size_t)image.width * image.channels;
    for (int32_t y = 0; y < image.height; y++) {
        unsigned char *row = const_cast<HostImage &>(image).Pixel(0, y);
        if (image.depth == 16) {
            /* 0..32768 to 0..65535, then in the file's order, high byte first */
            uint16_t *w = (uint16_t *)(wide + 2 * samples);
            // wide has two halves of 2 * samples bytes: the widened values go into the upper one
            // and the byte pairs for the file into the lower, so neither overwrites the other. For
            // 100 pixels of 3 channels that is 300 samples, a buffer of 1200 bytes and w at byte
            // 600.
            WidenSixteenBitRow((const uint16_t *)row, samples, w);
            for (size_t i = 0; i < samples; i++) {
                wide[2 * i] = (unsigned char)(w[i] >> 8);
                wide[2 * i + 1] = (unsigned char)(w[i] & 255);
            }
            row = wide;
        }
        png_write_row(png, row);
        if ((y + 1) % kWriteRows == 0 || y + 1 == image.height)
            ReportImageProgress(y + 1, image.height);
    }
    png_write_end(png, info);
    return true;
}

} // namespace

bool NamesPngFile(const std::string &formatPath)
{
    std::string extension = LowerExtension(formatPath);
    return extension == "png";
}

std::string PngSampleType(const HostImage &image, const ImageWriteOptions &options)
{
    return WrittenType(image, options,
                       image.fileSampleType == "uint8" || image.fileSampleType == "uint16");
}

bool WritesPlainPng(const std::string &formatPath, const HostImage &image,
                    const ImageWriteOptions &options)
{
    /* A PNG input's own compression would be kept, at the writer's own level. */
    bool defaults = options.compression.empty() && options.quality == 0 &&
                    !(image.fileFormat == "png" && !image.compression.empty());
    return NamesPngFile(formatPath) && defaults && image.iccProfile.empty() &&
           WritesAtHostDepth(image, PngSampleType(image, options));
}

bool WritePlainPng(PlatformOutput out, const std::string &name, const HostImage &image,
                   std::string *error)
{
    PngSink sink{out};
    // Allocated here rather than in WriteRows so that it is still freed after a longjmp. At 8 bits
    // it is empty, and WriteRows does not touch the pointer.
    std::vector<unsigned char> wide(image.depth == 16 ? (size_t)image.width * image.channels * 4
                                                      : 0);
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = info != nullptr;
    if (ok) {
        png_set_write_fn(png, &sink, SinkWrite, SinkFlush);
        ok = WriteRows(png, info, image, wide.data());
    }
    png_destroy_write_struct(&png, &info);
    return FinishHostWrite(out, name, ok, error);
}
