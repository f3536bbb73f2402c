/* MapOutputPixel runs on many render workers at once over one shared layer:
   each worker writes only its own samples and its own JobMapping, and the
   lazily built tables are complete before the workers start. Under
   ThreadSanitizer any shared write (a table built on a worker, a cache in the
   driver) shows up here. */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "projections/input_projection.h"
#include "projections/lazy_tables.h"
#include "tests/render/output_map_util.h"

TEST(OutputMapThreaded, WorkersShareOnlyReadOnlyState)
{
    static MollweideThetaTable mollweide;
    static RobinsonInverseTable robinson;
    mollweide.values[0] = robinson.values[0] = kLazyTableNotBuilt;
    /* the warm-up of the host's thread */
    MollweideTheta(0.0f, &mollweide);
    RobinsonInverseY(0.0f, &robinson);
    for (int32_t mode : {80, 46, 1, 14}) {
        auto t = MakeTestLayer(mode, 0.5f, 100.0f);
        t->layer.inputProjection = 7; /* Mollweide source: reads lazy table B */
        t->layer.out.lazyTableA = &robinson;
        t->layer.lazyTableB = &mollweide;
        t->layer.lonLatWanted = 1;
        const RenderLayer *shared = &t->layer;
        const int kWorkers = 4, kSide = 64;
        std::vector<std::vector<PixelSample>> grids(kWorkers,
                                                    std::vector<PixelSample>(kSide * kSide));
        std::vector<std::thread> workers;
        for (int w = 0; w < kWorkers; w++)
            workers.emplace_back([&, w] {
                JobMapping job;
                std::memset(&job, 0, sizeof job);
                job.output.lastHit = -1;
                for (int j = 0; j < kSide; j++)
                    for (int i = 0; i < kSide; i++) {
                        PixelSample &s = grids[w][j * kSide + i];
                        std::memset(&s, 0, sizeof s);
                        MapOutputPixel((i + 0.5f) / kSide, (j + 0.5f) / kSide,
                                       const_cast<RenderLayer *>(shared), &s, &job);
                    }
            });
        for (std::thread &th : workers) th.join();
        /* every worker mapped the same positions to the same samples */
        for (int w = 1; w < kWorkers; w++)
            for (int k = 0; k < kSide * kSide; k++) {
                ASSERT_EQ(grids[w][k].code, grids[0][k].code) << mode;
                ASSERT_EQ(grids[w][k].sourceU, grids[0][k].sourceU) << mode;
                ASSERT_EQ(grids[w][k].sourceV, grids[0][k].sourceV) << mode;
            }
    }
}
