/* Throughput of MapOutputPixel: one 256 x 256 tile of samples per iteration
   for a few closed-form output modes, equirectangular source, lazy tables
   built beforehand. Items are samples. */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "projections/input_projection.h"
#include "projections/output_modes.h"
#include "projections/view_rotation.h"
#include "render/output_map.h"
#include "render/render_layer.h"

namespace {

void BM_MapOutputPixel(benchmark::State &state)
{
    const int32_t mode = (int32_t)state.range(0);
    static MollweideThetaTable mollweide;
    static RobinsonInverseTable robinson;
    // The static tables outlive one call, and the benchmark library may call this function several
    // times, so the markers are reset to have the two calls below refill the tables before timing
    // starts.
    mollweide.values[0] = robinson.values[0] = kLazyTableNotBuilt;
    MollweideTheta(0.0f, &mollweide);
    RobinsonInverseY(0.0f, &robinson);
    auto layer = std::make_unique<RenderLayer>();
    std::memset(layer.get(), 0, sizeof *layer);
    RenderLayer &l = *layer;
    l.out.mode = mode;
    l.out.map = OutputModeMap(mode);
    l.inputProjection = 1;
    l.out.aspect = 0.5f;
    l.sourceAspect = 0.5f;
    l.outputWidth = l.hostWidth = 2048.0f;
    l.outputHeight = l.hostHeight = 1024.0f;
    l.out.heightRatio = 1.0f;
    l.out.fieldOfView = 100.0f;
    // 1.5707964 is half of pi, so this is twice the tangent of half the field of view: 100 degrees
    // gives 2 tan 50 = 2.38. The half factor halves the angle again: 2 tan 25 = 0.93.
    l.out.viewFactor = 2.0f * std::tan(100.0f / 180.0f * 1.5707964f);
    l.out.halfViewFactor = 2.0f * std::tan(100.0f / 360.0f * 1.5707964f);
    l.out.lazyTableA = &robinson;
    l.lazyTableB = &mollweide;
    RotationFromDegrees(30.0f, 20.0f, 10.0f, &l.out.rotation);
    SetOutputExtents(0, &l.out.view, l.out.aspect, &l.out, 0, l.out.fieldOfView);
    JobMapping job;
    std::memset(&job, 0, sizeof job);
    // Zero would name the first triangle, so -1 stands for no earlier hit.
    job.output.lastHit = -1;
    std::vector<PixelSample> grid(256 * 256);
    for (auto _ : state) {
        // Samples sit at pixel centres, from 0.5 / 256 to 255.5 / 256, so the tile spans the unit
        // square.
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++)
                MapOutputPixel((x + 0.5f) / 256.0f, (y + 0.5f) / 256.0f, &l, &grid[y * 256 + x],
                               &job);
        benchmark::DoNotOptimize(grid.data());
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}

} // namespace

BENCHMARK(BM_MapOutputPixel)->Arg(1)->Arg(2)->Arg(11)->Arg(46)->Arg(14)->Arg(16)->Arg(80)->Arg(255);
