/* tiff_files.cpp: plain TIFF files straight through libtiff (see tiff_files.h). */
#include "host/tiff_files.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include <tiffio.h>

#include "host/image_library.h"

namespace {

/* Rows per strip of the files written, and rows per progress report. */
const uint32_t kWriteRowsPerStrip = 32;
const int32_t kWriteRows = 64;

/* The sample bytes above which the image library writes BigTIFF rather than classic TIFF. */
const int64_t kBigTiffSampleBytes = (int64_t)4000 * 1024 * 1024;

/* libtiff's messages for one file: recorded as a failure, never printed (the image
 * library then reads or writes the file and says what is wrong). */
int QuietError(TIFF *, void *user, const char *, const char *, va_list)
{
    *(bool *)user = true;
    return 1;
}

int QuietWarning(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

TIFFOpenOptions *QuietOptions(bool *failed)
{
    TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
    if (options == nullptr) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, QuietError, failed);
    TIFFOpenOptionsSetWarningHandlerExtR(options, QuietWarning, nullptr);
    return options;
}

struct TiffCloser {
    TIFF *tif;
    ~TiffCloser()
    {
        if (tif != nullptr) TIFFClose(tif);
    }
};

/* The image library's name of a compression the reader takes, or null. */
const char *CompressionName(uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE: return "none";
    case COMPRESSION_LZW: return "lzw";
    case COMPRESSION_ADOBE_DEFLATE: return "zip";
    case COMPRESSION_PACKBITS: return "packbits";
    default: return nullptr;
    }
}

bool StartsAsClassicTiff(const std::string &path)
{
    unsigned char head[4] = {0, 0, 0, 0};
    FILE *f = fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    size_t n = fread(head, 1, 4, f);
    fclose(f);
    return n == 4 && ((memcmp(head, "II*\0", 4) == 0) || memcmp(head, "MM\0*", 4) == 0);
}

/* The layout of a plain file, or false. */
struct PlainLayout {
    uint32_t width = 0, height = 0, rowsPerStrip = 0;
    uint16_t channels = 0, bits = 0;
    bool alpha = false;
    const char *compression = nullptr;
};

bool ReadPlainLayout(TIFF *tif, PlainLayout *l)
{
    uint16_t format = SAMPLEFORMAT_UINT, planar = PLANARCONFIG_CONTIG, photometric = 0;
    uint16_t compression = COMPRESSION_NONE, extraCount = 0, *extra = nullptr;
    if (TIFFIsTiled(tif) || !TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l->width) ||
        !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l->height) ||
        !TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) ||
        !TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &l->rowsPerStrip))
        return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l->channels);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l->bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    l->compression = CompressionName(compression);
    int32_t colour = photometric == PHOTOMETRIC_MINISBLACK ? 1
                     : photometric == PHOTOMETRIC_RGB      ? 3
                                                           : 0;
    if (colour == 0 || l->compression == nullptr || (l->bits != 8 && l->bits != 16) ||
        format != SAMPLEFORMAT_UINT || planar != PLANARCONFIG_CONTIG || l->width == 0 ||
        l->height == 0 || l->rowsPerStrip == 0 || l->rowsPerStrip > (uint32_t)INT32_MAX)
        return false;
    l->alpha = l->channels == colour + 1;
    if (l->channels == colour) return extraCount == 0;
    return l->alpha && extraCount == 1 &&
           (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA);
}

/* The host's output as libtiff's file: positioned reads and writes, as the image
 * library's proxy does them (a failed write is kept in the output, which then refuses
 * to commit, and answered as done). */
struct Sink {
    PlatformOutput out;
    int64_t position = 0, size = 0;
};

tmsize_t SinkRead(thandle_t h, void *buffer, tmsize_t count)
{
    Sink *s = (Sink *)h;
    int64_t n = PlatformOutputRead(s->out, buffer, count, s->position);
    if (n < 0) return 0;
    s->position += n;
    return (tmsize_t)n;
}

tmsize_t SinkWrite(thandle_t h, void *buffer, tmsize_t count)
{
    Sink *s = (Sink *)h;
    PlatformOutputWrite(s->out, buffer, count, s->position);
    s->position += count;
    s->size = std::max(s->size, s->position);
    return count;
}

toff_t SinkSeek(thandle_t h, toff_t offset, int whence)
{
    Sink *s = (Sink *)h;
    int64_t base = whence == SEEK_CUR ? s->position : whence == SEEK_END ? s->size : 0;
    s->position = base + (int64_t)offset;
    return (toff_t)s->position;
}

int SinkClose(thandle_t)
{
    return 0;
}

toff_t SinkSize(thandle_t h)
{
    return (toff_t)((Sink *)h)->size;
}

int NoMap(thandle_t, void **, toff_t *)
{
    return 0;
}

void NoUnmap(thandle_t, void *, toff_t) {}

/* The time of writing as TIFF's DateTime holds it, local time. */
std::string DateTimeNow()
{
    time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    char text[80];
    snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
             t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

} // namespace

bool NamesTiffFile(const std::string &formatPath)
{
    std::string extension = LowerExtension(formatPath);
    return extension == "tif" || extension == "tiff";
}

bool ReadPlainTiff(const std::string &path, HostImage *image, const ImageLimits &limits)
{
    struct stat info;
    if (!NamesTiffFile(path) || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        !StartsAsClassicTiff(path))
        return false;
    bool failed = false;
    TIFFOpenOptions *options = QuietOptions(&failed);
    if (options == nullptr) return false;
    TiffCloser file{TIFFOpenExt(path.c_str(), "rm", options)};
    TIFFOpenOptionsFree(options);
    PlainLayout l;
    if (file.tif == nullptr || failed || !ReadPlainLayout(file.tif, &l)) return false;
    ImageClaim claim;
    claim.width = (int32_t)std::min<uint32_t>(l.width, INT32_MAX);
    claim.height = (int32_t)std::min<uint32_t>(l.height, INT32_MAX);
    claim.channels = l.channels;
    claim.fileBitsPerSample = l.bits;
    claim.hostBytesPerSample = l.bits / 8;
    claim.format = "tiff";
    claim.compression = l.compression;
    claim.rowsPerStrip = (int32_t)l.rowsPerStrip;
    claim.scanlineBytes = (int64_t)l.width * l.channels * (l.bits / 8);
    claim.fileSize = info.st_size;
    std::string message;
    if (CheckImageClaim(path, claim, limits, &message) != kClaimOk ||
        !ShapeHostImage(image, claim.width, claim.height, l.channels, l.alpha, l.bits))
        return false;
    /* Strip by strip straight into the image's rows (libtiff gives 16-bit samples in the
     * machine's order). */
    int64_t rowBytes = image->RowBytes();
    uint32_t strips = (l.height + l.rowsPerStrip - 1) / l.rowsPerStrip;
    for (uint32_t s = 0; s < strips; s++) {
        uint32_t top = s * l.rowsPerStrip, rows = std::min(l.rowsPerStrip, l.height - top);
        /* (a strip may claim more rows than the image has: it holds the rest) */
        tmsize_t want = (tmsize_t)(rows * rowBytes);
        if (TIFFReadEncodedStrip(file.tif, s, image->Pixel(0, (int32_t)top), want) != want ||
            failed)
            return false;
        ReportImageProgress(top + rows, l.height);
    }
    if (l.bits == 16) NarrowSixteenBitSamples(image);
    uint32_t iccBytes = 0;
    void *icc = nullptr;
    image->iccProfile.clear();
    if (TIFFGetField(file.tif, TIFFTAG_ICCPROFILE, &iccBytes, &icc) && icc != nullptr)
        image->iccProfile.assign((unsigned char *)icc, (unsigned char *)icc + iccBytes);
    image->fileFormat = "tiff";
    image->compression = l.compression;
    image->fileSampleType = l.bits == 8 ? "uint8" : "uint16";
    return true;
}

std::string TiffSampleType(const HostImage &image, const ImageWriteOptions &options)
{
    return WrittenType(image, options, !image.fileSampleType.empty()); /* TIFF holds them all */
}

bool WritesPlainTiff(const std::string &formatPath, const HostImage &image,
                     const ImageWriteOptions &options)
{
    /* Uncompressed: asked for, or kept from an uncompressed TIFF input (with neither, the
     * image library compresses). */
    bool uncompressed =
        options.compression == "none" ||
        (options.compression.empty() && image.fileFormat == "tiff" && image.compression == "none");
    /* Past 4000 MiB of samples the library writes BigTIFF, whose 64-bit offsets a classic
     * file (written here) lacks: such images are left to it. */
    if (image.RowBytes() * image.height > kBigTiffSampleBytes) return false;
    return NamesTiffFile(formatPath) && options.quality == 0 && uncompressed &&
           WritesAtHostDepth(image, TiffSampleType(image, options));
}

bool WritePlainTiff(PlatformOutput out, const std::string &name, const HostImage &image,
                    std::string *error)
{
    bool failed = false;
    Sink sink{out};
    TIFFOpenOptions *options = QuietOptions(&failed);
    TIFF *tif = options == nullptr
                    ? nullptr
                    : TIFFClientOpenExt(name.c_str(), "w", &sink, SinkRead, SinkWrite, SinkSeek,
                                        SinkClose, SinkSize, NoMap, NoUnmap, options);
    if (options != nullptr) TIFFOpenOptionsFree(options);
    bool ok = tif != nullptr;
    if (ok) {
        uint16_t bits = (uint16_t)(image.depth == 8 ? 8 : 16);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, (uint32_t)image.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, (uint32_t)image.height);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, (uint16_t)image.channels);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, (uint16_t)SAMPLEFORMAT_UINT);
        TIFFSetField(
            tif, TIFFTAG_PHOTOMETRIC,
            (uint16_t)(image.colorChannels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, (uint16_t)PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, (uint16_t)COMPRESSION_NONE);
        TIFFSetField(tif, TIFFTAG_ORIENTATION, (uint16_t)ORIENTATION_TOPLEFT);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kWriteRowsPerStrip);
        if (image.hasAlpha) {
            uint16_t extra = EXTRASAMPLE_UNASSALPHA; /* the pixels are straight alpha */
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, (uint16_t)1, &extra);
        }
        if (!image.iccProfile.empty())
            TIFFSetField(tif, TIFFTAG_ICCPROFILE, (uint32_t)image.iccProfile.size(),
                         image.iccProfile.data());
        /* After the profile: libtiff stores these fields' values in the order they were set. */
        TIFFSetField(tif, TIFFTAG_DATETIME, DateTimeNow().c_str());
        /* The directory goes first, as the image library writes it. */
        ok = TIFFCheckpointDirectory(tif) != 0;
    }
    /* Rows as they are; 16-bit samples from 0..32768 to 0..65535, rounded and clamped. */
    size_t rowSamples = (size_t)image.width * image.channels;
    std::vector<uint16_t> wide(image.depth == 16 ? rowSamples : 0);
    for (int32_t y = 0; ok && y < image.height; y++) {
        void *row = const_cast<HostImage &>(image).Pixel(0, y);
        if (image.depth == 16) {
            WidenSixteenBitRow((const uint16_t *)row, rowSamples, wide.data());
            row = wide.data();
        }
        ok = TIFFWriteScanline(tif, row, (uint32_t)y, 0) == 1 && !failed;
        if ((y + 1) % kWriteRows == 0 || y + 1 == image.height)
            ReportImageProgress(y + 1, image.height);
    }
    if (tif != nullptr) {
        /* Written in place of the one at the front, as the image library does. */
        ok = ok && TIFFWriteDirectory(tif) != 0;
        TIFFClose(tif);
        ok = ok && !failed;
    }
    return FinishHostWrite(out, name, ok, error);
}
