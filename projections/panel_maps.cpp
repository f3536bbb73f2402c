/* The composite panels that the panel mapper draws on the output plane
   itself: the panels without a secondary solid (those with one come through
   the net of their solid), and the malta panels, whose stereographic
   coordinate is squared afterwards. */
#include "projections/output_params.h"
#include "projections/output_point.h"
#include "projections/panel_layout.h"
#include "projections/stereographic.h"

void MapPanel(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    int32_t panelFace = 0; /* these panels hit no net face */
    MapPanelPointF(p->Px, p->Py, &r->outside, &r->direction, o->conformalSlot, &o->panel, nullptr,
                   nullptr, ComplexMake(0.0, 0.0), &panelFace);
}

void MapMaltaPanel(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    MapPanel(p, o, r);
    SphereComplexPowerF(&r->direction, 0.5f, &r->outside);
}
