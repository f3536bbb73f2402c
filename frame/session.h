// The session life cycle of one filter run, the host region requests, the
// preview region with its PreviewBuffer and the render pass counters.  All
// run on the host's thread and work on the current records (gSettings,
// gGlobals, gFilterRecord).
#pragma once
#include <cstdint>

#include "frame/int_rect.h"
#include "frame/session_globals.h"

// Result words of the selectors.
constexpr int16_t kResultOk = 0;
constexpr int16_t kResultOutOfMemory = -108;
constexpr int16_t kResultMissingHandle = -30100;
constexpr int16_t kResultCancelled = -128;
constexpr int16_t kResultRefused = 1;
constexpr int16_t kResultNoBuffers = 3;
constexpr int16_t kResultNoSource = 999;

extern int32_t gProcessorCount;

// Selector handlers.
void DoParameters();
void DoPrepare();
void DoStart();
void DoContinue();
void DoFinish();

// Session life cycle.
void LockHandles();
void ResetSessionState();
void ResetSessionBuffers(SessionGlobals *globals);
bool AllocSessionBuffers(SessionGlobals *globals);
void InitSession(SessionGlobals *globals);
void FreeSessionBuffers(SessionGlobals *globals);
void CloseSession(SessionGlobals *globals);
void FailNoBuffers();
void ResetRunFlags(SessionGlobals *globals);
void InitFilterRegion(SessionGlobals *globals);
void InitBufferSizes(SessionGlobals *globals);
void ComputeRowGeometry(SessionGlobals *globals);
void SetRegionFields(IntRect rect, int32_t factor);
void EnsureRowBuffer(SessionGlobals *globals);

// Host region requests.
void ClearHostRects();
void RequestOnePixelOut();
void RequestOnePixelMask();
void RequestWholeImage(SessionGlobals *globals);
void RequestHostRegion(SessionGlobals *globals, int32_t factor);
void SetHostPlanesAndRates(int32_t factor, int16_t padding);

// Preview region and PreviewBuffer.
bool HostLacksSampledPreview();
void SetupImageRegion(SessionGlobals *globals, int32_t factor);
void FitSamplingFactor(IntRect rect, IntRect *box, int32_t *factor);
IntRect FitRectInsideInset(IntRect size, IntRect frame);
void AllocImageCopy();
void FetchImageCopy();
void LoadPreviewImage();
void FreeImageCopy();
void RenderPreviewBuffer();
void RefreshProxy(SessionGlobals *globals);
int16_t BaseImageMode(int16_t mode);
int32_t OutputWidth();
bool CanAdvanceState();
// One host value as a preview byte: 8-bit as it is, 16-bit 0..32768
// scaled and clamped to 255, float clamped to [0, 1] times 255.
unsigned char PreviewByteFromHost(const void *row, int32_t x, int32_t depth);

// Render pass counters.
void SetPassCount(int32_t n);
void SetCurrentPass(int32_t n);
void ClearCurrentPass();
int32_t GetPassCount();
int32_t GetCurrentPass();
