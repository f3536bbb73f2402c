/* host_window.h: what the host's "parent window" (FilterRecord.platformData and
 * AboutRecord.platformData) points to on Linux.
 *
 * The host hands the plug-in a small record of its own with callbacks through which the
 * plug-in's user interface reaches the user. Alerts arrive as finished text (the
 * "^0".."^3" markers already substituted). A host that can show windows also offers a
 * display (HostDisplayProcs): surfaces, presenting pixels, input, a clock, cursors, a
 * beep and the clipboard. The plug-in draws every pixel itself; the host only shows the
 * surfaces and reports input. A host without a display leaves `display` null, and the
 * plug-in then shows no dialog.
 *
 * Every callback is called on the host's thread (the one that calls PluginMain).
 * docs/host.md describes the contract in full.
 */
#pragma once

#include <stdint.h>

#include "platform/filter_record.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kHostWindowMagic   0x50524857u /* "PRHW" */
#define kHostWindowVersion 3

/* ---- drawing target --------------------------------------------------------------- */

/* The platformContext that the plug-in passes to displayPixels: a 32-bit surface and
 * the rectangles that may be changed. dstRow and dstCol of displayPixels are target
 * pixels; the host draws the source rectangle of the pixel map there (8-bit planes:
 * grey is shown as grey, RGB from the first three planes) and changes no pixel outside
 * every clip rectangle or outside the target. */
#define kHostDrawTargetMagic 0x50524454u /* "PRDT" */

typedef struct HostDrawTarget {
    uint32_t magic;   /* kHostDrawTargetMagic */
    uint32_t *pixels; /* 0x00RRGGBB words, row after row */
    int32_t width, height;
    int32_t stride; /* words from one row to the next */
    int32_t clipCount;
    const HostRect32 *clips; /* target pixels: top, left, bottom, right */
} HostDrawTarget;

/* ---- display ---------------------------------------------------------------------- */

enum {
    kHostSurfaceDialog = 0, /* a window the user moves and closes; it takes the keyboard */
    kHostSurfacePopup = 1   /* a drop-down list or a tooltip: no frame, never takes focus */
};

typedef struct HostSurfaceRequest {
    const char *title; /* 8-bit text */
    int32_t kind;      /* kHostSurface... */
    int32_t x, y;      /* top-left of the client area on the screen */
    int32_t width, height;
    /* Where control `id` of the surface's window lies, in surface pixels; 0 when it has
     * no such control. Test drivers use it to aim at controls; `self` is passed back. */
    int32_t (*locateControl)(void *self, int32_t id, HostRect32 *rect);
    void *self;
} HostSurfaceRequest;

enum {
    kHostInputMouseMove = 1,
    kHostInputMouseDown = 2,
    kHostInputMouseUp = 3,
    kHostInputWheel = 4, /* wheel > 0: away from the user */
    kHostInputKeyDown = 5,
    kHostInputKeyUp = 6,
    kHostInputText = 7,  /* one typed character, 8-bit, in text[0] */
    kHostInputClose = 8, /* the user asked to close the surface */
    kHostInputQuit = 9   /* the user asked to leave the program (Ctrl-C, the desktop) */
};

enum { kHostButtonLeft = 1, kHostButtonRight = 2, kHostButtonMiddle = 3 };
enum { kHostModShift = 1, kHostModCtrl = 2, kHostModAlt = 4 };

/* Key codes of kHostInputKeyDown/Up: printable keys are their lower-case ASCII code
 * ('a', '1', ' '); the others are these. */
enum {
    kHostKeyBackspace = 8,
    kHostKeyTab = 9,
    kHostKeyEnter = 13,
    kHostKeyEscape = 27,
    kHostKeyDelete = 127,
    kHostKeyLeft = 0x100,
    kHostKeyRight,
    kHostKeyUp,
    kHostKeyDown,
    kHostKeyHome,
    kHostKeyEnd,
    kHostKeyPageUp,
    kHostKeyPageDown,
    kHostKeyF4
};

typedef struct HostInputEvent {
    int32_t kind;    /* kHostInput... */
    int32_t surface; /* the surface it happened on (0 for kHostInputQuit) */
    int32_t x, y;    /* pointer in surface pixels (mouse and wheel) */
    int32_t button;  /* kHostButton... */
    int32_t wheel;   /* wheel steps */
    int32_t key;     /* key code */
    int32_t modifiers;
    char text[4];
} HostInputEvent;

enum { kHostCursorArrow = 0, kHostCursorWait = 1, kHostCursorText = 2, kHostCursorImage = 3 };

typedef struct HostDisplayProcs {
    int32_t version; /* 1 */
    void *context;   /* the display's own pointer, passed back to every call */
    /* The screen's size in pixels. */
    void (*screenSize)(void *context, int32_t *width, int32_t *height);
    /* Opens a surface, not yet shown; returns its id (above 0) or 0. */
    int32_t (*openSurface)(void *context, const HostSurfaceRequest *request);
    void (*closeSurface)(void *context, int32_t surface);
    void (*showSurface)(void *context, int32_t surface, int32_t shown);
    void (*placeSurface)(void *context, int32_t surface, int32_t x, int32_t y, int32_t width,
                         int32_t height);
    void (*setSurfaceTitle)(void *context, int32_t surface, const char *title);
    /* Brings a surface to the front (and gives a dialog surface the keyboard). */
    void (*raiseSurface)(void *context, int32_t surface);
    /* Shows the rectangle of the surface's pixels (0x00RRGGBB words; stride in words;
     * pixels holds the whole surface). Returns only when they are on their way. */
    void (*presentSurface)(void *context, int32_t surface, const uint32_t *pixels, int32_t stride,
                           const HostRect32 *rect);
    /* The next input event: 1 with *event filled, 0 when none came within timeoutMs
     * (0 polls; -1 waits as long as it takes). */
    int32_t (*nextInput)(void *context, HostInputEvent *event, int32_t timeoutMs);
    /* Milliseconds on the display's clock, which timers follow. */
    uint32_t (*clockMs)(void *context);
    /* kHostCursorImage: pixels are 0xAARRGGBB, width x height, hot spot (hotX, hotY). */
    void (*setCursor)(void *context, int32_t shape, const uint32_t *pixels, int32_t width,
                      int32_t height, int32_t hotX, int32_t hotY);
    void (*beep)(void *context);
    /* Copies the clipboard's text into text (capacity bytes, terminated); returns its
     * length, 0 when it holds none. */
    int32_t (*getClipboard)(void *context, char *text, int32_t capacity);
    void (*setClipboard)(void *context, const char *text);
} HostDisplayProcs;

/* ---- the record ------------------------------------------------------------------- */

struct HostExportRequest;
struct HostRunRequest;

typedef struct HostWindowRecord {
    uint32_t magic;  /* kHostWindowMagic */
    int32_t version; /* kHostWindowVersion */
    void *context;   /* the host's own pointer, passed back to every callback */
    /* An alert: its template's name (for example "REFUSAL3") and its finished text. */
    void (*alertText)(void *context, const char *templateName, const char *text);
    /* The about box without a display: the plug-in's about text. */
    void (*aboutText)(void *context, const char *text);
    /* Version 2. Opens a web address or a document with the user's default program
     * (offered with or without a display; null when the host cannot). */
    void (*openAddress)(void *context, const char *address);
    /* An export the host asks for in place of the dialog (host_export.h), or null. */
    const struct HostExportRequest *exportRequest;
    /* The display, or null when the host shows no windows. */
    const HostDisplayProcs *display;
    /* Version 3. A preset to render with, or a run for the settings alone
     * (host_run.h); null for an ordinary run. */
    struct HostRunRequest *runRequest;
    /* Version 3. Where the plug-in's own output writer notes its temp files, so that
     * the host's cancel hook removes them too (platform/output_file.h); may be null. */
    void (*noteOutput)(int32_t dirfd, const char *temp, int32_t live);
} HostWindowRecord;

/* The record behind a platformData pointer, or null when it is not one of ours. */
const HostWindowRecord *PlatformHostWindow(const void *platformData);

/* Asks the host behind platformData to open an address; false when it cannot. */
int32_t PlatformOpenAddress(const void *platformData, const char *address);

/* The export the host behind platformData asks for, or null (version 1 records too). */
const struct HostExportRequest *PlatformExportRequest(const void *platformData);

/* The run request of the host behind platformData, or null (no record, a record
 * before version 3, or an ordinary run). */
struct HostRunRequest *PlatformRunRequest(const void *platformData);

/* The observer through which this module's output writer tells the host behind
 * platformData about its temp files, or null (no record, before version 3, none). */
void (*PlatformHostOutputNote(const void *platformData))(int32_t dirfd, const char *temp,
                                                         int32_t live);

/* The display of the record behind platformData, or null (no record, a version-1
 * record, or a host without a display). */
const HostDisplayProcs *PlatformHostDisplay(const void *platformData);

#ifdef __cplusplus
}
#endif
