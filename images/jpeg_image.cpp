// TiledImages through the in-memory JPEG coders, and the JPEG file writer.
#include "images/jpeg_image.h"

#include <algorithm>
#include <cstdlib>

#include "base/file_io.h"
#include "images/jpeg_codec.h"
#include "images/tiled_image.h"

namespace {

// Adapts tiled images to the row coders: small context records carry the image through the
// callbacks, which convert between its pixels and packed bytes on level 0. Compression reads any
// pixel type through floats, while decompression stores into 8-bit images only and clips to their
// size. The file writer builds the metadata blocks, sizes a buffer for them and the pixels,
// compresses into it and then writes the result with an optional header. The metadata must be
// built first because the size estimate counts its bytes.
struct ImageRows {
    const TiledImage *image;
};

struct ImageSink {
    TiledImage *image;
    int32_t width, height; // pixels that are stored
    bool gray;
};

} // namespace

static void ReadImageRow(void *context, int32_t y, int32_t width, unsigned char *rgb)
{
    const TiledImage *image = ((ImageRows *)context)->image;
    for (int32_t x = 0; x < width; x++) {
        float px[4];
        GetPixelFloat(x, y, image, 0, px);
        for (int c = 0; c < 3; c++) {
            // Values above 1, as float images may hold, saturate; written this way round, the test
            // also turns a NaN into 0.
            float v = px[c] > 0 ? (px[c] < 1 ? px[c] : 1.0f) : 0.0f;
            // Truncates instead of rounding: 0.5 gives 127, and only a full 1.0 gives 255.
            rgb[3 * x + c] = (unsigned char)(int32_t)(v * 255.0f);
        }
    }
}

static void StoreImageRow(void *context, int32_t y, const unsigned char *row, int32_t width,
                          int32_t components)
{
    ImageSink *s = (ImageSink *)context;
    if (y >= s->height) return;
    // Columns beyond the sink's width are dropped; a narrower stream leaves the remaining pixels
    // of the row as they were.
    int32_t n = std::min(width, s->width);
    for (int32_t x = 0; x < n; x++) {
        int32_t r, g, b;
        if (components == 3) {
            r = row[3 * x], g = row[3 * x + 1], b = row[3 * x + 2];
        } else {
            r = g = b = row[x];
        }
        // Weights summing to 256, so that white stays 255 (77 + 150 + 28
        // would turn it into 254); pure red still gives 76.
        if (s->gray)
            TiledImagePutGray8(x, y, s->image, 0,
                               components == 3 ? (77 * r + 151 * g + 28 * b) >> 8 : r);
        else
            PutPixelRgba8(x, y, s->image, 0, r, g, b, 255);
    }
}

static bool HasTiles(const TiledImage *image)
{
    return image && image->tiles && image->tileCount > 0;
}

// rect supplies the size alone; rows are read from pixel (0, 0) of level 0. The app13 and app1
// blocks are used as they stand, so the caller has to build them beforehand.
int32_t CompressJpegToMemory(const TiledImage *image, IntRect rect, unsigned char *block,
                             int64_t capacity, int32_t quality, bool libraryQuality,
                             int64_t *outLength, int64_t iccLength, const unsigned char *iccData,
                             KeywordList *app13, MetaBuffer *app1)
{
    *outLength = 0;
    if (!HasTiles(image)) return kJpegNothing;
    // Neither side is coded smaller than 16: a 10 x 40 rect becomes a 16 x 40 JPEG, and
    // ReadImageRow is also asked for columns 10 to 15.
    int32_t w = std::max(16, rect.right - rect.left);
    int32_t h = std::max(16, rect.bottom - rect.top);
    JpegExtraMarkers extra{iccData, iccData ? iccLength : 0, app13 ? &app13->buffer : nullptr,
                           app1};
    ImageRows rows{image};
    return EncodeJpegRows(w, h, ReadImageRow, &rows, block, capacity, quality, libraryQuality,
                          outLength, &extra);
}

int32_t DecompressJpegFromMemory(TiledImage *image, IntRect rect, const unsigned char *data,
                                 int64_t size)
{
    if (!HasTiles(image)) return kJpegNothing;
    // StoreImageRow writes through the 8-bit setters, so other pixel types are refused before
    // anything is decoded.
    if (image->pixelType != PixelType::Gray8 && image->pixelType != PixelType::Rgba8)
        return kJpegBadLayout;
    // The smaller of rect and image on each axis, so a large stream cannot write past the picture.
    // The height also becomes the row limit of the decoder, and lower rows are not decoded.
    ImageSink sink{image, std::min(rect.right - rect.left, image->baseWidth),
                   std::min(rect.bottom - rect.top, image->baseHeight),
                   image->pixelType == PixelType::Gray8};
    if (sink.width <= 0 || sink.height <= 0) return kJpegNothing;
    // The stream's own size is required by the decoder but not passed on to the caller.
    int32_t w, h;
    return DecodeJpegRows(data, size, sink.height, StoreImageRow, &sink, &w, &h);
}

// Returns 1, 2 or 3 for a missing image, no tiles or no pixels, before touching the file; after
// that the result is a file status, 0 for success.
int32_t WriteImageAsJpeg(const TiledImage *image, PlatformFile file, bool header, int32_t quality,
                         int64_t iccLength, const unsigned char *iccData, KeywordList *app13,
                         MetaBuffer *app1)
{
    if (!image) return 1;
    if (!image->tiles || image->tileCount <= 0) return 2;
    if (!image->tiles[0].pixels) return 3;
    if (app13) BuildPhotoshopApp13(app13, true, false);
    if (app1) BuildExifBlock(app1, true, false);
    // The same floor of 16 as in CompressJpegToMemory, so the size in the header agrees with the
    // stream.
    int32_t w = std::max(16, image->baseWidth), h = std::max(16, image->baseHeight);
    JpegExtraMarkers extra{iccData, iccData ? iccLength : 0, app13 ? &app13->buffer : nullptr,
                           app1};
    int64_t capacity = JpegCapacityFor(w, h, &extra);
    unsigned char *block = (unsigned char *)malloc((size_t)capacity);
    int64_t length = 0;
    int32_t made = block
                       ? CompressJpegToMemory(image, IntRect{0, 0, h, w}, block, capacity, quality,
                                              false, &length, iccLength, iccData, app13, app1)
                       : kJpegFailed;
    FileStatus status = 0;
    // Keeps the first error. Later writes are still attempted, but their results cannot hide it.
    auto keep = [&status](FileStatus s) {
        if (status == 0) status = s;
    };
    // The header stores the length as a 32-bit integer, so a longer stream counts as a failure. A
    // failed allocation arrives here too, and free accepts the null block.
    if (made != 0 || length > INT32_MAX) {
        // An empty thumbnail block keeps a preset readable.
        if (header) keep(WriteInt32BE(0, file));
        free(block);
        // Compression failed, so the caller gets an error even if the zero was written properly.
        return status ? status : kFileWriteError;
    }
    // Four integers come before the stream: a 1 for a picture that is present, the width, the
    // height and the byte count. The failure branch writes a single 0 in place of them.
    if (header) {
        keep(WriteInt32BE(1, file));
        keep(WriteInt32BE(w, file));
        keep(WriteInt32BE(h, file));
        keep(WriteInt32BE((int32_t)length, file));
    }
    int64_t count = length;
    keep(WriteBytes(file, &count, block));
    // WriteBytes reports through count how much it wrote; a short write without an error status is
    // turned into one here.
    if (status == 0 && count != length) status = kFileWriteError;
    free(block);
    return status;
}
