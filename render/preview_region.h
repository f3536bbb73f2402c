// The preview region at a zoom divisor, the planar 8-bit PreviewBuffer filled
// from the host's image, a few questions about the host's image and the
// render pass counters.  Host's thread.
#pragma once
#include <cstdint>

#include "base/int_rect.h"
#include "frame/session_globals.h"

// Preview region and PreviewBuffer.
void SetupImageRegion(SessionGlobals *globals, int32_t factor);
void FitSamplingFactor(IntRect rect, IntRect *box, int32_t *factor);
IntRect FitRectInsideInset(IntRect size, IntRect frame);
void AllocImageCopy();
void LoadPreviewImage();
void FreeImageCopy();
void RefreshProxy(SessionGlobals *globals);
int16_t BaseImageMode(int16_t mode);
// One host value as a preview byte: 8-bit as it is, 16-bit 0..32768
// scaled and clamped to 255, float clamped to [0, 1] times 255.
unsigned char PreviewByteFromHost(const void *row, int32_t x, int32_t depth);

// Render pass counters.
void SetPassCount(int32_t n);
void SetCurrentPass(int32_t n);
void ClearCurrentPass();
int32_t GetPassCount();
int32_t GetCurrentPass();
