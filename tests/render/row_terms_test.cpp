/* The shortcuts of MapOutputPixel: the row terms it keeps in the job give
   the bits of the maps that work them out for every pixel, and an unturned
   direction skips the round trip through the rotation and DirToEquirectF. */
#include <gtest/gtest.h>

#include <cmath>

#include "output_map_util.h"
#include "projections/angles.h"
#include "projections/input_projection.h"
#include "projections/output_modes.h"
#include "projections/output_point.h"

TEST(RowTerms, MapsGiveTheBitsOfTheirOwnTerms)
{
    int rows = 0;
    for (int32_t i = 0; i < OutputModeRowCount(); i++) {
        const OutputModeRow *row = OutputModeRowAt(i);
        if (!row->rowSetup) continue;
        rows++;
        for (float aspect : {0.5f, 0.37f}) {
            auto t = MakeTestLayer(row->number, aspect);
            const OutputParams *o = &t->layer.out;
            ASSERT_EQ(o->map, row->map.fn);
            for (int y = 0; y <= 40; y++)
                for (int x = 0; x <= 40; x++) {
                    float u = x / 40.0f, v = y / 40.0f * 1.01f - 0.005f;
                    PixelSample s = MapAt(t.get(), u, v);
                    OutputPoint p;
                    SetOutputPoint(u, v, o, &p);
                    MapResult m = StartMapResult(Vec3fMake(0.0f, 0.0f, 1.0f), nullptr);
                    o->map(&p, o, &m);
                    SCOPED_TRACE(testing::Message() << row->id << " at " << u << ", " << v);
                    ASSERT_EQ(s.code == kSampleOutside, m.outside != 0);
                    if (m.outside) continue;
                    EXPECT_EQ(s.direction.x, m.direction.x);
                    EXPECT_EQ(s.direction.y, m.direction.y);
                    EXPECT_EQ(s.direction.z, m.direction.z);
                }
        }
    }
    EXPECT_GE(rows, 5);
}

/* A direction that no rotation turns keeps the equirectangular position
   its map found: the source position is the round trip's, v to the bit and
   u to the float's rounding (or a whole turn at the seam); a turned view
   takes the round trip. */
TEST(RowTerms, UnturnedDirectionsSkipTheRoundTrip)
{
    int skipped = 0;
    for (int32_t mode : {1, 11, 12, 13, 20, 22, 39, 46, 62, 138, 299}) {
        for (float latitude : {0.0f, 20.0f}) {
            auto t = MakeTestLayer(mode);
            RotationFromDegrees(0.0f, latitude, 0.0f, &t->layer.out.rotation);
            t->layer.lonLatWanted = 1;
            for (int y = 0; y <= 30; y++)
                for (int x = 0; x <= 30; x++) {
                    float u = (x + 0.25f) / 30.5f, v = (y + 0.5f) / 31.0f;
                    PixelSample s = MapAt(t.get(), u, v);
                    if (s.code == kSampleOutside) continue;
                    float su, sv, lon, lat;
                    uint8_t outside = 0;
                    int32_t image = -1, region = 2;
                    float alpha = 1.0f;
                    DirToEquirectF(s.direction, &lon, &lat);
                    MapDirectionToSource(kInputEquirectangular, 0, 0.5f, s.direction, &su, &sv,
                                         &outside, nullptr, &image, &region, &alpha, nullptr,
                                         nullptr);
                    SCOPED_TRACE(testing::Message() << mode << " at " << u << ", " << v);
                    float eu = std::fabs(s.sourceU - su);
                    if (eu > 0.5f) eu = 1.0f - eu;
                    if (latitude == 0.0f) {
                        EXPECT_LE(eu, 1e-6f);
                        EXPECT_LE(std::fabs(s.lonFraction - (1.0f - lon)), 1e-6f);
                        skipped += eu != 0.0f;
                    } else {
                        EXPECT_EQ(s.sourceU, su);
                        EXPECT_EQ(s.lonFraction, 1.0f - lon);
                    }
                    EXPECT_EQ(s.sourceV, sv);
                    EXPECT_EQ(s.latFraction, lat);
                }
        }
    }
    /* the skip did happen: some u differ from the round trip's rounding */
    EXPECT_GT(skipped, 0);
}

/* Rows so close to the north pole that (0.5 - t) rounds to 0.5 (a tall
   Mercator's top rows): there the rounded latitude's cosine is negative and
   turns the direction half way round, so the source position must be the
   round trip's, not the map's own u. */
TEST(RowTerms, RowsAtThePoleKeepTheRoundTrip)
{
    auto t = MakeTestLayer(62, 8.0f);
    int nearPole = 0;
    for (float v : {0.001f, 0.01f, 0.02f, 0.05f})
        for (float u : {0.1f, 0.3f, 0.6f, 0.85f}) {
            PixelSample s = MapAt(t.get(), u, v);
            ASSERT_NE(s.code, kSampleOutside);
            float su, sv;
            uint8_t outside = 0;
            int32_t image = -1, region = 2;
            float alpha = 1.0f;
            MapDirectionToSource(kInputEquirectangular, 0, 0.5f, s.direction, &su, &sv, &outside,
                                 nullptr, &image, &region, &alpha, nullptr, nullptr);
            SCOPED_TRACE(testing::Message() << "at " << u << ", " << v);
            float eu = std::fabs(s.sourceU - su);
            if (eu > 0.5f) eu = 1.0f - eu;
            EXPECT_LE(eu, 1e-6f);
            EXPECT_EQ(s.sourceV, sv);
            nearPole += s.direction.y == 1.0f;
        }
    EXPECT_GT(nearPole, 0);
}
