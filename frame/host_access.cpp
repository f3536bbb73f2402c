// FilterRecord accessors and the host's rectangles in IntRect form.
#include "frame/host_access.h"

#include <algorithm>

#include "frame/frame_globals.h"

// Reads and writes the host's parameter block through the gFilterRecord pointer, which is looked
// up afresh on each call, so nothing is cached between selectors. Plain fields are returned as
// they are, with a zero or null result when there is no record. Rectangles pass through Uses32Bit,
// which decides between the 16-bit fields and the big-document ones, and the small conversion
// helpers turn either form into an IntRect and back.
static FilterRecord *R()
{
    return gFilterRecord;
}

int16_t HostPlanes()
{
    return R() ? R()->planes : 0;
}
int16_t HostImageMode()
{
    return R() ? R()->imageMode : 0;
}
int32_t HostDepth()
{
    return R() ? R()->depth : 0;
}

bool HostIs16Bit()
{
    int16_t m = HostImageMode();
    // Mode and depth must agree here, whereas HostIs32Bit is satisfied by either the mode or a
    // depth of 32.
    return (m == kImageModeGray16 || m == kImageModeRGB48) && HostDepth() == 16;
}

bool HostIs32Bit()
{
    int16_t m = HostImageMode();
    return m == kImageModeRGB96 || m == kImageModeGray32 || HostDepth() == 32;
}

void *HostMaskData()
{
    return R() ? R()->maskData : nullptr;
}
bool HostHasMask()
{
    return R() && R()->haveMask;
}

uint32_t HostSignature()
{
    return R() ? R()->hostSig : 0;
}
void *HostWindow()
{
    return R() ? R()->platformData : nullptr;
}
BufferProcs *HostBufferProcs()
{
    return R() ? R()->bufferProcs : nullptr;
}
HandleProcs *HostHandleProcs()
{
    return R() ? R()->handleProcs : nullptr;
}
DisplayPixelsProc HostDisplayPixels()
{
    return R() ? R()->displayPixels : nullptr;
}
bool HostHasAdvanceState()
{
    return R() && R()->advanceState;
}
bool HostSamplingSupport()
{
    return R() && R()->samplingSupport;
}

void SetHostBufferSpace(int32_t n)
{
    if (R()) R()->bufferSpace = n;
}

PIDescriptorParameters *HostDescriptorParameters()
{
    return R() ? R()->descriptorParameters : nullptr;
}

ReadDescriptorProcs *HostReadDescriptorProcs()
{
    PIDescriptorParameters *d = HostDescriptorParameters();
    return d ? d->readDescriptorProcs : nullptr;
}

WriteDescriptorProcs *HostWriteDescriptorProcs()
{
    PIDescriptorParameters *d = HostDescriptorParameters();
    return d ? d->writeDescriptorProcs : nullptr;
}

void *HostIccProfileData()
{
    return R() ? R()->iCCprofileData : nullptr;
}
int32_t HostIccProfileSize()
{
    return R() ? R()->iCCprofileSize : 0;
}

static bool Uses32Bit()
{
    // The big-document block may exist without the host using it, so its flag is tested as well as
    // the pointer.
    return R() && R()->bigDocumentData && R()->bigDocumentData->hostUses32BitCoordinates;
}

static IntRect From32(const HostRect32 &r)
{
    return IntRect{r.top, r.left, r.bottom, r.right};
}
static HostRect32 To32(IntRect r)
{
    return HostRect32{r.top, r.left, r.bottom, r.right};
}

static int16_t Clamp16(int32_t v)
{
    // A plain cast would wrap, turning 40000 into -25536; clamping gives 32767 and keeps the edge
    // on the correct side.
    return (int16_t)std::clamp(v, -32768, 32767);
}
static HostRect16 To16(IntRect r)
{
    return HostRect16{Clamp16(r.top), Clamp16(r.left), Clamp16(r.bottom), Clamp16(r.right)};
}

static IntRect RectFromShortRect(HostRect16 r)
{
    return IntRect{r.top, r.left, r.bottom, r.right};
}

IntRect HostFilterRect()
{
    if (!R()) return IntRect{0, 0, 0, 0};
    // Read and write must choose by the same test, or a getter would return a rectangle that its
    // setter did not fill.
    return Uses32Bit() ? From32(R()->bigDocumentData->filterRect32)
                       : RectFromShortRect(R()->filterRect);
}

IntRect HostInRect()
{
    if (!R()) return IntRect{0, 0, 0, 0};
    return Uses32Bit() ? From32(R()->bigDocumentData->inRect32) : RectFromShortRect(R()->inRect);
}

IntRect HostOutRect()
{
    if (!R()) return IntRect{0, 0, 0, 0};
    return Uses32Bit() ? From32(R()->bigDocumentData->outRect32) : RectFromShortRect(R()->outRect);
}

IntRect HostMaskRect()
{
    if (!R()) return IntRect{0, 0, 0, 0};
    return Uses32Bit() ? From32(R()->bigDocumentData->maskRect32)
                       : RectFromShortRect(R()->maskRect);
}

// The 16-bit rectangle is always kept too, clamped, for hosts that read it.
void SetHostInRect(IntRect r)
{
    if (!R()) return;
    R()->inRect = To16(r);
    // With r.right at 40000, a 32-bit host gets 40000 here and HostInRect returns it, while the
    // 16-bit field holds 32767.
    if (Uses32Bit()) R()->bigDocumentData->inRect32 = To32(r);
}

void SetHostOutRect(IntRect r)
{
    if (!R()) return;
    R()->outRect = To16(r);
    if (Uses32Bit()) R()->bigDocumentData->outRect32 = To32(r);
}

void SetHostMaskRect(IntRect r)
{
    if (!R()) return;
    R()->maskRect = To16(r);
    if (Uses32Bit()) R()->bigDocumentData->maskRect32 = To32(r);
}
