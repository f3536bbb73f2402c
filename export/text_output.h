// Text files of the exports (the LDraw file, the statistics page, OBJ and
// MTL): a buffer in front of an export file that keeps the first failing
// write, numbers written the same in every locale, and the date text of the
// files' first lines.  Any thread, one thread per output.
#pragma once
#include <cstdint>

#include "base/file_io.h"
#include "base/path_record.h"

constexpr int32_t kTextOutputBuffer = 16384;

struct TextOutput {
    PlatformFile file;
    FileStatus status; // the first failure, kFileOk while none
    int32_t fill;
    char buffer[kTextOutputBuffer];
};

// A new output for path (a new file that replaces the old one only when
// CloseTextOutput commits it), or null with *status the open's failure.
TextOutput *OpenTextOutput(const PathRecord *path, FileStatus *status);
// Appends text, a decimal integer ("%d"), or a number with eight decimals
// ("%.8f", always with a "."); nothing once a write has failed.
void PutText(TextOutput *out, const char *text);
void PutDecimal(TextOutput *out, int64_t value);
void PutFixed8(TextOutput *out, double value);
// Writes what is buffered, commits the file when every write succeeded,
// else drops it (the old file stays), and frees the output.  kFileOk or the
// first failure.
FileStatus CloseTextOutput(TextOutput *out);

// "on 5 March 2024 at 09:07:03": the day, English month name, year and time
// of seconds since 1970, in UTC.  out holds at least 40 characters.
void FormatDateText(char *out, int32_t capacity, int64_t seconds);
