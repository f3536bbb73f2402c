// The PSD writer: header, colour-mode data, image resources, the layer and
// mask section (rendering each layer right before its channels) and the
// merged image.  Every section is written by one function that runs in two
// modes: counting (bytes are added up, nothing is written or rendered) and
// writing; a section's length field is its body's count.  All numbers are
// big-endian; lengths are 64-bit until CheckPsdSize has shown they fit.
#include "export/psd_writer.h"

#include <cstdio>
#include <cstring>

#include "export/export_keywords.h"
#include "export/export_status.h"
#include "frame/host_access.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "images/metadata.h"
#include "images/tile_address.h"
#include "images/tiled_image.h"

namespace {

// Turns a descriptor and a layer producer into the sections of one document, emitted strictly
// front to back with no seeking. WritePsdFile prepares the shared surface, opens the file and
// hands over to WritePsdDocument, which runs the section writers in file order on one PsdStream.
// PsdJob carries the inputs those writers share, including the single surface that the producer
// refills for each layer and that the merged image reads afterwards. Length fields are found by
// running the same writer on a throwaway counting stream first, so a writer has to emit equally
// many bytes in both modes. Errors stick in the stream or in the job's layer status, and later
// steps check both.
struct PsdStream {
    PlatformFile file;
    bool counting;
    int64_t bytes; // written or counted so far
    FileStatus status;
};

// What the sections need besides the stream.
struct PsdJob {
    const ExportDescriptor *d;
    SessionGlobals *globals;
    TiledImage *surface;
    uint8_t *cancel;
    PsdLayerProducer producer;
    int16_t layerStatus; // first producer failure or cancel
    const unsigned char *icc;
    int64_t iccSize;
    const MetaBuffer *iptc; // resource block 1028 as built, or empty
    const MetaBuffer *exif; // TIFF payload, or empty
};

PsdStream CountingStream()
{
    PsdStream s;
    s.file.fd = -1;
    s.counting = true;
    s.bytes = 0;
    s.status = kFileOk;
    return s;
}

// The total advances even when nothing is written, so after a failure it no longer tells the file
// position. The first failure stays in status and turns later calls into pure counting.
void PutBytes(PsdStream *s, const void *data, int64_t n)
{
    s->bytes += n;
    if (s->counting || s->status != kFileOk || n <= 0) return;
    int64_t count = n;
    FileStatus status = WriteBytes(s->file, &count, data);
    // A write that reports success but moved fewer bytes would shift everything behind it, so it
    // counts as a failure.
    if (status == kFileOk && count != n) status = kFileWriteError;
    s->status = status;
}

// Keeps the low 16 bits, so negative values go out in two's complement: -1 becomes FF FF, as the
// transparency channel id needs, and -9 becomes FF F7.
void Put16(PsdStream *s, int32_t v)
{
    unsigned char b[2] = {(unsigned char)(v >> 8), (unsigned char)v};
    PutBytes(s, b, 2);
}

// Only the low 32 bits survive. For the layer section's lengths this loses nothing, because
// CheckPsdSize refuses a descriptor whose section passes INT32_MAX.
void Put32(PsdStream *s, int64_t v)
{
    uint32_t u = (uint32_t)v;
    unsigned char b[4] = {(unsigned char)(u >> 24), (unsigned char)(u >> 16),
                          (unsigned char)(u >> 8), (unsigned char)u};
    PutBytes(s, b, 4);
}

void PutFloat(PsdStream *s, float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    Put32(s, u);
}

void PutText(PsdStream *s, const char *four)
{
    PutBytes(s, four, 4);
}

void PutZeros(PsdStream *s, int64_t n)
{
    static const unsigned char zeros[16] = {};
    // Stops at 16 or fewer so that the call below writes the rest: 40 goes out as 16, 16 and 8,
    // and 0 writes nothing.
    for (; n > 16; n -= 16) PutBytes(s, zeros, 16);
    PutBytes(s, zeros, n);
}

int64_t RoundEven(int64_t n)
{
    return n + (n & 1);
}

int64_t ChannelLength(const ExportDescriptor *d)
{
    // The extra 2 is the compression word that precedes each channel's samples. Widening comes
    // before the multiplication because 4 * 30000 * 30000 = 3,600,000,000 does not fit 32 bits.
    return (int64_t)d->bytesPerChannel * d->width * d->height + 2;
}

int32_t LayerNameSize(const ExportDescriptor *d, int32_t i)
{
    char name[kPsdLayerNameMax + 1];
    MakePsdLayerName(d, i, name);
    // Length byte plus characters, rounded up to a multiple of four: "Layer 1" takes 7 + 1 = 8
    // bytes, "1 bottom" takes 8 + 1 = 9 and is padded to 12.
    return ((int32_t)strlen(name) + 1 + 3) & ~3;
}

// ---- Header and colour-mode data ----

void WritePsdHeader(PsdStream *s, const ExportDescriptor *d)
{
    PutText(s, "8BPS");
    Put16(s, 1);
    PutZeros(s, 6);
    // The channel count has to equal the number of planes WritePsdMergedImage writes: four at 16
    // bits, where an alpha plane follows the colours, otherwise three.
    Put16(s, d->bytesPerChannel == 2 ? 4 : 3);
    Put32(s, d->height);
    Put32(s, d->width);
    Put16(s, 8 * d->bytesPerChannel);
    Put16(s, 3); // RGB
}

void WritePsdModeData(PsdStream *s, const ExportDescriptor *d)
{
    if (d->bytesPerChannel != 4) {
        Put32(s, 0);
        return;
    }
    // The HDR toning block.
    Put32(s, 74);
    // The length 74 is fixed, not counted, and covers everything from this key to the last float:
    // 20 bytes up to the text, 16 for the text, 38 behind it. A field added or removed here must
    // change it, or the reader starts the image resources at the wrong place.
    PutText(s, "hdrt");
    Put32(s, 3);
    PutFloat(s, 0.5f);
    Put32(s, 2);
    Put32(s, 8);
    // Seven letters as 16-bit units and the zero unit behind them make eight units, agreeing with
    // the 8 written just before.
    for (const char *c = "Default"; *c; c++) Put16(s, *c);
    Put16(s, 0);
    Put16(s, 2);
    Put16(s, 2);
    PutZeros(s, 4);
    Put16(s, 255);
    Put16(s, 255);
    Put16(s, 257);
    PutZeros(s, 8);
    PutFloat(s, 16.0f);
    Put16(s, 0);
    Put16(s, 1);
    PutZeros(s, 4);
    PutFloat(s, 1.0f);
}

// ---- Image resources ----

void ResourceHeader(PsdStream *s, int32_t id, int64_t length)
{
    // The header is 12 bytes. Its length field excludes any pad byte, so a caller with odd data
    // has to add the pad itself, as PaddedResource does.
    PutText(s, "8BIM");
    Put16(s, id);
    Put16(s, 0); // empty name and its pad
    Put32(s, length);
}

void WritePsdPrintInfo(PsdStream *s)
{
    static const int16_t kPrintInfo[60] = {
        40, 0,   72,   72,  0, 0, 743,  594,  -9,   -9,   783,  603,   8194, 1320,  1020,
        0,  0,   360,  360, 0, 0, 3715, 2970, 372,  50,   2970, 18600, 75,   1,     257,
        0,  1,   9999, 1,   1, 0, 0,    0,    0,    0,    0,    0,     0,    0,     0,
        1,  100, 768,  0,   0, 0, 515,  8369, 1024, 4608, 768,  17664, 0,    13892, 24864};
    // 60 values of two bytes give the 120; the table and this length have to change together.
    ResourceHeader(s, 1001, 120);
    for (int16_t v : kPrintInfo) Put16(s, v);
}

void WritePsdLayerGroupsEnabled(PsdStream *s, int32_t n)
{
    // One byte per layer, then a pad when the count is odd: three layers give length 3, three ones
    // and one zero.
    ResourceHeader(s, 1072, n);
    for (int32_t i = 0; i < n; i++) PutBytes(s, "\1", 1);
    PutZeros(s, n & 1);
}

// Data padded to even behind its header; the length field is the data's own.
void PaddedResource(PsdStream *s, int32_t id, const void *data, int64_t length)
{
    ResourceHeader(s, id, length);
    PutBytes(s, data, length);
    PutZeros(s, length & 1);
}

// Runs twice for each document, first to count and then to write, so its choices may depend only
// on job data that stays the same between the two runs.
void WritePsdResourceList(PsdStream *s, const PsdJob *job)
{
    const ExportDescriptor *d = job->d;
    int32_t n = d->layerCount;
    WritePsdPrintInfo(s);
    ResourceHeader(s, 1005, 16); // 72 dpi both ways
    for (int i = 0; i < 2; i++) {
        Put16(s, 72);
        Put16(s, 0);
        Put16(s, 1);
        Put16(s, 1);
    }
    static const unsigned char kPrintFlags[9] = {0, 0, 0, 0, 0, 0, 0, 0, 1};
    PaddedResource(s, 1011, kPrintFlags, 9);
    // Each of the four rounds writes 1 + 11 + 1 + 1 = 14 values, or 28 bytes, which makes 112.
    ResourceHeader(s, 1016, 112);
    for (int i = 0; i < 4; i++) {
        Put16(s, 0);
        for (int k = 0; k < 11; k++) Put16(s, -1);
        Put16(s, 1000);
        Put16(s, 0);
    }
    PaddedResource(s, 1035, kMakerWebAddress, (int64_t)strlen(kMakerWebAddress));
    // Without a profile the resource is left out: an empty one makes readers
    // lose their place in the section.
    if (job->icc && job->iccSize > 0) PaddedResource(s, 1039, job->icc, job->iccSize);
    // The IPTC block is a whole resource already ("8BIM", 1028, name, length).
    if (job->iptc->data && job->iptc->byteCount > 0) {
        PutBytes(s, job->iptc->data, job->iptc->byteCount);
        PutZeros(s, job->iptc->byteCount & 1);
    }
    if (job->exif->data && job->exif->byteCount > 0)
        PaddedResource(s, 1058, job->exif->data, job->exif->byteCount);
    if (d->bytesPerChannel == 4) {
        static const unsigned char k1069[6] = {0, 1, 0, 0, 0, 12};
        ResourceHeader(s, 1069, 6);
        PutBytes(s, k1069, 6);
        WritePsdLayerGroupsEnabled(s, n);
    }
    ResourceHeader(s, 1024, 2);
    Put16(s, n);
    // One 16-bit zero per layer; the size is even for every layer count, so no pad follows.
    ResourceHeader(s, 1026, 2 * (int64_t)n);
    PutZeros(s, 2 * (int64_t)n);
}

void WritePsdResources(PsdStream *s, const PsdJob *job)
{
    PsdStream count = CountingStream();
    WritePsdResourceList(&count, job);
    Put32(s, count.bytes);
    WritePsdResourceList(s, job);
}

// ---- Layer records ----

void WritePsdChannelInfo(PsdStream *s, const ExportDescriptor *d)
{
    // The order must match kChannelOrder in WritePsdLayerInfoBody, where alpha is surface channel
    // 3: the sample blocks carry no id and are matched to these entries by position alone.
    static const int32_t kIds[4] = {-1, 0, 1, 2}; // transparency, red, green, blue
    for (int32_t id : kIds) {
        Put16(s, id);
        Put32(s, ChannelLength(d));
    }
}

void WritePsdBlendingRanges(PsdStream *s)
{
    static const unsigned char kRange[8] = {0, 0, 255, 255, 0, 0, 255, 255};
    // Five ranges of 8 bytes give the 40; with this length field the block takes 44 bytes, which
    // the layer record's extra length relies on.
    Put32(s, 40);
    for (int i = 0; i < 5; i++) PutBytes(s, kRange, 8);
}

void WritePsdLayerRecord(PsdStream *s, const ExportDescriptor *d, int32_t i)
{
    // The rectangle is top, left, bottom, right. Every layer covers the whole document, which is
    // why one ChannelLength serves all layers.
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, d->height);
    Put32(s, d->width);
    Put16(s, 4);
    WritePsdChannelInfo(s, d);
    PutText(s, "8BIM");
    PutText(s, "norm");
    // In a sphere plan the layers above the first get 230 of 255, about 90 percent, so what lies
    // beneath shows through; all other layers are opaque.
    unsigned char opacity = d->exportKind == kExportSpherePlan && i > 1 ? 230 : 255;
    unsigned char bytes[4] = {opacity, 0, (unsigned char)(d->bytesPerChannel == 4 ? 8 : 40), 0};
    PutBytes(s, bytes, 4);
    int32_t nameSize = LayerNameSize(d, i);
    // The 48 is the mask length field (4) plus the blending ranges with their length (44). For "1
    // bottom" the name takes 12 bytes, so the field holds 60.
    Put32(s, nameSize + 48);
    Put32(s, 0); // no layer mask
    WritePsdBlendingRanges(s);
    char name[kPsdLayerNameMax + 1];
    MakePsdLayerName(d, i, name);
    unsigned char length = (unsigned char)strlen(name);
    PutBytes(s, &length, 1);
    PutBytes(s, name, length);
    // Fills up to the size already promised in the extra length: "1 bottom" uses 1 + 8 of its 12
    // bytes and gets three zeros.
    PutZeros(s, nameSize - 1 - length);
}

void WritePsdLayerRecords(PsdStream *s, const ExportDescriptor *d)
{
    for (int32_t i = 1; i <= d->layerCount; i++) WritePsdLayerRecord(s, d, i);
}

// ---- Channel samples ----

void BufferedPut32BE(uint32_t v, BufferedWriter *w)
{
    BufferedPutByte((uint8_t)(v >> 24), w);
    BufferedPutByte((uint8_t)(v >> 16), w);
    BufferedPutByte((uint8_t)(v >> 8), w);
    BufferedPutByte((uint8_t)v, w);
}

void BufferedPutFloat(float f, BufferedWriter *w)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    BufferedPut32BE(u, w);
}

// A 15-bit value (white 32768) as a 16-bit sample.
uint16_t Sample16(int32_t v)
{
    // Doubling maps 16384 to 32768 and 32767 to 65534. White is caught first because 2 * 32768 =
    // 65536 would wrap to 0 in 16 bits, turning it black.
    return v <= 0 ? 0 : v >= 32768 ? 65535 : (uint16_t)(2 * v);
}

void Put16Buffered(uint16_t v, BufferedWriter *w)
{
    BufferedPutByte((uint8_t)(v >> 8), w);
    BufferedPutByte((uint8_t)v, w);
}

bool CheckerLight(int32_t x, int32_t y)
{
    // Bit 3 of x and y picks the square, so squares are 8 pixels wide: (0,0) is light, (8,0) dark
    // and (8,8) light again.
    return ((x ^ y) & 8) == 0;
}

// Channel c (0 red .. 3 alpha) of the pixel at p: 8-bit, 15-bit (white 32768)
// or float, as the surface's pixel type stores it.
int32_t IntChannel(const unsigned char *p, int32_t b, int32_t c)
{
    // An 8-bit pixel is one 32-bit word with red in the top byte and alpha in the lowest; deeper
    // pixels hold a separate 16-bit value per channel.
    return b == 1 ? (int32_t)((LoadU32(p) >> (24 - 8 * c)) & 255) : (int32_t)LoadU16(p + 2 * c);
}

// Channel c (0 red .. 3 alpha) of the whole surface as layer samples, or
// (merged) composited over the checkerboard as the merged image shows it.
// Rows are read straight from the tiles, one tile's run at a time.
void WritePlane(BufferedWriter *w, const TiledImage *image, int32_t b, int32_t c, bool merged)
{
    int32_t width = image->baseWidth, height = image->baseHeight, bpp = image->bytesPerPixel;
    for (int32_t y = 0; y < height; y++)
        for (int32_t x0 = 0; x0 < width; x0 += kTileSide) {
            const unsigned char *p = TilePixelAddress(image, x0, y, 0);
            // The pointer may only be stepped inside one tile, so a run ends at the tile's edge
            // or, in the last tile of a row, at the image's width.
            int32_t run = width - x0 < kTileSide ? width - x0 : kTileSide;
            for (int32_t k = 0; k < run; k++, p += bpp) {
                int32_t x = x0 + k;
                if (b == 4) {
                    // Floats keep their exact bits, and merged makes no difference here: a 32-bit
                    // merged image is not laid over the checkerboard.
                    BufferedPutFloat(LoadF32(p + 4 * c), w);
                } else if (!merged) {
                    if (b == 1)
                        BufferedPutByte((uint8_t)IntChannel(p, 1, c), w);
                    else
                        Put16Buffered(Sample16(IntChannel(p, 2, c)), w);
                } else if (b == 1) {
                    int32_t a = IntChannel(p, 1, 3), v = IntChannel(p, 1, c);
                    int32_t back = CheckerLight(x, y) ? 255 : 204;
                    // Alpha 128 with value 200 over the dark square 204 gives (127 * 204 + 200 *
                    // 128) / 255 = 201, rounded down.
                    BufferedPutByte((uint8_t)(((255 - a) * back + v * a) / 255), w);
                } else if (c == 3) {
                    // The colours are already blended with the board, so the merged alpha plane is
                    // fully opaque.
                    Put16Buffered(65535, w);
                } else {
                    int64_t a = IntChannel(p, 2, 3), value = IntChannel(p, 2, c);
                    // Clamping keeps the weight 32768 - a from going negative.
                    a = a > 32768 ? 32768 : a;
                    value = value > 32768 ? 32768 : value;
                    // The same greys as at 8 bits, scaled by 128: 255 * 128 and 204 * 128. Half
                    // alpha (16384) over the light one with value 0 gives 16320, written as 32640.
                    int64_t back = CheckerLight(x, y) ? 32640 : 26112;
                    Put16Buffered(Sample16((int32_t)((back * (32768 - a) + a * value) >> 15)), w);
                }
            }
        }
}

// Flushes the buffered samples and folds their status into the stream.
void FinishBuffered(PsdStream *s, BufferedWriter *w, int64_t bytes)
{
    // Buffered samples bypass PutBytes, so their count is added by hand. The flush has to come
    // before the next direct write, which would otherwise land ahead of samples still in the
    // buffer.
    FlushBufferedWriter(w);
    s->bytes += bytes;
    if (s->status == kFileOk && w->status != kFileOk) s->status = w->status;
}

void WritePsdChannel(PsdStream *s, const PsdJob *job, int32_t c)
{
    const ExportDescriptor *d = job->d;
    Put16(s, 0); // raw
    int64_t bytes = ChannelLength(d) - 2;
    if (s->counting) {
        // Adds the size without touching the surface, which lets CheckPsdSize count before any
        // surface exists.
        s->bytes += bytes;
        return;
    }
    BufferedWriter w;
    InitBufferedWriter(&w, s->file);
    if (s->status == kFileOk) WritePlane(&w, job->surface, d->bytesPerChannel, c, false);
    FinishBuffered(s, &w, bytes);
}

// ---- Layer info and the layer section ----

bool LayerStopped(PsdStream *s, const PsdJob *job)
{
    // After either kind of stop the body is incomplete, so callers return before padding; the
    // missing bytes would otherwise be taken for padding and written out as zeros.
    return s->status != kFileOk || job->layerStatus != kExportOk;
}

void WritePsdLayerInfoBody(PsdStream *s, PsdJob *job)
{
    const ExportDescriptor *d = job->d;
    Put16(s, d->layerCount);
    // All records precede all samples, so names and sizes are settled before the first layer is
    // rendered.
    WritePsdLayerRecords(s, d);
    static const int32_t kChannelOrder[4] = {3, 0, 1, 2}; // transparency first
    for (int32_t i = 1; i <= d->layerCount; i++) {
        if (!s->counting) {
            if (LayerStopped(s, job)) return;
            if (job->cancel && *job->cancel) {
                job->layerStatus = kExportCancelled;
                return;
            }
            // Refills the one shared surface, whose samples must be written before the next round
            // overwrites them. Without a producer, the surface's present content is written for
            // every layer.
            int16_t r = job->producer ? job->producer(job->globals, job->surface, i, job->cancel,
                                                      (ExportDescriptor *)d)
                                      : kExportOk;
            // Catches a cancel that arrived during rendering when the producer still returned
            // kExportOk, before a possibly partial layer is written.
            if (r == kExportOk && job->cancel && *job->cancel) r = kExportCancelled;
            if (r != kExportOk) {
                job->layerStatus = r;
                return;
            }
        }
        for (int32_t c : kChannelOrder) WritePsdChannel(s, job, c);
        // Progress moves only in the writing pass; the counting passes run this loop several times
        // per document.
        if (!s->counting && job->globals) job->globals->exportLayersDone++;
    }
    int64_t channelBytes = ChannelLength(d) * 4 * d->layerCount;
    PutZeros(s, channelBytes & 1);
}

// The length field L (even) and the body behind it.
void WritePsdLayerInfo(PsdStream *s, PsdJob *job)
{
    PsdStream count = CountingStream();
    WritePsdLayerInfoBody(&count, job);
    int64_t length = RoundEven(count.bytes);
    Put32(s, length);
    // Taken behind the length field, so the padding is measured on the body alone.
    int64_t start = s->bytes;
    WritePsdLayerInfoBody(s, job);
    if (LayerStopped(s, job)) return;
    PutZeros(s, length - (s->bytes - start));
}

int64_t LayerInfoLength(PsdJob *job)
{
    // The result leaves out the 4-byte length field itself; callers add it where they need it.
    PsdStream count = CountingStream();
    WritePsdLayerInfoBody(&count, job);
    return RoundEven(count.bytes);
}

// Lr16 and Lr32: the layer info block under a key, padded to four bytes.
void WritePsdLrBlock(PsdStream *s, PsdJob *job, const char *key, int64_t l4)
{
    PutText(s, "8BIM");
    PutText(s, key);
    // l4 covers the layer info's length field and body but not the two keys. With a body of 102
    // bytes, l4 is 108, 4 + 102 = 106 are written and two zeros follow.
    int64_t start = s->bytes;
    WritePsdLayerInfo(s, job);
    if (LayerStopped(s, job)) return;
    PutZeros(s, l4 - (s->bytes - start));
}

void WritePsdLr16Block(PsdStream *s, PsdJob *job, int64_t l4)
{
    WritePsdLrBlock(s, job, "Lr16", l4);
}

void WritePsdLr32Block(PsdStream *s, PsdJob *job, int64_t l4)
{
    WritePsdLrBlock(s, job, "Lr32", l4);
}

void WritePsdMaskPatternBlocks(PsdStream *s)
{
    static const unsigned char kMask[16] = {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,
                                            0x00, 0x00, 0x00, 0x32, 0x80, 0x00, 0x00, 0x00};
    PutText(s, "8BIM");
    PutText(s, "LMsk");
    // The length says 14 while 16 bytes follow, since the data is padded to four bytes. Both
    // blocks together take 28 + 12 = 40 bytes.
    Put32(s, 14);
    PutBytes(s, kMask, 16);
    PutText(s, "8BIM");
    PutText(s, "Pat3");
    Put32(s, 0);
}

// Mirrors WritePsdLayerSection without the section's own length field. The 28 is two zero lengths
// (8), the Mt16 block (12) and the Lr16 keys (8); 68 adds the 40 bytes of the mask and pattern
// blocks. At 8 bits the 8 is the layer info's length field and the empty mask. Any block added
// there has to be added here.
int64_t LayerSectionLength(PsdJob *job)
{
    int64_t l = LayerInfoLength(job);
    int64_t l4 = (l + 4 + 3) & ~(int64_t)3;
    switch (job->d->bytesPerChannel) {
    case 2: return l4 + 28;
    case 4: return l4 + 68;
    default: return l + 8;
    }
}

void WritePsdLayerSection(PsdStream *s, PsdJob *job)
{
    int32_t b = job->d->bytesPerChannel;
    int64_t l = LayerInfoLength(job);
    int64_t l4 = (l + 4 + 3) & ~(int64_t)3;
    Put32(s, LayerSectionLength(job));
    if (b == 1) {
        WritePsdLayerInfo(s, job);
        if (LayerStopped(s, job)) return;
        Put32(s, 0); // no global layer mask
        return;
    }
    Put32(s, 0); // empty layer info: the layers follow under Lr16 / Lr32
    Put32(s, 0); // no global layer mask
    PutText(s, "8BIM");
    PutText(s, b == 2 ? "Mt16" : "Mt32");
    Put32(s, 0);
    if (b == 2) {
        WritePsdLr16Block(s, job, l4);
        return;
    }
    WritePsdLr32Block(s, job, l4);
    if (LayerStopped(s, job)) return;
    WritePsdMaskPatternBlocks(s);
}

// ---- Merged image ----

void WritePsdMergedImage(PsdStream *s, const PsdJob *job)
{
    // Reads the surface as the last producer call left it, so this section can only come after the
    // layers.
    const ExportDescriptor *d = job->d;
    int32_t b = d->bytesPerChannel;
    int32_t planes = b == 2 ? 4 : 3;
    // One compression word serves all planes here, unlike the layers, where each channel has its
    // own.
    Put16(s, 0); // raw
    int64_t plane = (int64_t)b * d->width * d->height;
    if (s->counting) {
        s->bytes += plane * planes;
        return;
    }
    BufferedWriter w;
    InitBufferedWriter(&w, s->file);
    for (int32_t c = 0; c < planes && s->status == kFileOk && w.status == kFileOk; c++)
        WritePlane(&w, job->surface, b, c, true);
    FinishBuffered(s, &w, plane * planes);
}

PixelType SurfaceType(int32_t b)
{
    return b == 2 ? PixelType::Rgba16 : b == 4 ? PixelType::RgbaFloat : PixelType::Rgba8;
}

} // namespace

void MakePsdLayerName(const ExportDescriptor *d, int32_t i, char *out)
{
    static const char *const kSuffix[6] = {"_d", "_u", "_l", "_b", "_r", "_f"};
    int32_t capacity = kPsdLayerNameMax + 1;
    switch (d->exportKind) {
    case kExportSpherePlan:
        // Tested before the top, so a plan with a single layer is named "1 bottom".
        if (i == 1)
            snprintf(out, capacity, "%d bottom", (int)i);
        else if (i == d->layerCount)
            snprintf(out, capacity, "%d top", (int)i);
        else
            snprintf(out, capacity, "%d", (int)i);
        break;
    case kExportCubeMap:
        snprintf(out, capacity, "%s",
                 d->currentFace >= 1 && d->currentFace <= 6 ? kSuffix[d->currentFace - 1] : "_f");
        break;
    case kExportFaceImages:
    case kExportObjTexture: snprintf(out, capacity, "face %d", (int)i); break;
    default: snprintf(out, capacity, "Layer 1"); break;
    }
}

int16_t CheckPsdSize(const ExportDescriptor *d)
{
    if (!d || d->width < 1 || d->height < 1 || d->width > kPsdMaxSide || d->height > kPsdMaxSide)
        return kExportSideTooLarge;
    // The layer count is written as a 16-bit number, hence the upper limit of 32767.
    if (d->layerCount < 1 || d->layerCount > 32767) return kExportDataTooLarge;
    // Counting reads nothing but the descriptor, so the job's other fields can stay null. Two
    // 8-bit layers of 20000 x 20000 need about 3.2 billion bytes and are refused, while one such
    // layer passes.
    PsdJob job = {};
    job.d = d;
    if (LayerSectionLength(&job) > INT32_MAX) return kExportDataTooLarge;
    return kExportOk;
}

int16_t PreparePsdSurface(SessionGlobals *globals, const ExportDescriptor *d)
{
    int16_t size = CheckPsdSize(d);
    if (size != kExportOk) return size;
    if (!globals || !globals->workStore) return kExportNoSurface;
    WorkStore *ws = globals->workStore;
    // Frees the tiles of an earlier export before the reset clears the record that refers to them.
    ReleaseTiledImage(&ws->exportSurface);
    ResetTiledImage(&ws->exportSurface);
    if (!CreateTiledImage(&ws->exportSurface, d->width, d->height, SurfaceType(d->bytesPerChannel),
                          PixelWrapClamp)) {
        ReleaseTiledImage(&ws->exportSurface);
        return kExportNoSurface;
    }
    if (gSettings) gSettings->renderTarget = 2;
    ws->exportSource = &ws->exportSurface;
    return kExportOk;
}

int16_t WritePsdDocument(SessionGlobals *globals, PlatformFile *file, uint8_t *cancel,
                         ExportDescriptor *descriptor, PsdLayerProducer producer)
{
    if (!globals || !globals->workStore || !descriptor) return kExportNoSurface;
    TiledImage *surface = &globals->workStore->exportSurface;
    // Lengths come from the descriptor but WritePlane walks the surface's own size, so a mismatch
    // would put more or fewer samples in the file than the length fields announce.
    if (surface->baseWidth != descriptor->width || surface->baseHeight != descriptor->height ||
        surface->pixelType != SurfaceType(descriptor->bytesPerChannel))
        return kExportNoSurface;

    // Each metadata block is built once; both passes read its byte count.
    KeywordList keywords;
    ClearKeywordList(&keywords);
    AddExportKeywords(&keywords, descriptor, descriptor->exportKind);
    AddSettingsKeywords(&keywords);
    BuildPhotoshopApp13(&keywords, false, false);
    MetaBuffer exif;
    ResetMetaBuffer(&exif);
    BuildExifBlock(&exif, false, false);

    PsdJob job = {};
    job.d = descriptor;
    job.globals = globals;
    job.surface = surface;
    job.cancel = cancel;
    job.producer = producer;
    job.icc = (const unsigned char *)HostIccProfileData();
    job.iccSize = job.icc ? HostIccProfileSize() : 0;
    job.iptc = &keywords.buffer;
    job.exif = &exif;

    PsdStream s;
    // The stream works on a copy of the handle; closing or abandoning the file stays with the
    // caller.
    s.file = *file;
    s.counting = false;
    s.bytes = 0;
    s.status = kFileOk;
    WritePsdHeader(&s, descriptor);
    WritePsdModeData(&s, descriptor);
    WritePsdResources(&s, &job);
    WritePsdLayerSection(&s, &job);
    if (!LayerStopped(&s, &job)) WritePsdMergedImage(&s, &job);

    FreeMetaBuffer(&keywords.buffer, 0);
    FreeMetaBuffer(&exif, 0);
    // A cancel or producer failure is not a write error and leaves the stream's status untouched,
    // so it has to be reported first.
    if (job.layerStatus != kExportOk) return job.layerStatus;
    return s.status;
}

int16_t WritePsdFile(SessionGlobals *globals, const PathRecord *path, uint8_t *cancel,
                     ExportDescriptor *descriptor, PsdLayerProducer producer)
{
    // Runs before the file is opened, so a refused size or a missing surface never touches the
    // target.
    int16_t status = PreparePsdSurface(globals, descriptor);
    if (status != kExportOk) return status;
    PlatformFile file;
    status = OpenPathRecord(path, &file, kOpenForWrite);
    if (status == kFileOk) {
        status = WritePsdDocument(globals, &file, cancel, descriptor, producer);
        if (status == kExportOk)
            status = CloseFile(&file);
        else
            PlatformAbandon(&file);
    }
    // Reached after a failed open as well as after the document, so the surface is freed on each
    // path on which it was created.
    ReleaseTiledImage(&globals->workStore->exportSurface);
    return status;
}
