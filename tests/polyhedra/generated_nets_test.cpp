/* Generated solids through BuildNet: the face lookup finds every direction
   in their nets, although most generators wind counter-clockwise seen from
   outside and the geodesic spheres and tetrahedra keep their base's
   clockwise order. */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "polyhedra/face_lookup.h"
#include "polyhedra/face_lookup_state.h"
#include "polyhedra/net_builder.h"
#include "polyhedra/net_steps.h"
#include "polyhedra/solid_catalogue.h"
#include "solid_checks.h"

namespace {

using namespace solid_checks;

TEST(GeneratedNetsTest, FaceLookupFindsEveryDirection)
{
    /* Sphericons plain, "+" and half-step, the globe, a geodesic sphere,
       the two tetrahedra, a cell shape, a strip curve, and the band spheres
       of 2, 3 and 4 turns with many more directions: their fans and turns
       sample the spiral between them at different points, and the slivers
       between the chords are a few ten-thousandths of a radian wide. */
    const struct {
        int32_t id, directions;
    } cases[] = {{106, 500}, {126, 500}, {142, 500}, {76, 500},   {101, 500},  {80, 500},
                 {81, 500},  {155, 500}, {211, 500}, {25, 20000}, {26, 20000}, {27, 20000}};
    for (auto [id, directions] : cases) {
        SCOPED_TRACE(id);
        ModelPtr m = NewModel();
        BuildNet(m.get(), id, kLayoutFull, kFitScale, 0.0, 0, nullptr, 1);
        EXPECT_EQ(m->error, 0);
        ASSERT_GT(m->triangleCount, 0);
        PrepareTriangleCorners(m.get());
        auto state = std::make_unique<FaceLookupState>();
        std::memset(state.get(), 0, sizeof *state);
        state->lastHit = state->previousHit = -1;
        BuildFaceSweepList(m.get(), -1e9f, 1e9f, -1, 0.0f, state.get(), -1e9f, 1e9f, 0);
        std::mt19937 rng(3);
        std::normal_distribution<double> n(0.0, 1.0);
        int32_t missed = 0;
        for (int32_t k = 0; k < directions; k++) {
            Vec3 d = Vec3Normalize(Vec3{n(rng), n(rng), n(rng)});
            uint8_t outside = 1;
            missed +=
                !FindFaceForDirection(d, m.get(), &outside, state.get(), nullptr, nullptr, nullptr);
        }
        EXPECT_EQ(missed, 0);
    }
}

} // namespace
