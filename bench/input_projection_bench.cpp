/* Throughput of the innermost per-sample routines: the view rotation and
   MapDirectionToSource for each input projection, over a fixed set of
   directions with the lazy tables already built. */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "projections/input_projection.h"
#include "projections/view_rotation.h"

namespace {

// Normally distributed components, once normalised, give directions spread evenly over the sphere.
// The fixed seed repeats the same 4096 on every run, and the static is filled on the first call
// only. The count must stay a power of two, since both benchmarks wrap their index with & 4095.
const std::vector<Vec3f> &Directions()
{
    static std::vector<Vec3f> dirs = [] {
        std::mt19937 rng(1);
        std::normal_distribution<float> n(0, 1);
        std::vector<Vec3f> d(4096);
        for (Vec3f &v : d) {
            v = Vec3f{n(rng), n(rng), n(rng)};
            Vec3fNormalizeSafe(&v);
        }
        return d;
    }();
    return dirs;
}

void BM_MapDirectionToSource(benchmark::State &state)
{
    const int32_t projection = (int32_t)state.range(0);
    MollweideThetaTable table;
    // The marker makes the next call fill the table, so the build is not timed; the local table
    // would otherwise hold indeterminate values.
    table.values[0] = kLazyTableNotBuilt;
    MollweideTheta(0.0f, &table);
    const std::vector<Vec3f> &dirs = Directions();
    size_t i = 0;
    for (auto _ : state) {
        float u, v, alpha = 1;
        uint8_t outside;
        int32_t image, region;
        MapDirectionToSource(projection, 0, 0.5f, dirs[i++ & 4095], &u, &v, &outside, &table,
                             &image, &region, &alpha, nullptr, nullptr);
        benchmark::DoNotOptimize(u);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapDirectionToSource)->DenseRange(1, 32);

void BM_ApplyOrientation(benchmark::State &state)
{
    ViewRotation r;
    RotationFromDegrees(30, 20, 10, &r);
    const std::vector<Vec3f> &dirs = Directions();
    size_t i = 0;
    for (auto _ : state) {
        // The rotation is done in place, so it works on a copy and leaves the shared directions
        // unchanged.
        Vec3f d = dirs[i++ & 4095];
        ApplyOrientation(&r, -1, &d);
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ApplyOrientation);

} // namespace
