/* fake_display.h: an in-test display for the window layer: surfaces kept as pixel
 * copies, input fed from a list, a clock that moves only when the layer waits, and a log
 * of beeps, cursors and opened addresses. When the layer waits with no input left, the
 * next step runs (a test's code, which may queue input or Wait); with no steps left a
 * wait with a timeout moves the clock by it, and one without answers "quit", so a test
 * never hangs. */
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host_window.h"
#include "platform/window/window.h"

/* Captureless lambdas in a table of function pointers let the window layer run against plain
   memory: each gets the FakeDisplay back as its context and reads or changes its fields. A test
   queues input or steps and then runs the layer, which draws into FakeSurface copies and pulls its
   events through nextInput; that call also runs the steps and moves the clock. Afterwards the test
   finds a surface and checks its pixels, the log or the clipboard. Nothing is locked, so layer and
   test must share one thread. */
struct FakeSurface {
    int32_t id = 0;
    std::string title;
    int32_t kind = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool shown = false;
    /* Rows are packed without padding: pixel (x, y) is at y * width + x, so a change of size needs
       a new vector. */
    std::vector<uint32_t> pixels;
    /* Kept from the open request, with self, for a test to use; FakeDisplay itself does not call
       it. */
    int32_t (*locate)(void *, int32_t, HostRect32 *) = nullptr;
    void *self = nullptr;
    int32_t presents = 0;
};

/* Must stay where it was built: procs.context, record.context and record.display point at this
   object or into it, and a copy would still point at the first one. */
struct FakeDisplay {
    HostDisplayProcs procs = {};
    HostWindowRecord record = {};
    uint32_t now = 1000;
    std::deque<HostInputEvent> input;
    /* Keyed by surface id. Opening and closing change this map and order together, because Find
       and Topmost look up the ids of order here. A pointer to an entry stays valid until that
       surface closes. */
    std::map<int32_t, FakeSurface> surfaces;
    std::vector<int32_t> order; /* stacking, bottom first */
    int32_t nextId = 1;
    std::vector<std::string> log;
    std::string clipboard;
    /* Counts calls of nextInput that found no input and had a non-zero timeout; polls with timeout
       0 are left out. */
    int32_t waits = 0;
    int32_t waitLeft = 0; /* milliseconds the clock still has to move (Wait) */
    std::deque<std::function<void(FakeDisplay *)>> steps;
    bool inStep = false; /* steps queued by a running step come right after it */
    size_t insertAt = 0;
    /* Called each time the layer takes an event, before it is taken. */
    void (*beforeInput)(FakeDisplay *) = nullptr;

    FakeDisplay()
    {
        procs.version = 1;
        procs.context = this;
        procs.screenSize = [](void *, int32_t *w, int32_t *h) {
            *w = 1280;
            *h = 1024;
        };
        procs.openSurface = [](void *c, const HostSurfaceRequest *r) {
            FakeDisplay *d = (FakeDisplay *)c;
            FakeSurface s;
            s.id = d->nextId++;
            s.title = r->title ? r->title : "";
            s.kind = r->kind;
            s.x = r->x, s.y = r->y, s.width = r->width, s.height = r->height;
            /* The cast makes the product a size_t, so a large surface does not overflow int32_t. */
            s.pixels.assign((size_t)r->width * r->height, 0);
            s.locate = r->locateControl;
            s.self = r->self;
            d->surfaces[s.id] = s;
            d->order.push_back(s.id);
            d->log.push_back("open " + s.title);
            return s.id;
        };
        procs.closeSurface = [](void *c, int32_t id) {
            FakeDisplay *d = (FakeDisplay *)c;
            d->surfaces.erase(id);
            std::erase(d->order, id);
        };
        procs.showSurface = [](void *c, int32_t id, int32_t shown) {
            FakeDisplay *d = (FakeDisplay *)c;
            if (d->surfaces.count(id)) d->surfaces[id].shown = shown != 0;
        };
        /* A pure move keeps the picture; a new size resets it to zeros, as the old rows no longer
           fit. The sizes must be compared before width and height are overwritten. */
        procs.placeSurface = [](void *c, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
            FakeDisplay *d = (FakeDisplay *)c;
            if (!d->surfaces.count(id)) return;
            FakeSurface &s = d->surfaces[id];
            s.x = x, s.y = y;
            if (w != s.width || h != s.height) s.pixels.assign((size_t)w * h, 0);
            s.width = w, s.height = h;
        };
        procs.setSurfaceTitle = [](void *c, int32_t id, const char *t) {
            FakeDisplay *d = (FakeDisplay *)c;
            if (d->surfaces.count(id)) d->surfaces[id].title = t;
        };
        procs.raiseSurface = [](void *c, int32_t id) {
            FakeDisplay *d = (FakeDisplay *)c;
            std::erase(d->order, id);
            d->order.push_back(id);
        };
        /* px is the whole surface picture, not just the rectangle: with stride 100, pixel (5, 2)
           comes from px[205]. right and bottom are exclusive and clipped to the surface; left and
           top are used as given and must not be negative. */
        procs.presentSurface = [](void *c, int32_t id, const uint32_t *px, int32_t stride,
                                  const HostRect32 *r) {
            FakeDisplay *d = (FakeDisplay *)c;
            if (!d->surfaces.count(id)) return;
            FakeSurface &s = d->surfaces[id];
            s.presents++;
            for (int32_t y = r->top; y < r->bottom && y < s.height; y++)
                for (int32_t x = r->left; x < r->right && x < s.width; x++)
                    s.pixels[(size_t)y * s.width + x] = px[(size_t)y * stride + x];
        };
        procs.nextInput = [](void *c, HostInputEvent *e, int32_t timeout) {
            FakeDisplay *d = (FakeDisplay *)c;
            /* Runs even for a poll that finds nothing, and before the queue is looked at, so an
               event it queues can be returned by this same call. */
            if (d->beforeInput) d->beforeInput(d);
            if (!d->input.empty()) {
                *e = d->input.front();
                d->input.pop_front();
                return 1;
            }
            if (timeout == 0) return 0;
            d->waits++;
            /* Each round tries input, then a pending Wait, then one step, and starts over because
               the step may have supplied either of the first two. */
            for (;;) {
                if (!d->input.empty()) {
                    *e = d->input.front();
                    d->input.pop_front();
                    return 1;
                }
                if (d->waitLeft > 0) {
                    /* A Wait is paid out in pieces no longer than the timeout: Wait(250) with
                       timeouts of 100 returns 0 three times, after 100, 100 and 50 ms. A negative
                       timeout takes it all at once and still returns 0. */
                    int32_t t = timeout < 0 ? d->waitLeft : std::min(d->waitLeft, timeout);
                    d->now += (uint32_t)t;
                    d->waitLeft -= t;
                    return 0;
                }
                if (d->steps.empty()) break;
                /* Copied and removed before it runs, because the step may insert into steps, which
                   would invalidate a reference to its front. */
                auto step = d->steps.front();
                d->steps.pop_front();
                d->inStep = true;
                d->insertAt = 0;
                step(d);
                d->inStep = false;
            }
            if (timeout > 0) {
                d->now += (uint32_t)timeout;
                return 0;
            }
            *e = HostInputEvent{};
            e->kind = kHostInputQuit;
            return 1;
        };
        procs.clockMs = [](void *c) { return ((FakeDisplay *)c)->now; };
        procs.setCursor = [](void *c, int32_t shape, const uint32_t *, int32_t, int32_t, int32_t,
                             int32_t) {
            ((FakeDisplay *)c)->log.push_back("cursor " + std::to_string(shape));
        };
        procs.beep = [](void *c) { ((FakeDisplay *)c)->log.push_back("beep"); };
        /* Returns the full length even when the text is cut: "hello" with cap 4 gives "hel" and 5. */
        procs.getClipboard = [](void *c, char *t, int32_t cap) {
            FakeDisplay *d = (FakeDisplay *)c;
            snprintf(t, (size_t)cap, "%s", d->clipboard.c_str());
            return (int32_t)d->clipboard.size();
        };
        procs.setClipboard = [](void *c, const char *t) { ((FakeDisplay *)c)->clipboard = t; };
        record.magic = kHostWindowMagic;
        record.version = kHostWindowVersion;
        record.context = this;
        record.openAddress = [](void *c, const char *a) {
            ((FakeDisplay *)c)->log.push_back(std::string("open ") + a);
        };
        record.display = &procs;
    }

    /* The surface of a window title (the topmost of that title), or null. */
    FakeSurface *Find(const std::string &title)
    {
        /* Hidden surfaces count here, unlike in Topmost. */
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (surfaces[*it].title == title) return &surfaces[*it];
        return nullptr;
    }
    FakeSurface *Topmost(int32_t kind = kHostSurfaceDialog)
    {
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (surfaces[*it].shown && surfaces[*it].kind == kind) return &surfaces[*it];
        return nullptr;
    }
    /* No bounds check: x and y must lie inside the surface. */
    uint32_t Pixel(const FakeSurface *s, int32_t x, int32_t y) const
    {
        return s->pixels[(size_t)y * s->width + x];
    }

    void Mouse(int32_t surface, int32_t kind, int32_t x, int32_t y,
               int32_t button = kHostButtonLeft, int32_t modifiers = 0)
    {
        HostInputEvent e = {};
        e.kind = kind;
        e.surface = surface;
        e.x = x, e.y = y, e.button = button, e.modifiers = modifiers;
        input.push_back(e);
    }
    void Click(int32_t surface, int32_t x, int32_t y, int32_t button = kHostButtonLeft,
               int32_t modifiers = 0)
    {
        Mouse(surface, kHostInputMouseMove, x, y, 0, modifiers);
        Mouse(surface, kHostInputMouseDown, x, y, button, modifiers);
        Mouse(surface, kHostInputMouseUp, x, y, button, modifiers);
    }
    /* Queues no text event; a test that needs characters uses Type. */
    void Key(int32_t surface, int32_t key, int32_t modifiers = 0)
    {
        HostInputEvent e = {};
        e.kind = kHostInputKeyDown;
        e.surface = surface;
        e.key = key, e.modifiers = modifiers;
        input.push_back(e);
        e.kind = kHostInputKeyUp;
        input.push_back(e);
    }
    /* One event per byte, so a character of several UTF-8 bytes is spread over several events. */
    void Type(int32_t surface, const std::string &text)
    {
        for (char c : text) {
            HostInputEvent e = {};
            e.kind = kHostInputText;
            e.surface = surface;
            e.text[0] = c;
            input.push_back(e);
        }
    }
    /* Queues a step: run when the layer next waits with nothing to do. */
    void Then(std::function<void(FakeDisplay *)> step)
    {
        /* With B already waiting, a step that queues X and then Y leaves X, Y, B: insertAt goes
           from 0 to 1, which keeps their order. */
        if (inStep)
            steps.insert(steps.begin() + (ptrdiff_t)insertAt++, std::move(step));
        else
            steps.push_back(std::move(step));
    }
    /* A step that moves the clock by ms (the layer's timers fire on the way). */
    void Wait(int32_t ms)
    {
        /* Sets waitLeft instead of adding to it; no time is lost, since nextInput runs the next
           step only when waitLeft is used up. */
        Then([ms](FakeDisplay *d) { d->waitLeft = ms; });
    }
    void Close(int32_t surface)
    {
        HostInputEvent e = {};
        e.kind = kHostInputClose;
        e.surface = surface;
        input.push_back(e);
    }
};
