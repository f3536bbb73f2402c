// The mode table against the subsystems whose data it repeats as columns:
// the solid catalogue's net modes and sphericons, the composite panels'
// layouts. Each check runs in the direction that holds while a subsystem is
// still a stand-in, so that a mode that gains a net or a layout without its
// row's family shows here.
#include <gtest/gtest.h>

#include <cstring>

#include "polyhedra/solid_catalogue.h"
#include "projections/output_modes.h"
#include "projections/panel_layout.h"

namespace {

TEST(ModeRows, NetsPanelsAndSphericonsHaveTheirFamilies)
{
    for (int32_t i = 0; i < OutputModeRowCount(); i++) {
        const OutputModeRow *row = OutputModeRowAt(i);
        int32_t m = row->number;
        bool netFamily = row->family == kFamilyNet || row->family == kFamilyPanelSolid;
        EXPECT_TRUE(!IsNetMode(m) || netFamily) << m;
        EXPECT_TRUE(!HasPanelSolid(m) || row->family == kFamilyPanelSolid) << m;
        EXPECT_TRUE(!IsPanelMode(m) || row->window.kind == kWindowPanel) << m;
        bool sphericonName = std::strcmp(row->subtitle, "sphericon") == 0;
        EXPECT_EQ(ModeIsSphericon(m), sphericonName) << m;
        EXPECT_TRUE(!sphericonName || row->family == kFamilyNet) << m;
    }
}

} // namespace
