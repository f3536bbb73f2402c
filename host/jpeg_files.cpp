/* jpeg_files.cpp: plain JPEG files straight through libjpeg (see jpeg_files.h). */
#include "host/jpeg_files.h"

#include <setjmp.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include <jpeglib.h>

#include "host/image_library.h"

namespace {

/* Rows handed to libjpeg per call (it returns fewer at will). */
const int32_t kReadRows = 16;

/* An APP2 marker holding a piece of a colour profile: the name, then the piece's
 * number and the count of pieces, each one byte. */
const char kIccName[] = "ICC_PROFILE";
const size_t kIccHead = sizeof kIccName + 2;

/* libjpeg's errors leave by longjmp; its warnings are recorded. Either way the file is
 * left to the image library, which says what is wrong. */
struct QuietErrors {
    jpeg_error_mgr mgr;
    jmp_buf exit;
    bool warned;
};

void ErrorExit(j_common_ptr cinfo)
{
    longjmp(((QuietErrors *)cinfo->err)->exit, 1);
}

void EmitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0) ((QuietErrors *)cinfo->err)->warned = true;
}

bool StartsAsJpeg(FILE *f)
{
    unsigned char head[3] = {0, 0, 0};
    bool jpeg = fread(head, 1, 3, f) == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
    rewind(f);
    return jpeg;
}

/* The colour profile from the APP2 markers read, pieces numbered 1..N in file order, N
 * the same in each; false when the pieces are anything else. */
bool GatherProfile(j_decompress_ptr cinfo, std::vector<unsigned char> *profile)
{
    profile->clear();
    int32_t pieces = 0, seen = 0;
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m != nullptr; m = m->next) {
        if (m->marker != JPEG_APP0 + 2 || m->data_length < kIccHead ||
            memcmp(m->data, kIccName, sizeof kIccName) != 0)
            continue;
        int32_t number = m->data[sizeof kIccName], count = m->data[sizeof kIccName + 1];
        if (seen == 0) pieces = count;
        if (count != pieces || number != ++seen || count == 0) return false;
        profile->insert(profile->end(), m->data + kIccHead, m->data + m->data_length);
    }
    return seen == pieces;
}

/* Everything libjpeg touches: nothing here has a destructor that a longjmp would skip. */
struct Decoder {
    jpeg_decompress_struct cinfo;
    QuietErrors errors;
    FILE *file;
    bool started;
};

/* The header: false when the file is not plain. libjpeg leaves by longjmp: the
 * functions that call it hold nothing with a destructor. */
bool ReadHeader(Decoder *d)
{
    if (setjmp(d->errors.exit) != 0) return false;
    jpeg_create_decompress(&d->cinfo);
    d->started = true;
    jpeg_stdio_src(&d->cinfo, d->file);
    jpeg_save_markers(&d->cinfo, JPEG_APP0 + 2, 0xFFFF);
    if (jpeg_read_header(&d->cinfo, TRUE) != JPEG_HEADER_OK || d->errors.warned) return false;
    int32_t channels = d->cinfo.num_components;
    J_COLOR_SPACE space = d->cinfo.jpeg_color_space;
    bool grey = channels == 1 && space == JCS_GRAYSCALE;
    bool colour = channels == 3 && (space == JCS_YCbCr || space == JCS_RGB);
    if ((!grey && !colour) || d->cinfo.data_precision != 8) return false;
    d->cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    return true;
}

/* The pixels, straight into the image's rows, shaped to the header. */
bool ReadPixels(Decoder *d, HostImage *image)
{
    if (setjmp(d->errors.exit) != 0) return false;
    if (!jpeg_start_decompress(&d->cinfo) || d->cinfo.output_components != image->channels ||
        (int32_t)d->cinfo.output_width != image->width ||
        (int32_t)d->cinfo.output_height != image->height)
        return false;
    JSAMPROW rows[kReadRows];
    int32_t height = image->height;
    while ((int32_t)d->cinfo.output_scanline < height) {
        int32_t top = (int32_t)d->cinfo.output_scanline, n = std::min(kReadRows, height - top);
        for (int32_t i = 0; i < n; i++) rows[i] = image->Pixel(0, top + i);
        if (jpeg_read_scanlines(&d->cinfo, rows, (JDIMENSION)n) == 0 || d->errors.warned)
            return false;
        ReportImageProgress(d->cinfo.output_scanline, height);
    }
    jpeg_finish_decompress(&d->cinfo);
    return !d->errors.warned;
}

/* The whole file: header, the host's checks of its claim, colour profile (the markers
 * last until the decoding finishes), pixels. */
bool Decode(Decoder *d, const std::string &path, int64_t fileSize, HostImage *image,
            const ImageLimits &limits)
{
    if (!ReadHeader(d)) return false;
    int32_t channels = d->cinfo.num_components;
    ImageClaim claim;
    claim.width = d->cinfo.image_width;
    claim.height = d->cinfo.image_height;
    claim.channels = channels;
    claim.fileBitsPerSample = 8;
    claim.hostBytesPerSample = 1;
    claim.format = "jpeg";
    claim.scanlineBytes = claim.width * channels;
    claim.fileSize = fileSize;
    std::string message;
    return CheckImageClaim(path, claim, limits, &message) == kClaimOk &&
           ShapeHostImage(image, (int32_t)claim.width, (int32_t)claim.height, channels, false, 8) &&
           GatherProfile(&d->cinfo, &image->iccProfile) && ReadPixels(d, image);
}

} // namespace

bool NamesJpegFile(const std::string &path)
{
    static const char *const kExtensions[] = {"jpg", "jpe", "jpeg", "jif", "jfif", "jfi"};
    std::string extension = LowerExtension(path);
    for (const char *e : kExtensions)
        if (extension == e) return true;
    return false;
}

bool ReadPlainJpeg(const std::string &path, HostImage *image, const ImageLimits &limits)
{
    struct stat info;
    if (!NamesJpegFile(path) || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    Decoder d;
    memset(&d, 0, sizeof d);
    d.file = fopen(path.c_str(), "rb");
    if (d.file == nullptr) return false;
    d.cinfo.err = jpeg_std_error(&d.errors.mgr);
    d.errors.mgr.error_exit = ErrorExit;
    d.errors.mgr.emit_message = EmitMessage;
    bool ok = false;
    try {
        ok = StartsAsJpeg(d.file) && Decode(&d, path, info.st_size, image, limits);
    } catch (...) {
        if (d.started) jpeg_destroy_decompress(&d.cinfo);
        fclose(d.file);
        throw;
    }
    if (d.started) jpeg_destroy_decompress(&d.cinfo);
    fclose(d.file);
    if (!ok) return false;
    image->fileFormat = "jpeg";
    image->compression.clear(); /* the library names none for JPEG */
    image->fileSampleType = "uint8";
    return true;
}
