// Host region requests: which rectangles of the host's image the next
// advanceState delivers, at which planes, rate and padding; and the region
// fields of the session record.
#include "render/host_region.h"

#include <algorithm>

#include "base/allocation.h"
#include "frame/frame_globals.h"
#include "frame/host_access.h"
#include "frame/settings_record.h"
#include "render/render_driver.h"

// Writes the host's request rectangles from the render area and keeps the session's region fields
// in step with it. The stored render rectangle is the shared state: SetRegionFields writes it,
// RequestHostRegion and EnsureRowBuffer read it back, so it must be set before either is called. A
// request that is not needed shrinks to one pixel at the filter area's top left corner.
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
    // RequestHostRegion takes its rectangle from the render area, so this has to come first.
    SetRenderRect(g->filterRect);
    if (gSettings) gSettings->previewSampling = 1;
    RequestHostRegion(g, 1);
}

static void SetHostPlanesAndRates(int32_t factor, int16_t padding)
{
    FilterRecord *fr = gFilterRecord;
    if (!fr) return;
    fr->inLoPlane = fr->outLoPlane = 0;
    fr->inHiPlane = fr->outHiPlane = (int16_t)(fr->planes - 1);
    // The rate is 16.16 fixed point: a factor of 2 is stored as 0x20000.
    fr->inputRate = fr->maskRate = (HostFixed)((uint32_t)factor << 16);
    fr->inputPadding = fr->outputPadding = fr->maskPadding = padding;
}

void RequestHostRegion(SessionGlobals *g, int32_t factor)
{
    IntRect r = GetRenderRect();
    SetRegionFields(r, factor);
    SetHostInRect(r);
    SetHostOutRect(r);
    SetHostMaskRect((HostHasMask() && g->wantMask) ? r : OnePixelAtFilterOrigin());
    SetHostPlanesAndRates(factor, -1);
    SetLocalRectFromHost(g, r.top);
}

void SetRegionFields(IntRect rect, int32_t factor)
{
    SetRenderRect(rect);
    if (gSettings) gSettings->previewSampling = factor;
    SessionGlobals *g = gGlobals;
    if (!g) return;
    g->regionWidth = rect.right - rect.left;
    g->regionHeight = rect.bottom - rect.top;
    g->regionFirstRow = 0;
    // Last row and column are inclusive: a height of 100 gives rows 0 to 99, an empty area gives
    // -1.
    g->regionLastRow = g->regionHeight - 1;
    g->regionFirstColumn = 0;
    g->regionLastColumn = g->regionWidth - 1;
}

void EnsureRowBuffer(SessionGlobals *g)
{
    IntRect r = GetRenderRect();
    g->renderWidth = r.right - r.left;
    g->renderHeight = r.bottom - r.top;
    // A width of 256 needs 260 cells; a negative width counts as 0 and still gets 4.
    int32_t cells = std::max(g->renderWidth, 0) + 4;
    int64_t bytes = (int64_t)cells * kRowBufferCellBytes;
    // The block only grows: a narrower area keeps it. Growing frees the old block first, so its
    // contents are lost.
    if (!g->rowBuffer || g->rowBufferSize < bytes) {
        BufferProcs *bp = HostBufferProcs();
        FreeWorkBlock(&g->rowBuffer, &g->rowBufferHandle, bp);
        g->rowBuffer = (unsigned char *)AllocWorkBlock(bytes, &g->rowBufferHandle, bp);
        // Size 0 after a failure makes the next call try again.
        g->rowBufferSize = g->rowBuffer ? bytes : 0;
        if (!g->rowBuffer) SetResult(kResultCancelled);
    }
    g->rowBufferCells = cells;
}
