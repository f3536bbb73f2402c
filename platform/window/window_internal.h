/* window_internal.h: the window layer's own records, shared by its files and by no
 * one else. */
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/host_window.h"
#include "platform/window/window.h"

/* A set of disjoint rectangles. */
struct Region {
    std::vector<WindowRect> rects;
};
void RegionClear(Region *region);
bool RegionEmpty(const Region *region);
void RegionAddRect(Region *region, WindowRect rect);
void RegionSubtractRect(Region *region, WindowRect rect);
void RegionIntersectRect(Region *region, WindowRect rect);
void RegionIntersectRegion(Region *region, const Region *other);
WindowRect RegionBounds(const Region *region);

/* A tool of a tooltip. */
struct TooltipTool {
    WindowId window; /* a window tool, or 0 for an area of the owner */
    int32_t uid;
    WindowRect rect; /* area tools: in the owner's client pixels */
    bool relayed;    /* the layer passes the window's mouse messages to the tooltip */
};

/* The state of the controls (only the fields of the window's class are used). */
struct ControlState {
    /* buttons */
    int32_t check = 0;
    bool pressed = false;  /* drawn pressed: the mouse went down on it and is inside */
    bool tracking = false; /* the mouse went down on it */
    const WindowBitmap *image = nullptr;
    /* edits */
    int32_t caret = 0, anchor = 0, scroll = 0;
    bool selecting = false;
    /* lists and drop-downs */
    std::vector<std::string> items;
    int32_t selected = -1;
    int32_t top = 0;    /* first visible item */
    int32_t hot = -1;   /* the item under the pointer or the keys (open lists) */
    WindowId list = 0;  /* drop-downs: the open list window */
    WindowId combo = 0; /* open lists: their drop-down */
    bool thumbDrag = false;
    int32_t thumbGrab = 0;
    uint32_t lastClickMs = 0;
    int32_t closedHeight = 0; /* drop-downs: the closed box; taller rects give the list room */
    int32_t listRoom = 0;
    std::string typedPrefix; /* lists: letters typed within a second */
    uint32_t typedMs = 0;
    int32_t lastClickItem = -1;
    /* tooltips */
    std::vector<TooltipTool> tools;
    int32_t hoverTool = -1; /* index of the tool under the pointer */
    bool tipShown = false;
    WindowPoint tipPoint = {0, 0}; /* the pointer on the screen */
};

struct WindowRecord {
    WindowId id = 0;
    WindowClass windowClass = kClassPlaceholder;
    uint32_t style = 0;
    std::string text;
    WindowRect rect = {0, 0, 0, 0}; /* parent's client pixels; top-level: the screen */
    WindowId parent = 0, owner = 0;
    int32_t controlId = 0;
    WindowProc proc = nullptr; /* the user's procedure (dialogs, popups) */
    WindowProc classProc = nullptr;
    void *data = nullptr;
    std::vector<WindowId> children;
    bool shown = true;
    bool enabled = true;
    ControlState control;

    /* top-level windows */
    int32_t surface = 0;
    std::vector<uint32_t> pixels; /* width x height, 0x00RRGGBB */
    Region invalid;
    bool eraseNeeded = false;
    int32_t painting = 0; /* paints of this window under way */
    Region paintRegion;   /* the area the current paint draws */
    WindowId focus = 0;

    /* dialogs */
    int32_t okId = 0, cancelId = 2;
    bool modal = false, ended = false, closeSent = false;
    intptr_t result = 0;
};

WindowRecord *FindWindowRecord(WindowId id);
WindowRecord *FindTopLevelRecord(WindowId id);
WindowRecord *FindSurfaceWindow(int32_t surface);
/* The top-level windows of a class that owner owns, oldest first. */
void OwnedTopLevels(WindowId owner, WindowClass windowClass, std::vector<WindowId> *out);
/* The window's client origin in its top-level window's pixels. */
WindowPoint OriginInTopLevel(const WindowRecord *window);

/* The bound display (null without one). */
const HostDisplayProcs *LayerDisplay();
/* Opens, shows and hides a top-level window's surface. */
void ShowTopLevelSurface(WindowRecord *top, bool shown);
void CloseTopLevelSurface(WindowRecord *top);
void PresentTopLevel(WindowRecord *top, WindowRect rect);

/* A drawing context (draw.h). Coordinates inside are framebuffer pixels. */
struct DrawContext {
    WindowId window = 0, top = 0;
    uint32_t *pixels = nullptr;
    int32_t width = 0, height = 0, stride = 0;
    int32_t originX = 0, originY = 0; /* the window's client (0, 0) in the framebuffer */
    Region clip;
    uint32_t pen = 0;
    int32_t penX = 0, penY = 0;
    bool inPaint = false; /* a paint's context: the paint presents */
    bool canvas = false;
    WindowRect drawn = {0, 0, 0, 0};
    HostDrawTarget target = {};
    std::vector<HostRect32> targetClips;
};
/* A context for window clipped to its area and to clip (framebuffer pixels; null: no
 * further clip). */
DrawContext *NewWindowContext(WindowRecord *window, const Region *clip, bool inPaint);
void FreeDrawContext(DrawContext *context);

/* The modal loop of a dialog, and a clean queue for a new run. */
void RunDialogLoop(WindowId dialog);
void ResetWindowQueue();

/* Stops every timer of a dying window. */
void ForgetWindowTimers(WindowId window);

/* Painting (paint.cpp). */
void PaintTopLevelRegion(WindowRecord *top, const Region *region, bool erase);
bool AnyPaintPending(WindowId *window);
void PaintPendingWindow(WindowId window);

/* The class procedures and paints of the controls. */
intptr_t ButtonClassProc(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam);
intptr_t StaticClassProc(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam);
intptr_t EditClassProc(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam);
intptr_t DropDownClassProc(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam);
intptr_t ListClassProc(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam);
intptr_t DropListClassProc(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam);
intptr_t TooltipClassProc(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam);
intptr_t PlaceholderClassProc(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam);
intptr_t DialogClassProc(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam);
intptr_t PopupClassProc(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam);
void PaintControl(WindowRecord *window, DrawContext *context);

/* Dialog keys (Tab, Enter, Escape, Space, arrows); true when the dialog took the key. */
bool HandleDialogKey(WindowRecord *dialog, uint32_t message, uintptr_t wparam, intptr_t lparam);
/* The open drop-down list, if any, and closing it. */
WindowId OpenDropList();
void CloseOpenDropList();
/* Tooltips that watch a window's mouse messages. */
void RelayToTooltips(WindowId window, uint32_t message, intptr_t lparam);
/* Buttons held on the mouse (kMouse... flags) and the modifiers of the last event. */
uint32_t MouseButtonFlags();
int32_t LastModifiers();

/* Notifies the parent of a control: kMsgCommand with the control's id and code. */
void NotifyParent(WindowRecord *control, uint32_t code);
/* Redraws a window at once (its parent's background under it first). */
void RedrawRecordNow(WindowRecord *window);

/* Shared scrolling-list look of lists and open drop-down lists (list_view.cpp). */
constexpr int32_t kListItemHeight = 15;
constexpr int32_t kScrollBarWidth = 13;
int32_t ListVisibleRows(const WindowRecord *window);
void ListEnsureVisible(WindowRecord *window, int32_t item);
void PaintListItems(WindowRecord *window, DrawContext *context, bool focused);
/* The painters of the control classes that PaintControl calls. */
void PaintButton(WindowRecord *window, DrawContext *context);
void PaintEdit(WindowRecord *window, DrawContext *context);
void PaintDropDown(WindowRecord *window, DrawContext *context);
void PaintList(WindowRecord *window, DrawContext *context);
/* Scroll-bar and item mouse handling; returns the item under the point or -1. */
int32_t ListItemAtPoint(const WindowRecord *window, WindowPoint p);
bool ListScrollBarMouse(WindowRecord *window, uint32_t message, WindowPoint p);
void ListWheel(WindowRecord *window, int32_t steps);
/* Item messages shared by lists and drop-downs (add, reset, count, text); true when
 * the message was one of them. */
bool ListItemMessage(WindowRecord *window, uint32_t message, uintptr_t wparam, intptr_t lparam,
                     intptr_t *result);
/* Keys that move in a list: the new item, or -1 when the key is not one of them. */
int32_t ListKeyTarget(const WindowRecord *window, int32_t key, int32_t current);
/* Typed letters spell a prefix (letters within a second of each other) that finds
   the next item it begins; -1 when none does. ListTakesLetter says whether a typed
   character is one of those letters: anything printable, a space only inside a prefix. */
bool ListTakesLetter(const WindowRecord *window, char letter);
int32_t ListFindByLetter(WindowRecord *window, char letter, int32_t current);
