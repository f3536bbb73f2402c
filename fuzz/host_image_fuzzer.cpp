// libFuzzer target: the host's image-loading path (header checks, the memory
// limit, damage detection, non-finite samples) on arbitrary files, read
// through OpenImageIO with its limits set, as `panorel apply` reads its input.
// The file lives in this process's own folder on the memory file system, named
// with the extension its first bytes suggest, and only that format's reader
// runs on it (so that each input costs one reader, not all of them). An image
// that is read must have the size its buffer says, and no float sample may be
// left non-finite.
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <OpenImageIO/imageio.h>

#include "host/host_image.h"

namespace {

const char *Extension(const uint8_t *data, size_t size)
{
    auto starts = [&](const char *magic, size_t n) {
        return size >= n && memcmp(data, magic, n) == 0;
    };
    if (starts("\xff\xd8", 2)) return "jpg";
    if (starts("II*\0", 4) || starts("MM\0*", 4)) return "tif";
    if (starts("\x76\x2f\x31\x01", 4)) return "exr";
    if (starts("#?", 2)) return "hdr";
    return "png";
}

/* Whether every header attribute of an OpenEXR file fits in the file. OpenEXR
 * allocates what an attribute claims before reading it (up to 2 GiB; untouched,
 * so harmless in a normal build, but each such input costs the sanitizer's
 * allocator a second): the fuzzer leaves those inputs out. */
bool ExrAttributesFit(const uint8_t *data, size_t size)
{
    size_t at = 8;
    while (at < size && data[at] != 0) {
        for (int text = 0; text < 2; text++) { // name, type
            while (at < size && data[at] != 0) at++;
            at++;
        }
        if (at + 4 > size) return true;
        uint32_t n = (uint32_t)data[at] | (uint32_t)data[at + 1] << 8 |
                     (uint32_t)data[at + 2] << 16 | (uint32_t)data[at + 3] << 24;
        at += 4;
        if (n > size - at) return false;
        at += n;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::string folder;
    if (folder.empty()) {
        char pattern[] = "/dev/shm/panorel-fuzz-XXXXXX";
        folder = mkdtemp(pattern) != nullptr ? pattern : "";
        if (folder.empty()) abort();
        atexit([] { rmdir(folder.c_str()); });
        OIIO::attribute("try_all_readers", 0);
    }
    const char *extension = Extension(data, size);
    if (strcmp(extension, "exr") == 0 && !ExrAttributesFit(data, size)) return 0;
    std::string path = folder + "/input." + extension;
    FILE *f = fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    if (size > 0) fwrite(data, 1, size, f);
    fclose(f);
    for (bool acceptDamaged : {false, true}) {
        ImageLimits limits;
        limits.maxMemory = 4 << 20; // small, so that each run is quick
        limits.acceptDamaged = acceptDamaged;
        HostImage image;
        std::vector<std::string> warnings;
        std::string error;
        if (!ReadHostImage(path, &image, limits, &warnings, &error)) {
            if (error.empty()) __builtin_trap(); // every refusal says why
            continue;
        }
        if (image.pixels.size() != (size_t)(image.RowBytes() * image.height)) __builtin_trap();
        if (image.depth == 32) {
            const float *p = (const float *)image.pixels.data();
            for (size_t i = 0; i < image.pixels.size() / 4; i++)
                if (!std::isfinite(p[i])) __builtin_trap();
        }
    }
    unlink(path.c_str());
    return 0;
}
