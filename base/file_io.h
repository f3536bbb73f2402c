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

FileStatus OpenFile(const char *path, PlatformFile *file, int32_t mode);
FileStatus OpenPathRecord(const PathRecord *record, PlatformFile *file, int32_t mode);
FileStatus CloseFile(PlatformFile *file);
FileStatus WriteBytes(PlatformFile file, int64_t *count, const void *buffer);
FileStatus ReadBytes(PlatformFile file, int64_t *count, void *buffer);
FileStatus WriteInt32BE(int32_t value, PlatformFile file);
FileStatus WriteInt32LE(int32_t value, PlatformFile file);
FileStatus WriteInt16BE(int16_t value, PlatformFile file);
FileStatus WriteByte(uint8_t value, PlatformFile file);
FileStatus WriteZeros(int16_t n, PlatformFile file);
FileStatus WriteFloatBE(float value, PlatformFile file);
FileStatus WriteText(const char *text, PlatformFile file);
// Reads fail (-19) on a short read as on an error.
FileStatus ReadInt32BE(int32_t *value, PlatformFile file);
FileStatus ReadByte(uint8_t *value, PlatformFile file);
FileStatus ReadFloatBE(float *value, PlatformFile file);
FileStatus SkipBytes(int64_t n, PlatformFile file, int32_t readKind, SessionGlobals *globals);
FileStatus TruncateFile(PlatformFile file);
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

void InitBufferedWriter(BufferedWriter *writer, PlatformFile file);
void BufferedPutByte(uint8_t value, BufferedWriter *writer);
void BufferedPut16LE(uint16_t value, BufferedWriter *writer);
void BufferedPut32LE(uint32_t value, BufferedWriter *writer);
void FlushBufferedWriter(BufferedWriter *writer);
