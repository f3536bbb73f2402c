// The exports' text output: one buffer per file, flushed in large writes;
// numbers formatted by std::to_chars, which no locale changes.
#include "export/text_output.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"

namespace {

// Gathers the text of one file in a fixed buffer and passes it on in blocks. The Put functions all
// end in PutBytes, which calls Flush whenever the buffer is full, and CloseTextOutput flushes the
// rest, commits or abandons the file and frees the output. The first failed write is remembered
// and silences later ones, so callers need to check only the open and the close.
void Flush(TextOutput *out)
{
    if (out->status == kFileOk && out->fill > 0) {
        int64_t count = out->fill;
        out->status = WriteBytes(out->file, &count, out->buffer);
    }
    out->fill = 0;
}

void PutBytes(TextOutput *out, const char *bytes, int32_t n)
{
    while (n > 0 && out->status == kFileOk) {
        if (out->fill == kTextOutputBuffer) Flush(out);
        // Splits text at the buffer's end: with 16380 bytes held, ten more go in as 4, a flush,
        // then 6.
        int32_t room = kTextOutputBuffer - out->fill, part = n < room ? n : room;
        std::memcpy(out->buffer + out->fill, bytes, (size_t)part);
        out->fill += part;
        bytes += part;
        n -= part;
    }
}

} // namespace

TextOutput *OpenTextOutput(const PathRecord *path, FileStatus *status)
{
    TextOutput *out = new TextOutput;
    out->fill = 0;
    out->status = *status = OpenPathRecord(path, &out->file, kOpenForWrite);
    if (*status == kFileOk) return out;
    delete out;
    return nullptr;
}

void PutText(TextOutput *out, const char *text)
{
    if (text) PutBytes(out, text, (int32_t)std::strlen(text));
}

void PutDecimal(TextOutput *out, int64_t value)
{
    char text[24];
    // No terminating zero is written, so the length comes from r.ptr; the longest value has 20
    // characters.
    std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    PutBytes(out, text, (int32_t)(r.ptr - text));
}

void PutFixed8(TextOutput *out, double value)
{
    // The largest double needs 309 digits, a sign, the point and eight decimals, 319 in all.
    char text[400];
    std::to_chars_result r =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 8);
    if (r.ec != std::errc()) return PutText(out, "0.00000000");
    PutBytes(out, text, (int32_t)(r.ptr - text));
}

FileStatus CloseTextOutput(TextOutput *out)
{
    // Comes before the status is read, because this last write can be the one that fails.
    Flush(out);
    FileStatus status = out->status;
    if (status != kFileOk)
        PlatformAbandon(&out->file);
    else
        status = CloseFile(&out->file);
    delete out;
    return status;
}

void FormatDateText(char *out, int32_t capacity, int64_t seconds)
{
    static const char *const kMonths[12] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
    PlatformDateTime t;
    PlatformUtcFields(seconds, &t);
    const char *month = t.month >= 1 && t.month <= 12 ? kMonths[t.month - 1] : "January";
    snprintf(out, (size_t)capacity, "on %d %s %d at %02d:%02d:%02d", (int)t.day, month, (int)t.year,
             (int)t.hour, (int)t.minute, (int)t.second);
}
