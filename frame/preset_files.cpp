// The settings file: writer and reader.  Every slot is a big-endian int32;
// colours are widened to 32 bits, the six legacy scales stored times 100,
// the float angles as their raw bits.  The reader follows the version gates
// and upgrades of older files.  It reads into a copy of the settings and a
// pending thumbnail and commits them only when the whole read succeeded, so
// a damaged file changes nothing.
#include "frame/preset_files.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "frame/preset_thumbnail.h"
#include "frame/script_params.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "images/jpeg_image.h"
#include "images/thumbnail.h"
#include "images/tiled_image.h"

namespace {

// ---- writing ----

struct SlotWriter {
    PlatformFile file;
    FileStatus status; // the first failure
};

void Keep(SlotWriter *w, FileStatus s)
{
    // Later failures do not replace the first one, so the caller learns what went wrong
    // originally.
    if (w->status == 0 && s != 0) w->status = s;
}

void Put(SlotWriter *w, int32_t v)
{
    // The write is attempted even after an earlier failure; the status kept in the writer is what
    // finally reports it.
    Keep(w, WriteInt32BE(v, w->file));
}

void PutColor(SlotWriter *w, const uint16_t c[3])
{
    // Each 16-bit channel takes a full slot, so a colour occupies 12 bytes.
    for (int i = 0; i < 3; i++) Put(w, c[i]);
}

// Rounded to the nearest hundredth: a value read as n x 0.01 writes n
// again (truncating would turn many such values into n - 1).
int32_t Hundredths(float v)
{
    float x = v * 100.0f;
    // The negated comparison is also true for NaN, which is then stored as 0. The limits are the
    // floats next to 2^31 in size, 128 short of it, so what reaches lrintf fits an int32.
    if (!(x > -2147483520.0f)) return x != x ? 0 : INT32_MIN;
    if (x >= 2147483520.0f) return INT32_MAX;
    return (int32_t)lrintf(x);
}

int32_t FloatBits(float v)
{
    int32_t bits;
    // Copying the bytes keeps the exact value without a conversion: 1.0f is stored as 1065353216.
    // FloatSlot does the reverse.
    memcpy(&bits, &v, 4);
    return bits;
}

// ---- reading ----

struct SlotReader {
    PlatformFile file;
    FileStatus status;  // first failure; later reads do nothing
    bool scratch;       // read kind 1: values go nowhere
    SettingsRecord *s;  // the copy being filled
    TiledImage pending; // thumbnail found so far (no tiles: none)
    int32_t pendingWidth, pendingHeight;
    uint8_t hasThumbnail;
};

bool Get(SlotReader *r, int32_t *out)
{
    // After a failure nothing more is read and *out stays as it was, so callers can run through a
    // long list of slots and look at the status once at the end.
    if (r->status != 0) return false;
    int32_t v;
    FileStatus st = ReadInt32BE(&v, r->file);
    if (st != 0) {
        r->status = kFileReadError;
        return false;
    }
    *out = v;
    return true;
}

void Slot(SlotReader *r, int32_t *field)
{
    int32_t v;
    // A scratch read still consumes the slot, because every later slot is found by position alone.
    if (Get(r, &v) && !r->scratch) *field = v;
}

void Ignored(SlotReader *r)
{
    int32_t v;
    Get(r, &v);
}

// Colour channels outside 0..65535 keep what the record held.
void ColorSlots(SlotReader *r, uint16_t c[3])
{
    for (int i = 0; i < 3; i++) {
        int32_t v;
        // Channels are judged one by one: a stored 70000, 5, 6 leaves the first channel alone and
        // sets the other two.
        if (Get(r, &v) && !r->scratch && v >= 0 && v <= 65535) c[i] = (uint16_t)v;
    }
}

void ScaleSlot(SlotReader *r, float *field)
{
    int32_t v;
    // Undoes Hundredths on the writing side: a slot of 150 becomes 1.5.
    if (Get(r, &v) && !r->scratch) *field = (float)v * 0.01f;
}

// Raw float bits; NaN and infinities keep what the record held.
void FloatSlot(SlotReader *r, float *field)
{
    int32_t v;
    if (!Get(r, &v) || r->scratch) return;
    float f;
    memcpy(&f, &v, 4);
    if (std::isfinite(f)) *field = f;
}

void SkipInFile(SlotReader *r, int64_t n, SessionGlobals *globals)
{
    if (r->status != 0 || n <= 0) return;
    // Any failure of the skip ends the read, since the position in the file is then no longer
    // known.
    if (SkipBytes(n, r->file, r->scratch ? kReadThumbnailOnly : kReadFull, globals) != 0)
        r->status = kFileReadError;
}

void ReadBlock(SlotReader *r, void *buffer, int64_t n)
{
    if (r->status != 0) return;
    int64_t count = n;
    // A short read counts as a failure too: ReadBytes reports the number of bytes it got through
    // count.
    if (ReadBytes(r->file, &count, buffer) != 0 || count != n) r->status = kFileReadError;
}

void DropPending(SlotReader *r)
{
    // The reset after the release lets this run again on the same record, as it does at the end of
    // ReadSettings.
    ReleaseTiledImage(&r->pending);
    ResetTiledImage(&r->pending);
}

bool HasImage(const TiledImage *image)
{
    return image->tiles && image->tileCount > 0;
}

// The upgrades do their sums in 64 bits and hold the result to int32, so a
// hostile value cannot overflow; the range checks then refuse it.
int32_t Held(double v)
{
    // Doubles hold every int32 exactly, so the sums passed in are exact before the limit applies.
    // For example 100 - (-2147483648) is 2147483748 and comes back as 2147483647. NaN becomes 0.
    if (!(v > -2147483648.0)) return v != v ? 0 : INT32_MIN;
    if (v > 2147483647.0) return INT32_MAX;
    return (int32_t)v;
}

} // namespace

// ---- writer ----

static FileStatus WriteLegacyImageSlot(SessionGlobals *globals, PlatformFile file)
{
    // A zero flag is the short form of this slot; ReadLegacyImageSlot returns right after reading
    // it, so no side or pixels follow.
    return WriteInt32BE(0, file);
}

static FileStatus WriteThumbnailBlock(SessionGlobals *globals, PlatformFile file, bool writeEmpty,
                                      int32_t width, int32_t height, int32_t quality,
                                      KeywordList *app13, MetaBuffer *app1)
{
    // With writeEmpty set, a missing image still leaves a zero flag in the file. The slots behind
    // the block are found by position, so leaving it out would shift all of them.
    if (!HasImage(&globals->presetThumbnail)) return writeEmpty ? WriteInt32BE(0, file) : 0;
    TiledImage temp;
    ResetTiledImage(&temp);
    if (!CreateTiledImage(&temp, width, height, PixelType::Rgba8, PixelWrapClamp))
        return writeEmpty ? WriteInt32BE(0, file) : 0;
    // The thumbnail goes through a temporary image of the requested size, so the session's own
    // image keeps its dimensions.
    CopyPresetThumbnailTo(globals, &temp);
    FileStatus status =
        (FileStatus)WriteImageAsJpeg(&temp, file, writeEmpty, quality, 0, nullptr, app13, app1);
    ReleaseTiledImage(&temp);
    return status;
}

static FileStatus WriteSettings(SessionGlobals *globals, PlatformFile file, int32_t form,
                                void *descriptor)
{
    if (form != kSettingsFileForm) // form 0: the scripting descriptor's own form
        return descriptor ? WriteSettingsDescriptor(globals, (HostWriteToken)descriptor) : 0;
    SettingsRecord *s = gSettings;
    SlotWriter w{file, 0};
    // This changes the live settings as well as the file: after a write, gSettings carries the
    // current format version.
    s->settingsVersion = kPresetFormatVersion;
    // The order of these calls is the file format. ReadSlots walks the same sequence without names
    // or tags, so a new slot can only go at the end, together with a higher version and a matching
    // gate in the reader.
    Put(&w, s->settingsVersion);                            // 1
    PutColor(&w, s->tabColor);                              // 2-4
    PutColor(&w, s->backdropColor);                         // 5-7
    PutColor(&w, s->legacyColors[0]);                       // 8-10 T1
    Put(&w, s->inputProjection);                            // 11
    for (int i = 0; i < 3; i++) Put(&w, s->legacyInts1[i]); // 12-14
    Put(&w, s->latitudeDegrees);                            // 15
    Put(&w, s->spinDegrees);                                // 16
    for (int i = 0; i < 4; i++) Put(&w, s->legacyInts2[i]); // 17-20
    Put(&w, s->outputMode);                                 // 21
    Put(&w, s->flip);
    Put(&w, s->hqpr);
    Put(&w, s->legacyInt3);
    Put(&w, s->longitudeDegrees); // 25
    Put(&w, s->tabsPercent);
    Put(&w, s->legacyInt8);
    Put(&w, s->legacyInt4);
    Put(&w, s->legacyInts5[1]);                                          // 29
    Put(&w, s->legacyInts5[2]);                                          // 30
    // The same colour fills two triples. The reader stores both into legacyColors[3], so the
    // second one decides.
    PutColor(&w, s->legacyColors[3]);                                    // 31-33 T4
    PutColor(&w, s->legacyColors[3]);                                    // 34-36 T4 again
    PutColor(&w, s->legacyColors[5]);                                    // 37-39 T6
    Put(&w, s->fovDegrees);                                              // 40
    Put(&w, s->legacyInts5[0]);                                          // 41
    Put(&w, s->grid);                                                    // 42
    Put(&w, s->glueMode);                                                // 43
    // A fixed value that the reader consumes with Ignored; slot 58 is treated the same way.
    Put(&w, 1);                                                          // 44
    Put(&w, s->legacyInts5[3]);                                          // 45
    Put(&w, s->legacyInts5[4]);                                          // 46
    Put(&w, s->faces);                                                   // 47
    Put(&w, s->legacyInts6[0]);                                          // 48
    Put(&w, s->legacyInts6[1]);                                          // 49
    for (int i = 0; i < 6; i++) Put(&w, Hundredths(s->legacyScales[i])); // 50-55
    Put(&w, s->legacyCount);                                             // 56
    Put(&w, s->legacyInts5[5]);                                          // 57
    Put(&w, 1);                                                          // 58
    Put(&w, s->legacyInts6[2]);                                          // 59
    PutColor(&w, s->legacyColors[1]);                                    // 60-62 T2
    PutColor(&w, s->legacyColors[2]);                                    // 63-65 T3
    Keep(&w, WriteLegacyImageSlot(globals, file));                       // 66
    PutColor(&w, s->legacyColors[4]);                                    // 67-69 T5
    Put(&w, -1);                                                         // 70
    Put(&w, -1);                                                         // 71
    Put(&w, s->brickLayers);                                             // 72
    Put(&w, s->legacyInt7);
    Put(&w, s->spherePlan);
    Put(&w, s->sphereStats);
    Put(&w, s->cubeSide); // 76
    Put(&w, s->ldraw);
    Put(&w, s->brickDiffusion);
    Put(&w, s->brickColorSet);
    Put(&w, s->brickPlates); // 80
    Put(&w, s->faceSize);
    Put(&w, s->sharpeningPercent);
    Put(&w, s->transparentGaps);
    Put(&w, s->edges); // 84
    // The block sits between slots 84 and 85 and has no number of its own, as its length varies.
    // Passing true for writeEmpty makes sure that at least its flag is written.
    Keep(&w, WriteThumbnailBlock(globals, file, true, 128, 128, 80, nullptr, nullptr));
    Put(&w, s->anamorphosis); // 85
    Put(&w, s->dehalo);
    Put(&w, s->graticule);
    Put(&w, s->previewQuality);
    Put(&w, s->indicatrix);          // 89
    Put(&w, FloatBits(s->latitude)); // 90
    Put(&w, FloatBits(s->longitude));
    Put(&w, FloatBits(s->spin));
    Put(&w, FloatBits(s->fov));
    Put(&w, FloatBits(s->tabs));
    Put(&w, FloatBits(s->sharpening)); // 95
    PutColor(&w, s->overlayColor);     // 96-98
    return w.status;
}

int16_t WriteSettingsFile(SessionGlobals *globals, PathRecord *path)
{
    PlatformFile file;
    FileStatus status = OpenPathRecord(path, &file, kOpenForWrite);
    // Nothing has been written when the open fails, so there is no file to truncate or close.
    if (status != 0) return status;
    status = WriteSettings(globals, file, kSettingsFileForm, nullptr);
    // An older, longer file must not keep its tail.
    FileStatus cut = TruncateFile(file);
    FileStatus closed = CloseFile(&file);
    // Truncation and close run whatever the write returned, and the earliest failure is reported.
    // A failing close counts too, so 0 means that all three steps succeeded.
    if (status == 0) status = cut;
    if (status == 0) status = closed;
    return status;
}

// ---- reader ----

// The thumbnail block: flag, width, height, byte count, JPEG bytes.
static void ReadThumbnailBlock(SessionGlobals *globals, SlotReader *r)
{
    // Zero replaces the -1 set by ReadSettings, which marks that the file has a thumbnail slot. An
    // image taken from the legacy slot stays pending until this block's own bytes have been read.
    r->pendingWidth = r->pendingHeight = 0;
    int32_t flag = 0, width = 0, height = 0, count = 0;
    if (!Get(r, &flag) || flag == 0) return;
    Get(r, &width);
    Get(r, &height);
    Get(r, &count);
    if (r->status != 0) return;
    // Sizes are held to 0..128, so a stored 300 becomes 128 and -5 becomes 0. They bound the image
    // created below.
    width = width < 0 ? 0 : width > 128 ? 128 : width;
    height = height < 0 ? 0 : height > 128 ? 128 : height;
    r->pendingWidth = width;
    r->pendingHeight = height;
    if (count < 0) {
        r->status = kFileReadError; // no length can be negative
        return;
    }
    // A block that cannot be used is passed over by its stated length, so the slots behind it
    // still line up. The limit on count also keeps the read within the buffer allocated below.
    if (flag != 1 || count > kThumbnailBlockBytes || !HasImage(&globals->presetThumbnail)) {
        SkipInFile(r, count, globals);
        return;
    }
    unsigned char *block = (unsigned char *)malloc(kThumbnailBlockBytes);
    // Running out of memory costs only the picture; the settings after it are still read.
    if (!block) {
        SkipInFile(r, count, globals);
        return;
    }
    ReadBlock(r, block, count);
    // The legacy image has to go before CreateTiledImage fills the same record, or its tiles would
    // be lost without being freed.
    if (r->status == 0 && width > 0 && height > 0) DropPending(r);
    if (r->status == 0 && width > 0 && height > 0 &&
        CreateTiledImage(&r->pending, width, height, PixelType::Rgba8, PixelWrapClamp)) {
        // Only the bytes read reach the decoder.
        if (DecompressJpegFromMemory(&r->pending, IntRect{0, 0, height, width}, block, count) ==
            0) {
            r->hasThumbnail = 1;
        } else {
            // A JPEG that does not decode leaves the status alone, so the read goes on and the
            // file's settings can still be committed.
            DropPending(r);
        }
    }
    free(block);
}

// The obsolete image slot: flag, side, reserved, side x side RGB pixels.
// Whatever path is taken, exactly the stored side's bytes are consumed.
static void ReadLegacyImageSlot(SessionGlobals *globals, SlotReader *r)
{
    r->hasThumbnail = 0;
    r->pendingWidth = r->pendingHeight = 0;
    DropPending(r);
    int32_t flag = 0, side = 0, reserved = 0;
    if (!Get(r, &flag) || flag == 0) return;
    Get(r, &side);
    Get(r, &reserved);
    if (r->status != 0) return;
    if (side <= 0) return;
    if (side > (1 << 20)) { // more bytes than any file holds
        r->status = kFileReadError;
        return;
    }
    // The byte counts need 64 bits: a side of 30000 gives 90000 bytes a row and 2700000000 in all,
    // more than an int32 holds.
    int64_t rowBytes = (int64_t)side * 3;
    // Larger images are cropped to their top left 128 x 128 pixels, not scaled.
    int32_t kept = side > 128 ? 128 : side;
    if (!HasImage(&globals->presetThumbnail) ||
        !CreateTiledImage(&r->pending, kept, kept, PixelType::Rgba8, PixelWrapClamp)) {
        ResetTiledImage(&r->pending);
        SkipInFile(r, rowBytes * side, globals);
        return;
    }
    unsigned char row[128 * 3];
    for (int32_t y = 0; y < side && r->status == 0; y++) {
        if (y >= kept) {
            // With a side of 200, each of the first 128 rows reads 384 bytes and skips 216; here
            // the last 72 rows are skipped at once, 43200 bytes. Together that is 120000, which is
            // 200 x 200 x 3.
            SkipInFile(r, rowBytes * (side - y), globals);
            break;
        }
        ReadBlock(r, row, (int64_t)kept * 3);
        SkipInFile(r, rowBytes - (int64_t)kept * 3, globals);
        if (r->status != 0) break;
        for (int32_t x = 0; x < kept; x++)
            PutPixelRgba8(x, y, &r->pending, 0, row[3 * x], row[3 * x + 1], row[3 * x + 2], 255);
    }
    if (r->status != 0) {
        // A half-filled image is dropped, so pending never holds rows that were not read.
        DropPending(r);
        return;
    }
    r->pendingWidth = r->pendingHeight = kept;
    r->hasThumbnail = 1;
}

// Field values that the program cannot use keep what the record held.
static void KeepValidValues(SettingsRecord *s, const SettingsRecord *before)
{
    // Pairs a field of the copy with the same field of the record in use before the read; lo and
    // hi are both allowed values.
    struct Range {
        int32_t *field;
        const int32_t *old;
        int32_t lo, hi;
    };
    const Range ranges[] = {
        {&s->inputProjection, &before->inputProjection, 1, 32},
        {&s->outputMode, &before->outputMode, 1, INT32_MAX},
        {&s->glueMode, &before->glueMode, 1, 63},
        {&s->graticule, &before->graticule, 1, 7},
        {&s->previewQuality, &before->previewQuality, 1, 3},
        {&s->cubeSide, &before->cubeSide, 2, 30000},
        {&s->faceSize, &before->faceSize, 2, 30000},
        {&s->brickLayers, &before->brickLayers, 3, 150},
        {&s->brickColorSet, &before->brickColorSet, 0, 4095},
    };
    // A refused value falls back to the user's current setting, not to a default: a cubeSide of 1
    // in the file leaves the side as it was. This runs after the upgrades, so it judges their
    // results too.
    for (const Range &r : ranges)
        if (*r.field < r.lo || *r.field > r.hi) *r.field = *r.old;
}

// Reads the slots in file order, each group behind the version that introduced it, and upgrades
// older values along the way. Fields without a slot in the file keep what the copy held unless an
// upgrade sets them. A scratch read makes the same Get calls but must not touch the fields, so
// every direct assignment depends on full.
static void ReadSlots(SessionGlobals *globals, SlotReader *r, int32_t v)
{
    SettingsRecord *s = r->s;
    bool full = !r->scratch;
    for (uint16_t *c : {s->tabColor, s->backdropColor, s->legacyColors[0]})
        ColorSlots(r, c);                                    // 2-10
    Slot(r, &s->inputProjection);                            // 11
    for (int i = 0; i < 3; i++) Slot(r, &s->legacyInts1[i]); // 12-14
    Slot(r, &s->latitudeDegrees);
    Slot(r, &s->spinDegrees);
    for (int i = 0; i < 4; i++) Slot(r, &s->legacyInts2[i]); // 17-20
    Slot(r, &s->outputMode);                                 // 21
    Slot(r, &s->flip);
    Slot(r, &s->hqpr);
    Slot(r, &s->legacyInt3);
    Slot(r, &s->longitudeDegrees); // 25
    // The direction of the scale is reversed for these versions: a stored 30 becomes 70.
    if (full && v < 15) s->longitudeDegrees = Held(100.0 - s->longitudeDegrees);
    Slot(r, &s->tabsPercent);
    Slot(r, &s->legacyInt8);
    Slot(r, &s->legacyInt4);
    Slot(r, &s->legacyInts5[1]);
    Slot(r, &s->legacyInts5[2]);       // 30
    ColorSlots(r, s->legacyColors[3]); // 31-33
    ColorSlots(r, s->legacyColors[3]); // 34-36
    if (v >= 2) {
        ColorSlots(r, s->legacyColors[5]); // 37-39
        Slot(r, &s->fovDegrees);
        Slot(r, &s->legacyInts5[0]);
        Slot(r, &s->grid); // 42
    }
    if (full && v < 11) s->grid = Held(s->grid + 1.0);
    if (v >= 3) {
        Slot(r, &s->glueMode); // 43
        Ignored(r);            // 44
    }
    if (v >= 4) {
        Slot(r, &s->legacyInts5[3]);
        Slot(r, &s->legacyInts5[4]);
        Slot(r, &s->faces); // 47
    }
    // Versions 4 to 24 do have this slot. It is read to keep the position, and its value is then
    // discarded.
    if (full && v < 25) s->faces = 0;
    if (v >= 5) {
        Slot(r, &s->legacyInts6[0]);
        Slot(r, &s->legacyInts6[1]); // 49
    }
    if (full && v <= 12) s->legacyInts6[1] = Held(100.0 - s->legacyInts6[1]);
    // The mode set here still passes through the renumberings below, which take 50 to 51, 52, 53
    // and finally 54.
    if (full && v < 7) {
        memcpy(s->legacyColors[3], s->tabColor, sizeof s->tabColor);
        s->legacyInts6[0] = 100;
        s->outputMode = 50;
    }
    if (v >= 8)
        for (int i = 0; i < 6; i++) ScaleSlot(r, &s->legacyScales[i]); // 50-55
    if (full && v < 9) s->fovDegrees = 0;
    if (v >= 12) Slot(r, &s->legacyCount);    // 56
    if (v >= 14) Slot(r, &s->legacyInts5[5]); // 57
    if (v >= 16) Ignored(r);                  // 58
    if (v >= 17) Slot(r, &s->legacyInts6[2]); // 59
    if (v >= 18) {
        ColorSlots(r, s->legacyColors[1]); // 60-62
        ColorSlots(r, s->legacyColors[2]); // 63-65
    }
    if (full) {
        // These replace whatever the older files stored. They come after the slots have been read,
        // as an earlier assignment would be overwritten.
        if (v < 19) s->spinDegrees = 57;
        if (v < 20) s->tabsPercent = 0;
        if (v < 21) s->fovDegrees = 50;
        // Renumberings of the output modes, each seeing the previous one.
        if (v < 27) s->faces = 0;
        // The order of these steps matters because each threshold applies to the number already
        // shifted. In a version 27 file, mode 24 becomes 25, then 26, and 27 at the version 40
        // step, while mode 23 becomes 24 and ends as 25.
        if (v < 28) s->outputMode = Held(s->outputMode + 1.0);
        if (v < 29 && s->outputMode >= 25) s->outputMode = Held(s->outputMode + 1.0);
        if (v < 32 && s->outputMode >= 34) s->outputMode = Held(s->outputMode + 1.0);
        if (v < 24) {
            s->legacyInts5[3] = 0;
            // The result is truncated: 1 becomes 3 and 2 becomes 6. A stored 10 gives 33, which
            // KeepValidValues then refuses.
            s->inputProjection = Held(s->inputProjection / 0.3);
        }
        if (v < 40 && s->outputMode >= 16) s->outputMode = Held(s->outputMode + 1.0);
        // Halves the tangent of half the angle. For 90 degrees t is 0.5, the tangent 1 becomes
        // 0.5, and the new angle is about 53.13: fovDegrees gets 53 and fov the fraction as well.
        // From 180 degrees up the value stays unchanged.
        if (s->outputMode == 14 && v < 34) {
            float t = (float)s->fovDegrees / 180.0f;
            if (t < 0) t = 0;
            if (t < 1) {
                double u = std::atan(std::tan(t * 1.5707963265) * 0.5) * 0.6366197724870984;
                s->fovDegrees = (int32_t)(u * 180);
                s->fov = (float)(u * 180);
            }
        }
    }
    if (v >= 22) ReadLegacyImageSlot(globals, r); // 66
    // A version 30 file is read no further than slot 66. The return also passes by the
    // UpgradeAngleFields call at the end.
    if (v == 30) {
        r->hasThumbnail = 0;
        return;
    }
    if (v >= 23) ColorSlots(r, s->legacyColors[4]); // 67-69
    if (v >= 26)
        for (int i = 0; i < 2; i++) { // 70-71, 16.16
            int32_t x;
            // The upper 16 bits hold the whole part, so 196608 gives 3. Both slots go to the same
            // field, and the second one decides.
            if (Get(r, &x) && full) s->legacyInts6[2] = (int32_t)(x / 65536.0);
        }
    if (v >= 30) {
        Slot(r, &s->brickLayers); // 72
        Slot(r, &s->legacyInt7);
        Slot(r, &s->spherePlan);
        Slot(r, &s->sphereStats); // 75
    }
    if (v >= 33) Slot(r, &s->cubeSide); // 76
    if (v >= 35) {
        Slot(r, &s->ldraw);
        Slot(r, &s->brickDiffusion);
        Slot(r, &s->brickColorSet);
        Slot(r, &s->brickPlates); // 80
    }
    if (v >= 36) Slot(r, &s->faceSize);
    if (v >= 37) Slot(r, &s->sharpeningPercent);
    if (v >= 38) {
        Slot(r, &s->transparentGaps);
        Slot(r, &s->edges); // 84
    }
    if (v >= 40) ReadThumbnailBlock(globals, r);
    if (v >= 41) Slot(r, &s->anamorphosis); // 85
    if (v >= 42) Slot(r, &s->dehalo);
    if (v >= 43) Slot(r, &s->graticule);
    if (v >= 44) Slot(r, &s->previewQuality); // 88
    // The test sees the mode after the renumberings: mode 34 from a version 39 file has become 35
    // by now and ends as 38.
    if (full && v <= 44 && s->outputMode == 35) {
        s->outputMode = 38;
        s->fovDegrees = 33;
    }
    if (v >= 46) Slot(r, &s->indicatrix); // 89
    if (v >= 47) {
        for (float *f : {&s->latitude, &s->longitude, &s->spin, &s->fov, &s->tabs, &s->sharpening})
            FloatSlot(r, f); // 90-95
    }
    if (v >= 48) ColorSlots(r, s->overlayColor); // 96-98
    if (full && r->status == 0) {
        // UpgradeAngleFields is given no settings record, so gSettings points to the copy during
        // the call. It must point back afterwards, because ReadSettings compares with the live
        // record and commits to it.
        SettingsRecord *live = gSettings;
        gSettings = s;
        UpgradeAngleFields(globals);
        gSettings = live;
    }
}

// Reads a preset in two stages: ReadSlots fills a copy and a pending image, then both are
// committed if the status is still 0. With kReadThumbnailOnly the settings fields stay as they
// are, but the version and the session's thumbnail are still replaced.
FileStatus ReadSettings(SessionGlobals *globals, PathRecord *path, int32_t readKind,
                        uint8_t *hasThumbnail)
{
    uint8_t scratchFlag = 0;
    if (!hasThumbnail) hasThumbnail = &scratchFlag;
    *hasThumbnail = 0;
    PlatformFile file;
    FileStatus status = OpenPathRecord(path, &file, kOpenForRead);
    if (status != 0 && status != 48 && status != -48) return status;
    // The copy starts from the live settings, which is why fields that an older file lacks keep
    // their current values.
    SettingsRecord *copy = (SettingsRecord *)malloc(sizeof(SettingsRecord));
    if (!copy) {
        CloseFile(&file);
        return kFileReadError;
    }
    *copy = *gSettings;
    SlotReader r;
    r.file = file;
    r.status = 0;
    r.scratch = readKind == kReadThumbnailOnly;
    r.s = copy;
    ResetTiledImage(&r.pending);
    r.pendingWidth = r.pendingHeight = -1; // -1: the file has no thumbnail slot
    r.hasThumbnail = 0;
    int32_t version = 0;
    if (Get(&r, &version) && version < 1) r.status = kFileReadError; // no such version
    if (r.status == 0) {
        copy->settingsVersion = version;
        // A file from a newer version is read by the current layout and its extra slots at the end
        // are left unread, while settingsVersion keeps the number found in the file.
        ReadSlots(globals, &r, version > kPresetFormatVersion ? kPresetFormatVersion : version);
    }
    CloseFile(&file);
    if (r.status == 0) {
        // This has to come before the commit, while gSettings still holds the values to fall back
        // on.
        if (!r.scratch) KeepValidValues(copy, gSettings);
        SettingsRecord *live = gSettings;
        if (r.scratch)
            live->settingsVersion = copy->settingsVersion;
        else
            *live = *copy;
        // Still -1 when the version has no thumbnail slot, and the session's sizes are then kept;
        // an empty slot sets them to 0.
        if (r.pendingWidth >= 0) {
            globals->presetThumbWidth = r.pendingWidth;
            globals->presetThumbHeight = r.pendingHeight;
        }
        if (HasImage(&r.pending)) {
            BuildThumbnailPyramid(&r.pending);
            StorePresetThumbnail(globals, &r.pending);
        }
        *hasThumbnail = r.hasThumbnail;
    }
    // Reached on success and failure alike, so neither the pending image nor the copy outlives the
    // call.
    DropPending(&r);
    free(copy);
    return r.status;
}

int16_t ReadSettingsFile(SessionGlobals *globals, PathRecord *path)
{
    return ReadSettings(globals, path, kReadFull, nullptr);
}

FileStatus ReadSettingsFileAs(SessionGlobals *globals, PathRecord *path, int32_t readKind,
                              uint8_t *hasThumbnail)
{
    return ReadSettings(globals, path, readKind, hasThumbnail);
}

// Goes through the session's preset thumbnail, which is overwritten with the placeholder and then
// with the file's picture. The caller's image is left alone if the file has none, but if the new
// image cannot be created its old content is already gone.
bool LoadPresetThumbnail(SessionGlobals *globals, PathRecord *path, TiledImage *image, int32_t side)
{
    FillPlaceholderThumbnail(globals);
    uint8_t has = 0;
    if (ReadSettings(globals, path, kReadThumbnailOnly, &has) != 0 || !has) return false;
    // The image may be a heap record of its own (the memory-dot thumbnail): it stays
    // one, so that whoever made it still frees it.
    auto owned = image->heapOwned;
    ReleaseTiledImage(image);
    ResetTiledImage(image);
    image->heapOwned = owned;
    if (!CreateTiledImage(image, side, side, PixelType::Rgba8, PixelWrapClamp)) return false;
    CopyPresetThumbnailTo(globals, image);
    return true;
}
