// The in-test host of the frame tests.
#include "tests/frame/test_host.h"

#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "tests/platform/test_support.h"

// Answers the plug-in's callbacks from memory and records what it asked for. The handle, pixel and
// descriptor procs take no context argument, so they find their state through gTestHost, which the
// constructor and Call set; the text sinks get their host as ctx instead. Call enters PluginMain,
// which reaches the procs through the pointers in the record. Tests prepare pixels, failures or
// descriptor entries before a call and read the counters and lists after it.
TestHost *gTestHost = nullptr;

struct HostHandleBlock {};

// The handle is the address of the byte vector itself. The unique_ptr keeps that address fixed
// when the list of handles grows. Failures count down: with newHandleFailures at 2, two requests
// give null and the third succeeds.
static HostHandle NewH(int32_t size)
{
    TestHost *h = gTestHost;
    if (h->newHandleFailures > 0) {
        h->newHandleFailures--;
        return nullptr;
    }
    h->handles.push_back(std::make_unique<std::vector<unsigned char>>((size_t)size, 0));
    return (HostHandle)h->handles.back().get();
}

// Failed locks are counted too. The block is never resized, so each successful lock gives the same
// pointer, and that pointer still works after the unlock.
static void *LockH(HostHandle handle, uint8_t)
{
    gTestHost->lockCount++;
    if (gTestHost->lockFails || !handle) return nullptr;
    return ((std::vector<unsigned char> *)handle)->data();
}

static void UnlockH(HostHandle)
{
    gTestHost->unlockCount++;
}
// Only counts. The memory stays until the TestHost is destroyed, so a test can still look into a
// disposed block.
static void DisposeH(HostHandle)
{
    gTestHost->disposeCount++;
}
static int32_t SizeH(HostHandle h)
{
    return (int32_t)((std::vector<unsigned char> *)h)->size();
}

// Delivers the planes inLoPlane to inHiPlane of inRect, interleaved by pixel, from the planar
// image. The rectangle must lie inside the image, because the index is not checked.
static int16_t Advance()
{
    TestHost *h = gTestHost;
    h->advanceCalls++;
    FilterRecord &r = h->record;
    int32_t lo = r.inLoPlane, hi = r.inHiPlane;
    // Both ends count: planes 0 to 2 are three planes.
    int32_t n = hi - lo + 1;
    int32_t bytes = h->depth / 8;
    int32_t top = r.inRect.top, left = r.inRect.left;
    int32_t rw = r.inRect.right - left, rh = r.inRect.bottom - top;
    // An empty request is no error; it just leaves the plug-in without data.
    if (rw <= 0 || rh <= 0 || n <= 0) {
        r.inData = nullptr;
        return 0;
    }
    // Rows are packed without padding: 5 pixels of 3 planes at 2 bytes take 30 bytes.
    r.inRowBytes = rw * n * bytes;
    // Reuses the one buffer, so data from an earlier advance must not be used after this point.
    h->inBuffer.assign((size_t)r.inRowBytes * rh, 0);
    for (int32_t y = 0; y < rh; y++)
        for (int32_t x = 0; x < rw; x++)
            for (int32_t p = 0; p < n; p++) {
                // Skips whole planes, then rows, then columns: in an 8 x 6 image, plane 1, row 2,
                // column 3 is (6 + 2) * 8 + 3 = 67.
                float v = h->pixels[((size_t)(lo + p) * h->height + top + y) * h->width + left + x];
                unsigned char *dst =
                    h->inBuffer.data() + (size_t)y * r.inRowBytes + ((size_t)x * n + p) * bytes;
                // 8- and 16-bit samples are cut to whole numbers, while 32-bit ones keep the bits
                // of the float.
                if (bytes == 1) {
                    *dst = (unsigned char)v;
                } else if (bytes == 2) {
                    uint16_t s = (uint16_t)v;
                    memcpy(dst, &s, 2);
                } else {
                    memcpy(dst, &v, 4);
                }
            }
    r.inData = h->inBuffer.data();
    return 0;
}

static int16_t Display(const PSPixelMap *, const HostRect32 *, int32_t, int32_t, void *)
{
    return 0;
}

struct HostDescriptorReader {};
struct HostDescriptorWriter {};
// The tokens only have to differ from null. The reading position and the written values are kept
// in the TestHost, so one object of each kind serves all hosts.
static HostDescriptorReader gReader;
static HostDescriptorWriter gWriter;

// Rewinds to the first entry, so the same list can be read again by a later open. The wanted keys
// are not looked at.
static HostReadToken OpenRead(HostHandle descriptor, const FourCC *)
{
    if (!descriptor) return nullptr;
    gTestHost->readPos = 0;
    return &gReader;
}

static int16_t CloseRead(HostReadToken)
{
    return gTestHost->readerCloseResult;
}

// Steps past the entry it reports, so the getters that follow read the one at readPos - 1. A
// return of 0 marks the end of the list.
static uint8_t GetKey(HostReadToken, FourCC *key, FourCC *type, int32_t *flags)
{
    TestHost *h = gTestHost;
    if (h->readPos >= h->toRead.size()) return 0;
    *key = h->toRead[h->readPos].key;
    *type = h->toRead[h->readPos].type;
    *flags = 0;
    h->readPos++;
    return 1;
}

// Valid only after GetKey has returned 1; before that there is no entry behind the position.
static const DescValue &Current()
{
    return gTestHost->toRead[gTestHost->readPos - 1];
}
// The getters do not check the entry's type. An entry that set only integer reads as 0 through
// GetFloat.
static int16_t GetInteger(HostReadToken, int32_t *v)
{
    *v = Current().integer;
    return 0;
}
static int16_t GetFloat(HostReadToken, double *v)
{
    *v = Current().number;
    return 0;
}
static int16_t GetBoolean(HostReadToken, uint8_t *v)
{
    *v = (uint8_t)Current().integer;
    return 0;
}
static int16_t GetEnum(HostReadToken, FourCC *v)
{
    *v = Current().enumCode;
    return 0;
}

// Drops what an earlier write left, so written holds the last descriptor only.
static HostWriteToken OpenWrite()
{
    if (!gTestHost->writerOpens) return nullptr;
    gTestHost->written.clear();
    return &gWriter;
}

// The new handle is just a token for the plug-in to keep; the values stay in written. It comes
// from NewH and so also uses up a pending handle failure.
static int16_t CloseWrite(HostWriteToken, HostHandle *fresh)
{
    gTestHost->writerCloses++;
    *fresh = NewH(4);
    return 0;
}

static void Put(DescValue v)
{
    gTestHost->written.push_back(v);
}
static int16_t PutInteger(HostWriteToken, FourCC key, int32_t v)
{
    DescValue d{key, kDescTypeInteger};
    d.integer = v;
    Put(d);
    return 0;
}
static int16_t PutFloat(HostWriteToken, FourCC key, const double *v)
{
    DescValue d{key, kDescTypeFloat};
    d.number = *v;
    Put(d);
    return 0;
}
// Kept in the integer field, where GetBoolean looks for it.
static int16_t PutBoolean(HostWriteToken, FourCC key, uint8_t v)
{
    DescValue d{key, kDescTypeBoolean};
    d.integer = v;
    Put(d);
    return 0;
}
static int16_t PutEnum(HostWriteToken, FourCC key, FourCC type, FourCC code)
{
    DescValue d{key, kDescTypeEnumerated};
    d.enumType = type;
    d.enumCode = code;
    Put(d);
    return 0;
}

// One entry goes into each list, so the same index gives an alert's name and its text.
static void AlertSink(void *ctx, const char *name, const char *text)
{
    ((TestHost *)ctx)->alerts.push_back(name);
    ((TestHost *)ctx)->alertTexts.push_back(text);
}

static void AboutSink(void *ctx, const char *text)
{
    ((TestHost *)ctx)->aboutTexts.push_back(text);
}

TestHost::TestHost()
{
    gTestHost = this;
    handleProcs.handleProcsVersion = 1;
    handleProcs.numHandleProcs = 6;
    handleProcs.newProc = NewH;
    handleProcs.disposeProc = DisposeH;
    handleProcs.getSizeProc = SizeH;
    handleProcs.lockProc = LockH;
    handleProcs.unlockProc = UnlockH;
    window.magic = kHostWindowMagic;
    window.version = kHostWindowVersion;
    window.context = this;
    window.alertText = AlertSink;
    window.aboutText = AboutSink;
    // The record points into this same object, so a TestHost must stay where it was built.
    record.handleProcs = &handleProcs;
    record.advanceState = Advance;
    record.displayPixels = Display;
    record.samplingSupport = 1;
    record.platformData = &window;
    record.hostSig = PR_FOURCC('t', 'e', 's', 't');
    record.maxSpace = 1 << 30;
    SetImage(8, 6, 3, 8, kImageModeRGB);
}

// Clears all samples and sets the filter area to the whole image, so pixels and a smaller
// selection have to be set after it.
void TestHost::SetImage(int32_t w, int32_t h, int32_t planesCount, int32_t bits, int16_t mode)
{
    width = w;
    height = h;
    planes = planesCount;
    depth = bits;
    pixels.assign((size_t)w * h * planesCount, 0.0f);
    record.planes = (int16_t)planesCount;
    record.depth = bits;
    record.imageMode = mode;
    // Vertical first, and 16 bits wide, so sides above 32767 need the 32-bit record instead.
    record.imageSize = HostPoint16{(int16_t)h, (int16_t)w};
    record.filterRect = HostRect16{0, 0, (int16_t)h, (int16_t)w};
}

void TestHost::EnableDescriptors()
{
    readProcs.readDescriptorProcsVersion = 0;
    readProcs.numReadDescriptorProcs = 18;
    readProcs.openReadDescriptorProc = OpenRead;
    readProcs.closeReadDescriptorProc = CloseRead;
    readProcs.getKeyProc = GetKey;
    readProcs.getIntegerProc = GetInteger;
    readProcs.getFloatProc = GetFloat;
    readProcs.getBooleanProc = GetBoolean;
    readProcs.getEnumeratedProc = GetEnum;
    writeProcs.writeDescriptorProcsVersion = 0;
    writeProcs.numWriteDescriptorProcs = 16;
    writeProcs.openWriteDescriptorProc = OpenWrite;
    writeProcs.closeWriteDescriptorProc = CloseWrite;
    writeProcs.putIntegerProc = PutInteger;
    writeProcs.putFloatProc = PutFloat;
    writeProcs.putBooleanProc = PutBoolean;
    writeProcs.putEnumeratedProc = PutEnum;
    descParams.descriptorParametersVersion = 0;
    descParams.playInfo = kPlayDialogDontDisplay;
    descParams.readDescriptorProcs = &readProcs;
    descParams.writeDescriptorProcs = &writeProcs;
    // haveDescriptor must be set before this call, and this host must be the current one, because
    // NewH stores the handle in gTestHost.
    descParams.descriptor = haveDescriptor ? NewH(4) : nullptr;
    record.descriptorParameters = &descParams;
}

int16_t TestHost::Call(int16_t selector)
{
    gTestHost = this;
    // Cleared first, so a selector that writes no result counts as a success.
    result = 0;
    PluginMain(selector, &record, &data, &result);
    return result;
}

// Goes to the block directly, not through the lock proc, so looking at the settings changes no
// counter.
SettingsRecord *TestHost::Settings()
{
    return record.parameters
               ? (SettingsRecord *)((std::vector<unsigned char> *)record.parameters)->data()
               : nullptr;
}

SessionGlobals *TestHost::Globals()
{
    return data ? (SessionGlobals *)((std::vector<unsigned char> *)data)->data() : nullptr;
}

void TestHost::Run()
{
    // On an error the run ends without Finish and result keeps the failing code. After a full run
    // result is that of Finish.
    for (int16_t s : {kFilterSelectorParameters, kFilterSelectorPrepare, kFilterSelectorStart})
        if (Call(s) != 0) return;
    Call(kFilterSelectorContinue);
    Call(kFilterSelectorFinish);
}

std::string MakeTestTempFolder()
{
    return FreshTestTempFolder("frame-");
}
