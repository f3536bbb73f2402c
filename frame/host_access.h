// Accessors of the host's FilterRecord (gFilterRecord).  The rest of the
// program reaches the host's parameter block only through these, the host
// region requests and the descriptor procs.  Every accessor copes with a
// missing record (0, false or null).  Host's thread only: the record belongs
// to the current selector.
#pragma once
#include <cstdint>

#include "base/int_rect.h"
#include "platform/filter_record.h"

// The image: planes, image mode, bits per sample (8, 16 or 32), and whether
// it is a 16-bit (Gray16, RGB48 at depth 16) or 32-bit image.
int16_t HostPlanes();
int16_t HostImageMode();
int32_t HostDepth();
bool HostIs16Bit();
bool HostIs32Bit();
// The selection mask of the last advanceState, and whether there is one.
void *HostMaskData();
bool HostHasMask();
// The host's signature, its window (platform data) and its procs.
uint32_t HostSignature();
void *HostWindow();
BufferProcs *HostBufferProcs();
HandleProcs *HostHandleProcs();
DisplayPixelsProc HostDisplayPixels();
bool HostHasAdvanceState();
// True when the host can deliver the input at a sampling rate above 1.
bool HostSamplingSupport();
// The buffer space the plug-in asks the host to keep free.
void SetHostBufferSpace(int32_t n);
// The scripting descriptor block and its read and write procs.
PIDescriptorParameters *HostDescriptorParameters();
ReadDescriptorProcs *HostReadDescriptorProcs();
WriteDescriptorProcs *HostWriteDescriptorProcs();
// The document's colour profile (null and 0 without one).
void *HostIccProfileData();
int32_t HostIccProfileSize();

// The host's rectangles in IntRect form: the 32-bit big-document rectangles
// when the host uses 32-bit coordinates, else the 16-bit ones (all zero
// without a record).  The setters write the 16-bit rectangle (clamped) and,
// for a 32-bit host, the 32-bit one too.
IntRect HostFilterRect();
IntRect HostInRect();
IntRect HostOutRect();
IntRect HostMaskRect();
void SetHostInRect(IntRect r);
void SetHostOutRect(IntRect r);
void SetHostMaskRect(IntRect r);
