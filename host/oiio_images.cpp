/* oiio_images.cpp: the image library module: host images in and out through OpenImageIO,
 * at the host's depths (host/image_library.h). */
#include "host/image_library.h"

#include <ctype.h>
#include <errno.h>
#include <math.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>

#include <OpenImageIO/imageio.h>

#include "host/output_proxy.h"

using OIIO::ImageInput;
using OIIO::ImageOutput;
using OIIO::ImageSpec;
using OIIO::TypeDesc;

namespace {

/* Rows decoded per read call: damage is located to within a band, a 64th of the
 * image and at least 16 rows (each call costs OpenImageIO a conversion buffer of
 * its own, so a tall image is not read in thousands of calls). */
const int32_t kReadRows = 16;
const int32_t kReadBands = 64;

const ImageHostServices *gServices = nullptr; /* set once, by the entry */

void ReportProgress(int64_t done, int64_t total)
{
    gServices->progress(done, total);
}

/* The file's sample type as the output may keep it, or "" for one it does not keep. */
std::string KeptSampleType(const TypeDesc &format)
{
    switch (format.basetype) {
    case TypeDesc::UINT8: return "uint8";
    case TypeDesc::UINT16: return "uint16";
    case TypeDesc::HALF: return "half";
    case TypeDesc::FLOAT: return "float";
    case TypeDesc::DOUBLE: return "double";
    default: return "";
    }
}

/* Whether the last of two or four channels is alpha: marked so, or named so (the GIF
 * reader names it "A" without marking it). */
bool LastChannelIsAlpha(const ImageSpec &spec)
{
    int32_t n = spec.nchannels;
    if (n != 2 && n != 4) return false;
    if (spec.alpha_channel == n - 1) return true;
    if ((int32_t)spec.channelnames.size() != n) return false;
    std::string name = spec.channelnames[(size_t)n - 1];
    for (char &c : name) c = (char)tolower((unsigned char)c);
    return name == "a" || name == "alpha";
}

/* The first line of a library's error text. */
std::string FirstLine(const std::string &text)
{
    size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

ImageClaim ClaimOf(const ImageSpec &spec, const char *format, int32_t depth, int64_t fileSize)
{
    ImageClaim c;
    c.width = spec.width;
    c.height = spec.height;
    c.channels = spec.nchannels;
    int bits = spec.get_int_attribute("oiio:BitsPerSample", 0);
    c.fileBitsPerSample = bits > 0 ? bits : (int32_t)spec.format.size() * 8;
    c.hostBytesPerSample = depth / 8;
    c.format = format;
    c.compression = spec.get_string_attribute("compression");
    c.rowsPerStrip = spec.get_int_attribute("tiff:RowsPerStrip", 0);
    c.scanlineBytes = (int64_t)spec.scanline_bytes(true);
    c.fileSize = fileSize;
    return c;
}

/* Replaces NaN by 0 and infinities by their channel's largest or smallest finite
 * value; the count of samples replaced. */
int64_t ReplaceNonFinite(HostImage *image)
{
    float *f = (float *)image->pixels.data();
    size_t samples = image->pixels.size() / 4, channels = (size_t)image->channels;
    std::vector<float> low(channels, INFINITY), high(channels, -INFINITY);
    int64_t bad = 0;
    for (size_t i = 0; i < samples; i++) {
        if (isfinite(f[i])) {
            low[i % channels] = std::min(low[i % channels], f[i]);
            high[i % channels] = std::max(high[i % channels], f[i]);
        } else {
            bad++;
        }
    }
    for (size_t i = 0; bad > 0 && i < samples; i++) {
        if (isfinite(f[i])) continue;
        size_t c = i % channels;
        if (isnan(f[i]) || low[c] > high[c])
            f[i] = 0;
        else
            f[i] = f[i] > 0 ? high[c] : low[c];
    }
    return bad;
}

bool ReadChecked(const std::string &path, HostImage *image, const ImageLimits &limits,
                 std::vector<std::string> *warnings, std::string *error)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        *error = "cannot read " + path + ": " + strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *error = "cannot read " + path + ": " +
                 (S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file");
        return false;
    }
    /* Colours with alpha reach the plug-in as the file stores them (straight alpha),
     * not multiplied by alpha as the library would otherwise deliver them. The limits
     * are for the readers that honour them (TIFF); the host checks every format. */
    int64_t limit = limits.maxMemory > 0 ? limits.maxMemory : gServices->defaultMaxMemory();
    ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);
    config.attribute("limits:imagesize_MB", (int)std::min<int64_t>(limit >> 20, INT32_MAX));
    config.attribute("limits:channels", 64);
    auto input = ImageInput::open(path, &config);
    if (!input) {
        *error = "cannot read " + path + ": " + FirstLine(OIIO::geterror());
        return false;
    }
    const ImageSpec &spec = input->spec();
    TypeDesc::BASETYPE base = (TypeDesc::BASETYPE)spec.format.basetype;
    int32_t depth = 16;
    if (base == TypeDesc::UINT8 || base == TypeDesc::INT8)
        depth = 8;
    else if (base == TypeDesc::HALF || base == TypeDesc::FLOAT || base == TypeDesc::DOUBLE)
        depth = 32;
    std::string message;
    ImageClaim claimed = ClaimOf(spec, input->format_name(), depth, info.st_size);
    if (claimed.format == "png")
        gServices->readPngStoredLayout(path, &claimed.fileChannels, &claimed.fileBitsPerSample);
    else if (claimed.format == "tiff" &&
             spec.get_int_attribute("tiff:PhotometricInterpretation", -1) == 3) {
        claimed.fileChannels = 1; /* palette indices, of the file's own width */
        claimed.fileBitsPerSample =
            spec.get_int_attribute("tiff:BitsPerSample", claimed.fileBitsPerSample);
    }
    int32_t claim = gServices->checkImageClaim(path, claimed, limits, &message);
    if (claim == kClaimOverLimit || (claim == kClaimImplausible && !limits.acceptDamaged)) {
        *error = message;
        return false;
    }
    if (claim == kClaimImplausible && warnings != nullptr) warnings->push_back(message);
    /* Two or four channels are grey or RGB with alpha when the file marks or names the
     * last one as alpha; four other channels (CMYK, say) are multichannel. */
    bool alphaLast = LastChannelIsAlpha(spec);
    if (!gServices->shapeHostImage(image, spec.width, spec.height, spec.nchannels, alphaLast,
                                   depth)) {
        *error = path + ": " + std::to_string(spec.width) + " x " + std::to_string(spec.height) +
                 " pixels of " + std::to_string(spec.nchannels) +
                 " channels: the host takes at most " + std::to_string(kHostMaxSide) +
                 " pixels on a side and 64 channels";
        return false;
    }
    /* Band by band, so that damage is located; 16-bit samples are read as 0..65535 and
     * brought to 0..32768 in place. */
    TypeDesc type = depth == 8 ? TypeDesc::UINT8 : depth == 16 ? TypeDesc::UINT16 : TypeDesc::FLOAT;
    int32_t damagedRow = -1;
    std::string damage;
    if (spec.tile_width > 0 || spec.depth > 1) {
        bool whole = input->read_image(0, 0, 0, spec.nchannels, type, image->pixels.data());
        damage = input->geterror();
        if (!whole || !damage.empty()) damagedRow = 0;
    } else {
        int32_t rows = std::max(kReadRows, (spec.height + kReadBands - 1) / kReadBands);
        for (int32_t y = 0; y < spec.height; y += rows) {
            int32_t end = std::min(spec.height, y + rows);
            bool band = input->read_scanlines(0, 0, spec.y + y, spec.y + end, 0, 0, spec.nchannels,
                                              type, image->Pixel(0, y));
            std::string text = input->geterror();
            if ((!band || !text.empty()) && damagedRow < 0) {
                damagedRow = y;
                damage = text;
            }
            if (!band) break; /* the decoder gave up: the rest stays black */
            ReportProgress(end, spec.height);
        }
    }
    if (damagedRow >= 0) {
        std::string reason = FirstLine(damage);
        if (reason.empty()) reason = "the decoder failed";
        if (!limits.acceptDamaged) {
            *error = path + " is damaged: " + reason;
            return false;
        }
        if (warnings != nullptr) {
            int32_t missing = (int32_t)(100.0 * (spec.height - damagedRow) / spec.height + 0.5);
            warnings->push_back(path + " is damaged (" + reason + "): from row " +
                                std::to_string(damagedRow) + " of " + std::to_string(spec.height) +
                                " on (about " + std::to_string(missing) +
                                " % of the image) it may be missing or wrong");
        }
    }
    if (depth == 16) gServices->narrowSixteenBitSamples(image);
    if (depth == 32) {
        int64_t replaced = ReplaceNonFinite(image);
        if (replaced > 0 && warnings != nullptr)
            warnings->push_back(path + ": " + std::to_string(replaced) +
                                " samples are not finite numbers: NaN became 0, infinities the "
                                "largest or smallest finite value of their channel");
    }
    const OIIO::ParamValue *icc = spec.find_attribute("ICCProfile");
    image->iccProfile.clear();
    if (icc != nullptr && icc->type().basetype == TypeDesc::UINT8) {
        const unsigned char *data = (const unsigned char *)icc->data();
        image->iccProfile.assign(data, data + icc->type().numelements() * icc->nvalues());
    }
    image->fileFormat = input->format_name();
    image->compression = spec.get_string_attribute("compression");
    image->fileSampleType = KeptSampleType(spec.format);
    input->close();
    return true;
}

} // namespace

namespace {

/* Rows per write_scanlines call. */
const int32_t kWriteRows = 64;

/* A PNG written without --compression: zlib level 1 and the "up" filter (libpng's
 * PNG_FILTER_UP) for every row. */
const int kPngDefaultLevel = 1;
const int kPngFilterUp = 0x20;

/* The message for a path whose extension names no format that can be written. */
std::string NoFormatMessage(const std::string &formatPath)
{
    size_t slash = formatPath.find_last_of('/'), dot = formatPath.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "cannot write " + formatPath +
               ": it has no extension to name the image format (.png, .jpg, .tif, .exr ...)";
    return "cannot write " + formatPath + ": no image format can be written with the extension " +
           formatPath.substr(dot);
}

/* The writer's error text, less a message the TIFF writer of OpenImageIO 2.4 leaves
 * after every file it writes (about an Exif directory; the file is complete): a
 * real write failure is also recorded in the output itself. */
std::string WriterErrors(OIIO::ImageOutput *output)
{
    static const char harmless[] = "failed TIFFWriteCustomDirectory() of the Exif data";
    std::string text = output->geterror(), kept;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line != harmless) kept += (kept.empty() ? "" : "; ") + line;
        start = end + 1;
    }
    return kept;
}

bool WriteFailed(const std::string &name, const std::string &why, PlatformOutput out,
                 std::string *error)
{
    int32_t written = gServices->outputError(out);
    std::string reason = written != 0 ? gServices->outputErrorText(written) : why;
    if (reason.empty()) reason = "the image writer failed";
    *error = "cannot write " + name + ": " + reason;
    return false;
}

} // namespace

static bool LibraryCheckOutputFormat(const std::string &name, const std::string &formatPath,
                                     int32_t width, int32_t height, std::string *error)
{
    auto output = ImageOutput::create(formatPath);
    if (!output) {
        *error = NoFormatMessage(formatPath);
        return false;
    }
    if (!output->supports("ioproxy")) {
        *error = "cannot write " + name + ": the " + output->format_name() +
                 " writer cannot write through the host";
        return false;
    }
    if (strcmp(output->format_name(), "jpeg") == 0 &&
        (width > kJpegMaxSide || height > kJpegMaxSide)) {
        *error = "cannot write " + name + ": a JPEG file holds at most " +
                 std::to_string(kJpegMaxSide) + " pixels on a side, and the image is " +
                 std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    return true;
}

namespace {

/* What the writers of the common formats hold; a format not listed takes any sample
 * type (OpenImageIO converts) and no compression of ours. */
struct FormatRow {
    const char *format; /* OpenImageIO's name */
    const char *label;  /* as messages name it */
    std::vector<std::string> types;
    std::vector<std::string> compressions; /* a name may take ":N", a level */
};

const std::vector<FormatRow> &FormatRows()
{
    static const std::vector<FormatRow> rows = {
        {"jpeg", "JPEG", {"uint8"}, {}},
        {"png", "PNG", {"uint8", "uint16"}, {"zip"}},
        {"tiff",
         "TIFF",
         {"uint8", "uint16", "half", "float", "double"},
         {"none", "lzw", "zip", "packbits", "jpeg"}},
        {"openexr",
         "OpenEXR",
         {"half", "float"},
         {"none", "rle", "zip", "zips", "piz", "pxr24", "b44", "b44a", "dwaa", "dwab"}},
        {"hdr", "Radiance HDR", {"float"}, {}},
        {"targa", "Targa", {"uint8"}, {"none", "rle"}},
        {"bmp", "BMP", {"uint8"}, {}},
        {"webp", "WebP", {"uint8"}, {}},
        {"pnm", "PNM", {"uint8", "uint16"}, {}},
    };
    return rows;
}

const FormatRow *FindFormatRow(const std::string &format)
{
    for (const FormatRow &row : FormatRows())
        if (format == row.format) return &row;
    return nullptr;
}

bool Holds(const FormatRow *row, const std::string &type)
{
    if (row == nullptr) return true;
    return std::find(row->types.begin(), row->types.end(), type) != row->types.end();
}

std::string Joined(const std::vector<std::string> &words)
{
    std::string text;
    for (size_t i = 0; i < words.size(); i++)
        text += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    return text;
}

/* "zip", "zip:9": a known name, and a level of digits. */
bool KnownCompression(const FormatRow *row, const std::string &name)
{
    size_t colon = name.find(':');
    std::string base = name.substr(0, colon);
    if (colon != std::string::npos) {
        std::string level = name.substr(colon + 1);
        if (level.empty() || level.size() > 3 ||
            level.find_first_not_of("0123456789") != std::string::npos)
            return false;
    }
    return row != nullptr && std::find(row->compressions.begin(), row->compressions.end(), base) !=
                                 row->compressions.end();
}

TypeDesc TypeOfName(const std::string &type)
{
    if (type == "uint8") return TypeDesc::UINT8;
    if (type == "uint16") return TypeDesc::UINT16;
    if (type == "half") return TypeDesc::HALF;
    if (type == "double") return TypeDesc::DOUBLE;
    return TypeDesc::FLOAT;
}

/* The sample type written: the one asked for, else the input's when the format holds
 * it, else the host's depth. */
TypeDesc OutputSampleType(const FormatRow *row, const HostImage &image,
                          const ImageWriteOptions &options)
{
    if (!options.sampleType.empty()) return TypeOfName(options.sampleType);
    if (!image.fileSampleType.empty() && Holds(row, image.fileSampleType))
        return TypeOfName(image.fileSampleType);
    return image.depth == 8    ? TypeDesc::UINT8
           : image.depth == 16 ? TypeDesc::UINT16
                               : TypeDesc::FLOAT;
}

} // namespace

static std::string LibraryWrittenSampleType(const std::string &formatPath, const HostImage &image,
                                            const ImageWriteOptions &options)
{
    auto output = ImageOutput::create(formatPath);
    const FormatRow *row = output ? FindFormatRow(output->format_name()) : nullptr;
    return OutputSampleType(row, image, options).c_str();
}

static bool LibraryCheckWriteOptions(const std::string &formatPath,
                                     const ImageWriteOptions &options, std::string *error)
{
    auto output = ImageOutput::create(formatPath);
    if (!output) {
        *error = NoFormatMessage(formatPath);
        return false;
    }
    const FormatRow *row = FindFormatRow(output->format_name());
    std::string label = row != nullptr ? row->label : output->format_name();
    if (!options.sampleType.empty() && !Holds(row, options.sampleType)) {
        *error = "--format " + options.sampleType + ": " + label + " files hold " +
                 Joined(row->types) + " samples";
        return false;
    }
    if (options.quality != 0 && strcmp(output->format_name(), "jpeg") != 0) {
        *error = "--quality is for JPEG files, and " + formatPath + " is " + label;
        return false;
    }
    if (!options.compression.empty() && !KnownCompression(row, options.compression)) {
        if (row == nullptr || row->compressions.empty())
            *error = "--compression " + options.compression + ": the " + label +
                     " writer takes no compression" +
                     (strcmp(output->format_name(), "jpeg") == 0 ? " (use --quality)" : "");
        else
            *error = "--compression " + options.compression + ": " + label + " files take " +
                     Joined(row->compressions);
        return false;
    }
    return true;
}

static bool LibraryWriteHostImageTo(PlatformOutput out, const std::string &name,
                                    const std::string &formatPath, const HostImage &image,
                                    std::string *error, const ImageWriteOptions &options)
{
    if (!LibraryCheckOutputFormat(name, formatPath, image.width, image.height, error)) return false;
    if (!LibraryCheckWriteOptions(formatPath, options, error)) return false;
    auto output = ImageOutput::create(formatPath);
    if (!output) {
        *error = "cannot write " + name + ": " + OIIO::geterror();
        return false;
    }
    /* The host's samples, as they are handed to the writer (16-bit ones widened). */
    TypeDesc held = image.depth == 8    ? TypeDesc::UINT8
                    : image.depth == 16 ? TypeDesc::UINT16
                                        : TypeDesc::FLOAT;
    const FormatRow *row = FindFormatRow(output->format_name());
    ImageSpec spec(image.width, image.height, image.channels,
                   OutputSampleType(row, image, options));
    spec.alpha_channel = image.hasAlpha ? image.channels - 1 : -1;
    if (image.hasAlpha || image.colorChannels == 1 || image.colorChannels == 3) {
        static const char *grey[] = {"Y", "A"}, *rgb[] = {"R", "G", "B", "A"};
        spec.channelnames.clear();
        for (int32_t c = 0; c < image.channels; c++)
            spec.channelnames.push_back(image.colorChannels == 1 ? grey[c] : rgb[c]);
    }
    spec.attribute("oiio:UnassociatedAlpha",
                   1); /* the pixels are straight alpha: store them as they are */
    if (!image.iccProfile.empty())
        spec.attribute("ICCProfile", TypeDesc(TypeDesc::UINT8, (int)image.iccProfile.size()),
                       image.iccProfile.data());
    bool png = strcmp(output->format_name(), "png") == 0;
    if (!options.compression.empty()) {
        spec.attribute("compression", options.compression);
        /* The PNG writer reads its level from its own attribute, not from "zip:N". */
        size_t colon = options.compression.find(':');
        if (png && colon != std::string::npos)
            spec.attribute("png:compressionLevel",
                           std::min(9, atoi(options.compression.c_str() + colon + 1)));
    } else if (options.quality > 0)
        spec.attribute("compression", "jpeg:" + std::to_string(options.quality));
    else if (!image.compression.empty() && image.fileFormat == output->format_name())
        spec.attribute("compression", image.compression);
    else if (png) {
        /* zlib's level 6 with every filter tried on every row costs more than the render
         * itself on a large picture; level 1 with the "up" filter encodes about six times
         * faster for files about a quarter larger. An explicit zip:LEVEL keeps the
         * writer's own filter choice. */
        spec.attribute("png:compressionLevel", kPngDefaultLevel);
        spec.attribute("png:filter", kPngFilterUp);
    }
    OutputProxy proxy(name, out, gServices);
    OIIO::Filesystem::IOProxy *proxyPointer = &proxy;
    spec.attribute("oiio:ioproxy", TypeDesc::PTR, &proxyPointer);
    if (!output->open(name, spec)) return WriteFailed(name, WriterErrors(output.get()), out, error);
    /* A band of rows at a time, so that progress can be shown; 16-bit samples go from
     * 0..32768 to 0..65535, rounded and clamped. */
    bool ok = true;
    size_t rowSamples = (size_t)image.width * image.channels;
    std::vector<uint16_t> wide(image.depth == 16 ? rowSamples * kWriteRows : 0);
    for (int32_t y = 0; ok && y < image.height; y += kWriteRows) {
        int32_t rows = std::min(kWriteRows, image.height - y);
        const void *band = const_cast<HostImage &>(image).Pixel(0, y);
        if (image.depth == 16) {
            gServices->widenSixteenBitRow((const uint16_t *)band, rowSamples * rows, wide.data());
            band = wide.data();
        }
        ok = output->write_scanlines(y, y + rows, 0, held, band);
        ReportProgress(y + rows, image.height);
    }
    ok = output->close() && ok;
    /* Some writers report trouble only through their error text (has_error() of
     * OpenImageIO 2.4 does not always say so). */
    std::string why = WriterErrors(output.get());
    if (!ok || !why.empty() || gServices->outputError(out) != 0)
        return WriteFailed(name, why, out, error);
    return true;
}

static int32_t LibraryVersion()
{
    return (int32_t)OIIO::openimageio_version();
}

extern "C" __attribute__((visibility("default"))) const ImageLibraryProcs *
PanorelImageLibrary(const ImageHostServices *services)
{
    static const ImageLibraryProcs procs = {
        kImageLibraryLayout,      ReadChecked,
        LibraryCheckOutputFormat, LibraryWrittenSampleType,
        LibraryCheckWriteOptions, LibraryWriteHostImageTo,
        LibraryVersion,
    };
    gServices = services;
    return &procs;
}
