// JPEG coding of TiledImages and the JPEG file writer: level 0 of an image
// encoded into a heap block, a block decoded into level 0, and an image
// written to an open file, optionally behind the small header of a preset's
// thumbnail block.  Any thread, one image and block at a time; the JPEG
// library keeps no state between calls.
#pragma once
#include <cstdint>

#include "base/int_rect.h"
#include "images/metadata.h"
#include "platform/files.h"

struct TiledImage;

// 0 with *outLength; 1 when the image is null or has no tiles; kJpegFailed
// when the library failed or the block was too small.
int32_t CompressJpegToMemory(const TiledImage *image, IntRect rect, unsigned char *block,
                             int64_t capacity, int32_t quality, bool libraryQuality,
                             int64_t *outLength, int64_t iccLength, const unsigned char *iccData,
                             KeywordList *app13, MetaBuffer *app1);

// Decodes into level 0 of a Gray8 or Rgba8 image, at most the rectangle's
// size (from the origin).  0 on success; 1 when the image is null or has no
// tiles; kJpegFailed, or kJpegBadLayout for a file that is neither grey nor
// RGB or an image of another pixel type.
int32_t DecompressJpegFromMemory(TiledImage *image, IntRect rect, const unsigned char *data,
                                 int64_t size);

// Builds the metadata blocks, encodes the image and writes it.  With the
// header flag: int32 1, width, height, JPEG length, then the JPEG; when the
// JPEG cannot be made an empty block (int32 0) is written instead and the
// failure reported.  Returns the first failing write status (0 when all
// succeeded), -20 when the JPEG could not be made, or 1 / 2 / 3 when there
// is no image / no tiles / no pixel storage.
int32_t WriteImageAsJpeg(const TiledImage *image, PlatformFile file, bool header, int32_t quality,
                         int64_t iccLength, const unsigned char *iccData, KeywordList *app13,
                         MetaBuffer *app1);
