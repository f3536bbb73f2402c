/* image_limits.cpp: the memory and plausibility checks of an image's header. */
#include "host/image_limits.h"

#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace {

/* The control group's memory limit in bytes, or 0 when there is none. */
int64_t ControlGroupLimit()
{
    // The first file that yields a usable number decides; one that is missing, says "max" or does
    // not parse passes the search on to the next, and 0 is returned if neither does.
    for (const char *file :
         {"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory/memory.limit_in_bytes"}) {
        std::ifstream in(file);
        std::string text;
        if (!(in >> text) || text == "max") continue;
        char *end = nullptr;
        long long value = strtoll(text.c_str(), &end, 10);
        // The whole word must be a number above zero. A huge value standing for no limit may pass
        // here, because DefaultMaxMemory ignores a group limit that is not below the physical
        // memory.
        if (end != nullptr && *end == 0 && value > 0) return (int64_t)value;
    }
    return 0;
}

int64_t Clamp(double bytes)
{
    // Casting a double beyond the int64_t range is undefined, so sums are cut just below 2^63
    // (about 9.22e18) before the cast.
    return bytes >= 9.2e18 ? INT64_MAX : bytes <= 0 ? 0 : (int64_t)bytes;
}

std::string Lower(std::string text)
{
    for (char &c : text) c = (char)tolower((unsigned char)c);
    return text;
}

} // namespace

int64_t DefaultMaxMemory()
{
    double physical = (double)sysconf(_SC_PHYS_PAGES) * (double)sysconf(_SC_PAGE_SIZE);
    int64_t group = ControlGroupLimit();
    if (group > 0 && group < physical) physical = (double)group;
    if (!(physical > 0)) physical = 4.0 * (1 << 30); /* the system would not say: 4 GiB */
    return Clamp(physical / 2);
}

bool ParseMemorySize(const std::string &text, int64_t *bytes)
{
    const char *s = text.c_str();
    char *end = nullptr;
    // strtod alone would also take leading spaces, a sign, "inf" or "nan"; requiring a digit first
    // rejects these and the empty text.
    if (!isdigit((unsigned char)*s)) return false;
    double value = strtod(s, &end);
    std::string unit = Lower(end);
    double scale = 1;
    if (!unit.empty() && unit != "b") {
        const std::string prefixes = "kmgt";
        size_t at = prefixes.find(unit[0]);
        if (at == std::string::npos) return false;
        std::string rest = unit.substr(1);
        if (!rest.empty() && rest != "b" && rest != "ib") return false;
        // The letter's position gives the power: "1.5G" finds g at 2, multiplies three times and
        // yields 1.5 * 1024^3 = 1610612736.
        for (size_t i = 0; i <= at; i++) scale *= 1024;
    }
    double total = value * scale;
    // A fraction below one byte, such as "0.5", counts as zero and is refused; the upper bound
    // keeps the cast below in range.
    if (!(total >= 1) || total > 9.2e18) return false;
    *bytes = (int64_t)total;
    return true;
}

std::string MemoryText(int64_t bytes)
{
    static const char *units[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    if (bytes < 1024) return std::to_string(bytes) + " bytes";
    double value = (double)bytes;
    int unit = -1;
    // Values under 1024 have already returned, so at least one pass runs and unit is a valid index
    // afterwards: 1536 becomes 1.5 with unit 0, "1.5 KiB".
    while (value >= 1024 && unit < 5) {
        value /= 1024;
        unit++;
    }
    char text[32];
    snprintf(text, sizeof text, value < 100 ? "%.1f %s" : "%.0f %s", value, units[unit]);
    return text;
}

bool ReadPngStoredLayout(const std::string &path, int64_t *samples, int32_t *bits)
{
    /* The signature, the IHDR chunk's length and type, width, height, bit depth, colour type. */
    unsigned char h[26];
    FILE *f = fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    size_t got = fread(h, 1, sizeof h, f);
    fclose(f);
    static const unsigned char kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                             0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (got != sizeof h || memcmp(h, kStart, sizeof kStart) != 0) return false;
    static const int64_t kSamples[7] = {1, 0, 3, 1, 2, 0, 4}; /* by colour type */
    // The range test must come before the table lookup, which has only seven entries; a 0 entry
    // marks a colour type PNG does not define.
    if (h[25] > 6 || kSamples[h[25]] == 0 || h[24] == 0 || h[24] > 16) return false;
    *samples = kSamples[h[25]];
    *bits = h[24];
    return true;
}

int64_t ClaimMemory(const ImageClaim &c)
{
    // Multiplied as doubles, since the product of header values could overflow int64_t.
    double pixels = (double)c.width * (double)c.height * (double)c.channels * c.hostBytesPerSample;
    /* Besides the pixels the host holds the run's copy of them (the source the plug-in
     * reads); while reading, some decoders hold a buffer of their own. */
    double decoder;
    if (c.format == "png")
        decoder = (double)c.height * (double)c.scanlineBytes; /* the whole image */
    else if (c.format == "tiff")
        decoder = (double)std::max<int64_t>(c.rowsPerStrip, 1) * (double)c.scanlineBytes;
    else if (c.format == "jpeg" || c.format == "openexr")
        decoder = 0; /* a scanline or a block of them */
    else
        decoder = (double)c.height * (double)c.scanlineBytes;
    // The larger of the run's copy and the decoder's buffer is added, not both. A 1000 x 1000 RGB
    // PNG at 8 bits needs 3,000,000 for the pixels plus 3,000,000, so 6,000,000 bytes.
    return Clamp(pixels + std::max(pixels, decoder));
}

double LargestExpansion(const std::string &format, const std::string &compression)
{
    std::string codec = Lower(compression);
    const double deflate = 1032, lzw = 1400, jpeg = 2048, packbits = 64;
    if (format == "png") return deflate;
    if (format == "jpeg") return jpeg;
    if (format == "hdr") return 256; /* run-length RGBE decoded to float */
    if (format == "tiff") {
        if (codec.empty() || codec == "none") return 1;
        if (codec == "packbits") return packbits;
        if (codec == "lzw") return lzw;
        if (codec == "zip" || codec == "deflate" || codec == "adobe_deflate") return deflate;
        if (codec == "jpeg" || codec == "ojpeg") return jpeg;
        // An unlisted codec gives 0, which makes CheckImageClaim skip the plausibility test.
        return 0;
    }
    if (format == "openexr") {
        if (codec.empty() || codec == "none") return 1;
        if (codec == "rle") return 128;
        if (codec == "zip" || codec == "zips") return deflate;
        return 0;
    }
    return 0;
}

int32_t CheckImageClaim(const std::string &path, const ImageClaim &c, const ImageLimits &limits,
                        std::string *message)
{
    int64_t limit = limits.maxMemory > 0 ? limits.maxMemory : DefaultMaxMemory();
    int64_t need = ClaimMemory(c);
    std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
    // Memory is tested first, so a claim that fails both tests is reported as over the limit.
    // limits.acceptDamaged is not read here.
    if (need > limit) {
        std::string strips = c.format == "tiff" && c.rowsPerStrip > c.height
                                 ? " (its strips claim " + std::to_string(c.rowsPerStrip) + " rows)"
                                 : "";
        *message = path + ": the " + size + " image (" + std::to_string(c.channels) +
                   (c.channels == 1 ? " channel) needs " : " channels) needs ") + MemoryText(need) +
                   strips + ", more than the limit of " + MemoryText(limit) + " (--max-memory)";
        return kClaimOverLimit;
    }
    double ratio = LargestExpansion(c.format, c.compression);
    double samples = (double)(c.fileChannels > 0 ? c.fileChannels : c.channels);
    double rowBits = (double)c.width * samples * c.fileBitsPerSample;
    double stored = (double)c.height * rowBits / 8.0;
    // A bilevel row 10 pixels wide takes 1 + ceil(10 / 8) = 3 bytes.
    if (c.format == "png") /* whole bytes a row, after its filter byte */
        stored = (double)c.height * (1 + ceil(rowBits / 8.0));
    // For example, a 1,000-byte PNG can expand to at most 1,032,000 bytes, so a claim of 1000 x
    // 1000 RGB at 8 bits (3,001,000 bytes) is implausible.
    if (ratio > 0 && stored > ratio * (double)c.fileSize) {
        *message = path + " is damaged: its " + MemoryText(c.fileSize) + " cannot hold the " +
                   size + " pixels its header claims";
        return kClaimImplausible;
    }
    return kClaimOk;
}
