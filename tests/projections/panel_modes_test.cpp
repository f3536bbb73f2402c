// The composite panel modes: the layouts, the sectors, the base maps' edges
// and the n-fold symmetry of the panel mapper.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "images/tiled_image.h"
#include "projections/panel_layout.h"
#include "tests/projections/conformal_slot.h"

namespace {

using Slot = ConformalSlot;

const int32_t kPanelModes[] = {51,  108, 109, 110, 111, 112, 130, 131, 132, 133, 145,  146,
                               147, 148, 149, 151, 152, 153, 154, 155, 156, 157, 158,  161,
                               162, 163, 164, 165, 166, 247, 251, 252, 302, 303, 1040, 1043};

} // namespace

TEST(PanelModes, LayoutsAndTheirKinds)
{
    int panels = 0, solids = 0;
    for (int32_t mode = 0; mode <= 5000; mode++) {
        PanelLayout l;
        int32_t kind = GetPanelLayout(mode, &l);
        bool listed = std::find(std::begin(kPanelModes), std::end(kPanelModes), mode) !=
                      std::end(kPanelModes);
        EXPECT_EQ(IsPanelMode(mode), listed) << mode;
        EXPECT_EQ(kind != -1, listed) << mode;
        panels += IsPanelMode(mode);
        if (HasPanelSolid(mode)) {
            solids++;
            EXPECT_GE(kind, 6) << mode;
            EXPECT_LE(kind, 20) << mode;
            EXPECT_GE(l.secondarySolid, 0) << mode;
        } else if (listed) {
            EXPECT_LT(kind, 6) << mode;
            EXPECT_EQ(l.secondarySolid, -1) << mode;
        }
        if (!listed) {
            EXPECT_EQ(l.copies, 0);
            EXPECT_EQ(l.scale, 1.0);
            EXPECT_EQ(l.rotation.re, 1.0);
            EXPECT_EQ(l.frameHigh.re, 1000.0);
        }
    }
    EXPECT_EQ(panels, 36);
    EXPECT_EQ(solids, 17);
    // the kind's own columns: calyx (kind 1), trident (kind 11: divisor 2,
    // sector factor 2), sunburst (kind 15: divisor 2.5)
    PanelLayout l;
    GetPanelLayout(151, &l);
    EXPECT_EQ(l.secondarySolid, 64);
    EXPECT_EQ(l.exponentDivisor, 2.0);
    EXPECT_EQ(l.sectorFactor, 2.0);
    EXPECT_EQ(l.turn, 3.141592653589793);
    GetPanelLayout(158, &l);
    EXPECT_EQ(l.exponentDivisor, 2.5);
    EXPECT_EQ(l.layoutKind, 6);
    // the 2-clover's frame box (-500, 0) - (1500, 1000) is the window
    // (-1, -0.5, 1, 0.5)
    GetPanelLayout(108, &l);
    EXPECT_EQ(l.frameLow.re / 1000 - 0.5, -1.0);
    EXPECT_EQ(l.frameLow.im / 1000 - 0.5, -0.5);
    EXPECT_EQ(l.frameHigh.re / 1000 - 0.5, 1.0);
    EXPECT_EQ(l.frameHigh.im / 1000 - 0.5, 0.5);
    GetPanelLayout(303, &l);
    EXPECT_EQ(l.frameLow.im, 7.5);
}

TEST(PanelModes, SectorsAndTheStereoHalfsEdge)
{
    // 4-clover: the positive real axis is sector 0 and stays; the negative
    // real axis is sector 2, turned back by half a turn
    Complex t;
    EXPECT_EQ(PanelSector(ComplexMake(0.7, 0), 4, &t), 0);
    EXPECT_NEAR(t.re, 0.7, 1e-15);
    EXPECT_NEAR(t.im, 0, 1e-15);
    EXPECT_EQ(PanelSector(ComplexMake(-0.7, 0), 4, &t), 2);
    EXPECT_NEAR(t.re, 0.7, 1e-15);
    EXPECT_NEAR(t.im, 0, 1e-15);
    for (int a = -179; a < 180; a += 7) {
        int32_t k = PanelSector(ComplexCis(a * M_PI / 180), 5, &t);
        EXPECT_GE(k, 0);
        EXPECT_LT(k, 5);
        EXPECT_LE(std::fabs(std::atan2(t.im, t.re)), M_PI / 5 + 1e-12) << a;
    }
    // kind 0: past the front hemisphere the panel has its curved edge
    Vec3 d;
    uint8_t out = 0;
    PanelStereoHalf(ComplexMake(0.5, 0), &out, &d);
    EXPECT_EQ(out, 0);
    EXPECT_NEAR(d.z, 1, 1e-12);
    PanelStereoHalf(ComplexMake(1.6, 0), &out, &d);
    EXPECT_EQ(out, 1);
}

// Turning a point by one sector turns its direction by the sector factor
// times 2 pi / n about the vertical axis of the layout, and keeps it inside
// or outside.
TEST(PanelModes, MapperIsSymmetricUnderItsSectors)
{
    Slot slot;
    int32_t panelFace = 0;
    const int32_t modes[] = {51,  108, 109, 110, 111, 112, 130, 131, 132, 133,
                             146, 147, 148, 149, 164, 165, 251, 252, 1040};
    for (int32_t mode : modes) {
        PanelLayout l;
        GetPanelLayout(mode, &l);
        double step = 2 * M_PI / l.copies, want = l.sectorFactor * step;
        int inside = 0;
        for (int i = 0; i < 60; i++) {
            double r = 0.05 + 0.4 * ((i * 37) % 60) / 60.0, a = i * 0.41;
            Complex p = ComplexMake(r * std::cos(a), r * std::sin(a));
            /* the turn by one sector of the rotated plane point */
            Complex q = ComplexMul(p, ComplexCis(step));
            Vec3 d1 = {0, 0, 0}, d2 = {0, 0, 0};
            uint8_t o1 = 0, o2 = 0;
            MapPanelPoint(p.re, p.im, &o1, &d1, &slot.image, &l, nullptr, nullptr,
                          ComplexMake(0, 0), &panelFace);
            MapPanelPoint(q.re, q.im, &o2, &d2, &slot.image, &l, nullptr, nullptr,
                          ComplexMake(0, 0), &panelFace);
            ASSERT_EQ(o1, o2) << mode << " at " << p.re << ", " << p.im;
            if (o1) continue;
            inside++;
            EXPECT_NEAR(Vec3Length(d1), 1, 1e-5) << mode;
            EXPECT_NEAR(d1.z, d2.z, 2e-5) << mode;
            double turned =
                std::remainder(std::atan2(d2.y, d2.x) - std::atan2(d1.y, d1.x), 2 * M_PI);
            if (std::hypot(d1.x, d1.y) > 1e-3) {
                EXPECT_NEAR(std::fabs(turned), std::fabs(std::remainder(want, 2 * M_PI)), 1e-4)
                    << mode << " at " << i;
            }
        }
        EXPECT_GT(inside, 10) << mode;
    }
}

TEST(PanelModes, PanelsWithoutSolidsReachTheWholeSphere)
{
    Slot slot;
    int32_t panelFace = 0;
    const int32_t modes[] = {51, 110, 112, 133, 147, 149, 164, 165, 251};
    for (int32_t mode : modes) {
        PanelLayout l;
        GetPanelLayout(mode, &l);
        int octants[8] = {0};
        for (int j = 0; j <= 80; j++)
            for (int i = 0; i <= 80; i++) {
                double x = (l.frameLow.re + (l.frameHigh.re - l.frameLow.re) * i / 80) / 1000 - 0.5;
                double y = (l.frameLow.im + (l.frameHigh.im - l.frameLow.im) * j / 80) / 1000 - 0.5;
                Vec3 d;
                uint8_t out = 0;
                MapPanelPoint(x, y, &out, &d, &slot.image, &l, nullptr, nullptr, ComplexMake(0, 0),
                              &panelFace);
                if (!out) octants[(d.x > 0) + 2 * (d.y > 0) + 4 * (d.z > 0)]++;
            }
        for (int o = 0; o < 8; o++) EXPECT_GT(octants[o], 0) << mode << " octant " << o;
    }
    // a face-lookup kind without its net shows nothing
    PanelLayout l;
    GetPanelLayout(161, &l);
    Vec3 d;
    uint8_t out = 0;
    MapPanelPoint(0.1, 0.1, &out, &d, &slot.image, &l, nullptr, nullptr, ComplexMake(0, 0),
                  &panelFace);
    EXPECT_EQ(out, 1);
}

// The petals of the panels without solids are continuous: the directions
// just either side of every petal's axis and of every boundary between two
// petals agree wherever both are inside, and every sector takes the
// flower's centre to the same point. The tolerances allow for the float
// tables of the Guyou and thorn petals; a seam is a jump of 0.05 or more.
TEST(PanelModes, PetalsAreWholeAndMeetTheirNeighbours)
{
    Slot slot;
    int32_t panelFace = 0;
    const int32_t modes[] = {51,  108, 109, 110, 111, 112, 130, 131, 132,
                             133, 146, 147, 148, 149, 164, 165, 251, 252};
    for (int32_t mode : modes) {
        PanelLayout l;
        GetPanelLayout(mode, &l);
        const int32_t n = l.copies;
        const double turn = std::atan2(l.rotation.im, l.rotation.re), eps = 1e-7;
        auto at = [&](double r, double a, Vec3 *d) {
            uint8_t out = 0;
            MapPanelPoint(r * std::cos(a), r * std::sin(a), &out, d, &slot.image, &l, nullptr,
                          nullptr, ComplexMake(0, 0), &panelFace);
            return out == 0;
        };
        // ray 2k is the axis of petal k, ray 2k + 1 its boundary with the next
        int checked = 0;
        for (int32_t ray = 0; ray < 2 * n; ray++) {
            double a = ray * M_PI / n - turn, worst = 0.0;
            for (double r = 0.01; r < 0.8; r += 0.01) {
                Vec3 d1, d2;
                if (!at(r, a - eps, &d1) || !at(r, a + eps, &d2)) continue;
                checked++;
                worst = std::fmax(worst, Vec3Length(Vec3Sub(d1, d2)));
            }
            EXPECT_LT(worst, 5e-3)
                << "mode " << mode << (ray % 2 ? " boundary " : " axis ") << ray / 2;
        }
        EXPECT_GT(checked, 20 * n) << mode;
        Vec3 centre, d;
        ASSERT_TRUE(at(1e-9, -turn, &centre)) << mode;
        for (int32_t k = 1; k < n; k++) {
            ASSERT_TRUE(at(1e-9, 2 * M_PI * k / n - turn, &d)) << mode;
            EXPECT_LT(Vec3Length(Vec3Sub(d, centre)), 2e-3) << mode << " sector " << k;
        }
    }
}
