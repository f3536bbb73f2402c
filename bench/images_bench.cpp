// Benchmarks of the image hot paths: building the pyramid of an 8192 x 4096
// source (RGBA8 and float, all processors and one), anisotropic and isotropic
// sampling (one thread), the 5 x 5 kernel lookup of each RGBA type on each
// vector path, and the render pool's cost per job.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "images/filtered_lookup.h"
#include "images/mip_pyramid.h"
#include "images/mip_sampler.h"
#include "images/tiled_image.h"
#include "platform/cpu.h"
#include "render/render_driver.h"
#include "render/render_pool.h"

namespace {

TiledImage *MakeSource(PixelType type, int32_t w, int32_t h)
{
    TiledImage *im = NewTiledImage(w, h, type, PixelWrapX);
    std::mt19937 rng(1);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            uint32_t r = rng();
            float c[4] = {(r & 255) / 255.0f, ((r >> 8) & 255) / 255.0f, ((r >> 16) & 255) / 255.0f,
                          1.0f};
            PutPixelFloat(x, y, im, 0, c);
        }
    return im;
}

// Arguments: pixel type code, processors (0 = all), float level filter.
void BM_BuildPyramid(benchmark::State &state)
{
    PixelType type = (PixelType)state.range(0);
    TiledImage *im = MakeSource(type, 8192, 4096);
    im->floatLevelBuild = (int32_t)state.range(2);
    PlatformSetProcessorCountOverride((int32_t)state.range(1));
    SetMipLevelRunner(RunMipLevelPass); // as in the plug-in: one pool pass a level
    for (auto _ : state) BuildImagePyramid(im);
    SetMipLevelRunner(nullptr);
    PlatformSetProcessorCountOverride(0);
    double bytes = 8192.0 * 4096.0 * im->bytesPerPixel; // level 0, read once per build
    state.counters["GB/s"] =
        benchmark::Counter(bytes / 1e9, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["processors"] =
        state.range(1) ? (double)state.range(1) : (double)PlatformProcessorCount();
    DestroyTiledImage(&im);
}
BENCHMARK(BM_BuildPyramid)
    ->ArgNames({"type", "cpus", "float"})
    ->Args({3, 0, 0})
    ->Args({3, 1, 0})
    ->Args({4, 0, 0})
    ->Args({4, 1, 0})
    ->Args({9, 0, 0})
    ->Args({9, 1, 0})
    ->Args({9, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The first level's pass over a freshly made image, as a render meets it:
// level 1's tiles have never been written. Once the first image is freed the
// allocator may serve the next from memory already touched; run with
// MALLOC_MMAP_THRESHOLD_=131072 to give every iteration fresh pages.
// Arguments: processors (0 = all).
void BM_FirstLevelFresh(benchmark::State &state)
{
    PlatformSetProcessorCountOverride((int32_t)state.range(0));
    SetMipLevelRunner(RunMipLevelPass);
    TiledImage *source = MakeSource(PixelType::Rgba8, 8192, 4096);
    for (auto _ : state) {
        state.PauseTiming();
        TiledImage *im = NewTiledImage(8192, 4096, PixelType::Rgba8, PixelWrapX);
        for (int32_t t = source->firstTile[0]; t <= source->lastTile[0]; t++)
            std::memcpy(im->tiles[t].pixels, source->tiles[t].pixels,
                        (size_t)source->tiles[t].width * source->tiles[t].height * 4);
        state.ResumeTiming();
        RunMipLevelPass(im, 0);
        state.PauseTiming();
        DestroyTiledImage(&im);
        state.ResumeTiming();
    }
    DestroyTiledImage(&source);
    SetMipLevelRunner(nullptr);
    PlatformSetProcessorCountOverride(0);
}
BENCHMARK(BM_FirstLevelFresh)
    ->ArgName("cpus")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

struct Footprint {
    float dux, dvx, duy, dvy, u, v;
};

std::vector<Footprint> MakeFootprints(int32_t w, int32_t h, size_t n)
{
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> pos(0.0f, 1.0f), len(0.5f, 8.0f), ang(0.0f, 6.2831853f);
    std::vector<Footprint> out(n);
    // Sample positions in raster order over a 256-wide grid, as a render visits
    // its output pixels; each footprint a random ellipse.
    size_t k = 0;
    for (Footprint &f : out) {
        // A random ellipse in pixels: elongation 1 to 8, any direction.
        float a = len(rng), b = a / (1.0f + 7.0f * pos(rng)), t = ang(rng);
        f.dux = a * std::cos(t) / w;
        f.dvx = a * std::sin(t) / h;
        f.duy = -b * std::sin(t) / w;
        f.dvy = b * std::cos(t) / h;
        f.u = ((float)(k % 256) + 0.5f) / 256.0f;
        f.v = ((float)((k / 256) % 256) + 0.5f) / 256.0f;
        k++;
    }
    return out;
}

using Sampler = void (*)(float, float, float, float, float, float, int32_t, const TiledImage *,
                         float *, float, SampleLevelSlot *);

// One thread taking samples of random elliptical footprints from a 2048 x
// 1024 source. Argument: pixel type code.
void RunSampler(benchmark::State &state, Sampler sample)
{
    TiledImage *im = MakeSource((PixelType)state.range(0), 2048, 1024);
    BuildImagePyramid(im);
    im->uvEdgeMode = UvEdgePoles;
    std::vector<Footprint> fp = MakeFootprints(2048, 1024, 1 << 16);
    size_t i = 0;
    float out[4];
    SampleLevelSlot slot = {0, 0};
    for (auto _ : state) {
        const Footprint &f = fp[i++ & (fp.size() - 1)];
        sample(f.dux, f.dvx, f.duy, f.dvy, f.u, f.v, 0, im, out, 0.0f, &slot);
        benchmark::DoNotOptimize(out);
    }
    state.counters["Msamples/s"] =
        benchmark::Counter((double)state.iterations() / 1e6, benchmark::Counter::kIsRate);
    DestroyTiledImage(&im);
}

void BM_SampleAnisotropic(benchmark::State &state)
{
    RunSampler(state, SampleAnisotropic);
}
void BM_SampleIsotropic(benchmark::State &state)
{
    RunSampler(state, SampleIsotropic);
}
BENCHMARK(BM_SampleAnisotropic)->ArgName("type")->Arg(3)->Arg(4)->Arg(9);
BENCHMARK(BM_SampleIsotropic)->ArgName("type")->Arg(3)->Arg(4)->Arg(9);

// One thread's 5 x 5 lookups of level 0 of a 2048 x 1024 source at random
// positions in raster order (one in 64 across a tile edge or the border).
// Arguments: pixel type code, KernelLookupPath.
void BM_KernelLookup(benchmark::State &state)
{
    TiledImage *im = MakeSource((PixelType)state.range(0), 2048, 1024);
    if (!SetKernelLookupPath((KernelLookupPath)state.range(1))) {
        state.SkipWithError("this processor lacks the path");
        DestroyTiledImage(&im);
        return;
    }
    std::vector<float> xy(2 << 16);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> jitter(0.0f, 1.0f);
    for (size_t k = 0; k < xy.size() / 2; k++) {
        xy[2 * k] = (float)(k % 2048) + jitter(rng);
        xy[2 * k + 1] = (float)((k / 2048 * 37) % 1024) + jitter(rng);
    }
    size_t i = 0;
    float out[4];
    for (auto _ : state) {
        size_t k = 2 * (i++ & (xy.size() / 2 - 1));
        switch (im->pixelType) {
        case PixelType::Rgba8:
            LanczosSampleRgba8(im, 0, xy[k], xy[k + 1], &out[0], &out[1], &out[2], &out[3]);
            break;
        case PixelType::Rgba16:
            LanczosSampleRgba16(im, 0, xy[k], xy[k + 1], &out[0], &out[1], &out[2], &out[3]);
            break;
        default:
            LanczosSampleRgbaFloat(im, 0, xy[k], xy[k + 1], &out[0], &out[1], &out[2], &out[3]);
            break;
        }
        benchmark::DoNotOptimize(out);
    }
    SetKernelLookupPath(KernelLookupPath::Fastest);
    state.counters["Mlookups/s"] =
        benchmark::Counter((double)state.iterations() / 1e6, benchmark::Counter::kIsRate);
    DestroyTiledImage(&im);
}
BENCHMARK(BM_KernelLookup)->ArgNames({"type", "path"})->ArgsProduct({{3, 4, 9}, {0, 1, 2}});

bool EmptyJob(RenderJob *)
{
    return true;
}

// A pass of 256 jobs that do nothing: the pool's own cost per job.
void BM_PoolCostPerJob(benchmark::State &state)
{
    SetRenderPoolTestHooks(EmptyJob, nullptr, nullptr);
    PlatformSetProcessorCountOverride((int32_t)state.range(0));
    PassParameters p;
    InitPassParameters(&p);
    SetRenderRect(IntRect{0, 0, 256 * 16, 256 * 16});
    for (auto _ : state) RunRenderPass(77, 0, &p);
    PlatformSetProcessorCountOverride(0);
    SetRenderPoolTestHooks(nullptr, nullptr, nullptr);
    state.counters["us/job"] = benchmark::Counter(
        256.0 * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PoolCostPerJob)->ArgName("cpus")->Arg(1)->Arg(0)->UseRealTime();

} // namespace
