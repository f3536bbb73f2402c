/* Build time of generated solids: one BuildNet (full detail, the layout
   kind of the catalogue row that shows the solid) per iteration, for a cell
   shape (160), a face-strip curve on corner circles (230) and on cube tiles
   (296), the curved dodecahedron (179), the geodesic dodecahedron of
   frequency 5 (101) and the band sphere of four turns (27). Goal: each under
   a second on one core. */
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "polyhedra/net_builder.h"
#include "polyhedra/net_model.h"
#include "polyhedra/solid_catalogue.h"

namespace {

int32_t LayoutKindOf(int32_t solidId)
{
    for (int32_t i = 0; i < SolidCatalogueRowCount(); i++)
        if (SolidCatalogueRowAt(i)->solidId == solidId) return SolidCatalogueRowAt(i)->layoutKind;
    return kLayoutTiles;
}

void BM_BuildGeneratedNet(benchmark::State &state)
{
    const int32_t solid = (int32_t)state.range(0);
    NetModel *model = (NetModel *)std::calloc(1, sizeof(NetModel));
    InitNetModel(model);
    const int32_t kind = LayoutKindOf(solid);
    for (auto _ : state) {
        ResetNetModelFrame(model, 1.0f, 0.05f);
        benchmark::DoNotOptimize(BuildNet(model, solid, kind, kFitScale, 0.0, 0, nullptr, 1));
    }
    state.counters["faces"] = model->solidFaceCount;
    FreeNetModelTables(model);
    std::free(model);
}

BENCHMARK(BM_BuildGeneratedNet)
    ->Arg(160)
    ->Arg(230)
    ->Arg(296)
    ->Arg(179)
    ->Arg(101)
    ->Arg(27)
    ->Unit(benchmark::kMillisecond);

} // namespace
