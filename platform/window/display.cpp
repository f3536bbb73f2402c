/* display.cpp: the window layer's use of the host's display: binding, surfaces of
 * top-level windows, presenting, the clock, cursors, beeps, the clipboard. */
#include <string.h>

#include "platform/window/window_internal.h"

namespace {

const void *gPlatformData = nullptr;
// Null when there is no display. Most host procedures are optional and tested before use, but
// openSurface, showSurface and closeSurface are called without a test, so a display must supply
// them.
const HostDisplayProcs *gDisplay = nullptr;

// Callback for the host: finds a control by its id and gives its rectangle relative to the
// top-level window. Returns 1 when found and 0 otherwise.
int32_t LocateControl(void *self, int32_t id, HostRect32 *rect)
{
    // The pointer carries a window id, packed by ShowTopLevelSurface, not the address of a record
    // that could go stale.
    WindowId top = (WindowId)(uintptr_t)self;
    WindowId item = DialogItemOf(top, id);
    if (item == 0 || rect == nullptr) return 0;
    WindowRect r = WindowRectIn(item, top);
    *rect = HostRect32{r.top, r.left, r.bottom, r.right};
    return 1;
}

} // namespace

// Replaces the binding even when it fails: gDisplay is then null and the functions below fall back
// to doing nothing or to default values.
bool WindowLayerAttach(const void *platformData)
{
    /* Outside any dialog, a new call starts with a clean queue. */
    if (InnermostModalDialog() == 0) ResetWindowQueue();
    gPlatformData = platformData;
    gDisplay = PlatformHostDisplay(platformData);
    return gDisplay != nullptr;
}

bool WindowDisplayAvailable()
{
    return gDisplay != nullptr;
}

const void *WindowLayerPlatformData()
{
    return gPlatformData;
}

const HostDisplayProcs *LayerDisplay()
{
    return gDisplay;
}

void WindowScreenSize(int32_t *width, int32_t *height)
{
    // These values stand when the host cannot tell the size, so callers always have something to
    // centre on.
    int32_t w = 1280, h = 1024;
    if (gDisplay != nullptr && gDisplay->screenSize != nullptr)
        gDisplay->screenSize(gDisplay->context, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

uint32_t WindowClockMs()
{
    // Without a host clock the time stays at 0, so differences between two readings are 0 too.
    if (gDisplay == nullptr || gDisplay->clockMs == nullptr) return 0;
    return gDisplay->clockMs(gDisplay->context);
}

void WindowBeep()
{
    if (gDisplay != nullptr && gDisplay->beep != nullptr) gDisplay->beep(gDisplay->context);
}

bool WindowOpenAddress(const char *address)
{
    return PlatformOpenAddress(gPlatformData, address) != 0;
}

int32_t WindowGetClipboard(char *text, int32_t capacity)
{
    if (text == nullptr || capacity <= 0) return 0;
    text[0] = 0;
    if (gDisplay == nullptr || gDisplay->getClipboard == nullptr) return 0;
    int32_t n = gDisplay->getClipboard(gDisplay->context, text, capacity);
    // Ends the text whatever the host wrote: a capacity of 10 holds at most 9 bytes of text. The
    // host's count only signals failure; the length returned is measured from the buffer.
    text[capacity - 1] = 0;
    return n < 0 ? 0 : (int32_t)strlen(text);
}

void WindowSetClipboard(const char *text)
{
    if (gDisplay != nullptr && gDisplay->setClipboard != nullptr && text != nullptr)
        gDisplay->setClipboard(gDisplay->context, text);
}

void WindowSetCursor(int32_t shape)
{
    if (gDisplay != nullptr && gDisplay->setCursor != nullptr)
        gDisplay->setCursor(gDisplay->context, shape, nullptr, 0, 0, 0, 0);
}

void WindowSetCursorImage(const WindowBitmap *bitmap, int32_t hotX, int32_t hotY)
{
    // Without pixels the arrow is shown, so the previous cursor does not linger.
    if (bitmap == nullptr || bitmap->pixels == nullptr) {
        WindowSetCursor(kHostCursorArrow);
        return;
    }
    if (gDisplay != nullptr && gDisplay->setCursor != nullptr)
        gDisplay->setCursor(gDisplay->context, kHostCursorImage, bitmap->pixels, bitmap->width,
                            bitmap->height, hotX, hotY);
}

// The host surface is opened on the first show, not when the window is created; hiding a window
// that never had one does nothing.
void ShowTopLevelSurface(WindowRecord *top, bool shown)
{
    if (gDisplay == nullptr) return;
    if (top->surface == 0) {
        if (!shown) return;
        HostSurfaceRequest request = {};
        request.title = top->text.c_str();
        request.kind = (top->windowClass == kClassDialog) ? kHostSurfaceDialog : kHostSurfacePopup;
        request.x = top->rect.left;
        request.y = top->rect.top;
        request.width = RectWidthOf(top->rect);
        request.height = RectHeightOf(top->rect);
        request.locateControl = LocateControl;
        request.self = (void *)(uintptr_t)top->id;
        top->surface = gDisplay->openSurface(gDisplay->context, &request);
        // A failed open leaves surface at 0, so the next show tries again.
        if (top->surface == 0) return;
        // The window may have been painted before it had a surface; those pixels are sent now,
        // ahead of the show.
        PresentTopLevel(top, WindowClientRect(top->id));
    }
    gDisplay->showSurface(gDisplay->context, top->surface, shown ? 1 : 0);
    if (shown && gDisplay->raiseSurface != nullptr)
        gDisplay->raiseSurface(gDisplay->context, top->surface);
}

void CloseTopLevelSurface(WindowRecord *top)
{
    if (gDisplay != nullptr && top->surface != 0)
        gDisplay->closeSurface(gDisplay->context, top->surface);
    // Cleared so that a later show opens a new surface and nothing uses the closed one.
    top->surface = 0;
}

void PresentTopLevel(WindowRecord *top, WindowRect rect)
{
    if (gDisplay == nullptr || top->surface == 0 || gDisplay->presentSurface == nullptr) return;
    // The host gets the whole buffer with its row length, and the rectangle says which part
    // changed. It is cut to the window so that the host never reads outside the buffer.
    rect = WindowRectIntersect(rect, WindowClientRect(top->id));
    if (WindowRectEmpty(rect)) return;
    HostRect32 r{rect.top, rect.left, rect.bottom, rect.right};
    gDisplay->presentSurface(gDisplay->context, top->surface, top->pixels.data(),
                             RectWidthOf(top->rect), &r);
}
