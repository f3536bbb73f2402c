/* image_limits.h: what an input image may claim before the host allocates for it.
 *
 * An image header is outside input: a few bytes can claim 100,000 x 100,000 pixels.
 * Before anything is allocated the host checks the claim twice:
 * - Memory: the buffers the host will hold for the image (the pixels, the run's copy
 *   of them, the decoder's own buffer for formats that decode a whole image or a
 *   whole strip at once) must fit in the limit: --max-memory, else half of what this
 *   machine (or its control group) can hold. Larger images are refused.
 * - Plausibility: the file must be able to hold the pixels it claims. Uncompressed
 *   data needs its bytes in the file; compressed data cannot expand beyond its codec's
 *   largest ratio (deflate about 1,032:1, LZW about 1,400:1, PackBits 64:1, JPEG 2,048:1
 *   with any Huffman coding). A file that cannot is damaged: refused unless the user
 *   accepts damaged input, and even then the memory limit holds.
 * Formats and codecs without a known bound (zstd, PIZ, DWA, ...) rely on the memory
 * limit alone.
 */
#pragma once

#include <stdint.h>

#include <string>

struct ImageLimits {
    int64_t maxMemory = 0;      /* bytes for one image; 0: DefaultMaxMemory() */
    bool acceptDamaged = false; /* damaged input is a warning instead of an error */
};

/* Half of the physical memory, or of the control group's memory limit when lower. */
int64_t DefaultMaxMemory();
/* "1073741824", "512M", "2G", "1.5G" (K, M, G, T: powers of 1024, case ignored; a
 * trailing "B" or "iB" allowed). false for anything else, zero or negative. */
bool ParseMemorySize(const std::string &text, int64_t *bytes);
/* "6.4 GiB", "300 MiB", "512 bytes". */
std::string MemoryText(int64_t bytes);

/* What an image's header claims. */
struct ImageClaim {
    int64_t width = 0, height = 0, channels = 0;
    int32_t fileBitsPerSample = 8;  /* as stored (1 for bilevel TIFF, 16 for half) */
    int64_t fileChannels = 0;       /* samples a pixel as stored (1 for a palette); 0: channels */
    int32_t hostBytesPerSample = 1; /* as the host holds it: 1, 2 or 4 */
    std::string format;             /* OpenImageIO's format name: "png", "tiff", ... */
    std::string compression;        /* its "compression" attribute, lower case */
    int64_t rowsPerStrip = 0;       /* TIFF strips, 0 when not known */
    int64_t scanlineBytes = 0;      /* one row as the decoder holds it */
    int64_t fileSize = 0;
};

/* The samples a pixel and bits a sample of the PNG file at path, from its header (a
 * palette image stores one index a pixel, however many channels it decodes to); false
 * when the file does not start with a PNG header. */
bool ReadPngStoredLayout(const std::string &path, int64_t *samples, int32_t *bits);

/* Bytes the host allocates to read, hold and run the image. */
int64_t ClaimMemory(const ImageClaim &claim);
/* The largest ratio of decoded to stored bytes for the claim's format and codec; 0 when
 * there is no bound known. */
double LargestExpansion(const std::string &format, const std::string &compression);

enum { kClaimOk = 0, kClaimOverLimit = 1, kClaimImplausible = 2 };
/* Checks a claim: kClaimOk, or the problem with a message naming path, the size and
 * the limit (or the file size) in *message. */
int32_t CheckImageClaim(const std::string &path, const ImageClaim &claim, const ImageLimits &limits,
                        std::string *message);
