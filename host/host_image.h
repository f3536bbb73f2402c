/* host_image.h: the image a host run works on, and reading and writing it.
 *
 * Pixels are interleaved, rows packed, one sample per channel at the host's depth:
 * 8-bit bytes, 16-bit words 0..32768 (the host's 16-bit range) or 32-bit floats.
 * Grey and RGB images may carry alpha as their last channel (the transparency plane):
 * two or four channels whose last one the file marks or names as alpha (GIF and PNG
 * files with transparency included); anything else, extra colour channels or an
 * unmarked fourth one (CMYK), is a multichannel image. Files are read and written with
 * OpenImageIO (JPEG, PNG, TIFF, OpenEXR, Radiance HDR and whatever else it knows).
 */
#pragma once

#include <stdint.h>
#include <stdlib.h>

#include <new>
#include <string>
#include <vector>

#include "host/image_limits.h"
#include "platform/output_file.h"

/* Pixel memory comes zeroed from calloc and is not touched again until it is written:
 * a large block costs only the pages a decoder really fills, and rows it never
 * delivers stay black. */
template <class T>
struct ZeroedAllocator {
    typedef T value_type;
    ZeroedAllocator() = default;
    template <class U>
    ZeroedAllocator(const ZeroedAllocator<U> &)
    {}
    T *allocate(size_t n)
    {
        void *p = calloc(n, sizeof(T));
        if (p == nullptr) throw std::bad_alloc();
        return (T *)p;
    }
    void deallocate(T *p, size_t) { free(p); }
    template <class U>
    void construct(U *)
    {} /* leave calloc's zeros alone */
    template <class U, class... A>
    void construct(U *p, A &&...a)
    {
        ::new ((void *)p) U(static_cast<A &&>(a)...);
    }
    template <class U>
    bool operator==(const ZeroedAllocator<U> &) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const ZeroedAllocator<U> &) const
    {
        return false;
    }
};
typedef std::vector<unsigned char, ZeroedAllocator<unsigned char>> PixelBytes;

struct HostImage {
    int32_t width = 0, height = 0;
    int32_t channels = 0;      /* samples per pixel, alpha included */
    int32_t colorChannels = 0; /* 1 grey, 3 RGB, or = channels when multichannel */
    bool hasAlpha = false;
    bool multichannel = false;
    int32_t depth = 8; /* 8, 16 or 32 */
    PixelBytes pixels;
    std::vector<unsigned char> iccProfile;
    /* The file format read ("tiff", "png", ...) and its "compression" attribute, so that
     * an output in the same format keeps the input's compression. */
    std::string fileFormat;
    std::string compression;
    /* The samples as the file stores them ("uint8", "uint16", "half", "float", "double";
     * empty for anything else), so that the output keeps them. */
    std::string fileSampleType;

    int32_t BytesPerSample() const { return depth / 8; }
    int64_t RowBytes() const { return (int64_t)width * channels * BytesPerSample(); }
    unsigned char *Pixel(int32_t x, int32_t y)
    {
        return pixels.data() + y * RowBytes() + (int64_t)x * channels * BytesPerSample();
    }
};

/* The longest side the host takes (the FilterRecord's rectangles are 32-bit). */
enum { kHostMaxSide = 300000 };

/* Sets the layout fields from channels and depth and sizes the pixels (zeroed). */
bool ShapeHostImage(HostImage *image, int32_t width, int32_t height, int32_t channels,
                    bool alphaLast, int32_t depth);

/* Reads an image file at the depth it has, after the header checks of
 * host/image_limits.h (a refused image allocates nothing). A file that turns out
 * truncated or corrupt while it is decoded is an error ("PATH is damaged: reason")
 * unless limits.acceptDamaged, when it becomes a warning that says how much is missing
 * (what was not decoded stays black). Non-finite float samples are counted in a
 * warning and replaced so that they cannot spread into their neighbours: NaN by 0,
 * +Inf and -Inf by the largest and smallest finite value of their channel. Warnings
 * (may be null) are appended. false with a message naming the path and the reason. */
bool ReadHostImage(const std::string &path, HostImage *image, const ImageLimits &limits,
                   std::vector<std::string> *warnings, std::string *error);
/* The same with the default limits, damaged files refused. */
bool ReadHostImage(const std::string &path, HostImage *image, std::string *error);

/* The largest side of a JPEG file (the format's own limit is 65,535). */
enum { kJpegMaxSide = 65500 };

/* How an image is written; the defaults keep what the input had. */
struct ImageWriteOptions {
    /* The sample type: "uint8", "uint16", "half" or "float"; empty: the input's when the
     * output's format can hold it, else what the format writes for the host's depth. */
    std::string sampleType;
    int32_t quality = 0;     /* JPEG quality 1..100; 0: the writer's default */
    std::string compression; /* a name the output's writer knows; empty: see above */
};

/* Whether the options suit the format formatPath's extension names (a sample type it
 * can hold, a compression its writer knows, a quality only for JPEG). false with a
 * message that says what the format takes. */
bool CheckWriteOptions(const std::string &formatPath, const ImageWriteOptions &options,
                       std::string *error);

/* The sample type an image is written with to the format formatPath names ("uint8",
 * "half" ...): what the options ask, else the input's when the format holds it, else
 * the host's depth. */
std::string WrittenSampleType(const std::string &formatPath, const HostImage &image,
                              const ImageWriteOptions &options);

/* Reports the progress of reading and writing image files, 0..1 (null: none). The
 * host reads and writes one image at a time, on its thread. */
void SetImageProgress(void (*report)(double fraction));

/* Whether an image of width x height can be written in the format formatPath's
 * extension names (width and height 0: whether the format can be written at all).
 * false with a message naming name. */
bool CheckOutputFormat(const std::string &name, const std::string &formatPath, int32_t width,
                       int32_t height, std::string *error);
/* Writes the image to path as one whole file (platform/output_file.h: the old file is
 * replaced only when everything was written). The format follows the extension of
 * formatPath; when it is the format the image was read from, the file keeps the input's
 * compression, otherwise the writer's default applies. false with a message naming the
 * path and the reason (full disk, a JPEG side over kJpegMaxSide, ...). */
bool WriteHostImage(const std::string &path, const std::string &formatPath, const HostImage &image,
                    std::string *error, const ImageWriteOptions &options = ImageWriteOptions());
/* The same into an output the caller began and commits (or abandons on false); name is
 * the path that messages show. */
bool WriteHostImageTo(PlatformOutput out, const std::string &name, const std::string &formatPath,
                      const HostImage &image, std::string *error,
                      const ImageWriteOptions &options = ImageWriteOptions());
