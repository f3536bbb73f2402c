// File primitives with 16-bit FileStatus results and big-endian values, over
// the platform's POSIX file layer, and the 400-byte BufferedWriter.  A file
// opened for writing is a new one that replaces the file at its path when it
// is closed, and only when every write succeeded (platform/output_file.h):
// a failed or interrupted write never leaves a stump in place of a good file.
// TruncateFile still cuts a file at its position.
#pragma once
#include <cstdint>

#include "base/path_record.h"
#include "platform/files.h"

typedef int16_t FileStatus;
constexpr FileStatus kFileOk = 0;
constexpr FileStatus kFileReadError = -19;
constexpr FileStatus kFileWriteError = -20;
constexpr FileStatus kFileNotFound = -43;
constexpr FileStatus kFileOpenFailed = 99;
constexpr FileStatus kFileNullSubfolder = 396;
constexpr FileStatus kFileNullFolder = 398;

constexpr int32_t kOpenForWrite = 1;
constexpr int32_t kOpenForRead = 0;

struct SessionGlobals;

// Every function works on the file it is given and keeps no state of its
// own: any thread, one thread per file.  Writes and reads are single calls
// of the platform layer; a failure is -20 for writes and -19 for reads.

// Opens path for reading (kOpenForRead) or writing (kOpenForWrite): 0, or 99
// when a path or file is missing or the open fails.
FileStatus OpenFile(const char *path, PlatformFile *file, int32_t mode);
FileStatus OpenPathRecord(const PathRecord *record, PlatformFile *file, int32_t mode);
// Closes an open file (a closed one is fine): 0, or -20 when the close (for
// a written file: its commit) fails.
FileStatus CloseFile(PlatformFile *file);
// Writes or reads *count bytes; *count becomes the bytes done.
FileStatus WriteBytes(PlatformFile file, int64_t *count, const void *buffer);
FileStatus ReadBytes(PlatformFile file, int64_t *count, void *buffer);
// One value, big-endian unless the name says LE; floats as their IEEE bits;
// WriteZeros writes n zero bytes; WriteText the text without its terminator.
FileStatus WriteInt32BE(int32_t value, PlatformFile file);
FileStatus WriteInt32LE(int32_t value, PlatformFile file);
FileStatus WriteInt16BE(int16_t value, PlatformFile file);
FileStatus WriteByte(uint8_t value, PlatformFile file);
FileStatus WriteZeros(int16_t n, PlatformFile file);
FileStatus WriteFloatBE(float value, PlatformFile file);
FileStatus WriteText(const char *text, PlatformFile file);
// Reads fail (-19) on a short read as on an error; *value is then unchanged.
FileStatus ReadInt32BE(int32_t *value, PlatformFile file);
FileStatus ReadByte(uint8_t *value, PlatformFile file);
FileStatus ReadFloatBE(float *value, PlatformFile file);
// Reads and drops n bytes (256 at a time); readKind and globals are unused.
FileStatus SkipBytes(int64_t n, PlatformFile file, int32_t readKind, SessionGlobals *globals);
// Cuts the file at its current position: 0 or -20.
FileStatus TruncateFile(PlatformFile file);
// The value with its bytes reversed.
uint32_t Swap32(uint32_t value);
uint16_t Swap16(uint16_t value);

constexpr int32_t kBufferedWriterSize = 400;

// status keeps the first failing flush (0 while every flush succeeded).
struct BufferedWriter {
    unsigned char buffer[kBufferedWriterSize];
    int32_t fill;
    PlatformFile file;
    FileStatus status;
};

// Starts an empty buffer in front of file.
void InitBufferedWriter(BufferedWriter *writer, PlatformFile file);
// Buffers one value (little-endian); a full buffer is flushed.
void BufferedPutByte(uint8_t value, BufferedWriter *writer);
void BufferedPut16LE(uint16_t value, BufferedWriter *writer);
void BufferedPut32LE(uint32_t value, BufferedWriter *writer);
// Writes what is buffered; a failure is kept in status.
void FlushBufferedWriter(BufferedWriter *writer);
