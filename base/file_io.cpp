// File primitives: every write or read is one call of the platform layer,
// whose failure maps to -20 or -19.  Multi-byte values are big-endian unless
// the name says LE; floats travel as their raw IEEE bits.
#include "base/file_io.h"

#include <cstring>

// Any mode other than kOpenForWrite opens for reading. The platform's reason for a failure is not
// passed on, so a missing argument and a refused open both give 99.
FileStatus OpenFile(const char *path, PlatformFile *file, int32_t mode)
{
    if (!path || !file) return kFileOpenFailed;
    bool ok =
        mode == kOpenForWrite ? PlatformOpenForWrite(path, file) : PlatformOpenForRead(path, file);
    return ok ? kFileOk : kFileOpenFailed;
}

FileStatus OpenPathRecord(const PathRecord *record, PlatformFile *file, int32_t mode)
{
    if (!record) return kFileOpenFailed;
    return OpenFile(record->path, file, mode);
}

FileStatus CloseFile(PlatformFile *file)
{
    // A negative fd marks a file that is not open, so clean-up code may call this without knowing
    // whether the open succeeded.
    if (!file || file->fd < 0) return kFileOk;
    // A written file takes the place of the one at its path only here, so this result matters even
    // when every write before it succeeded.
    return PlatformClose(file) ? kFileOk : kFileWriteError;
}

// *count carries the request in and the bytes done out. It is set on failure too, and becomes 0
// when buffer is null because the platform is then not called.
FileStatus WriteBytes(PlatformFile file, int64_t *count, const void *buffer)
{
    int64_t done = 0;
    bool ok = count && buffer && PlatformWrite(file, buffer, *count, &done);
    if (count) *count = done;
    return ok ? kFileOk : kFileWriteError;
}

FileStatus ReadBytes(PlatformFile file, int64_t *count, void *buffer)
{
    int64_t done = 0;
    bool ok = count && buffer && PlatformRead(file, buffer, *count, &done);
    if (count) *count = done;
    return ok ? kFileOk : kFileReadError;
}

// Turns a partial transfer into a failure: if 4 bytes are asked for and count comes back as 3, the
// result is -20 even when WriteBytes reported success.
static FileStatus WriteAll(PlatformFile file, const unsigned char *bytes, int64_t n)
{
    int64_t count = n;
    FileStatus s = WriteBytes(file, &count, bytes);
    return (s == kFileOk && count == n) ? kFileOk : kFileWriteError;
}

static FileStatus ReadAll(PlatformFile file, unsigned char *bytes, int64_t n)
{
    // ReadBytes overwrites count, so n stays apart as the length to compare with. This is how a
    // file that ends early becomes -19.
    int64_t count = n;
    FileStatus s = ReadBytes(file, &count, bytes);
    return (s == kFileOk && count == n) ? kFileOk : kFileReadError;
}

FileStatus WriteInt32BE(int32_t value, PlatformFile file)
{
    // The shifts work on the unsigned form, so negative values split cleanly: -2 is 0xFFFFFFFE and
    // goes out as FF FF FF FE.
    uint32_t v = (uint32_t)value;
    unsigned char b[4] = {(unsigned char)(v >> 24), (unsigned char)(v >> 16),
                          (unsigned char)(v >> 8), (unsigned char)v};
    return WriteAll(file, b, 4);
}

FileStatus WriteInt32LE(int32_t value, PlatformFile file)
{
    uint32_t v = (uint32_t)value;
    unsigned char b[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16),
                          (unsigned char)(v >> 24)};
    return WriteAll(file, b, 4);
}

FileStatus WriteInt16BE(int16_t value, PlatformFile file)
{
    uint16_t v = (uint16_t)value;
    unsigned char b[2] = {(unsigned char)(v >> 8), (unsigned char)v};
    return WriteAll(file, b, 2);
}

FileStatus WriteByte(uint8_t value, PlatformFile file)
{
    return WriteAll(file, &value, 1);
}

// Makes one platform write per byte and stops at the first failure. Zero or negative n writes
// nothing and succeeds.
FileStatus WriteZeros(int16_t n, PlatformFile file)
{
    FileStatus s = kFileOk;
    for (int16_t i = 0; i < n && s == kFileOk; i++) s = WriteByte(0, file);
    return s;
}

FileStatus WriteFloatBE(float value, PlatformFile file)
{
    // memcpy takes over the bit pattern without converting the number: 1.0f is 0x3F800000 and is
    // written as 3F 80 00 00.
    int32_t bits;
    memcpy(&bits, &value, 4);
    return WriteInt32BE(bits, file);
}

FileStatus WriteText(const char *text, PlatformFile file)
{
    // A null text gives the open-failed code 99, not the write error.
    if (!text) return kFileOpenFailed;
    return WriteAll(file, (const unsigned char *)text, (int64_t)strlen(text));
}

FileStatus ReadInt32BE(int32_t *value, PlatformFile file)
{
    unsigned char b[4];
    FileStatus s = ReadAll(file, b, 4);
    // Each high byte is widened to uint32_t before its shift, since a byte of 0x80 or more shifted
    // by 24 as a signed int would overflow. With a null value the four bytes are still consumed.
    if (s == kFileOk && value)
        *value = (int32_t)(((uint32_t)b[0] << 24) | ((uint32_t)b[1] << 16) | ((uint32_t)b[2] << 8) |
                           b[3]);
    return s;
}

FileStatus ReadByte(uint8_t *value, PlatformFile file)
{
    unsigned char b;
    FileStatus s = ReadAll(file, &b, 1);
    if (s == kFileOk && value) *value = b;
    return s;
}

FileStatus ReadFloatBE(float *value, PlatformFile file)
{
    int32_t bits;
    FileStatus s = ReadInt32BE(&bits, file);
    // bits is filled only by a successful read, so the status must be tested before copying it.
    if (s == kFileOk && value) memcpy(value, &bits, 4);
    return s;
}

FileStatus SkipBytes(int64_t n, PlatformFile file, int32_t readKind, SessionGlobals *globals)
{
    unsigned char chunk[256];
    // Skipping reads the bytes instead of seeking, so a file that ends too soon is reported. For n
    // = 600, two chunks of 256 leave 88, which the loop below reads singly.
    while (n > 256) {
        if (ReadAll(file, chunk, 256) != kFileOk) return kFileReadError;
        n -= 256;
    }
    for (; n > 0; n--)
        if (ReadAll(file, chunk, 1) != kFileOk) return kFileReadError;
    return kFileOk;
}

FileStatus TruncateFile(PlatformFile file)
{
    return PlatformTruncateHere(file) ? kFileOk : kFileWriteError;
}

uint32_t Swap32(uint32_t v)
{
    // Each term moves one byte to its mirrored place: 0x11223344 becomes 0x44332211.
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

uint16_t Swap16(uint16_t v)
{
    // The operands are promoted to int, so the cast is needed to drop the bits above 16: 0x1234
    // shifted left is 0x123400, and the result is 0x3412.
    return (uint16_t)((v >> 8) | (v << 8));
}

// Must run before the first put. The buffer itself is not cleared, as only its first fill bytes
// are ever written out.
void InitBufferedWriter(BufferedWriter *writer, PlatformFile file)
{
    writer->fill = 0;
    writer->file = file;
    writer->status = kFileOk;
}

void BufferedPutByte(uint8_t value, BufferedWriter *writer)
{
    // fill is below 400 on entry because a full buffer is flushed at once, which keeps this store
    // in bounds. The last, partly filled buffer is written only when the caller flushes.
    writer->buffer[writer->fill++] = value;
    if (writer->fill == kBufferedWriterSize) FlushBufferedWriter(writer);
}

void BufferedPut16LE(uint16_t value, BufferedWriter *writer)
{
    BufferedPutByte((uint8_t)value, writer);
    BufferedPutByte((uint8_t)(value >> 8), writer);
}

void BufferedPut32LE(uint32_t value, BufferedWriter *writer)
{
    // Goes byte by byte so that a value may straddle a flush: with fill at 398, two bytes end one
    // block and two begin the next.
    for (int32_t i = 0; i < 4; i++) BufferedPutByte((uint8_t)(value >> (8 * i)), writer);
}

void FlushBufferedWriter(BufferedWriter *writer)
{
    if (writer->fill > 0) {
        FileStatus s = WriteAll(writer->file, writer->buffer, writer->fill);
        // Only the first failure is kept; a later flush that succeeds must not hide it. The puts
        // return nothing, so callers learn of errors by testing status after the final flush.
        if (writer->status == kFileOk) writer->status = s;
    }
    // Reset even after a failed write, whose bytes are dropped; otherwise the next put would store
    // past the end of the buffer.
    writer->fill = 0;
}
