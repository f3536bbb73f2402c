// Accessors of the host's FilterRecord.  The rest of the program reaches the
// host's parameter block only through these, the host region requests and
// the descriptor procs.  Every accessor copes with a missing record.
#pragma once
#include <cstdint>

#include "base/int_rect.h"
#include "platform/filter_record.h"

int16_t HostPlanes();
bool HostIs16Bit();
bool HostIs32Bit();
void *HostMaskData();
bool HostHasMask();
int16_t HostImageMode();
int32_t HostDepth();
uint32_t HostSignature();
void *HostWindow();
BufferProcs *HostBufferProcs();
HandleProcs *HostHandleProcs();
DisplayPixelsProc HostDisplayPixels();
bool HostHasAdvanceState();
bool HostSamplingSupport();
void SetHostBufferSpace(int32_t n);
PIDescriptorParameters *HostDescriptorParameters();
ReadDescriptorProcs *HostReadDescriptorProcs();
WriteDescriptorProcs *HostWriteDescriptorProcs();
void *HostIccProfileData();
int32_t HostIccProfileSize();

// The host's rectangles in IntRect form: the 32-bit big-document rectangles
// when the host uses 32-bit coordinates, else the 16-bit ones.
IntRect HostFilterRect();
IntRect HostInRect();
IntRect HostOutRect();
IntRect HostMaskRect();
void SetHostInRect(IntRect r);
void SetHostOutRect(IntRect r);
void SetHostMaskRect(IntRect r);

// The host's own 16-bit rectangle form.
