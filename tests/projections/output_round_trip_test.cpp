/* Round trips: an output map followed by its matching input projection gives
   back the output position (the source position equals the unit position)
   wherever the output shape is inside. Tolerances come from the input side:
   the latitude of every input but the mirror ball comes from FastAcos,
   whose error of at most 6.7e-5 rad is 2.2e-5 of the height of an
   equirectangular source and up to 3.4e-5 where a map's v moves with
   sin(latitude) / 2 (equal-area cylinder, Hammer); the Mollweide input adds
   the linear interpolation of its 400-entry theta table. The mirror ball
   needs no arc cosine and is exact to single precision. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "images/tiled_image.h"
#include "projections/lazy_tables.h"
#include "tests/projections/output_test_util.h"

struct RoundTrip {
    int32_t output, input;
    float aspect, fov;
    double tolerance; /* in unit positions */
};

TEST(OutputRoundTrips, OutputMapThenMatchingInputGivesThePointBack)
{
    const RoundTrip cases[] = {
        {1, 1, 0.5f, 90.0f, 2.5e-5},
        {2, 2, 1.0f, 90.0f, 1e-6},
        {3, 3, 1.0f, 90.0f, 2.5e-5},
        {16, 15, 1.0f, 90.0f, 4e-5},
        {62, 20, 0.5f, 90.0f, 2.5e-5},
        {138, 24, 0.5f, 90.0f, 4e-5},
        {17, 5, 0.5f, 90.0f, 2.5e-5},
        {11, 23, 0.5f, 90.0f, 4e-5},
        {46, 7, 0.5f, 90.0f, 1e-4},
        {80, 17, 0.5f, 90.0f, 4e-5},
        /* the Winkel Tripel's inverse is its 50 grid table, worst next to
           the corners where the pole line meets the outline: 8e-4 in plane
           units, 2.6e-4 of the height */
        {35, 22, 0.611f, 90.0f, 3.5e-4},
    };
    static MollweideThetaTable mollweide;
    static RobinsonInverseTable robinson;
    static TiledImage slot; /* the conformal tables' slot */
    ResetTiledImage(&slot);
    CreateTiledImage(&slot, 50, 50, PixelType::RgbaFloat, PixelWrapClamp);
    for (const RoundTrip &c : cases) {
        mollweide.values[0] = kLazyTableNotBuilt;
        robinson.values[0] = kLazyTableNotBuilt;
        auto t = MakeTestOutput(c.output, c.aspect, c.fov);
        t->inputProjection = c.input;
        t->sourceAspect = c.aspect;
        t->out.lazyTableA = &robinson;
        t->out.conformalSlot = &slot;
        t->lazyTableB = &mollweide;
        double worst = 0.0;
        int inside = 0;
        const int n = 101;
        for (int j = 0; j < n; j++)
            for (int i = 0; i < n; i++) {
                double u = (i + 0.5) / n, v = (j + 0.5) / n;
                MappedPoint s = MapAt(t.get(), u, v);
                if (s.code == kSampleOutside) continue;
                if (c.output == 16 && s.direction.z < 0.0f) continue; /* beyond the input's disc */
                inside++;
                worst =
                    std::fmax(worst, std::fmax(std::fabs(s.sourceU - u), std::fabs(s.sourceV - v)));
            }
        EXPECT_GT(inside, n * n / 2) << c.output;
        EXPECT_LT(worst, c.tolerance) << "output " << c.output << " input " << c.input;
        std::printf("output %d -> input %d: largest difference %.2e\n", c.output, c.input, worst);
    }
    ReleaseTiledImage(&slot);
}
