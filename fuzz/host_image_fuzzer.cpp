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
#include <new>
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

} // namespace

/* Allocations above 256 MiB fail (std::bad_alloc) as on a machine with little memory:
 * OpenEXR allocates what a header claims before the host sees the header (hundreds
 * of MiB, untouched, so harmless in a normal build), and the sanitizer's heap
 * poisoning of such blocks would cost each input a minute. Everything else goes to
 * malloc, which the sanitizer watches. */
namespace {
const size_t kLargestAllocation = 256 << 20;
void *Allocate(size_t n)
{
    void *p = n <= kLargestAllocation ? malloc(n ? n : 1) : nullptr;
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
} // namespace
void *operator new(size_t n)
{
    return Allocate(n);
}
void *operator new[](size_t n)
{
    return Allocate(n);
}
void *operator new(size_t n, const std::nothrow_t &) noexcept
{
    return n <= kLargestAllocation ? malloc(n ? n : 1) : nullptr;
}
void *operator new[](size_t n, const std::nothrow_t &) noexcept
{
    return n <= kLargestAllocation ? malloc(n ? n : 1) : nullptr;
}
void operator delete(void *p) noexcept
{
    free(p);
}
void operator delete[](void *p) noexcept
{
    free(p);
}
void operator delete(void *p, size_t) noexcept
{
    free(p);
}
void operator delete[](void *p, size_t) noexcept
{
    free(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept
{
    free(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    free(p);
}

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
