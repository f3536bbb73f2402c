/* STAND-IN for the composite panel modes until they are built: no mode has a
   layout, and the panel mapper reports every point outside. Delete this file
   when the panel modes land. */
#include "projections/panel_layout.h"

int32_t GetPanelLayout(int32_t, PanelLayout *layout)
{
    layout->kind = -1;
    layout->copies = 0;
    layout->moebius = 0.0;
    layout->scale = 1.0;
    layout->spin = 0.0;
    layout->turn = 0.0;
    layout->rotation = ComplexMake(1.0, 0.0);
    layout->frameLow = ComplexMake(0.0, 0.0);
    layout->frameHigh = ComplexMake(1000.0, 1000.0);
    layout->sectorFactor = 1.0;
    layout->exponentDivisor = 1.0;
    layout->secondarySolid = -1;
    layout->layoutKind = 0;
    return -1;
}

bool IsPanelMode(int32_t)
{
    return false;
}

bool HasPanelSolid(int32_t)
{
    return false;
}

void MapPanelPointF(double, double, uint8_t *outside, Vec3f *, TiledImage *, const void *,
                    const PanelLayout *, const NetModel *, FaceLookupState *)
{
    *outside = 1;
}
