// libFuzzer target: the in-memory JPEG decoder on arbitrary bytes, as a
// preset's thumbnail block hands them over (at most 49,152 bytes).
#include <cstddef>
#include <cstdint>

#include "frame/preset_files.h"
#include "images/jpeg_codec.h"

static void Sink(void *context, int32_t, const unsigned char *row, int32_t width,
                 int32_t components)
{
    // Touch every byte so that a row the decoder did not fill is noticed.
    uint32_t *sum = (uint32_t *)context;
    for (int32_t i = 0; i < width * components; i++) *sum += row[i];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (size_t)kThumbnailBlockBytes) return 0;
    uint32_t sum = 0;
    int32_t w, h;
    DecodeJpegRows(data, (int64_t)size, 128, Sink, &sum, &w, &h);
    return 0;
}
