// The JPEG encoder and decoder over the IJG library, in memory.
//
// Errors: the library's error exit long-jumps back to the coder, which
// destroys the record and reports failure; the library is never resumed.
// Warnings and trace messages are dropped.  Only plain data lives in the
// frames between setjmp and longjmp.
#include "images/jpeg_codec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace {

// Couples the library's compressor and decompressor to row callbacks and memory blocks. Encoding
// pulls rows from the source callback and stages the stream in a small work buffer that is copied
// into the caller's block as it fills; decoding runs the other way, handing each finished row to
// the sink. Both coders install the error hooks and call setjmp before creating the library
// object, since any later library call may jump back there. The markers go out between the start
// of compression and the first row. The hooks reach their own state by casting library pointers
// back to the enclosing records.
constexpr int32_t kWorkBufferBytes = 4096;

// pub must stay the first member: the library holds a pointer to it, and ProgramErrorExit casts
// that pointer back to reach jump.
struct ProgramErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// The compress record with the fields the header writer reads behind it.
struct ProgramCompress {
    // Must stay first, since WriteJpegFileHeader casts the library's pointer to the whole record
    // to find extra.
    jpeg_compress_struct cinfo;
    JpegExtraMarkers extra;
};

// written counts the bytes already copied to block; those still in work are not included until the
// buffer is emptied or the stream is terminated. pub comes first for the cast from cinfo->dest.
struct JpegMemoryDestination {
    jpeg_destination_mgr pub;
    unsigned char *block;
    int64_t capacity;
    int64_t written;
    JOCTET *work;
};

// position is the count of bytes already handed to the library, so it runs ahead of what has been
// decoded by whatever is left in work. pub comes first for the cast from cinfo->src.
struct JpegMemorySource {
    jpeg_source_mgr pub;
    const unsigned char *data;
    int64_t size;
    int64_t position;
    JOCTET *work;
    // Nonzero until the first chunk is delivered; it separates an empty stream, which is an error,
    // from one that merely ends early.
    int32_t startOfFile;
};

} // namespace

// Must not return: the library assumes that its error exit leaves. The jump lands in the setjmp of
// the coder that is running, so that frame must still be active.
static void ProgramErrorExit(j_common_ptr cinfo)
{
    longjmp(((ProgramErrorManager *)cinfo->err)->jump, 1);
}
// Returning quietly lets decoding go on after a warning, so a truncated stream can still yield
// rows.
static void ProgramEmitMessage(j_common_ptr, int) {}
static void ProgramOutputMessage(j_common_ptr) {}
static void ProgramFormatMessage(j_common_ptr, char *buffer)
{
    buffer[0] = 0;
}

static void ResetJpegErrorState(j_common_ptr cinfo)
{
    cinfo->err->num_warnings = 0;
    cinfo->err->msg_code = 0;
}

static jpeg_error_mgr *InstallErrorHooks(ProgramErrorManager *err)
{
    // Fills in the whole table with the library's defaults, so it has to come before the
    // replacements below.
    jpeg_std_error(&err->pub);
    err->pub.error_exit = ProgramErrorExit;
    err->pub.emit_message = ProgramEmitMessage;
    err->pub.output_message = ProgramOutputMessage;
    err->pub.format_message = ProgramFormatMessage;
    err->pub.reset_error_mgr = ResetJpegErrorState;
    return &err->pub;
}

// ---- memory destination ----

static void InitMemoryDestination(j_compress_ptr cinfo)
{
    JpegMemoryDestination *d = (JpegMemoryDestination *)cinfo->dest;
    // The image pool is released when compression finishes, after TermMemoryDestination has copied
    // the last bytes out.
    d->work =
        (JOCTET *)(*cinfo->mem->alloc_small)((j_common_ptr)cinfo, JPOOL_IMAGE, kWorkBufferBytes);
    d->pub.next_output_byte = d->work;
    d->pub.free_in_buffer = kWorkBufferBytes;
}

// Called when the work buffer is full. By the library's contract the whole buffer is written,
// whatever the two counters say, and both are then reset. Returning TRUE says that there is room
// again; FALSE would suspend the encoder.
static boolean EmptyMemoryDestination(j_compress_ptr cinfo)
{
    JpegMemoryDestination *d = (JpegMemoryDestination *)cinfo->dest;
    // Tested before the copy, so block is never overrun. With a capacity of 10,000 two flushes
    // reach 8,192; the third would need 12,288 and leaves through the error exit.
    if (d->written + kWorkBufferBytes > d->capacity) ERREXIT(cinfo, JERR_FILE_WRITE);
    memcpy(d->block + d->written, d->work, kWorkBufferBytes);
    d->written += kWorkBufferBytes;
    d->pub.next_output_byte = d->work;
    d->pub.free_in_buffer = kWorkBufferBytes;
    return TRUE;
}

static void TermMemoryDestination(j_compress_ptr cinfo)
{
    JpegMemoryDestination *d = (JpegMemoryDestination *)cinfo->dest;
    // The part of the buffer in use. A stream of 10,000 bytes has been flushed twice (8,192),
    // 2,288 bytes are free, and the last 1,808 are copied here.
    int64_t n = kWorkBufferBytes - (int64_t)d->pub.free_in_buffer;
    if (d->written + n > d->capacity) ERREXIT(cinfo, JERR_FILE_WRITE);
    memcpy(d->block + d->written, d->work, (size_t)n);
    d->written += n;
}

static void SetMemoryDestination(j_compress_ptr cinfo, unsigned char *block, int64_t capacity)
{
    // The permanent pool lasts until the record is destroyed, so the byte count can still be read
    // after jpeg_finish_compress has released the image pool.
    if (!cinfo->dest)
        cinfo->dest = (jpeg_destination_mgr *)(*cinfo->mem->alloc_small)(
            (j_common_ptr)cinfo, JPOOL_PERMANENT, sizeof(JpegMemoryDestination));
    JpegMemoryDestination *d = (JpegMemoryDestination *)cinfo->dest;
    d->pub.init_destination = InitMemoryDestination;
    d->pub.empty_output_buffer = EmptyMemoryDestination;
    d->pub.term_destination = TermMemoryDestination;
    d->block = block;
    d->capacity = capacity;
    d->written = 0;
}

static int64_t MemoryDestinationSize(j_compress_ptr cinfo)
{
    return ((JpegMemoryDestination *)cinfo->dest)->written;
}

// ---- memory source ----

static void InitMemorySource(j_decompress_ptr cinfo)
{
    ((JpegMemorySource *)cinfo->src)->startOfFile = 1;
}

// Hands out the data in chunks of up to 4,096 bytes, the last one partial;
// past the end it serves an end-of-image marker (an empty stream is an
// error), so the decoder never reads beyond the data it was given.
static boolean FillMemorySource(j_decompress_ptr cinfo)
{
    JpegMemorySource *s = (JpegMemorySource *)cinfo->src;
    int64_t left = s->size - s->position;
    if (left <= 0) {
        if (s->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // The emit hook drops this warning and returns, so control goes on to the substitute
        // marker. position is not moved, and further calls end up here again.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        s->work[0] = 0xFF;
        s->work[1] = JPEG_EOI;
        s->pub.next_input_byte = s->work;
        s->pub.bytes_in_buffer = 2;
        return TRUE;
    }
    // A stream of 10,000 bytes is delivered as 4,096, 4,096 and 1,808.
    int64_t n = std::min<int64_t>(left, kWorkBufferBytes);
    memcpy(s->work, s->data + s->position, (size_t)n);
    s->position += n;
    s->pub.next_input_byte = s->work;
    s->pub.bytes_in_buffer = (size_t)n;
    s->startOfFile = 0;
    return TRUE;
}

// Skips across chunk borders by refilling. With 1,000 bytes buffered, a skip of 5,000 uses those
// up, loads 4,096 and steps over 4,000 of them, leaving 96. Past the end each refill still brings
// two bytes, so the loop terminates.
static void SkipMemorySource(j_decompress_ptr cinfo, long n)
{
    if (n <= 0) return;
    jpeg_source_mgr *src = cinfo->src;
    while (n > (long)src->bytes_in_buffer) {
        n -= (long)src->bytes_in_buffer;
        FillMemorySource(cinfo);
    }
    src->next_input_byte += n;
    src->bytes_in_buffer -= (size_t)n;
}

static void TermMemorySource(j_decompress_ptr) {}

static void SetMemorySource(j_decompress_ptr cinfo, const unsigned char *data, int64_t size)
{
    if (!cinfo->src) {
        cinfo->src = (jpeg_source_mgr *)(*cinfo->mem->alloc_small)(
            (j_common_ptr)cinfo, JPOOL_PERMANENT, sizeof(JpegMemorySource));
        ((JpegMemorySource *)cinfo->src)->work = (JOCTET *)(*cinfo->mem->alloc_small)(
            (j_common_ptr)cinfo, JPOOL_PERMANENT, kWorkBufferBytes);
    }
    JpegMemorySource *s = (JpegMemorySource *)cinfo->src;
    s->pub.init_source = InitMemorySource;
    s->pub.fill_input_buffer = FillMemorySource;
    s->pub.skip_input_data = SkipMemorySource;
    s->pub.resync_to_restart = jpeg_resync_to_restart;
    s->pub.term_source = TermMemorySource;
    s->data = data;
    // A negative size is treated as an empty stream.
    s->size = size < 0 ? 0 : size;
    s->position = 0;
    // An empty buffer makes the library call FillMemorySource at its first read.
    s->pub.next_input_byte = nullptr;
    s->pub.bytes_in_buffer = 0;
}

// ---- header writer ----

static void WriteMetaMarker(j_compress_ptr cinfo, int code, const MetaBuffer *b)
{
    // The marker's 16-bit length field counts its own two bytes, hence the limit of 65,533. A
    // larger block is left out whole, not cut.
    if (b && b->data && b->byteCount > 0 && b->byteCount <= kJpegMarkerDataMax)
        jpeg_write_marker(cinfo, code, b->data, (unsigned int)b->byteCount);
}

// APP2 chunks of at most 65,519 profile bytes, each behind "ICC_PROFILE",
// its sequence number from 1 and the chunk count.
static void WriteIccProfileMarkers(j_compress_ptr cinfo, const unsigned char *data, int64_t length)
{
    if (!data || length <= 0 || length > kIccProfileMax) return;
    // Rounds up: a profile of 100,000 bytes takes 2 chunks, of 65,519 and 34,481 bytes. The length
    // limit above keeps the count within 255, so that it fits the single byte written below.
    int32_t chunks = (int32_t)((length + kIccChunkMax - 1) / kIccChunkMax);
    for (int32_t n = 0; n < chunks; n++) {
        int64_t offset = (int64_t)n * kIccChunkMax;
        unsigned int size = (unsigned int)std::min<int64_t>(kIccChunkMax, length - offset);
        // The 14 extra bytes are the 12 of the tag, the sequence number and the count; a full
        // chunk thus reaches exactly 65,533.
        jpeg_write_m_header(cinfo, JPEG_APP0 + 2, size + 14);
        static const char kTag[] = "ICC_PROFILE";
        // Twelve bytes: the eleven characters and the terminating zero, which belongs to the tag.
        for (int i = 0; i < 12; i++) jpeg_write_m_byte(cinfo, kTag[i]);
        jpeg_write_m_byte(cinfo, n + 1);
        jpeg_write_m_byte(cinfo, chunks);
        for (unsigned int i = 0; i < size; i++) jpeg_write_m_byte(cinfo, data[offset + i]);
    }
}

// Called right after jpeg_start_compress has written SOI and JFIF.
static void WriteJpegFileHeader(j_compress_ptr cinfo)
{
    const JpegExtraMarkers *extra = &((ProgramCompress *)cinfo)->extra;
    // The length includes the terminating zero. This comment marker is written even when the
    // caller passes no extra markers.
    jpeg_write_marker(cinfo, JPEG_COM, (const JOCTET *)kMakerWebAddress,
                      (unsigned int)strlen(kMakerWebAddress) + 1);
    WriteMetaMarker(cinfo, JPEG_APP0 + 1, extra->app1);
    WriteIccProfileMarkers(cinfo, extra->iccData, extra->iccLength);
    WriteMetaMarker(cinfo, JPEG_APP0 + 13, extra->app13);
}

// ---- coders ----

static int64_t MarkerBytes(const MetaBuffer *b)
{
    // The 4 bytes are the marker code and its length field. Blocks too large for a marker are
    // counted too, though the writer drops them, so the sum errs on the large side.
    return b && b->data && b->byteCount > 0 ? b->byteCount + 4 : 0;
}

int64_t JpegCapacityFor(int32_t width, int32_t height, const JpegExtraMarkers *extra)
{
    // Widened to 64 bits before multiplying, so large pictures do not overflow. The floor of 16
    // matches the smallest size that the image functions encode.
    int64_t n = 6 * (int64_t)std::max(width, 16) * std::max(height, 16);
    n += 4096 + (int64_t)strlen(kMakerWebAddress) + 5;
    if (extra) {
        // Each chunk costs 18 bytes beyond its data: 4 for the marker and its length, 14 for the
        // tag and numbers. The condition mirrors the one in WriteIccProfileMarkers.
        if (extra->iccData && extra->iccLength > 0 && extra->iccLength <= kIccProfileMax)
            n += extra->iccLength + 18 * ((extra->iccLength + kIccChunkMax - 1) / kIccChunkMax);
        n += MarkerBytes(extra->app13) + MarkerBytes(extra->app1);
    }
    return n;
}

int32_t EncodeJpegRows(int32_t width, int32_t height, JpegRowSource source, void *context,
                       unsigned char *block, int64_t capacity, int32_t quality, bool libraryQuality,
                       int64_t *outLength, const JpegExtraMarkers *extra)
{
    *outLength = 0;
    if (!block || width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION ||
        height > JPEG_MAX_DIMENSION)
        return kJpegFailed;
    // Keeps quality / 10 within 0 to 9, inside the tables; a quality of 100 is coded as 99.
    quality = std::clamp(quality, 0, 99);
    ProgramCompress record;
    ProgramErrorManager err;
    // Zeroing makes jpeg_destroy_compress harmless if creation itself fails, and leaves extra
    // without markers when the caller gives none.
    memset(&record, 0, sizeof record);
    record.cinfo.err = InstallErrorHooks(&err);
    // Reached a second time through ProgramErrorExit. Destroying the record frees both pools,
    // including the row and work buffers, and *outLength is still 0.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&record.cinfo);
        return kJpegFailed;
    }
    jpeg_create_compress(&record.cinfo);
    j_compress_ptr cinfo = &record.cinfo;
    SetMemoryDestination(cinfo, block, capacity);
    cinfo->image_width = (JDIMENSION)width;
    cinfo->image_height = (JDIMENSION)height;
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    cinfo->data_precision = 8;
    // Needs in_color_space to be set already, and must come before the sampling and table choices,
    // which it would otherwise overwrite.
    jpeg_set_defaults(cinfo);
    if (extra) {
        record.extra = *extra;
        if (!record.extra.iccData) record.extra.iccLength = 0;
    }
    if (libraryQuality) {
        jpeg_set_quality(cinfo, quality, FALSE);
    } else {
        // Quality 85 selects entry 8 of the sampling and quantisation tables.
        int32_t i = quality / 10;
        cinfo->comp_info[0].h_samp_factor = kJpegLumaSampling[i];
        cinfo->comp_info[0].v_samp_factor = kJpegLumaSampling[i];
        for (int c = 1; c < cinfo->num_components; c++)
            cinfo->comp_info[c].h_samp_factor = cinfo->comp_info[c].v_samp_factor = 1;
        cinfo->optimize_coding = TRUE;
        // A scale of 100 percent takes the table entries as they are, and FALSE does not force
        // them down to the baseline limit of 255.
        jpeg_add_quant_table(cinfo, 0, kJpegLumaTables[i], 100, FALSE);
        jpeg_add_quant_table(cinfo, 1, kJpegChromaTables[i], 100, FALSE);
    }
    jpeg_start_compress(cinfo, TRUE);
    // The library accepts extra markers only after the start of compression and before the first
    // scanline.
    WriteJpegFileHeader(cinfo);
    JSAMPARRAY row =
        (*cinfo->mem->alloc_sarray)((j_common_ptr)cinfo, JPOOL_IMAGE, (JDIMENSION)width * 3, 1);
    for (int32_t y = 0; y < height; y++) {
        source(context, y, width, row[0]);
        jpeg_write_scanlines(cinfo, row, 1);
    }
    jpeg_finish_compress(cinfo);
    *outLength = MemoryDestinationSize(cinfo);
    // This also frees the destination record, so the length has to be read before it.
    jpeg_destroy_compress(cinfo);
    return kJpegOk;
}

int32_t DecodeJpegRows(const unsigned char *data, int64_t size, int32_t maxRows, JpegRowSink sink,
                       void *context, int32_t *outWidth, int32_t *outHeight)
{
    *outWidth = *outHeight = 0;
    if (!data || size <= 0) return kJpegFailed;
    jpeg_decompress_struct cinfo;
    ProgramErrorManager err;
    memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = InstallErrorHooks(&err);
    // An error can come after some rows have reached the sink, so on failure the caller may be
    // left with a partly filled image and a size already set.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return kJpegFailed;
    }
    jpeg_create_decompress(&cinfo);
    // The memory manager exists only once the object is created, so the limit cannot be set
    // earlier.
    cinfo.mem->max_memory_to_use = kJpegDecodeMemoryLimit;
    SetMemorySource(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    // Grey and colour files only: CMYK and other layouts are refused.
    bool grey = cinfo.num_components == 1 && cinfo.jpeg_color_space == JCS_GRAYSCALE;
    bool colour = cinfo.num_components == 3 &&
                  (cinfo.jpeg_color_space == JCS_YCbCr || cinfo.jpeg_color_space == JCS_RGB);
    if (!grey && !colour) {
        jpeg_destroy_decompress(&cinfo);
        return kJpegBadLayout;
    }
    // Takes effect only if set between reading the header and starting decompression. YCbCr files
    // are converted to RGB here, so the sink sees one or three plain channels.
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    int32_t components = cinfo.output_components;
    if (components != 1 && components != 3) {
        jpeg_destroy_decompress(&cinfo);
        return kJpegBadLayout;
    }
    *outWidth = (int32_t)cinfo.output_width;
    *outHeight = (int32_t)cinfo.output_height;
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)((j_common_ptr)&cinfo, JPOOL_IMAGE,
                                                cinfo.output_width * (JDIMENSION)components, 1);
    // For a picture of 1,000 rows and maxRows 300 the sink gets rows 0 to 299, while the reported
    // height stays 1,000.
    int32_t rows = std::min<int32_t>(maxRows, (int32_t)cinfo.output_height);
    for (int32_t y = 0; y < rows; y++) {
        jpeg_read_scanlines(&cinfo, row, 1);
        sink(context, y, row[0], (int32_t)cinfo.output_width, components);
    }
    // The library reports an error if it is told to finish before every row has been read, so a
    // shortened read is aborted instead.
    if (rows == (int32_t)cinfo.output_height)
        jpeg_finish_decompress(&cinfo);
    else
        jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return kJpegOk;
}
