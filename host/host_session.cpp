/* host_session.cpp: the FilterRecord, advanceState and the selector sequence. */
#include "host/host_session.h"

#include "platform/draw_target.h"
#include "platform/output_file.h"

#include <dlfcn.h>
#include <string.h>

#include <algorithm>

namespace {

// Drives a plug-in through its selectors against an image: LoadPlugin maps the library,
// InitHostRun fills the record, RunFilter calls the entry point step by step and DisposeHostRun
// frees the handles. The plug-in asks for pixels by setting rectangles and plane ranges; Deliver
// copies them into the run's buffers and CommitPending copies finished output back into the image.
// That pair serves both the Continue loop and the advanceState callback. Callbacks without a
// context argument find their run through currentRun, set before each entry call, so runs must not
// overlap.
HostRun *currentRun = nullptr;

// Bottom and right are exclusive, so equal edges mean empty, and so do inverted ones.
bool RectEmpty(const HostRect32 &r)
{
    return r.bottom <= r.top || r.right <= r.left;
}

// Without overlap the result is inverted, not zeroed: columns 0..10 against 20..30 give left 20
// and right 10, which RectEmpty reports as empty.
HostRect32 Intersect(const HostRect32 &a, const HostRect32 &b)
{
    return HostRect32{std::max(a.top, b.top), std::max(a.left, b.left),
                      std::min(a.bottom, b.bottom), std::min(a.right, b.right)};
}

// Saturates where a plain cast would wrap: 40000 becomes 32767, not -25536.
int16_t Clamp16(int32_t v)
{
    return (int16_t)std::clamp(v, (int32_t)INT16_MIN, (int32_t)INT16_MAX);
}

HostRect16 To16(const HostRect32 &r)
{
    return HostRect16{Clamp16(r.top), Clamp16(r.left), Clamp16(r.bottom), Clamp16(r.right)};
}

HostRect32 To32(const HostRect16 &r)
{
    return HostRect32{r.top, r.left, r.bottom, r.right};
}

// Needs both the pointer in the record and the flag, so a run that was not offered 32-bit
// coordinates is read through its 16-bit rectangles.
bool Uses32(const HostRun *run)
{
    return run->record.bigDocumentData != nullptr && run->big.hostUses32BitCoordinates != 0;
}

/* Integer sampling rate from 16.16 (below 1 counts as 1). */
int32_t Rate(HostFixed rate)
{
    // A rate of 2.5 is stored as 163840 and gives 2. The result is at least 1, which FillPlanes
    // relies on when it divides by it.
    return rate < (1 << 16) ? 1 : rate >> 16;
}

/* Writes the padding value v (0..255) as one sample of the given depth. */
void PutPadding(unsigned char *at, int32_t depth, int16_t v)
{
    if (depth == 8) {
        *at = (unsigned char)v;
    } else if (depth == 16) {
        // Maps 0..255 onto 0..32768 with rounding: 128 gives 16448 and 255 gives 32768.
        uint16_t w = (uint16_t)((v * 32768 + 127) / 255);
        memcpy(at, &w, 2);
    } else {
        // Float samples run from 0 to 1, so 255 becomes 1.0.
        float f = (float)v / 255.0f;
        memcpy(at, &f, 4);
    }
}

/* Fills buffer with rect (in sampled coordinates at rate) of image, planes lo..hi.
 * Pixels outside the image: padding -1 repeats the nearest edge pixel, 0..255 is a
 * value, anything else leaves zeros. Each row copies its run of pixels inside the
 * image in one go where it can and treats only the ends pixel by pixel. */
void FillPlanes(const HostImage &image, const HostRect32 &rect, int32_t rate, int16_t lo,
                int16_t hi, int16_t padding, std::vector<unsigned char> *buffer, int32_t *rowBytes)
{
    // Expects a non-empty rect and a plane range inside the image; Deliver checks both before
    // calling.
    int32_t bps = image.BytesPerSample();
    int32_t planes = hi - lo + 1;
    int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    int32_t pixelBytes = planes * bps;
    int64_t imagePixelBytes = (int64_t)image.channels * bps;
    bool padValue = padding >= 0 && padding <= 255;
    *rowBytes = width * pixelBytes;
    // resize keeps old contents, so the loops below must write every pixel, including those that
    // end up zero.
    buffer->resize((size_t)((int64_t)*rowBytes * height));
    /* Columns x in [spanLeft, spanRight) sample inside the image horizontally. */
    int64_t columns = ((int64_t)image.width + rate - 1) / rate;
    // The span is counted from the left of rect. For an image 10 wide at rate 3, columns is 4
    // (pixels 0, 3, 6, 9); with rect.left -2 and width 8, the span runs from 2 to 6.
    int32_t spanLeft = (int32_t)std::clamp<int64_t>(-(int64_t)rect.left, 0, width);
    int32_t spanRight = (int32_t)std::clamp<int64_t>(columns - rect.left, spanLeft, width);
    for (int32_t y = 0; y < height; y++) {
        // Multiplied in 64 bits, since a coordinate times the rate can exceed int32.
        int64_t sy = (int64_t)(rect.top + y) * rate;
        unsigned char *row = buffer->data() + (int64_t)y * *rowBytes;
        bool rowInside = sy >= 0 && sy < image.height;
        // Clamped so that source points at a real row even when this row lies outside the image.
        int32_t cy = (int32_t)std::clamp<int64_t>(sy, 0, image.height - 1);
        // The cast is needed because Pixel is called on a const image; the pointer is used for
        // reading alone. Adding lo * bps starts at the first requested plane, so later steps can
        // move by whole image pixels.
        const unsigned char *source = const_cast<HostImage &>(image).Pixel(0, cy) + lo * bps;
        for (int32_t x = 0; x < width; x++) {
            if (x == spanLeft && spanRight > spanLeft && (rowInside || padding == -1)) {
                /* The run inside the image (in a row outside it, the edge row repeated). */
                int32_t n = spanRight - spanLeft;
                const unsigned char *from =
                    source + ((int64_t)rect.left + x) * rate * imagePixelBytes;
                unsigned char *to = row + (int64_t)x * pixelBytes;
                // Pixels are adjacent on both sides only at rate 1 with all planes requested;
                // otherwise each one is copied on its own.
                if (rate == 1 && pixelBytes == imagePixelBytes) {
                    memcpy(to, from, (size_t)n * pixelBytes);
                } else {
                    for (int32_t i = 0; i < n; i++)
                        memcpy(to + (int64_t)i * pixelBytes,
                               from + (int64_t)i * rate * imagePixelBytes, (size_t)pixelBytes);
                }
                // The loop's own increment then moves on to spanRight.
                x = spanRight - 1;
                continue;
            }
            int64_t sx = (int64_t)(rect.left + x) * rate;
            unsigned char *to = row + (int64_t)x * pixelBytes;
            bool inside = rowInside && sx >= 0 && sx < image.width;
            if (!inside && padValue) {
                for (int32_t p = 0; p < planes; p++) PutPadding(to + p * bps, image.depth, padding);
                continue;
            }
            if (!inside && padding != -1) {
                memset(to, 0, (size_t)pixelBytes);
                continue;
            }
            // Reached with padding -1: column -3 reads column 0, and a column past the right edge
            // reads the last one.
            int32_t cx = (int32_t)std::clamp<int64_t>(sx, 0, image.width - 1);
            memcpy(to, source + (int64_t)cx * imagePixelBytes, (size_t)pixelBytes);
        }
    }
}

/* One mask byte per pixel: 255 inside the selection, 0 outside. */
void FillMask(const HostRun *run, const HostRect32 &rect, int32_t rate,
              std::vector<unsigned char> *buffer, int32_t *rowBytes)
{
    int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    *rowBytes = width;
    // At most one byte per pixel, whatever the image depth, so the row length equals the width.
    buffer->assign((size_t)((int64_t)width * height), 0);
    // The selection as given in the options, not the filter rectangle clipped to the image.
    const HostRect32 &s = run->options.selection;
    int16_t padding = run->record.maskPadding;
    for (int32_t y = 0; y < height; y++) {
        int64_t sy = (int64_t)(rect.top + y) * rate;
        for (int32_t x = 0; x < width; x++) {
            int64_t sx = (int64_t)(rect.left + x) * rate;
            bool inImage = sx >= 0 && sy >= 0 && sx < run->image->width && sy < run->image->height;
            // Padding -1 skips this branch, so an outside pixel takes the mask value of the
            // nearest image pixel.
            if (!inImage && padding != -1) {
                (*buffer)[(size_t)((int64_t)y * width + x)] =
                    padding >= 0 && padding <= 255 ? (unsigned char)padding : 0;
                continue;
            }
            sx = std::clamp<int64_t>(sx, 0, run->image->width - 1);
            sy = std::clamp<int64_t>(sy, 0, run->image->height - 1);
            bool inside = sy >= s.top && sy < s.bottom && sx >= s.left && sx < s.right;
            (*buffer)[(size_t)((int64_t)y * width + x)] = inside ? 255 : 0;
        }
    }
}

// Both plane numbers are inclusive, so lo equal to hi asks for one plane.
bool PlanesValid(const HostRun *run, int16_t lo, int16_t hi)
{
    return lo >= 0 && hi >= lo && hi < run->image->channels;
}

/* A request the host can deliver: row bytes within int32, the buffer within 4 GiB. */
bool SizeAcceptable(const HostRect32 &r, int32_t planes, int32_t bps)
{
    // Widened before subtracting, since the distance between two int32 edges may not fit in int32.
    int64_t width = (int64_t)r.right - r.left, height = (int64_t)r.bottom - r.top;
    if (width > INT32_MAX || height > INT32_MAX) return false;
    // The row test comes first and keeps the second product within int64. At four 8-bit planes,
    // 30000 x 30000 needs 3.6e9 bytes and passes; at 16 bits it needs 7.2e9 and is refused.
    return width * planes * bps <= INT32_MAX && width * height * planes * bps <= ((int64_t)1 << 32);
}

/* Writes the pending outData back into the image, inside the filter rectangle. */
void CommitPending(HostRun *run)
{
    if (!run->outPending) return;
    // Cleared before the copy so that each delivery is written once, though both AdvanceState and
    // the code after a selector call this.
    run->outPending = false;
    HostImage &image = *run->image;
    int32_t bps = image.BytesPerSample();
    // The saved planes and rectangle describe the layout of outBuffer; the record may hold a new
    // request by now.
    int32_t planes = run->outPendingHi - run->outPendingLo + 1;
    const HostRect32 &r = run->outPendingRect;
    int32_t rowBytes = (r.right - r.left) * planes * bps;
    // A plug-in may request output beyond the filter rectangle. That part is dropped, so the image
    // outside it stays unchanged.
    HostRect32 area = Intersect(r, run->filterRect);
    bool wholePixels = planes == image.channels;
    for (int32_t y = area.top; y < area.bottom; y++) {
        // Counted from the top of the delivered rectangle, not of the clipped area: if r starts at
        // row -2 and the area at 0, the first row copied is buffer row 2.
        const unsigned char *from = run->outBuffer.data() + (int64_t)(y - r.top) * rowBytes;
        if (wholePixels &&
            area.right > area.left) { /* the row's pixels are contiguous on both sides */
            memcpy(image.Pixel(area.left, y), from + (int64_t)(area.left - r.left) * planes * bps,
                   (size_t)((int64_t)(area.right - area.left) * planes * bps));
            continue;
        }
        // Copies just the delivered planes of each pixel; the other planes keep their values.
        for (int32_t x = area.left; x < area.right; x++)
            memcpy(image.Pixel(x, y) + run->outPendingLo * bps,
                   from + (int64_t)(x - r.left) * planes * bps, (size_t)(planes * bps));
    }
}

/* Delivers the buffers for the rectangles now requested. */
int16_t Deliver(HostRun *run)
{
    FilterRecord &fr = run->record;
    HostRect32 in = RequestedInRect(run), out = RequestedOutRect(run),
               mask = RequestedMaskRect(run);
    int32_t bps = run->image->BytesPerSample();
    // Cleared first, so an empty or refused request leaves null and not the previous delivery's
    // pointer.
    fr.inData = fr.outData = fr.maskData = nullptr;
    fr.inRowBytes = fr.outRowBytes = fr.maskRowBytes = 0;
    if (!RectEmpty(in)) {
        if (!PlanesValid(run, fr.inLoPlane, fr.inHiPlane)) return kHostErrParam;
        if (!SizeAcceptable(in, fr.inHiPlane - fr.inLoPlane + 1, bps)) return kHostErrMemFull;
        // Input is read from the image itself, so it includes output committed earlier in the run.
        FillPlanes(*run->image, in, Rate(fr.inputRate), fr.inLoPlane, fr.inHiPlane, fr.inputPadding,
                   &run->inBuffer, &fr.inRowBytes);
        fr.inData = run->inBuffer.data();
    }
    if (!RectEmpty(out)) {
        if (!PlanesValid(run, fr.outLoPlane, fr.outHiPlane)) return kHostErrParam;
        if (!SizeAcceptable(out, fr.outHiPlane - fr.outLoPlane + 1, bps)) return kHostErrMemFull;
        // The output buffer starts with the current image content, so pixels the plug-in leaves
        // alone are written back unchanged. Output has no sampling, hence rate 1.
        FillPlanes(*run->image, out, 1, fr.outLoPlane, fr.outHiPlane, fr.outputPadding,
                   &run->outBuffer, &fr.outRowBytes);
        fr.outData = run->outBuffer.data();
        // Rectangle and planes are saved now because the plug-in may change the record before the
        // commit.
        run->outPending = true;
        run->outPendingRect = out;
        run->outPendingLo = fr.outLoPlane;
        run->outPendingHi = fr.outHiPlane;
    }
    // Without a selection haveMask is 0, and a mask request leaves maskData null.
    if (!RectEmpty(mask) && fr.haveMask) {
        if (!SizeAcceptable(mask, 1, 1)) return kHostErrMemFull;
        FillMask(run, mask, Rate(fr.maskRate), &run->maskBuffer, &fr.maskRowBytes);
        fr.maskData = run->maskBuffer.data();
    }
    // Called after all the buffers are filled; a failed delivery returns earlier and is not
    // reported here.
    if (run->options.delivered != nullptr) run->options.delivered(run->options.context, &in, &out);
    return kHostNoErr;
}

bool Aborted(HostRun *run)
{
    return run->options.abortQuery != nullptr && run->options.abortQuery(run->options.context);
}

// Lets the plug-in fetch its next piece without returning from a selector. The commit comes first,
// so finished output survives a cancel and the new input already contains it.
int16_t AdvanceState()
{
    HostRun *run = currentRun;
    if (run == nullptr) return kHostErrParam;
    run->advanceCalls++;
    CommitPending(run);
    if (Aborted(run)) return kHostErrUserCanceled;
    return Deliver(run);
}

// Answers 0 when no run is current, so a late call does not read as a cancel.
uint8_t TestAbort()
{
    return currentRun != nullptr && Aborted(currentRun) ? 1 : 0;
}

void Progress(int32_t done, int32_t total)
{
    HostRun *run = currentRun;
    if (run == nullptr) return;
    // Counted even when the options hold no progress callback.
    run->progressCalls++;
    if (run->options.progress != nullptr) run->options.progress(run->options.context, done, total);
}

/* Pixels for one of the plug-in's windows are drawn into the target it passes; without
 * a screen they are accepted and dropped. */
int16_t DisplayPixels(const PSPixelMap *source, const HostRect32 *srcRect, int32_t dstRow,
                      int32_t dstCol, void *platformContext)
{
    if (source == nullptr) return kHostErrParam;
    const HostDrawTarget *target = static_cast<const HostDrawTarget *>(platformContext);
    // The context arrives untyped, so the magic is compared before the target is used. A null or
    // different context still reports success.
    if (target != nullptr && target->magic == kHostDrawTargetMagic)
        return DrawPixelMapToTarget(source, srcRect, dstRow, dstCol, target);
    return kHostNoErr;
}

void WindowAlert(void *context, const char *templateName, const char *text)
{
    HostRun *run = static_cast<HostRun *>(context);
    // Recorded before the callback runs, so the list holds the alert even without a callback. Both
    // strings must be non-null.
    run->alerts.push_back(std::string(templateName) + ": " + text);
    if (run->options.alert != nullptr) run->options.alert(run->options.context, templateName, text);
}

void WindowAbout(void *context, const char *text)
{
    // Appends, so several calls add up to one text.
    static_cast<HostRun *>(context)->aboutText += text;
}

void WindowOpenAddress(void *context, const char *address)
{
    HostRun *run = static_cast<HostRun *>(context);
    run->openedAddresses.push_back(address);
    if (run->options.openAddress != nullptr)
        run->options.openAddress(run->options.context, address);
}

// Keeps the Continue loop going: the plug-in ends it by emptying all three rectangles.
bool AnyRequest(const HostRun *run)
{
    return !RectEmpty(RequestedInRect(run)) || !RectEmpty(RequestedOutRect(run)) ||
           !RectEmpty(RequestedMaskRect(run));
}

} // namespace

// Also works on a module that already holds a library, since that one is released first. On false,
// error has the reason and no library stays loaded.
bool LoadPlugin(const std::string &path, PluginModule *module, std::string *error)
{
    UnloadPlugin(module);
    module->path = path;
    // Read before dlopen, because the PIPL names the entry point and loading a library can already
    // run its initialisers.
    if (!ReadPluginResources(path, &module->pipl, &module->aete, error)) return false;
    if (module->pipl.entryPoint.empty()) {
        *error = path + ": the PIPL names no entry point";
        return false;
    }
    /* Kept mapped after dlclose, so that leak reports at exit can still name its code. */
    module->library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (module->library == nullptr) {
        // dlerror may return null, which must not be appended to a string.
        const char *why = dlerror();
        *error = "cannot load " + path + ": " + (why != nullptr ? why : "unknown error");
        return false;
    }
    module->entry = (PluginMainProc)dlsym(module->library, module->pipl.entryPoint.c_str());
    if (module->entry == nullptr) {
        *error = path + ": no entry point " + module->pipl.entryPoint;
        UnloadPlugin(module);
        return false;
    }
    return true;
}

// Clearing both pointers makes a second call harmless and keeps entry from being called after the
// library is closed.
void UnloadPlugin(PluginModule *module)
{
    if (module->library != nullptr) dlclose(module->library);
    module->library = nullptr;
    module->entry = nullptr;
}

// The record holds pointers into run and image, so both must stay at the same address and outlive
// the calls. On false, error is set and the run must not be started.
bool InitHostRun(HostRun *run, PluginModule *module, HostImage *image, const HostOptions &options,
                 std::string *error)
{
    run->module = module;
    run->options = options;
    run->image = image;
    HostRect32 whole = {0, 0, image->height, image->width};
    run->filterRect = whole;
    if (options.haveSelection) {
        // Clipping keeps the filter rectangle inside the image, which lets CommitPending write
        // pixels without a further bounds test.
        run->filterRect = Intersect(options.selection, whole);
        if (RectEmpty(run->filterRect)) {
            *error = "the selection lies outside the image";
            return false;
        }
    }
    // The run stored here is what the window callbacks cast their context back to.
    run->window = HostWindowRecord{kHostWindowMagic,
                                   kHostWindowVersion,
                                   run,
                                   WindowAlert,
                                   WindowAbout,
                                   WindowOpenAddress,
                                   options.exportRequest,
                                   options.display,
                                   options.runRequest,
                                   PlatformOutputNoteForeign};

    FilterRecord &fr = run->record;
    // Starts from a zeroed record, which forgets a parameters handle from earlier use; call
    // DisposeHostRun before initialising the same run again.
    fr = FilterRecord{};
    fr.abortProc = TestAbort;
    fr.progressProc = Progress;
    // Vertical comes before horizontal. An edge beyond 32767 is clamped here and kept in full in
    // the 32-bit fields.
    fr.imageSize = HostPoint16{Clamp16(image->height), Clamp16(image->width)};
    fr.planes = (int16_t)image->channels;
    fr.filterRect = To16(run->filterRect);
    fr.maxSpace = 1 << 30;
    fr.haveMask = options.haveSelection ? 1 : 0;
    fr.hostSig = kPanorelHostSignature;
    bool grey = image->colorChannels == 1;
    // Multichannel wins over depth. Otherwise 8 and 16 select their modes, and any other depth
    // counts as 32-bit.
    int16_t mode = image->multichannel  ? kImageModeMultichannel
                   : image->depth == 8  ? (grey ? kImageModeGrayScale : kImageModeRGB)
                   : image->depth == 16 ? (grey ? kImageModeGray16 : kImageModeRGB48)
                                        : (grey ? kImageModeGray32 : kImageModeRGB96);
    fr.imageMode = mode;
    // 1.0 in 16.16 fixed point, so one image pixel per sample until the plug-in asks for another
    // rate.
    fr.inputRate = fr.maskRate = 1 << 16;
    fr.samplingSupport = 1;
    fr.floatCoord = HostPoint16{Clamp16(run->filterRect.top), Clamp16(run->filterRect.left)};
    fr.wholeSize = fr.imageSize;
    fr.bufferProcs = HostBufferProcs();
    fr.handleProcs = HostHandleProcs();
    // When null, the plug-in gets its pixels through the Continue loop alone.
    fr.advanceState = options.provideAdvanceState ? AdvanceState : nullptr;
    fr.displayPixels = DisplayPixels;
    fr.platformData = &run->window;
    fr.inLayerPlanes = fr.outLayerPlanes = (int16_t)image->colorChannels;
    fr.inTransparencyMask = fr.outTransparencyMask = image->hasAlpha ? 1 : 0;
    // Alpha and selection together pick one of four cases: alpha with no selection gives editable
    // transparency without selection.
    fr.filterCase = image->hasAlpha
                        ? (options.haveSelection ? kFilterCaseEditableTransparencyWithSelection
                                                 : kFilterCaseEditableTransparencyNoSelection)
                        : (options.haveSelection ? kFilterCaseFlatImageWithSelection
                                                 : kFilterCaseFlatImageNoSelection);
    fr.depth = image->depth;

    PIDescriptorParameters &dp = run->descriptorParameters;
    dp.descriptorParametersVersion = 0;
    dp.playInfo = options.playInfo;
    dp.recordInfo = kRecordDialogOptional;
    dp.descriptor = nullptr;
    if (options.haveDescriptor) {
        // The run owns this copy and DisposeHostRun frees it.
        dp.descriptor = NewDescriptorHandle(options.descriptor);
        if (dp.descriptor == nullptr) {
            *error = "out of memory";
            return false;
        }
    }
    dp.readDescriptorProcs = HostReadDescriptorProcs();
    dp.writeDescriptorProcs = HostWriteDescriptorProcs();
    fr.descriptorParameters = &dp;

    if (!image->iccProfile.empty()) {
        // Points at the image's own bytes, so the profile must not be changed or freed during the
        // run.
        fr.iCCprofileData = image->iccProfile.data();
        fr.iCCprofileSize = (int32_t)image->iccProfile.size();
    }
    fr.canUseICCProfiles = 1;

    if (options.use32BitCoordinates) {
        run->big.hostUses32BitCoordinates = 1;
        run->big.imageSize32 = HostPoint32{image->height, image->width};
        run->big.filterRect32 = run->filterRect;
        run->big.floatCoord32 = HostPoint32{run->filterRect.top, run->filterRect.left};
        run->big.wholeSize32 = run->big.imageSize32;
        // Set just in this branch; otherwise it stays null from the reset and Uses32 answers
        // false.
        fr.bigDocumentData = &run->big;
    }
    return true;
}

// Frees the handles the run holds. disposeProc ignores null and unknown handles and each field is
// cleared, so a second call does nothing more.
void DisposeHostRun(HostRun *run)
{
    HandleProcs *procs = HostHandleProcs();
    procs->disposeProc(run->record.parameters);
    run->record.parameters = nullptr;
    // data is an integer the plug-in sets; it is freed if it matches a live handle and ignored if
    // not.
    procs->disposeProc(reinterpret_cast<HostHandle>(run->data));
    run->data = 0;
    procs->disposeProc(run->descriptorParameters.descriptor);
    run->descriptorParameters.descriptor = nullptr;
    run->inBuffer.clear();
    run->outBuffer.clear();
    run->maskBuffer.clear();
    // Another run may have become current since, and its callbacks must keep working.
    if (currentRun == run) currentRun = nullptr;
}

int16_t CallSelector(HostRun *run, int16_t selector)
{
    // Starts as success, so a plug-in that does not write a result counts as having succeeded.
    int16_t result = 0;
    // Must be set before the entry call, since callbacks made during it look up the run here. It
    // stays set afterwards.
    currentRun = run;
    run->module->entry(selector, &run->record, &run->data, &result);
    return result;
}

// About gets its own small record instead of the FilterRecord. The text comes back through the
// window callbacks, so InitHostRun must have filled the window.
int16_t RunAbout(HostRun *run)
{
    AboutRecord about = {};
    about.platformData = &run->window;
    int16_t result = 0;
    currentRun = run;
    run->module->entry(kFilterSelectorAbout, &about, &run->data, &result);
    return result;
}

/* Start, the commit of its last delivery, then Continue while anything is requested. */
static int16_t StartAndContinue(HostRun *run, int16_t *startResult, const char **stage)
{
    // Drops a delivery left over from an earlier sequence, which would otherwise be written into
    // the image after Start.
    run->outPending = false;
    *stage = "Start";
    *startResult = CallSelector(run, kFilterSelectorStart);
    // Runs before the result is looked at, so output delivered through advanceState is kept even
    // when Start fails.
    CommitPending(run); /* the last delivery, whatever the rectangles say now */
    int16_t result = *startResult;
    while (result == kHostNoErr && AnyRequest(run)) {
        *stage = "Continue";
        // Checked before each delivery, so a cancel costs no further copying or plug-in call.
        if (Aborted(run)) return kHostErrUserCanceled;
        result = Deliver(run);
        if (result != kHostNoErr) break;
        run->continueCalls++;
        result = CallSelector(run, kFilterSelectorContinue);
        // Also runs when Continue failed; the error then ends the loop.
        CommitPending(run);
    }
    return result;
}

// Runs Start and Continue alone: no Parameters, Prepare or Finish, and the stage name is
// discarded.
int16_t RunStart(HostRun *run)
{
    int16_t startResult;
    const char *stage;
    return StartAndContinue(run, &startResult, &stage);
}

// On failure stage names the selector that was reached, and the first error is the one returned.
// An error in Parameters or Prepare ends the run before Start.
int16_t RunFilter(HostRun *run, const char **stage)
{
    *stage = "Parameters";
    int16_t result = CallSelector(run, kFilterSelectorParameters);
    if (result != kHostNoErr) return result;
    *stage = "Prepare";
    result = CallSelector(run, kFilterSelectorPrepare);
    if (result != kHostNoErr) return result;
    int16_t startResult;
    result = StartAndContinue(run, &startResult, stage);
    // Finish is owed once Start has succeeded, even if Continue failed or the user cancelled, so
    // the plug-in can clean up.
    if (startResult == kHostNoErr) {
        int16_t finish = CallSelector(run, kFilterSelectorFinish);
        // A Finish error counts only when nothing failed earlier, so it cannot hide the original
        // cause.
        if (result == kHostNoErr && finish != kHostNoErr) {
            *stage = "Finish";
            result = finish;
        }
    }
    return result;
}

// Null when the run has no descriptor. The pointer lasts as long as the handle, so copy what is
// needed before DisposeHostRun.
const Descriptor *RunDescriptor(const HostRun *run)
{
    return HandleDescriptor(run->descriptorParameters.descriptor);
}

// Read afresh on each call, because the plug-in changes the rectangles between selectors.
HostRect32 RequestedInRect(const HostRun *run)
{
    return Uses32(run) ? run->big.inRect32 : To32(run->record.inRect);
}

HostRect32 RequestedOutRect(const HostRun *run)
{
    return Uses32(run) ? run->big.outRect32 : To32(run->record.outRect);
}

HostRect32 RequestedMaskRect(const HostRun *run)
{
    return Uses32(run) ? run->big.maskRect32 : To32(run->record.maskRect);
}

std::string ResultName(int16_t result)
{
    switch (result) {
    case 0: return "success";
    case 1: return "refused";
    case 3: return "the work buffers could not be allocated";
    case 999: return "the source image could not be created";
    case kHostErrUserCanceled: return "cancelled";
    case kHostErrMemFull: return "out of memory";
    case kHostErrParam: return "bad parameter";
    case kHostErrMissingParameter: return "a scripting parameter is missing";
    case kHostErrBadParameters: return "a handle is missing";
    // Codes without a text keep their number: 7 gives "error 7".
    default: return "error " + std::to_string(result);
    }
}
