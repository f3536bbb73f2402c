// The preview region at a zoom divisor, the planar 8-bit PreviewBuffer filled
// from the host's image, a few questions about the host's image and the
// render pass counters.  Host's thread.
#pragma once
#include <cstdint>

#include "base/int_rect.h"
#include "frame/session_globals.h"

// Preview region and PreviewBuffer.
// True when the host cannot deliver sampled previews (no advanceState, no
// displayPixels or no sampling): the preview then has no zoom.
bool HostLacksSampledPreview();
// The preview region: the filter area scaled down by factor (1 for a host
// without a sampled preview) and placed in the preview control's bounds
// (moved by the pan on "PSP8" hosts); unless the result word is set, the
// region fields and the buffer's size follow it.
void SetupImageRegion(SessionGlobals *globals, int32_t factor);
// The smallest factor at which rect fits the box (1 for an empty one or a
// host without a sampled preview); the box becomes rect at that factor.
void FitSamplingFactor(IntRect rect, IntRect *box, int32_t *factor);
// size placed in frame moved in by 2 on every side.
IntRect FitRectInsideInset(IntRect size, IntRect frame);
// The PreviewBuffer allocated anew (planes x plane size) for the current
// session; LoadPreviewImage fills it from the host, plane by plane, at the
// preview sampling; FreeImageCopy frees it.
void AllocImageCopy();
void LoadPreviewImage();
void FreeImageCopy();
// The preview region set up again, a fresh buffer and a preview render.
void RefreshProxy(SessionGlobals *globals);
// The 8-bit mode of a deep image mode (Gray16 to greyscale, RGB48 to RGB,
// and so on); other modes as they are.
int16_t BaseImageMode(int16_t mode);
// One host value as a preview byte: 8-bit as it is, 16-bit 0..32768
// scaled and clamped to 255, float clamped to [0, 1] times 255.
unsigned char PreviewByteFromHost(const void *row, int32_t x, int32_t depth);

// Render pass counters in the settings: the count (at least 1; a host render
// resets the host's progress), the current pass clamped to 1..count, -1
// for none.  Without a current record the reads give 1 and -1.
void SetPassCount(int32_t n);
void SetCurrentPass(int32_t n);
void ClearCurrentPass();
int32_t GetPassCount();
int32_t GetCurrentPass();
