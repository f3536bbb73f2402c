/* display_script.cpp: the scripted display (see display_script.h). Lines are taken
 * only when the plug-in asks for input: a `wait` gives way to the plug-in's timers (a
 * wait of 1000 with a timer due in 300 returns at 300, and the rest of the wait
 * follows), and a `shot` is taken only when the plug-in waits, so that everything due
 * is drawn. */
#include "host/display_script.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <deque>
#include <fstream>
#include <sstream>
#include <vector>

#include "host/display_surfaces.h"

namespace {

// Plays a script of window and input commands to a plug-in in place of a user. OpenScriptDisplay
// parses the whole file into Line records before any of them runs, and FillProcs offers the
// display as a table of callbacks. NextInput drives the run: Expand turns lines into events in
// pending, which are handed out one a call, while waits advance a virtual clock. Surfaces live in
// the SurfaceStore, where Aim finds the window a command refers to. The first failure ends the
// script, and CloseScriptDisplay reports it and frees the display.
constexpr int32_t kScreenWidth = 1280, kScreenHeight = 1024;
constexpr uint32_t kScreenBackground = 0x3A6EA5u;

enum Command {
    kWindow,
    kClick,
    kPress,
    kRelease,
    kMove,
    kDrag,
    kWheel,
    kKey,
    kType,
    kClose,
    kWait,
    kShot
};

// A place given as window coordinates or, with control set, by a control's id. ScreenPoint
// resolves it when the line runs, because the window need not exist while the script is parsed.
struct Point {
    bool control = false;
    int32_t id = 0;
    int32_t x = 0, y = 0;
};

// One parsed command. Which fields count depends on command: b serves drag alone, and value holds
// whatever number the command takes. number is the line's place in the file, counted from 1, for
// error messages.
struct Line {
    int32_t number = 0;
    Command command = kWait;
    std::string text; /* window title, typed text, shot name */
    Point a, b;
    int32_t button = kHostButtonLeft;
    int32_t modifiers = 0;
    int32_t value = 0; /* wait, wheel steps, drag steps, key code */
};

} // namespace

// State of one scripted run. procs.context points back at this object, so it must stay at one
// address; it lives on the heap from OpenScriptDisplay to CloseScriptDisplay.
struct ScriptDisplay {
    HostDisplayProcs procs = {};
    std::string path, shotFolder;
    std::vector<Line> lines;
    // Index of the line to run next. A wait under way keeps its index here until it has fully
    // elapsed.
    size_t next = 0;
    // Events made from a line but not yet handed out. Expand makes no more until this is empty, so
    // each line is resolved against the windows as they stand after the earlier events were
    // delivered.
    std::deque<HostInputEvent> pending;
    uint32_t now = 0;
    // Milliseconds still to pass in the current wait; it has a meaning only while inWait is set.
    int32_t waitLeft = 0;
    bool inWait = false;
    bool yieldOnce = false; /* a wait just ended: the plug-in's due timers go first */
    std::string aimTitle;   /* empty: the topmost dialog */
    SurfaceStore store;
    std::string failure;
    // Set when the first quit is sent with a window still shown and no earlier failure;
    // CloseScriptDisplay turns it into an error.
    bool endedOpen = false;
    // Makes endedOpen depend on the first quit alone, as NextInput repeats the quit whenever the
    // plug-in waits again.
    bool quitSent = false;
    int32_t cursor = kHostCursorArrow;
    std::string clipboard;
};

namespace {

// Takes a decimal number only if it fills the whole word: "12" passes, while "12px" leaves end at
// the 'p' and fails. The limit of one million either way also catches the extreme values strtol
// returns on overflow. *value is left alone on failure.
bool ParseInt(const std::string &word, int32_t *value)
{
    char *end = nullptr;
    long v = strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != 0 || v < -1000000 || v > 1000000) return false;
    *value = (int32_t)v;
    return true;
}

/* One point from the words at i: "@ID" or "X Y". */
bool ParsePoint(const std::vector<std::string> &w, size_t *i, Point *p)
{
    if (*i >= w.size()) return false;
    // Words come from stream extraction and so hold at least one character. A lone "@" leaves an
    // empty number, which ParseInt refuses.
    if (w[*i][0] == '@') {
        p->control = true;
        if (!ParseInt(w[*i].substr(1), &p->id)) return false;
        (*i)++;
        return true;
    }
    if (*i + 1 >= w.size() || !ParseInt(w[*i], &p->x) || !ParseInt(w[*i + 1], &p->y)) return false;
    *i += 2;
    return true;
}

// Reads the remaining words as flags in any order; a repeated flag sets the same value again, and
// an unknown word fails the line.
bool ParseFlags(const std::vector<std::string> &w, size_t i, Line *line, bool allowButton)
{
    for (; i < w.size(); i++) {
        if (w[i] == "right" && allowButton)
            line->button = kHostButtonRight;
        else if (w[i] == "ctrl")
            line->modifiers |= kHostModCtrl;
        else if (w[i] == "shift")
            line->modifiers |= kHostModShift;
        else
            return false;
    }
    return true;
}

bool ParseKey(const std::string &word, Line *line)
{
    std::string name = word;
    line->modifiers = 0;
    // Strips one modifier a turn. A plus at the very end is the key itself: "ctrl++" first loses
    // "ctrl+", then the remaining "+" ends the loop.
    for (;;) {
        size_t plus = name.find('+');
        if (plus == std::string::npos || plus + 1 >= name.size()) break;
        std::string mod = name.substr(0, plus);
        if (mod == "ctrl")
            line->modifiers |= kHostModCtrl;
        else if (mod == "shift")
            line->modifiers |= kHostModShift;
        else if (mod == "alt")
            line->modifiers |= kHostModAlt;
        else
            return false;
        name = name.substr(plus + 1);
    }
    static const struct {
        const char *name;
        int32_t key;
    } names[] = {{"Enter", kHostKeyEnter},
                 {"Escape", kHostKeyEscape},
                 {"Tab", kHostKeyTab},
                 {"Space", ' '},
                 {"Backspace", kHostKeyBackspace},
                 {"Delete", kHostKeyDelete},
                 {"Left", kHostKeyLeft},
                 {"Right", kHostKeyRight},
                 {"Up", kHostKeyUp},
                 {"Down", kHostKeyDown},
                 {"Home", kHostKeyHome},
                 {"End", kHostKeyEnd},
                 {"PageUp", kHostKeyPageUp},
                 {"PageDown", kHostKeyPageDown},
                 {"F4", kHostKeyF4}};
    // Names must match in case. Space needs a name, since words are split at blanks and a blank
    // can never be a word.
    for (const auto &n : names)
        if (name == n.name) {
            line->value = n.key;
            return true;
        }
    if (name.size() == 1 && (unsigned char)name[0] > 32 && (unsigned char)name[0] < 127) {
        char c = name[0];
        // A capital is stored as the small letter plus shift, so "A" and "shift+a" give the same
        // events; Expand restores the capital for the text event.
        if (c >= 'A' && c <= 'Z') {
            c = (char)(c - 'A' + 'a');
            line->modifiers |= kHostModShift;
        }
        line->value = (unsigned char)c;
        return true;
    }
    return false;
}

/* Parses one line; false with *why. Blank and comment lines give kind -1. */
bool ParseLine(const std::string &raw, Line *line, bool *empty, std::string *why)
{
    std::string text = raw;
    // getline leaves the carriage return of a CRLF file at the end of the line.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    size_t start = text.find_first_not_of(" \t");
    *empty = start == std::string::npos || text[start] == '#';
    // These lines succeed with line untouched, and the caller leaves them out of the script.
    if (*empty) return true;
    text = text.substr(start);
    size_t space = text.find_first_of(" \t");
    std::string command = text.substr(0, space);
    // With no blank after the command, space is npos and rest becomes empty. rest keeps its inner
    // and trailing blanks, which count as part of a title or typed text; w holds the same text
    // split into words for the other commands.
    size_t restStart = space == std::string::npos ? space : text.find_first_not_of(" \t", space);
    std::string rest = restStart == std::string::npos ? "" : text.substr(restStart);
    std::vector<std::string> w;
    std::istringstream words(rest);
    for (std::string word; words >> word;) w.push_back(word);
    size_t i = 0;
    if (command == "window" || command == "type" || command == "shot") {
        line->command = command == "window" ? kWindow : command == "type" ? kType : kShot;
        line->text = rest;
        if (line->text.empty()) {
            *why = command + " needs " + (command == "shot" ? "a name" : "text");
            return false;
        }
        // The name is joined to the shot folder to form a path, so it must name a file directly in
        // that folder; refusing a leading dot also rules out "..".
        if (command == "shot" &&
            (line->text.find('/') != std::string::npos || line->text[0] == '.')) {
            *why = "a shot's name cannot hold '/' or start with '.'";
            return false;
        }
        return true;
    }
    if (command == "click" || command == "press" || command == "release") {
        line->command = command == "click" ? kClick : command == "press" ? kPress : kRelease;
        // ParsePoint moves i past one word for @ID or two for X Y, so the flags start right after
        // the point.
        if (!ParsePoint(w, &i, &line->a) || !ParseFlags(w, i, line, true)) {
            *why = command + " needs X Y or @ID, then right, ctrl or shift";
            return false;
        }
        return true;
    }
    if (command == "move") {
        line->command = kMove;
        if (!ParsePoint(w, &i, &line->a) || i != w.size()) {
            *why = "move needs X Y or @ID";
            return false;
        }
        return true;
    }
    if (command == "drag") {
        line->command = kDrag;
        line->value = 8;
        // A step count must be at least 1, because Expand divides by it; without one the 8 above
        // stands. i++ consumes the count, so the last test rejects any words left over.
        if (!ParsePoint(w, &i, &line->a) || !ParsePoint(w, &i, &line->b) ||
            (i < w.size() && (!ParseInt(w[i++], &line->value) || line->value < 1)) ||
            i != w.size()) {
            *why = "drag needs two points and an optional step count";
            return false;
        }
        return true;
    }
    if (command == "wheel") {
        line->command = kWheel;
        // The count is required and may be negative, to turn the other way.
        if (!ParsePoint(w, &i, &line->a) || i + 1 != w.size() || !ParseInt(w[i], &line->value)) {
            *why = "wheel needs a point and a step count";
            return false;
        }
        return true;
    }
    if (command == "key") {
        line->command = kKey;
        if (w.size() != 1 || !ParseKey(w[0], line)) {
            *why = "key needs one key name (Enter, Tab, ctrl+a ...)";
            return false;
        }
        return true;
    }
    if (command == "close" || command == "wait") {
        line->command = command == "close" ? kClose : kWait;
        // A negative wait is refused, as time left is added to an unsigned clock that must not run
        // backwards.
        if (command == "close"
                ? !w.empty()
                : (w.size() != 1 || !ParseInt(w[0], &line->value) || line->value < 0)) {
            *why = command == "close" ? "close takes nothing" : "wait needs milliseconds";
            return false;
        }
        return true;
    }
    *why = "unknown command '" + command + "'";
    return false;
}

// Looks the window up afresh on each call, since windows come and go between lines. The result is
// null when no dialog is shown either.
HostSurface *Aim(ScriptDisplay *d)
{
    HostSurface *s = d->store.FindShown(d->aimTitle);
    if (s == nullptr && !d->aimTitle.empty()) {
        /* The window aimed at has closed: back to the topmost dialog. */
        d->aimTitle.clear();
        s = d->store.FindShown("");
    }
    return s;
}

// Keeps only the first failure, as later ones may follow from it, then drops the queued events and
// moves next to the end. NextInput then has nothing but a quit to give once the plug-in waits.
void Fail(ScriptDisplay *d, const Line &line, const std::string &why)
{
    if (d->failure.empty()) d->failure = d->path + ":" + std::to_string(line.number) + ": " + why;
    d->next = d->lines.size();
    d->pending.clear();
}

/* A point of the current window on the screen; false (and the script fails) when
 * there is no window or no such control. */
bool ScreenPoint(ScriptDisplay *d, const Line &line, const Point &p, int32_t *x, int32_t *y)
{
    HostSurface *s = Aim(d);
    if (s == nullptr) {
        Fail(d, line, "no window is open");
        return false;
    }
    int32_t cx = p.x, cy = p.y;
    if (p.control) {
        HostRect32 r;
        // The window itself supplies the control's rectangle through its locate callback, which it
        // may lack; a result of 0 means it has no such control.
        if (s->locate == nullptr || s->locate(s->self, p.id, &r) == 0) {
            Fail(d, line, "the window \"" + s->title + "\" has no control " + std::to_string(p.id));
            return false;
        }
        // A control from 10 to 60 across gives 35, which is still relative to the window until
        // s->x is added.
        cx = (r.left + r.right) / 2;
        cy = (r.top + r.bottom) / 2;
    }
    *x = s->x + cx;
    *y = s->y + cy;
    return true;
}

// Queues one mouse event for the surface at the screen point, which may be another than the one
// aimed at, and converts the point to that surface's coordinates. Where no surface lies, the aimed
// window gets the event, with coordinates that may fall outside it. With no window at all the
// event is dropped.
void PushMouse(ScriptDisplay *d, int32_t kind, int32_t sx, int32_t sy, int32_t button,
               int32_t modifiers, int32_t wheel = 0)
{
    HostSurface *s = d->store.SurfaceAt(sx, sy);
    if (s == nullptr) s = Aim(d);
    if (s == nullptr) return;
    HostInputEvent e = {};
    e.kind = kind;
    e.surface = s->id;
    e.x = sx - s->x;
    e.y = sy - s->y;
    e.button = button;
    e.modifiers = modifiers;
    e.wheel = wheel;
    d->pending.push_back(e);
}

// Composes the whole screen and cuts the window's rectangle out of it. A window is required even
// without a folder, so a script fails alike whether or not shots are saved.
void Shot(ScriptDisplay *d, const Line &line)
{
    HostSurface *s = Aim(d);
    if (s == nullptr) {
        Fail(d, line, "no window is open for the shot");
        return;
    }
    if (d->shotFolder.empty()) return;
    std::vector<uint32_t> screen;
    d->store.Compose(kScreenWidth, kScreenHeight, kScreenBackground, &screen);
    // Only the part on the screen is written: a window 100 wide at x -20 gives x0 0 and x1 80,
    // thus 80 columns.
    int32_t x0 = std::max(s->x, 0), y0 = std::max(s->y, 0);
    int32_t x1 = std::min(s->x + s->width, kScreenWidth),
            y1 = std::min(s->y + s->height, kScreenHeight);
    // The window lies wholly off the screen: no file is written, and the script goes on.
    if (x1 <= x0 || y1 <= y0) return;
    std::string error;
    // The pointer starts at the first pixel of the cut, and the screen width is passed as well
    // because the rows of the cut are still that far apart in memory.
    if (!WriteScreenPng(d->shotFolder + "/" + line.text + ".png",
                        &screen[(size_t)y0 * kScreenWidth + x0], x1 - x0, y1 - y0, kScreenWidth,
                        &error))
        Fail(d, line, error);
}

/* Turns the next lines into pending events, until there are some, a wait or a shot has
 * to wait for the plug-in (a poll), or the script has ended. */
void Expand(ScriptDisplay *d, int32_t timeout)
{
    // Goes on until a line yields events; a line that yields none, such as window, leads straight
    // to the next.
    while (d->pending.empty() && d->next < d->lines.size()) {
        const Line &line = d->lines[d->next];
        int32_t x = 0, y = 0, x2 = 0, y2 = 0;
        switch (line.command) {
        case kWait:
            // Loaded once per wait, since a long wait comes back here over several calls.
            if (!d->inWait) {
                d->inWait = true;
                d->waitLeft = line.value;
            }
            // A timeout of 0 is a poll, which must not move the clock.
            if (timeout == 0) return;
            // The plug-in's timeout runs out first, so next stays on this line and waitLeft
            // carries the remainder. A wait of 500 against timeouts of 200 leaves 300, then 100,
            // and ends on the third call.
            if (timeout > 0 && d->waitLeft > timeout) {
                d->now += (uint32_t)timeout;
                d->waitLeft -= timeout;
                return;
            }
            // Reached when the timeout covers the rest of the wait or is negative, meaning no
            // limit. In the negative case the next line runs within the same call.
            d->now += (uint32_t)d->waitLeft;
            d->waitLeft = 0;
            d->inWait = false;
            d->next++;
            if (timeout > 0) {
                /* The plug-in looks at its timers before the next line's input. */
                d->yieldOnce = true;
                return;
            }
            continue;
        case kShot:
            if (timeout == 0) return;
            d->next++;
            Shot(d, line);
            continue;
        case kWindow:
            d->next++;
            // The window must be shown already when the line runs; nothing here waits for it to
            // open.
            if (d->store.FindShown(line.text) == nullptr) {
                Fail(d, line, "no window titled \"" + line.text + "\" is open");
                return;
            }
            d->aimTitle = line.text;
            continue;
        default: break;
        }
        d->next++;
        switch (line.command) {
        case kClick:
        case kPress:
        case kRelease:
        case kMove:
        case kWheel:
            if (!ScreenPoint(d, line, line.a, &x, &y)) return;
            // A move goes first, so the plug-in has the pointer in place before a button or wheel
            // event arrives there.
            PushMouse(d, kHostInputMouseMove, x, y, 0, line.modifiers);
            if (line.command == kClick || line.command == kPress)
                PushMouse(d, kHostInputMouseDown, x, y, line.button, line.modifiers);
            if (line.command == kClick || line.command == kRelease)
                PushMouse(d, kHostInputMouseUp, x, y, line.button, line.modifiers);
            if (line.command == kWheel)
                PushMouse(d, kHostInputWheel, x, y, 0, line.modifiers, line.value);
            break;
        case kDrag:
            // Both ends are resolved before anything is queued, so the drag keeps its end point
            // even if the window moves meanwhile.
            if (!ScreenPoint(d, line, line.a, &x, &y) || !ScreenPoint(d, line, line.b, &x2, &y2))
                return;
            PushMouse(d, kHostInputMouseMove, x, y, 0, 0);
            PushMouse(d, kHostInputMouseDown, x, y, kHostButtonLeft, 0);
            // Multiplying before dividing lands the last step exactly on the end point: from 10 to
            // 50 in 8 steps gives 15, 20 and so on up to 50.
            for (int32_t k = 1; k <= line.value; k++)
                PushMouse(d, kHostInputMouseMove, x + (x2 - x) * k / line.value,
                          y + (y2 - y) * k / line.value, 0, 0);
            PushMouse(d, kHostInputMouseUp, x2, y2, kHostButtonLeft, 0);
            break;
        case kKey:
        case kType:
        case kClose: {
            HostSurface *s = Aim(d);
            if (s == nullptr) {
                Fail(d, line, "no window is open");
                return;
            }
            HostInputEvent e = {};
            e.surface = s->id;
            if (line.command == kClose) {
                e.kind = kHostInputClose;
                d->pending.push_back(e);
                break;
            }
            if (line.command == kKey) {
                e.kind = kHostInputKeyDown;
                e.key = line.value;
                e.modifiers = line.modifiers;
                d->pending.push_back(e);
                // A printable key also types its character between key down and key up, unless
                // ctrl or alt is held; a space is typed in either case.
                if (line.value == ' ' || (line.value > 32 && line.value < 127 &&
                                          !(line.modifiers & (kHostModCtrl | kHostModAlt)))) {
                    HostInputEvent t = e;
                    t.kind = kHostInputText;
                    char c = (char)line.value;
                    // Only letters change with shift ('a', 97, becomes 'A', 65); shift+1 still
                    // types 1, as no keyboard layout is applied.
                    if ((line.modifiers & kHostModShift) && c >= 'a' && c <= 'z')
                        c = (char)(c - 32);
                    t.text[0] = c;
                    d->pending.push_back(t);
                }
                e.kind = kHostInputKeyUp;
                d->pending.push_back(e);
                break;
            }
            // Typed text comes as text events alone, one for each byte, without key events around
            // them.
            for (char c : line.text) {
                e.kind = kHostInputText;
                e.text[0] = c;
                d->pending.push_back(e);
            }
            break;
        }
        default: break;
        }
    }
}

// Gives the plug-in one event and returns 1, or returns 0 when there is none for now. Expand may
// have advanced the clock before a 0, which is how the plug-in's timers come due.
int32_t NextInput(void *c, HostInputEvent *event, int32_t timeout)
{
    ScriptDisplay *d = (ScriptDisplay *)c;
    // After a finished wait one poll gets nothing, which leaves the plug-in room for its timers. A
    // call with any other timeout clears the mark and carries on with the script.
    if (d->yieldOnce && d->pending.empty()) {
        d->yieldOnce = false;
        if (timeout == 0) return 0;
    }
    Expand(d, timeout);
    if (!d->pending.empty()) {
        *event = d->pending.front();
        d->pending.pop_front();
        return 1;
    }
    // Lines remain when a wait or a shot gave way to the plug-in; a poll never ends the run.
    if (d->next < d->lines.size() || timeout == 0) return 0;
    /* The script has ended and the plug-in waits: leave, cancelling what is open. */
    if (!d->quitSent && d->failure.empty() && d->store.FindShown("") != nullptr)
        d->endedOpen = true;
    d->quitSent = true;
    *event = HostInputEvent{};
    event->kind = kHostInputQuit;
    return 1;
}

void Log(const std::string &what)
{
    fprintf(stderr, "panorel: script: %s\n", what.c_str());
}

// The lambdas capture nothing, so they can serve as plain function pointers; their state reaches
// them through the context argument, which is this display.
void FillProcs(ScriptDisplay *d)
{
    HostDisplayProcs &p = d->procs;
    p.version = 1;
    p.context = d;
    p.screenSize = [](void *, int32_t *w, int32_t *h) {
        *w = kScreenWidth;
        *h = kScreenHeight;
    };
    p.openSurface = [](void *c, const HostSurfaceRequest *r) {
        HostSurface *s = ((ScriptDisplay *)c)->store.Open(r);
        // Surface id 0 reports that no surface was opened.
        return s != nullptr ? s->id : 0;
    };
    p.closeSurface = [](void *c, int32_t id) { ((ScriptDisplay *)c)->store.Close(id); };
    p.showSurface = [](void *c, int32_t id, int32_t shown) {
        HostSurface *s = ((ScriptDisplay *)c)->store.Find(id);
        if (s != nullptr) s->shown = shown != 0;
    };
    p.placeSurface = [](void *c, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
        ((ScriptDisplay *)c)->store.Place(id, x, y, w, h);
    };
    p.setSurfaceTitle = [](void *c, int32_t id, const char *title) {
        HostSurface *s = ((ScriptDisplay *)c)->store.Find(id);
        if (s != nullptr) s->title = title != nullptr ? title : "";
    };
    p.raiseSurface = [](void *c, int32_t id) { ((ScriptDisplay *)c)->store.Raise(id); };
    p.presentSurface = [](void *c, int32_t id, const uint32_t *px, int32_t stride,
                          const HostRect32 *r) {
        ((ScriptDisplay *)c)->store.Present(id, px, stride, r);
    };
    p.nextInput = NextInput;
    p.clockMs = [](void *c) { return ((ScriptDisplay *)c)->now; };
    p.setCursor = [](void *c, int32_t shape, const uint32_t *, int32_t, int32_t, int32_t, int32_t) {
        ((ScriptDisplay *)c)->cursor = shape;
    };
    p.beep = [](void *) { Log("beep"); };
    p.getClipboard = [](void *c, char *text, int32_t capacity) {
        ScriptDisplay *d = (ScriptDisplay *)c;
        // snprintf cuts the text to capacity - 1 characters and ends it with a NUL, so the result
        // is the length stored, not the clipboard's full length.
        snprintf(text, (size_t)capacity, "%s", d->clipboard.c_str());
        return (int32_t)strlen(text);
    };
    p.setClipboard = [](void *c, const char *text) { ((ScriptDisplay *)c)->clipboard = text; };
}

} // namespace

// Parses every line before any is run, so a mistake near the end shows up at once. On failure the
// half-built display is deleted; on success the caller owns it and ends it with
// CloseScriptDisplay.
ScriptDisplay *OpenScriptDisplay(const std::string &path, const std::string &shotFolder,
                                 std::string *error)
{
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read the script " + path;
        return nullptr;
    }
    ScriptDisplay *d = new ScriptDisplay;
    d->path = path;
    d->shotFolder = shotFolder;
    std::string text;
    // Blank and comment lines are counted too, so the numbers match the file as an editor shows
    // it.
    for (int32_t number = 1; std::getline(in, text); number++) {
        Line line;
        line.number = number;
        bool empty = false;
        std::string why;
        if (!ParseLine(text, &line, &empty, &why)) {
            *error = path + ":" + std::to_string(number) + ": " + why;
            delete d;
            return nullptr;
        }
        if (!empty) d->lines.push_back(line);
    }
    FillProcs(d);
    return d;
}

// The table is part of the display and is gone after CloseScriptDisplay.
const HostDisplayProcs *ScriptDisplayProcs(ScriptDisplay *display)
{
    return &display->procs;
}

void ScriptDisplayOpenAddress(void *, const char *address)
{
    Log(std::string("open ") + (address != nullptr ? address : ""));
}

// Reports one problem at most: a failed line, else a window left open, else lines never reached.
// It deletes d in every case, so neither d nor its procs may be used afterwards.
bool CloseScriptDisplay(ScriptDisplay *d, std::string *error)
{
    bool ok = true;
    if (!d->failure.empty()) {
        *error = d->failure;
        ok = false;
    } else if (d->endedOpen) {
        *error = d->path + ": the script ended with a window open; it was cancelled";
        ok = false;
    } else {
        /* Waits after the last window closed change nothing. */
        while (d->next < d->lines.size() && d->lines[d->next].command == kWait) d->next++;
    }
    // With "wait 500" and then "click 10 10" left over, the wait has been skipped and the click's
    // line is the one reported.
    if (ok && d->next < d->lines.size()) {
        *error = d->path + ":" + std::to_string(d->lines[d->next].number) +
                 ": the windows closed before this line";
        ok = false;
    }
    delete d;
    return ok;
}
