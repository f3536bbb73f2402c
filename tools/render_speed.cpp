// render_speed: times one render alone (no file decoding or encoding) on the
// worker pool: a generated equirectangular source of the given size is
// rendered into an export surface of the same size, and the median time of
// three renders (or of --runs N) is printed in seconds. The source's wrap
// and edge modes are those of the equirectangular input before its pyramid is
// built, as a loaded source has them, so no render rebuilds the pyramid.
//
// Usage: render_speed [--threads N] [--size W H] [--mode OUTPUT-MODE] [--runs N]
//                     [--lookup-path 0|1|2] (the kernel lookups' scalar, SSE4.1 or AVX2 sums)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "frame/frame_globals.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "images/filtered_lookup.h"
#include "images/kernel_tables.h"
#include "images/mip_pyramid.h"
#include "images/tiled_image.h"
#include "platform/cpu.h"
#include "platform/filter_record.h"
#include "render/input_modes.h"
#include "render/input_prep.h"
#include "render/render_driver.h"
#include "render/render_pool.h"

int main(int argc, char **argv)
{
    int32_t threads = 0, w = 8192, h = 4096, mode = 46, runs = 3;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--threads") && i + 1 < argc)
            threads = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--size") && i + 2 < argc) {
            w = std::atoi(argv[++i]);
            h = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--mode") && i + 1 < argc)
            mode = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--lookup-path") && i + 1 < argc) {
            if (!SetKernelLookupPath((KernelLookupPath)std::atoi(argv[++i]))) {
                std::fprintf(stderr, "render_speed: this processor lacks that lookup path\n");
                return 2;
            }
        } else {
            std::fprintf(stderr,
                         "usage: render_speed [--threads N] [--size W H] [--mode OUTPUT-MODE] "
                         "[--runs N] [--lookup-path 0|1|2]\n");
            return 2;
        }
    }
    if (w <= 0 || h <= 0 || runs < 1) return 2;
    if (threads > 0) PlatformSetProcessorCountOverride(threads);

    static SettingsRecord settings;
    static SessionGlobals globals;
    static FilterRecord host;
    static int16_t result;
    std::unique_ptr<WorkStore> store(new WorkStore());
    gSettings = &settings;
    gGlobals = &globals;
    gResultSlot = &result;
    gFilterRecord = &host;
    SetDefaultSettings();
    globals.workStore = store.get();
    globals.filterRect = IntRect{0, 0, h, w};
    host.planes = 3;
    host.depth = 8;
    host.filterCase = kFilterCaseFlatImageNoSelection;
    settings.outputMode = mode;
    settings.inputProjection = 1;

    TiledImage *src = &globals.sourceImage;
    if (!CreateTiledImage(src, w, h, PixelType::Rgba8, PixelWrapX)) return 3;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            PutPixelRgba8(x, y, src, 0, (x * 255) / w, (y * 255) / h, ((x ^ y) & 64) ? 200 : 40,
                          255);
    src->pixelWrapMode = SelectInputWrapMode(settings.inputProjection);
    src->uvEdgeMode = SelectInputEdgeMode(settings.inputProjection);
    BuildKernelTables(src, KernelLanczos2);
    SetMipLevelRunner(RunMipLevelPass); // as in the plug-in: one pool pass a level
    BuildImagePyramid(src);
    if (!CreateTiledImage(&store->exportSurface, w, h, PixelType::Rgba8, PixelWrapClamp)) return 3;

    std::vector<double> times;
    for (int run = 0; run < runs; run++) {
        settings.renderTarget = 2;
        IntRect saved = PushRenderRect(IntRect{0, 0, h, w});
        auto t0 = std::chrono::steady_clock::now();
        PrepareRenderInput(&globals);
        RenderWholeOutput();
        auto t1 = std::chrono::steady_clock::now();
        FreeRenderData(&globals);
        RestoreRenderRect(saved);
        times.push_back(std::chrono::duration<double>(t1 - t0).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%.3f\n", times[times.size() / 2]);
    ReleaseTiledImage(&store->exportSurface);
    ReleaseTiledImage(src);
    return 0;
}
