// Accessors of the host's FilterRecord.  The rest of the program reaches the
// host's parameter block only through these, the host region requests and
// the descriptor procs.  Every accessor copes with a missing record.
#pragma once
#include <cstdint>

#include "base/int_rect.h"
#include "platform/filter_record.h"

int16_t HostPlanes();
bool HostIsGray();
bool HostIs8Bit();
bool HostIs16Bit();
bool HostIs32Bit();
bool OutputIsFloat();
void *HostInData();
void *HostOutData();
void *HostMaskData();
int32_t HostInRowBytes();
int32_t HostOutRowBytes();
int32_t HostMaskRowBytes();
int16_t HostInLoPlane();
int16_t HostInHiPlane();
bool HostHasMask();
int16_t HostAlphaPlane();
bool HostEditableTransparency();
int16_t HostFilterCase();
int16_t HostImageMode();
int32_t HostDepth();
uint32_t HostSignature();
void *HostWindow();
BufferProcs *HostBufferProcs();
HandleProcs *HostHandleProcs();
ColorServicesProc HostColorServices();
DisplayPixelsProc HostDisplayPixels();
bool HostHasAdvanceState();
bool HostSamplingSupport();
void SetHostBufferSpace(int32_t n);
PIDescriptorParameters *HostDescriptorParameters();
ReadDescriptorProcs *HostReadDescriptorProcs();
WriteDescriptorProcs *HostWriteDescriptorProcs();
void *HostIccProfileData();
int32_t HostIccProfileSize();
bool HostCanUseIccProfiles();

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
IntRect RectFromShortRect(HostRect16 r);
HostRect16 PackShortRect(int16_t a, int16_t b, int16_t c, int16_t d);
HostRect16 MakeShortRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
