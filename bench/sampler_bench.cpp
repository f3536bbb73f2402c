// Benchmarks of the anisotropic mip sampler on one thread, by the kind of
// footprint a render hands it: within one source pixel (a magnifying view),
// about one pixel but sheared or stretched (a same-size world map, taps along
// the major axis at level 0), and several pixels across (a minifying view,
// two levels blended). A 2048 x 1024 RGBA8 source with the equirectangular
// input's edge modes; positions in raster order, as a render visits them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "images/mip_pyramid.h"
#include "images/mip_sampler.h"
#include "images/tiled_image.h"

namespace {

struct Footprint {
    float dux, dvx, duy, dvy, u, v;
};

// Footprints of the kind of argument 0 (0 within a pixel, 1 sheared about a
// pixel, 2 minified), in normalised units of a w x h source.
std::vector<Footprint> MakeFootprints(int kind, int32_t w, int32_t h, size_t n)
{
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), ang(0.0f, 6.2831853f);
    std::vector<Footprint> out(n);
    size_t k = 0;
    for (Footprint &f : out) {
        float t = ang(rng), a, b, shear;
        if (kind == 0) {
            a = 0.3f + 0.6f * unit(rng);
            b = a * (0.7f + 0.3f * unit(rng));
            shear = 0.0f;
        } else if (kind == 1) {
            a = 0.9f + 0.5f * unit(rng);
            b = 0.8f + 0.3f * unit(rng);
            shear = 1.5f * unit(rng);
        } else {
            a = 2.0f + 6.0f * unit(rng);
            b = a / (1.0f + 3.0f * unit(rng));
            shear = 0.0f;
        }
        float c = std::cos(t), s = std::sin(t);
        f.dux = a * c / (float)w;
        f.dvx = a * s / (float)h;
        f.duy = (shear * a * c - b * s) / (float)w;
        f.dvy = (shear * a * s + b * c) / (float)h;
        f.u = ((float)(k % 512) + 0.5f) / 512.0f;
        f.v = ((float)((k / 512) % 256) + 0.5f) / 256.0f;
        k++;
    }
    return out;
}

// Argument: footprint kind.
void BM_SampleFootprints(benchmark::State &state)
{
    TiledImage *im = NewTiledImage(2048, 1024, PixelType::Rgba8, PixelWrapX);
    std::mt19937 rng(1);
    for (int32_t y = 0; y < 1024; y++)
        for (int32_t x = 0; x < 2048; x++) {
            uint32_t r = rng();
            PutPixelRgba8(x, y, im, 0, (int32_t)(r & 255), (int32_t)((r >> 8) & 255),
                          (int32_t)((r >> 16) & 255), 255);
        }
    BuildImagePyramid(im);
    im->uvEdgeMode = UvEdgeWrapU;
    std::vector<Footprint> fp = MakeFootprints((int)state.range(0), 2048, 1024, 1 << 16);
    size_t i = 0;
    float out[4];
    SampleLevelSlot slot = {0, 0};
    for (auto _ : state) {
        const Footprint &f = fp[i++ & (fp.size() - 1)];
        SampleAnisotropic(f.dux, f.dvx, f.duy, f.dvy, f.u, f.v, 0, im, out, 0.0f, &slot);
        benchmark::DoNotOptimize(out);
    }
    state.counters["Msamples/s"] =
        benchmark::Counter((double)state.iterations() / 1e6, benchmark::Counter::kIsRate);
    DestroyTiledImage(&im);
}
BENCHMARK(BM_SampleFootprints)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2);

} // namespace
