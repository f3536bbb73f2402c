/* The per-pixel face lookup: a 2000 x 1000 grid of output points swept band
   by band as a render does, through LocateFaceAtPoint and through a scan of
   every triangle, on the soccer ball (mode 30) and GID (mode 55) nets with
   glue tabs. Items are output points. Compare the medians of side-by-side
   runs: --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.
   A whole soccer-ball render against a Mollweide one of the same size:
   tools/render_speed --threads 1 --size 2048 1024 --mode 30 (and --mode 46). */
#include <benchmark/benchmark.h>

#include <memory>

#include "polyhedra/face_lookup.h"
#include "polyhedra/face_lookup_state.h"
#include "polyhedra/net_builder.h"
#include "polyhedra/net_model.h"
#include "polyhedra/output_map_deps.h"
#include "polyhedra/solid_catalogue.h"

namespace {

const int32_t kWidth = 2000, kHeight = 1000;

struct LookupBench {
    std::unique_ptr<NetModel> net{new NetModel};
    std::unique_ptr<FaceLookupState> state{new FaceLookupState()};
    explicit LookupBench(int32_t mode)
    {
        InitNetModel(net.get());
        UpdateNetIfChanged(mode, net.get(), (float)kHeight / kWidth, 0.05f, kFitScale, 0.0f,
                           kLayoutFull, 0, nullptr, 1);
        state->lastHit = state->previousHit = -1;
        state->outputMode = mode;
    }
    ~LookupBench() { FreeNetModelTables(net.get()); }
};

/* The triangle under (x, y) by trying every one, the face triangles before
   the tabs. */
bool ScanTriangles(const NetModel *m, double x, double y, Vec3f *d, FaceLookupState *state)
{
    int32_t tab = -1;
    for (int32_t t = 0; t < m->triangleCount; t++) {
        float w0, w1, w2;
        if (!PointInNetTriangle(m, t, x, y, &w0, &w1, &w2)) continue;
        if (m->triangles[t].kind == kTriangleFree) {
            if (tab < 0) tab = t;
            continue;
        }
        uint8_t outside = 0;
        MapPointInFace(m, w0, w1, w2, t, (float)x, (float)y, nullptr, d, &outside, state);
        if (!outside) return true;
    }
    return tab >= 0;
}

template <bool kScan>
void SweepGrid(benchmark::State &s)
{
    LookupBench b((int32_t)s.range(0));
    const NetModel *m = b.net.get();
    const float aspect = (float)kHeight / kWidth;
    int64_t hits = 0;
    for (auto _ : s) {
        for (int32_t band = 0; band < kHeight / 8; band++) {
            float y0 = 8.0f * band / kHeight * aspect, y1 = (8.0f * band + 7.0f) / kHeight * aspect;
            if (!kScan)
                BuildFaceSweepList(m, y0, y1, -1, aspect / kHeight, b.state.get(), 0.0f, 1.0f,
                                   m->cullFaces);
            for (int32_t row = 8 * band; row < 8 * band + 8; row++)
                for (int32_t col = 0; col < kWidth; col++) {
                    double x = (col + 0.5) / kWidth, y = (row + 0.5) / kHeight * aspect;
                    Vec3f d;
                    uint8_t outside = 1;
                    if (kScan) {
                        hits += ScanTriangles(m, x, y, &d, b.state.get());
                    } else {
                        LocateFaceAtPoint(&d, m, nullptr, x, y, &outside, b.state.get());
                        hits += !outside || b.state->tabHit;
                    }
                }
        }
    }
    benchmark::DoNotOptimize(hits);
    s.counters["triangles"] = m->triangleCount;
    s.SetItemsProcessed(s.iterations() * kWidth * kHeight);
}

void BM_LocateFaceAtPoint(benchmark::State &s)
{
    SweepGrid<false>(s);
}
void BM_ScanEveryTriangle(benchmark::State &s)
{
    SweepGrid<true>(s);
}
BENCHMARK(BM_LocateFaceAtPoint)->Arg(30)->Arg(55)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanEveryTriangle)->Arg(30)->Arg(55)->Unit(benchmark::kMillisecond);

} // namespace
