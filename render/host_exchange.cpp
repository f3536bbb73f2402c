// Host calls of a render: the request for one tile (moved by the host's float
// coordinate and the preview pan, at the preview sampling rate) and the
// advance-state, abort and progress callbacks.
#include "render/host_exchange.h"

#include "frame/frame_globals.h"
#include "frame/host_access.h"
#include "frame/settings_record.h"
#include "platform/filter_record.h"

// Fills the current FilterRecord for one tile and wraps the callbacks a render makes on it. A tile
// request only writes fields; the pixels arrive with the next advanceState, so the request has to
// come before CallHostAdvanceState. Without the record or the callback it needs, a function does
// nothing or reports no abort.
void RequestHostTile(IntRect r)
{
    FilterRecord *record = gFilterRecord;
    if (!record) return;
    int32_t f = gSettings && gSettings->previewSampling > 0 ? gSettings->previewSampling : 1;
    int32_t floatH = record->floatCoord.h, floatV = record->floatCoord.v;
    if (record->bigDocumentData && record->bigDocumentData->hostUses32BitCoordinates) {
        floatH = record->bigDocumentData->floatCoord32.h;
        floatV = record->bigDocumentData->floatCoord32.v;
    }
    // Offset and pan are divided separately, both rounding toward zero: with f = 4, an offset of
    // 100 and a pan of -30 give 25 - 7 = 18, where dividing their sum would give 17.
    int32_t dx = floatH / f + (gSettings ? gSettings->previewPanX : 0) / f;
    int32_t dy = floatV / f + (gSettings ? gSettings->previewPanY : 0) / f;
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    SetHostInRect(r);
    SetHostOutRect(r);
    if (HostHasMask()) SetHostMaskRect(r);
    int16_t hi = (int16_t)(record->planes - 1);
    record->inLoPlane = record->outLoPlane = 0;
    record->inHiPlane = record->outHiPlane = hi;
    record->inputRate = record->maskRate = (HostFixed)(f << 16);
    record->inputPadding = record->outputPadding = record->maskPadding = -1;
    record->inPreDummyPlanes = record->inPostDummyPlanes = 0;
    record->outPreDummyPlanes = record->outPostDummyPlanes = 0;
    record->autoMask = 0;
}

void CallHostAdvanceState()
{
    FilterRecord *record = gFilterRecord;
    if (!record || !record->advanceState) return;
    SetResult(record->advanceState());
}

bool TestHostAbort()
{
    FilterRecord *record = gFilterRecord;
    return record && record->abortProc && record->abortProc() != 0;
}

void ReportHostProgress(int32_t done, int32_t total)
{
    FilterRecord *record = gFilterRecord;
    // done counts from zero: after the last of 10 steps it is 9, and the host sees 10 of 10.
    if (record && record->progressProc) record->progressProc(done + 1, total);
}
