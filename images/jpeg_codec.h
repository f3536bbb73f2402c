// JPEG coding in memory over the IJG library (version 6 interface): the
// program's own memory destination and source managers, its quantisation
// tables, error hooks that leave the library at once, and the header writer
// that places the program's markers (COM, APP1 EXIF, APP2 ICC, APP13 IPTC)
// right after the JFIF header.  The row-callback coders here know nothing of
// TiledImages; jpeg_image.cpp puts them to work on images and files.  Each
// call is self-contained (its own library objects): any thread.
#pragma once
#include <cstdint>

#include "images/metadata.h"

// Results of the coders.
constexpr int32_t kJpegOk = 0;
constexpr int32_t kJpegNothing = 1;   // no image or no pixels
constexpr int32_t kJpegFailed = 2;    // the library reported an error
constexpr int32_t kJpegBadLayout = 3; // not a 1- or 3-component image

// Largest data of one marker, and of one ICC chunk inside an APP2 marker.
constexpr int32_t kJpegMarkerDataMax = 65533;
constexpr int32_t kIccChunkMax = 65519;
// An ICC profile that needs more than 255 chunks is left out.
constexpr int64_t kIccProfileMax = (int64_t)kIccChunkMax * 255;
// Memory the decoder may use for one image (whole-image buffers of
// progressive files); a larger file is refused.
constexpr int64_t kJpegDecodeMemoryLimit = 64 << 20;

// What the header writer adds to every file; null or length 0: not written.
struct JpegExtraMarkers {
    const unsigned char *iccData;
    int64_t iccLength;
    const MetaBuffer *app13;
    const MetaBuffer *app1;
};

extern const uint32_t kJpegLumaTables[11][64];
extern const uint32_t kJpegChromaTables[11][64];
extern const int32_t kJpegLumaSampling[11];

// Fills one row of width x 3 bytes (R, G, B) for row y.
typedef void (*JpegRowSource)(void *context, int32_t y, int32_t width, unsigned char *rgb);
// Receives one decoded row of width x components bytes (1 grey, 3 RGB).
typedef void (*JpegRowSink)(void *context, int32_t y, const unsigned char *row, int32_t width,
                            int32_t components);

// Encodes width x height pixels into block.  Quality is clamped to 0..99;
// without libraryQuality the program's tables of index quality / 10 are used.
// A stream that does not fit capacity fails before any byte past it is
// written.  Returns kJpegOk with *outLength, or kJpegFailed.
int32_t EncodeJpegRows(int32_t width, int32_t height, JpegRowSource source, void *context,
                       unsigned char *block, int64_t capacity, int32_t quality, bool libraryQuality,
                       int64_t *outLength, const JpegExtraMarkers *extra);

// The block size that always holds an image of w x h with these markers:
// 6 bytes a pixel plus every marker payload and its headers.
int64_t JpegCapacityFor(int32_t width, int32_t height, const JpegExtraMarkers *extra);

// Decodes at most maxRows rows of the stream (data, size bytes); the rest of
// the stream is not decoded.  *outWidth and *outHeight get the stream's size.
int32_t DecodeJpegRows(const unsigned char *data, int64_t size, int32_t maxRows, JpegRowSink sink,
                       void *context, int32_t *outWidth, int32_t *outHeight);
