/* display_sdl.cpp: the SDL display. Surfaces are SDL windows created hidden; each keeps
 * a copy of its pixels (display_surfaces.h) so that an exposed window is redrawn
 * without asking the plug-in. Text is Latin-1 on the plug-in's side and UTF-8 on SDL's.
 */
#include "host/display_sdl.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <deque>
#include <map>

#include <SDL2/SDL.h>

#include "host/display_surfaces.h"

// Shows a plug-in's surfaces in SDL windows and turns SDL events into host input. The SurfaceStore
// keeps the pixels, windows maps the same surface ids to SDL windows, and Blit copies from the one
// to the other. Take translates each SDL event into entries of pending, which NextInput hands out
// one at a time. FillProcs ties these to the callback table, whose context is this object.
// OpenSdlDisplay has to start SDL before any of it is used, and CloseSdlDisplay shuts SDL down
// last.
struct SdlDisplay {
    HostDisplayProcs procs = {};
    SurfaceStore store;
    std::map<int32_t, SDL_Window *> windows;
    // A queue, because one SDL text event can hold several characters and each becomes an input of
    // its own.
    std::deque<HostInputEvent> pending;
    // The caller's flag, which may be null; NextInput reads it on each turn of its loop.
    volatile sig_atomic_t *interrupted = nullptr;
    // Arrow, wait and text cursors in that order, each created when first asked for.
    SDL_Cursor *systemCursors[3] = {};
    SDL_Cursor *imageCursor = nullptr;
    // Address of the pixels imageCursor was built from. It is only compared, so the cursor is
    // reused by address and not by content.
    const uint32_t *imagePixels = nullptr;
};

namespace {

// Bytes from 0x80 up become two: 0xE9 gives 0xC3 (its top two bits) and 0xA9 (its low six). A null
// pointer gives an empty string.
std::string ToUtf8(const char *latin1)
{
    std::string out;
    for (const unsigned char *c = (const unsigned char *)latin1; c && *c; c++) {
        if (*c < 0x80) {
            out += (char)*c;
        } else {
            out += (char)(0xC0 | (*c >> 6));
            out += (char)(0x80 | (*c & 0x3F));
        }
    }
    return out;
}

/* UTF-8 to Latin-1; characters beyond it become '?'. */
std::string ToLatin1(const char *utf8)
{
    std::string out;
    const unsigned char *c = (const unsigned char *)utf8;
    while (c && *c) {
        uint32_t code = *c++;
        // The first byte tells how many more follow, and the mask keeps its payload bits: 0x1F,
        // 0x0F or 0x07. For C3 A9 that leaves 3, and 3 * 64 + 0x29 is 0xE9; E2 82 AC comes to
        // 0x20AC and so to '?'.
        int32_t more = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
        if (more > 0) code &= (0x3Fu >> more);
        // Stops at the first byte that is no continuation, the closing NUL included, so a sequence
        // cut short does not read past the end.
        for (; more > 0 && (*c & 0xC0) == 0x80; more--) code = (code << 6) | (*c++ & 0x3F);
        out += code < 256 ? (char)code : '?';
    }
    return out;
}

SDL_Window *WindowOf(SdlDisplay *d, int32_t id)
{
    auto it = d->windows.find(id);
    return it == d->windows.end() ? nullptr : it->second;
}

// Returns 0 for a window that is not in the map, the same value openSurface uses for failure.
int32_t SurfaceOfWindowId(SdlDisplay *d, uint32_t windowId)
{
    for (const auto &w : d->windows)
        if (SDL_GetWindowID(w.second) == windowId) return w.first;
    return 0;
}

// Copies a part of the stored pixels, or all of them for a null r, to the window and has SDL show
// it. It does nothing if the surface or its window is missing.
void Blit(SdlDisplay *d, int32_t id, const HostRect32 *r)
{
    HostSurface *s = d->store.Find(id);
    SDL_Window *w = WindowOf(d, id);
    if (s == nullptr || w == nullptr) return;
    // Fetched on each call, since SDL makes a window's surface invalid when the window is resized.
    SDL_Surface *target = SDL_GetWindowSurface(w);
    if (target == nullptr) return;
    HostRect32 all{0, 0, s->height, s->width};
    if (r == nullptr) r = &all;
    int32_t top = std::max(r->top, 0), left = std::max(r->left, 0);
    // Limited by the stored surface and by the window, because the two sizes can differ for a
    // while during a resize.
    int32_t bottom = std::min({r->bottom, s->height, (int32_t)target->h});
    int32_t right = std::min({r->right, s->width, (int32_t)target->w});
    if (bottom <= top || right <= left) return;
    SDL_LockSurface(target);
    for (int32_t y = top; y < bottom; y++) {
        unsigned char *row = (unsigned char *)target->pixels + (ptrdiff_t)y * target->pitch;
        for (int32_t x = left; x < right; x++) {
            uint32_t p = s->pixels[(size_t)y * s->width + x];
            // Stored pixels are 0xRRGGBB, so 0x3A6EA5 splits into 3A, 6E and A5; SDL then packs
            // them in the window's own format, which may use fewer than four bytes a pixel.
            uint32_t v = SDL_MapRGB(target->format, (Uint8)(p >> 16), (Uint8)(p >> 8), (Uint8)p);
            memcpy(row + (ptrdiff_t)x * target->format->BytesPerPixel, &v,
                   target->format->BytesPerPixel);
        }
    }
    SDL_UnlockSurface(target);
    SDL_Rect rect{left, top, right - left, bottom - top};
    SDL_UpdateWindowSurfaceRects(w, &rect, 1);
}

// Keys without a case here keep their SDL code if it lies below 127, which for letters is the
// small letter. Others give 0, which makes Take drop them.
int32_t KeyCode(SDL_Keycode k)
{
    switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return kHostKeyEnter;
    case SDLK_ESCAPE: return kHostKeyEscape;
    case SDLK_TAB: return kHostKeyTab;
    case SDLK_BACKSPACE: return kHostKeyBackspace;
    case SDLK_DELETE: return kHostKeyDelete;
    case SDLK_LEFT: return kHostKeyLeft;
    case SDLK_RIGHT: return kHostKeyRight;
    case SDLK_UP: return kHostKeyUp;
    case SDLK_DOWN: return kHostKeyDown;
    case SDLK_HOME: return kHostKeyHome;
    case SDLK_END: return kHostKeyEnd;
    case SDLK_PAGEUP: return kHostKeyPageUp;
    case SDLK_PAGEDOWN: return kHostKeyPageDown;
    case SDLK_F4: return kHostKeyF4;
    default: return (k > 0 && k < 127) ? (int32_t)k : 0;
    }
}

int32_t Modifiers(uint16_t mod)
{
    int32_t m = 0;
    if (mod & KMOD_SHIFT) m |= kHostModShift;
    if (mod & KMOD_CTRL) m |= kHostModCtrl;
    if (mod & KMOD_ALT) m |= kHostModAlt;
    return m;
}

// Any button other than right and middle counts as left.
int32_t Button(uint8_t b)
{
    return b == SDL_BUTTON_RIGHT    ? kHostButtonRight
           : b == SDL_BUTTON_MIDDLE ? kHostButtonMiddle
                                    : kHostButtonLeft;
}

/* Turns one SDL event into pending input. */
void Take(SdlDisplay *d, const SDL_Event &ev)
{
    HostInputEvent e = {};
    switch (ev.type) {
    case SDL_QUIT: e.kind = kHostInputQuit; break;
    // Only a close request becomes input. Redraws and moves are dealt with here, and the return
    // skips the push at the end.
    case SDL_WINDOWEVENT:
        e.surface = SurfaceOfWindowId(d, ev.window.windowID);
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
            e.kind = kHostInputClose;
            break;
        }
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
            ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            Blit(d, e.surface, nullptr);
        if (ev.window.event == SDL_WINDOWEVENT_MOVED) {
            HostSurface *s = d->store.Find(e.surface);
            // Keeps the stored position in step when the user drags the window.
            if (s != nullptr) s->x = ev.window.data1, s->y = ev.window.data2;
        }
        return;
    case SDL_MOUSEMOTION:
        e.kind = kHostInputMouseMove;
        e.surface = SurfaceOfWindowId(d, ev.motion.windowID);
        e.x = ev.motion.x, e.y = ev.motion.y;
        e.modifiers = Modifiers((uint16_t)SDL_GetModState());
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        e.kind = ev.type == SDL_MOUSEBUTTONDOWN ? kHostInputMouseDown : kHostInputMouseUp;
        e.surface = SurfaceOfWindowId(d, ev.button.windowID);
        e.x = ev.button.x, e.y = ev.button.y;
        e.button = Button(ev.button.button);
        e.modifiers = Modifiers((uint16_t)SDL_GetModState());
        break;
    case SDL_MOUSEWHEEL: {
        e.kind = kHostInputWheel;
        e.surface = SurfaceOfWindowId(d, ev.wheel.windowID);
        int x = 0, y = 0;
        // The position is asked of SDL separately; it is relative to the window that has the
        // mouse.
        SDL_GetMouseState(&x, &y);
        e.x = x, e.y = y;
        // SDL reports a flipped wheel with its sign reversed, so it is turned back to keep one
        // meaning for positive steps.
        e.wheel = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        e.modifiers = Modifiers((uint16_t)SDL_GetModState());
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        e.kind = ev.type == SDL_KEYDOWN ? kHostInputKeyDown : kHostInputKeyUp;
        e.surface = SurfaceOfWindowId(d, ev.key.windowID);
        e.key = KeyCode(ev.key.keysym.sym);
        e.modifiers = Modifiers(ev.key.keysym.mod);
        // Unmapped keys give no key event; the characters they type still arrive through
        // SDL_TEXTINPUT.
        if (e.key == 0) return;
        break;
    case SDL_TEXTINPUT: {
        int32_t surface = SurfaceOfWindowId(d, ev.text.windowID);
        // Each Latin-1 character becomes one text event.
        for (char c : ToLatin1(ev.text.text)) {
            HostInputEvent t = {};
            t.kind = kHostInputText;
            t.surface = surface;
            t.text[0] = c;
            d->pending.push_back(t);
        }
        return;
    }
    default: return;
    }
    d->pending.push_back(e);
}

// Returns 1 with an event or 0 once the timeout has passed. A timeout of 0 only polls, and a
// negative one waits without limit. Events that yield no input, such as a redraw, are handled on
// the way and do not end the wait.
int32_t NextInput(void *c, HostInputEvent *event, int32_t timeout)
{
    SdlDisplay *d = (SdlDisplay *)c;
    uint32_t start = SDL_GetTicks();
    for (;;) {
        // Tested before the queue, so an interrupt goes ahead of input still pending.
        if (d->interrupted != nullptr && *d->interrupted) {
            *event = HostInputEvent{};
            event->kind = kHostInputQuit;
            return 1;
        }
        SDL_Event ev;
        while (d->pending.empty() && SDL_PollEvent(&ev)) Take(d, ev);
        if (!d->pending.empty()) {
            *event = d->pending.front();
            d->pending.pop_front();
            return 1;
        }
        // Unsigned subtraction gives the right span even when the tick counter wraps between the
        // two readings.
        uint32_t waited = SDL_GetTicks() - start;
        if (timeout == 0 || (timeout > 0 && waited >= (uint32_t)timeout)) return 0;
        /* Short slices, so that Ctrl-C is seen soon. */
        int32_t slice = 100;
        // A timeout of 250 is thus waited out in slices of about 100, 100 and 50.
        if (timeout > 0) slice = std::min<int32_t>(slice, timeout - (int32_t)waited);
        if (SDL_WaitEventTimeout(&ev, std::max(slice, 1))) Take(d, ev);
    }
}

void SetCursor(void *c, int32_t shape, const uint32_t *pixels, int32_t w, int32_t h, int32_t hx,
               int32_t hy)
{
    SdlDisplay *d = (SdlDisplay *)c;
    if (shape == kHostCursorImage && pixels != nullptr) {
        if (pixels != d->imagePixels) {
            // The surface only borrows the caller's pixels; the cursor made from it has its own
            // copy, so the surface can go at once.
            SDL_Surface *s = SDL_CreateRGBSurfaceWithFormatFrom((void *)pixels, w, h, 32, w * 4,
                                                                SDL_PIXELFORMAT_ARGB8888);
            if (s == nullptr) return;
            SDL_Cursor *cursor = SDL_CreateColorCursor(s, hx, hy);
            SDL_FreeSurface(s);
            if (cursor == nullptr) return;
            // The old cursor is freed only after the new one exists, so a failed creation leaves
            // the current one in place.
            if (d->imageCursor != nullptr) SDL_FreeCursor(d->imageCursor);
            d->imageCursor = cursor;
            d->imagePixels = pixels;
        }
        SDL_SetCursor(d->imageCursor);
        return;
    }
    // The index must follow the order of kinds below. Other shapes, and an image without pixels,
    // fall back to the arrow.
    int32_t i = shape == kHostCursorWait ? 1 : shape == kHostCursorText ? 2 : 0;
    if (d->systemCursors[i] == nullptr) {
        SDL_SystemCursor kinds[3] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_WAIT,
                                     SDL_SYSTEM_CURSOR_IBEAM};
        d->systemCursors[i] = SDL_CreateSystemCursor(kinds[i]);
    }
    if (d->systemCursors[i] != nullptr) SDL_SetCursor(d->systemCursors[i]);
}

void FillProcs(SdlDisplay *d)
{
    HostDisplayProcs &p = d->procs;
    p.version = 1;
    p.context = d;
    p.screenSize = [](void *, int32_t *w, int32_t *h) {
        // These sizes stand if SDL cannot tell the display's bounds.
        SDL_Rect r{0, 0, 1280, 1024};
        SDL_GetDisplayBounds(0, &r);
        *w = r.w;
        *h = r.h;
    };
    p.openSurface = [](void *c, const HostSurfaceRequest *r) {
        SdlDisplay *d = (SdlDisplay *)c;
        HostSurface *s = d->store.Open(r);
        if (s == nullptr) return 0;
        // Windows start hidden; showSurface reveals them.
        uint32_t flags = SDL_WINDOW_HIDDEN;
        if (r->kind == kHostSurfacePopup)
            flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
        SDL_Window *w = SDL_CreateWindow(ToUtf8(s->title.c_str()).c_str(), r->x, r->y, r->width,
                                         r->height, flags);
        if (w == nullptr) {
            // Takes the stored surface back, so that the store and the windows map hold the same
            // ids.
            d->store.Close(s->id);
            return 0;
        }
        d->windows[s->id] = w;
        return s->id;
    };
    p.closeSurface = [](void *c, int32_t id) {
        SdlDisplay *d = (SdlDisplay *)c;
        SDL_Window *w = WindowOf(d, id);
        if (w != nullptr) SDL_DestroyWindow(w);
        d->windows.erase(id);
        d->store.Close(id);
    };
    p.showSurface = [](void *c, int32_t id, int32_t shown) {
        SdlDisplay *d = (SdlDisplay *)c;
        HostSurface *s = d->store.Find(id);
        SDL_Window *w = WindowOf(d, id);
        if (s == nullptr || w == nullptr) return;
        s->shown = shown != 0;
        if (shown) {
            SDL_ShowWindow(w);
            // Draws what was presented while the window was hidden.
            Blit(d, id, nullptr);
        } else {
            SDL_HideWindow(w);
        }
    };
    p.placeSurface = [](void *c, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
        SdlDisplay *d = (SdlDisplay *)c;
        SDL_Window *win = WindowOf(d, id);
        d->store.Place(id, x, y, w, h);
        if (win == nullptr) return;
        SDL_SetWindowPosition(win, x, y);
        SDL_SetWindowSize(win, w, h);
    };
    p.setSurfaceTitle = [](void *c, int32_t id, const char *title) {
        SdlDisplay *d = (SdlDisplay *)c;
        HostSurface *s = d->store.Find(id);
        SDL_Window *w = WindowOf(d, id);
        if (s != nullptr) s->title = title != nullptr ? title : "";
        if (w != nullptr) SDL_SetWindowTitle(w, ToUtf8(title).c_str());
    };
    p.raiseSurface = [](void *c, int32_t id) {
        SdlDisplay *d = (SdlDisplay *)c;
        d->store.Raise(id);
        SDL_Window *w = WindowOf(d, id);
        HostSurface *s = d->store.Find(id);
        // Popups are raised in the store alone; only dialogs are raised through SDL.
        if (w != nullptr && s != nullptr && s->kind == kHostSurfaceDialog) SDL_RaiseWindow(w);
    };
    p.presentSurface = [](void *c, int32_t id, const uint32_t *px, int32_t stride,
                          const HostRect32 *r) {
        SdlDisplay *d = (SdlDisplay *)c;
        // The store takes the pixels first, as Blit reads from there and not from the plug-in's
        // buffer.
        if (d->store.Present(id, px, stride, r)) Blit(d, id, r);
    };
    p.nextInput = NextInput;
    p.clockMs = [](void *) { return (uint32_t)SDL_GetTicks(); };
    p.setCursor = SetCursor;
    p.beep = [](void *) {
        fputc('\a', stderr);
        fflush(stderr);
    };
    p.getClipboard = [](void *, char *text, int32_t capacity) {
        char *utf8 = SDL_GetClipboardText();
        std::string latin1 = ToLatin1(utf8);
        SDL_free(utf8);
        // Text longer than capacity - 1 is cut, and the length returned is that of the stored
        // part.
        snprintf(text, (size_t)capacity, "%s", latin1.c_str());
        return (int32_t)strlen(text);
    };
    p.setClipboard = [](void *, const char *text) { SDL_SetClipboardText(ToUtf8(text).c_str()); };
}

} // namespace

SdlDisplay *OpenSdlDisplay(volatile sig_atomic_t *interrupted, std::string *error)
{
    // Picks X11 unless the user has chosen a driver. This and the hints must come before SDL_Init,
    // which reads them.
    if (getenv("SDL_VIDEODRIVER") == nullptr) setenv("SDL_VIDEODRIVER", "x11", 1);
    // Keeps SDL from installing its own handler for Ctrl-C, so the signal is left to the program,
    // and NextInput watches *interrupted.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        *error = std::string("no display for the dialog (") + SDL_GetError() + ")";
        return nullptr;
    }
    SdlDisplay *d = new SdlDisplay;
    d->interrupted = interrupted;
    FillProcs(d);
    // SDL sends SDL_TEXTINPUT events only while text input is on.
    SDL_StartTextInput();
    return d;
}

// The table is part of the display and is valid until CloseSdlDisplay.
const HostDisplayProcs *SdlDisplayProcs(SdlDisplay *display)
{
    return &display->procs;
}

// Accepts null. Windows and cursors are released while SDL is still running, so SDL_Quit has to
// stay last; no procs may be called afterwards.
void CloseSdlDisplay(SdlDisplay *d)
{
    if (d == nullptr) return;
    for (auto &w : d->windows) SDL_DestroyWindow(w.second);
    for (SDL_Cursor *c : d->systemCursors)
        if (c != nullptr) SDL_FreeCursor(c);
    if (d->imageCursor != nullptr) SDL_FreeCursor(d->imageCursor);
    delete d;
    SDL_Quit();
}
