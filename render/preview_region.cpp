// The preview region at a zoom divisor, the planar 8-bit PreviewBuffer filled
// from the host's image, a few questions about the host's image and the
// render pass counters.
#include "render/preview_region.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/allocation.h"
#include "base/rect.h"
#include "frame/frame_globals.h"
#include "frame/host_access.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "render/host_exchange.h"
#include "render/host_region.h"
#include "render/render_driver.h"
#include "render/render_pool.h"
#include "resources/terminology_data.h"

// Keeps the preview's region, buffer and pass counters in step through the shared session globals
// and settings. SetupImageRegion fixes the region and plane size, AllocImageCopy sizes the block
// from that, and LoadPreviewImage then requests the region from the host and converts it plane by
// plane. RefreshProxy runs the region and allocation steps before starting a preview render. The
// order matters, because allocation reads the plane size and the copy gives up when there is no
// block.
bool HostLacksSampledPreview()
{
    return !(HostHasAdvanceState() && HostDisplayPixels() && HostSamplingSupport());
}

void SetupImageRegion(SessionGlobals *g, int32_t factor)
{
    if (HostLacksSampledPreview()) {
        factor = 1;
        // Written back to the settings as well, so later calls that pass previewSampling also
        // start from 1.
        if (gSettings) gSettings->previewSampling = 1;
    } else if (factor < 1) {
        factor = 1;
    }
    IntRect r = RectIntersect(g->filterRect, g->filterRect);
    r = RectScale(r, 1, factor);
    r = RectPlaceClipped(r, g->previewBounds);
    if (HostSignature() == FourCharCode("PSP8") && factor > 1 && gSettings)
        r = RectOffset(RectAtOrigin(r), gSettings->previewPanX / factor,
                       gSettings->previewPanY / factor);
    g->previewRect = r;

    // Rows count from the top of the filter area and the last one is inclusive: with the filter
    // top at 10, a region from 10 to 50 gives rows 0 to 39.
    g->maskFirstRow = g->inFirstRow = r.top - g->filterRect.top;
    g->maskLastRow = g->inLastRow = r.bottom - g->filterRect.top - 1;

    // On an earlier error the region fields and buffer size keep their former values, although
    // previewRect and the rows above have already changed.
    if (GetResult() != kResultOk) return;
    SetRegionFields(r, factor);
    // An inverted rectangle gives size 0, so the plane size cannot go negative.
    g->preview.width = std::max(r.right - r.left, 0);
    g->preview.height = std::max(r.bottom - r.top, 0);
    g->preview.planeSize = g->preview.width * g->preview.height;
}

// Rounds up for a non-negative a and a positive b: 1000 over 300 gives 1299 / 300 = 4.
static int32_t CeilDiv(int32_t a, int32_t b)
{
    return (a + b - 1) / b;
}

// Takes the larger of the two per-axis factors so that both sides fit: height 1000 and width 600
// in a 300 by 300 box need 4 and 2, giving 4. The box is both input limit and result.
void FitSamplingFactor(IntRect rect, IntRect *box, int32_t *factor)
{
    int32_t h = RectHeight(rect), w = RectWidth(rect);
    int32_t f = 1;
    // An empty rectangle or box has nothing to fit: factor 1.
    if (!HostLacksSampledPreview() && box && h > 0 && w > 0 && RectHeight(*box) > 0 &&
        RectWidth(*box) > 0)
        f = std::max(CeilDiv(h, std::min(h, RectHeight(*box))),
                     CeilDiv(w, std::min(w, RectWidth(*box))));
    if (box) *box = RectScale(rect, 1, f);
    if (gGlobals) gGlobals->fitSamplingFactor = f;
    if (factor) *factor = f;
}

IntRect FitRectInsideInset(IntRect size, IntRect frame)
{
    return RectPlaceClipped(size, RectInset(frame, 2, 2));
}

void AllocImageCopy()
{
    SessionGlobals *g = gGlobals;
    if (!g) return;
    FreeBlockAndNull(&g->preview.data);
    g->preview.planes = HostPlanes();
    // Uses the plane size left by SetupImageRegion, which must have run first.
    g->preview.byteSize = g->preview.planes * g->preview.planeSize;
    g->preview.data = (unsigned char *)AllocBlock(g->preview.byteSize);
}

unsigned char PreviewByteFromHost(const void *row, int32_t x, int32_t depth)
{
    if (depth == 32) {
        float v = ((const float *)row)[x];
        // The negated test also sends NaN to 0, which a plain v <= 0 test would let through.
        if (!(v > 0.0f)) return 0;
        return (unsigned char)(std::min(v, 1.0f) * 255.0f);
    }
    if (depth == 16) {
        // Multiplying by 10 / 1285 divides by 128.5 in integers: 32768 gives 255, 16384 gives 127,
        // and 65535 gives 510, which the clamp below brings to 255.
        int32_t v = ((const uint16_t *)row)[x] * 10 / 1285;
        return (unsigned char)std::min(v, 255);
    }
    return ((const unsigned char *)row)[x];
}

static void FetchImageCopy()
{
    SessionGlobals *g = gGlobals;
    FilterRecord *fr = gFilterRecord;
    if (!g || !fr || !g->preview.data || !fr->advanceState) return;
    PreviewBuffer &pb = g->preview;
    int32_t depth = HostDepth();
    for (int16_t p = 0; p < pb.planes; p++) {
        fr->inLoPlane = fr->inHiPlane = p;
        int16_t r = fr->advanceState();
        SetResult(r);
        // A failure stops the copy with its code in the result word; planes already converted stay
        // in the buffer.
        if (r != 0) return;
        const unsigned char *in = (const unsigned char *)fr->inData;
        if (!in) continue;
        unsigned char *plane = pb.data + (int64_t)p * pb.planeSize;
        for (int32_t y = 0; y < pb.height; y++) {
            // Host rows are stepped by inRowBytes, which may differ from the packed width used for
            // the preview's own rows.
            const unsigned char *row = in + (int64_t)y * fr->inRowBytes;
            for (int32_t x = 0; x < pb.width; x++)
                plane[(int64_t)y * pb.width + x] = PreviewByteFromHost(row, x, depth);
        }
    }
}

// Allocates nothing itself: the block must already match the region that this call sets up again.
void LoadPreviewImage()
{
    SessionGlobals *g = gGlobals;
    if (!g || !gSettings) return;
    SetupImageRegion(g, gSettings->previewSampling);
    // The whole preview region as one tile: the tile request moves it to the
    // filter area's place in the document (and by the preview pan) at the
    // sampling factor, so a selection's preview shows the selection.
    RequestHostTile(IntRect{0, 0, g->preview.height, g->preview.width});
    FetchImageCopy();
}

void FreeImageCopy()
{
    if (gGlobals) FreeBlockAndNull(&gGlobals->preview.data);
}

static void RenderPreviewBuffer()
{
    RenderToTarget(RenderTargetPreview);
}

void RefreshProxy(SessionGlobals *g)
{
    if (!g || !gSettings) return;
    SetupImageRegion(g, gSettings->previewSampling);
    FreeImageCopy();
    AllocImageCopy();
    // While this target is set, SetPassCount leaves the host's progress alone.
    gSettings->renderTarget = RenderTargetPreview;
    RenderPreviewBuffer();
}

int16_t BaseImageMode(int16_t mode)
{
    switch (mode) {
    case kImageModeGray16:
    case kImageModeGray32: return kImageModeGrayScale;
    case kImageModeRGB48:
    case kImageModeRGB96: return kImageModeRGB;
    case kImageModeLab48: return kImageModeLab;
    case kImageModeCMYK64: return kImageModeCMYK;
    case kImageModeDeepMultichannel: return kImageModeMultichannel;
    case kImageModeDuotone16: return kImageModeDuotone;
    default: return mode;
    }
}

void SetPassCount(int32_t n)
{
    if (!gSettings) return;
    gSettings->passCount = std::max(n, 1);
    if (gSettings->renderTarget == RenderTargetHost) ResetRenderProgress();
}

void SetCurrentPass(int32_t n)
{
    // The inner max keeps the upper bound at 1 or more, since std::clamp requires low <= high even
    // if passCount is still 0.
    if (gSettings) gSettings->currentPass = std::clamp(n, 1, std::max(gSettings->passCount, 1));
}

void ClearCurrentPass()
{
    // -1 lies outside the range SetCurrentPass can store, so it cannot be mistaken for a real
    // pass.
    if (gSettings) gSettings->currentPass = -1;
}

int32_t GetPassCount()
{
    return gSettings ? gSettings->passCount : 1;
}
int32_t GetCurrentPass()
{
    return gSettings ? gSettings->currentPass : -1;
}
