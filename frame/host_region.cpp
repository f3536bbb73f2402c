// Host region requests: which rectangles of the host's image the next
// advanceState delivers, at which planes, rate and padding.
#include "frame/frame_calls.h"
#include "frame/frame_globals.h"
#include "frame/host_access.h"
#include "frame/session.h"
#include "frame/settings_record.h"

// Fills in the request fields of the host's record. RequestHostRegion takes its rectangle from
// GetRenderRect, so SetRenderRect has to run first, as it does in RequestWholeImage. The one-pixel
// requests give a minimal rectangle at the filter's origin.
static IntRect OnePixelAtFilterOrigin()
{
    IntRect f = HostFilterRect();
    return IntRect{f.top, f.left, f.top + 1, f.left + 1};
}

void ClearHostRects()
{
    IntRect empty{0, 0, 0, 0};
    SetHostInRect(empty);
    SetHostOutRect(empty);
    SetHostMaskRect(empty);
}

void RequestOnePixelOut()
{
    SetHostOutRect(OnePixelAtFilterOrigin());
}
void RequestOnePixelMask()
{
    SetHostMaskRect(OnePixelAtFilterOrigin());
}

void RequestWholeImage(SessionGlobals *g)
{
    SetRenderRect(g->filterRect);
    if (gSettings) gSettings->previewSampling = 1;
    RequestHostRegion(g, 1);
}

void RequestHostRegion(SessionGlobals *g, int32_t factor)
{
    IntRect r = GetRenderRect();
    SetRegionFields(r, factor);
    SetHostInRect(r);
    SetHostOutRect(r);
    // When there is no mask, or the session does not want it, only one pixel of it is asked for.
    SetHostMaskRect((HostHasMask() && g->wantMask) ? r : OnePixelAtFilterOrigin());
    SetHostPlanesAndRates(factor, -1);
    SetLocalRectFromHost(g, r.top);
}

void SetHostPlanesAndRates(int32_t factor, int16_t padding)
{
    FilterRecord *fr = gFilterRecord;
    if (!fr) return;
    fr->inLoPlane = fr->outLoPlane = 0;
    // Plane numbers start at 0 and the high one is inclusive: 3 planes give 0 to 2.
    fr->inHiPlane = fr->outHiPlane = (int16_t)(fr->planes - 1);
    // The factor goes into the upper half of a 16.16 number, so 2 becomes 131072.
    fr->inputRate = fr->maskRate = (HostFixed)((uint32_t)factor << 16);
    fr->inputPadding = fr->outputPadding = fr->maskPadding = padding;
}
