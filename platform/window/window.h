/* window.h: the plug-in's own window layer.
 *
 * Windows form a tree: top-level windows (dialogs and popups) each have a 32-bit
 * framebuffer shown through the host's display (platform/host_window.h); child windows
 * are the controls inside them. A window is named by a WindowId, checked at every use
 * and never reused, so a destroyed window silently ignores messages and drawing.
 *
 * Messages are sent (the window's procedure runs at once) or posted (queued). One
 * queue holds posted messages and the host's input in the order they arrived; when it
 * is empty a due timer is delivered once, and painting comes last. Modal dialogs run
 * nested loops: an owned dialog disables its owner while it runs, an unowned one leaves
 * every window usable; a dialog that is ended while a dialog opened after it still runs
 * closes when its own loop regains control.
 *
 * Everything here runs on the host's thread. Colours are 0x00BBGGRR (red in the low
 * byte); framebuffer words are 0x00RRGGBB.
 */
#pragma once

#include <stdint.h>

typedef uint32_t WindowId; /* 0: no window */

struct WindowRect {
    int32_t top, left, bottom, right;
};
struct WindowPoint {
    int32_t x, y;
};

inline int32_t RectWidthOf(WindowRect r)
{
    return r.right - r.left;
}
inline int32_t RectHeightOf(WindowRect r)
{
    return r.bottom - r.top;
}
bool WindowRectEmpty(WindowRect r);
bool WindowRectHolds(WindowRect r, WindowPoint p);
WindowRect WindowRectIntersect(WindowRect a, WindowRect b);
WindowRect WindowRectUnion(WindowRect a, WindowRect b);
WindowRect WindowRectOffset(WindowRect r, int32_t dx, int32_t dy);
WindowRect WindowRectInset(WindowRect r, int32_t dx, int32_t dy);

/* A bitmap: 0xAARRGGBB words, row after row; alpha 0 is transparent. */
struct WindowBitmap {
    int32_t width, height;
    const uint32_t *pixels;
};

/* Window procedures. A dialog procedure returns non-zero for a message it handled;
 * the layer then skips its own handling. */
typedef intptr_t (*WindowProc)(WindowId window, uint32_t message, uintptr_t wparam,
                               intptr_t lparam);

/* ---- messages --------------------------------------------------------------------- */

enum : uint32_t {
    kMsgCreate = 0x0001,
    kMsgDestroy = 0x0002,
    kMsgSetFocus = 0x0007,  /* wparam: the window that lost it */
    kMsgKillFocus = 0x0008, /* wparam: the window that gets it */
    kMsgSetText = 0x000C,   /* lparam: const char * */
    kMsgPaint = 0x000F,
    kMsgClose = 0x0010,
    kMsgEraseBackground = 0x0014, /* wparam: DrawContext * */
    kMsgShow = 0x0018,            /* wparam: 1 shown, 0 hidden */
    kMsgDrawItem = 0x002B,        /* wparam: control id, lparam: DrawItemRecord * */
    kMsgNotify = 0x004E,          /* wparam: control id, lparam: NotifyHeader * */
    kMsgNcMouseMove = 0x00A0,
    kMsgKeyDown = 0x0100, /* wparam: key code (kHostKey... or ASCII), lparam: modifiers */
    kMsgKeyUp = 0x0101,
    kMsgChar = 0x0102, /* wparam: the 8-bit character */
    kMsgInitDialog = 0x0110,
    kMsgCommand = 0x0111, /* wparam: id | code << 16, lparam: the sending window */
    kMsgTimer = 0x0113,   /* wparam: timer id */
    kMsgCtlColorStatic = 0x0138,
    /* Mouse messages: lparam packs the point in the receiver's client pixels
     * (PackPoint); wparam holds the kMouse... flags. */
    kMsgMouseFirst = 0x0200,
    kMsgMouseMove = 0x0200,
    kMsgLeftDown = 0x0201,
    kMsgLeftUp = 0x0202,
    kMsgRightDown = 0x0204,
    kMsgRightUp = 0x0205,
    kMsgMiddleDown = 0x0207,
    kMsgMiddleUp = 0x0208,
    kMsgWheel = 0x020A, /* wparam: flags | steps << 16 (signed, + away from the user) */
    kMsgMouseLast = 0x020E,
    kMsgCaptureLost = 0x0215,
    /* Control messages. */
    kMsgGetCheck = 0x0400, /* buttons */
    kMsgSetCheck = 0x0401,
    kMsgSetImage = 0x0402, /* lparam: const WindowBitmap * */
    kMsgClick = 0x0403,
    kMsgSetSelection = 0x0410, /* edits: wparam start, lparam end (-1: the end) */
    kMsgGetSelection = 0x0411, /* returns start | end << 16 */
    kMsgAddString = 0x0420,    /* drop-downs and lists: lparam text; returns the index */
    kMsgResetContent = 0x0421,
    kMsgGetCount = 0x0422,
    kMsgGetCurSel = 0x0423,   /* -1: none */
    kMsgSetCurSel = 0x0424,   /* does not notify */
    kMsgGetItemText = 0x0425, /* wparam index, lparam char[256] */
    kMsgShowDropDown = 0x0426,
    kMsgIsDroppedDown = 0x0427,
    kMsgAddTool = 0x0440,    /* tooltips: lparam const ToolRecord * */
    kMsgRelayEvent = 0x0441, /* lparam const RelayedMouse * */
    kMsgPopTip = 0x0442,
    kMsgUser = 0x0800
};

enum : uint32_t { kMouseLeft = 1, kMouseRight = 2, kMouseShift = 4, kMouseCtrl = 8 };

/* Notification codes in the high word of kMsgCommand's wparam. */
enum : uint32_t {
    kNotifyClicked = 0,
    kNotifySelChange = 1,      /* a drop-down or list selection changed by the user */
    kNotifyDoubleClick = 2,    /* a list item */
    kNotifyEditChange = 0x300, /* an edit's text changed, by the user or the program */
    kNotifySetFocus = 0x100,
    kNotifyKillFocus = 0x200
};

/* Notification codes of kMsgNotify. */
enum : int32_t { kNotifyTooltipText = -520 };

struct NotifyHeader {
    WindowId from;
    int32_t id;
    int32_t code;
};
/* kNotifyTooltipText: the owner fills text for the tool (toolId: the control id of a
 * window tool, or the uid of an area tool). */
struct TooltipTextRequest {
    NotifyHeader header;
    int32_t toolId;
    char text[264];
};

/* kMsgAddTool: a window tool (window set; with relayed, the layer passes the window's
 * mouse messages to the tooltip itself) or an area of the owner (window 0, rect in the
 * owner's client pixels). */
struct ToolRecord {
    WindowId window;
    int32_t uid;
    WindowRect rect;
    bool relayed;
};
/* kMsgRelayEvent: a mouse message at a point in the owner's client pixels. */
struct RelayedMouse {
    uint32_t message;
    WindowPoint point;
};

struct DrawContext;
/* kMsgDrawItem for owner-drawn buttons. */
struct DrawItemRecord {
    int32_t id;
    WindowId window;
    DrawContext *context;
    WindowRect rect; /* the control's client rectangle */
    uint32_t state;  /* kItem... */
};
enum : uint32_t { kItemSelected = 1, kItemFocused = 0x10, kItemDisabled = 4 };

inline intptr_t PackPoint(int32_t x, int32_t y)
{
    return (intptr_t)(((uint32_t)(uint16_t)(int16_t)y << 16) | (uint16_t)(int16_t)x);
}
inline WindowPoint UnpackPoint(intptr_t lparam)
{
    return WindowPoint{(int16_t)(uint16_t)(lparam & 0xFFFF),
                       (int16_t)(uint16_t)((lparam >> 16) & 0xFFFF)};
}
inline uintptr_t CommandParam(int32_t id, uint32_t code)
{
    return (uintptr_t)(((uint32_t)code << 16) | ((uint32_t)id & 0xFFFF));
}

/* ---- window kinds and styles ------------------------------------------------------ */

enum WindowClass : int32_t {
    kClassDialog = 1,
    kClassPopup,       /* a plain top-level popup with its own procedure */
    kClassButton,      /* push button, check box, radio button, owner-drawn button */
    kClassStatic,      /* text or bitmap */
    kClassEdit,        /* one line of text */
    kClassDropDown,    /* a drop-down list */
    kClassList,        /* a list box */
    kClassPlaceholder, /* an area the dialog draws itself; mouse passes to the dialog */
    kClassTooltip,
    kClassDropList /* a drop-down's open list (made by the drop-down) */
};

enum : uint32_t {
    kStyleHidden = 1u << 0,
    kStyleDisabled = 1u << 1,
    kStyleTabStop = 1u << 2,
    kStyleGroup = 1u << 3, /* the first of a group of radio buttons */
    /* buttons */
    kButtonPush = 0,
    kButtonDefault = 1u << 8,
    kButtonCheck = 1u << 9,
    kButtonRadio = 1u << 10,
    kButtonOwnerDraw = 1u << 11,
    /* static text alignment (left is 0) and bitmap */
    kStaticCentre = 1u << 8,
    kStaticRight = 1u << 9,
    kStaticBitmap = 1u << 10,
    kStaticFrame = 1u << 11, /* a sunken frame around the area */
    /* tooltips */
    kTooltipTransparent = 1u << 8
};

/* ---- the host's display ----------------------------------------------------------- */

/* Binds the layer to the host record behind platformData for the current call of the
 * plug-in. Returns true when the host offers a display. */
bool WindowLayerAttach(const void *platformData);
/* True while a display is bound. */
bool WindowDisplayAvailable();
/* The platformData last attached (for alerts and addresses). */
const void *WindowLayerPlatformData();
void WindowScreenSize(int32_t *width, int32_t *height);
/* Milliseconds on the display's clock (0 without a display). */
uint32_t WindowClockMs();
void WindowBeep();
bool WindowOpenAddress(const char *address);
int32_t WindowGetClipboard(char *text, int32_t capacity);
void WindowSetClipboard(const char *text);

/* Cursors: the system's arrow, wait and text cursors, or a bitmap. */
void WindowSetCursor(int32_t shape);
void WindowSetCursorImage(const WindowBitmap *bitmap, int32_t hotX, int32_t hotY);

/* ---- the window tree -------------------------------------------------------------- */

struct WindowCreation {
    WindowClass windowClass;
    uint32_t style;
    const char *text;
    WindowRect rect; /* client area: in the parent's client pixels, or on the screen */
    WindowId parent; /* 0 for a top-level window */
    WindowId owner;  /* top-level windows: the window it belongs to, or 0 */
    int32_t id;      /* control id */
    WindowProc proc; /* dialogs and popups: the procedure */
    void *data;
};

/* Creates a window (hidden top-level windows get their surface when first shown);
 * returns 0 when it cannot. Sends kMsgCreate. */
WindowId CreateWindowOf(const WindowCreation *creation);
/* Destroys the window and its children (kMsgDestroy to each, children first); owned
 * top-level windows go with their owner. */
void DestroyWindowOf(WindowId window);
bool IsWindowAlive(WindowId window);

WindowId WindowParentOf(WindowId window);
WindowId WindowOwnerOf(WindowId window);
WindowId WindowTopLevelOf(WindowId window);
WindowClass WindowClassOf(WindowId window);
uint32_t WindowStyleOf(WindowId window);
int32_t WindowIdOf(WindowId window);
WindowId DialogItemOf(WindowId dialog, int32_t id);
/* The children of a window in z-order (first created first), count written; at most
 * capacity. */
int32_t WindowChildren(WindowId window, WindowId *out, int32_t capacity);

void SetWindowDataOf(WindowId window, void *data);
void *WindowDataOf(WindowId window);

/* Text: setting it sends kMsgSetText (an edit notifies kNotifyEditChange) and redraws
 * the window at once. */
void SetWindowTextOf(WindowId window, const char *text);
/* Copies the text (at most capacity - 1 bytes, terminated); returns its length. */
int32_t GetWindowTextOf(WindowId window, char *text, int32_t capacity);
const char *WindowTextOf(WindowId window);

WindowRect WindowClientRect(WindowId window);   /* (0, 0, height, width) */
WindowRect WindowRectInParent(WindowId window); /* top-level: on the screen */
WindowRect WindowScreenRect(WindowId window);
WindowPoint ClientToScreenPoint(WindowId window, WindowPoint p);
WindowPoint ScreenToClientPoint(WindowId window, WindowPoint p);
/* The rectangle of window in the client pixels of another window. */
WindowRect WindowRectIn(WindowId window, WindowId reference);
void MoveWindowTo(WindowId window, WindowRect rect);

void ShowWindowOf(WindowId window, bool shown);
bool IsWindowShown(WindowId window); /* it and every parent shown */
void EnableWindowOf(WindowId window, bool enabled);
bool IsWindowEnabledOf(WindowId window);
/* Brings a top-level window to the front. */
void RaiseWindowOf(WindowId window);

/* The deepest shown child of window under the client point (window itself if none). */
WindowId ChildAtPoint(WindowId window, WindowPoint p);

/* ---- messages and the queue ------------------------------------------------------- */

/* Runs the window's procedure at once; 0 for a dead window. */
intptr_t SendWindowMessage(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam);
/* Queues a message; false for a dead window. */
bool PostWindowMessage(WindowId window, uint32_t message, uintptr_t wparam, intptr_t lparam);

/* Timers: the window receives kMsgTimer(id) once when due, then every interval. Setting
 * a running timer again restarts it. */
void SetWindowTimer(WindowId window, int32_t id, int32_t intervalMs);
void KillWindowTimer(WindowId window, int32_t id);
bool WindowTimerRunning(WindowId window, int32_t id);

/* Mouse capture: every mouse message goes to the window until released. */
void SetMouseCapture(WindowId window);
void ReleaseMouseCapture();
WindowId MouseCaptureWindow();
WindowPoint LastMousePosition(WindowId window); /* in its client pixels */

void SetKeyboardFocus(WindowId window);
WindowId KeyboardFocusWindow();

/* Painting: the invalid area is painted when the queue has nothing else; Update paints
 * it at once; Redraw does both. rect is in the window's client pixels (null: all). */
void InvalidateWindowRect(WindowId window, const WindowRect *rect, bool erase);
void UpdateWindowNow(WindowId window);
void RedrawWindowNow(WindowId window, const WindowRect *rect);

/* Takes and dispatches queued messages until the queue, the due timers and the
 * painting are done, without waiting (tests and long jobs). */
void PumpWindowMessages();

/* ---- dialogs ---------------------------------------------------------------------- */

struct ControlTemplate {
    int32_t id;
    WindowClass windowClass;
    uint32_t style;
    const char *text;
    WindowRect rect;
    int32_t image; /* bitmap id for static bitmaps and icon buttons, else 0 */
};

struct DialogTemplate {
    const char *name;
    const char *title;
    int32_t width, height; /* client area */
    int32_t okId;          /* Enter's command (the default button), 0 none */
    int32_t cancelId;      /* Escape's and the close box's command */
    const ControlTemplate *controls;
    int32_t controlCount;
};

/* Resolves the bitmap ids of templates and kMsgSetImage users. */
void SetWindowBitmapLookup(const WindowBitmap *(*lookup)(int32_t id));
const WindowBitmap *LookUpWindowBitmap(int32_t id);

/* Creates the dialog (hidden), sends kMsgInitDialog(param) to proc, shows it and runs
 * its modal loop until EndModalDialog; an owned dialog disables its owner meanwhile.
 * Returns the dialog's result, or -1 when there is no display or it cannot be made. */
intptr_t RunModalDialog(const DialogTemplate *dialog, WindowId owner, WindowProc proc,
                        intptr_t param);
/* Ends the dialog's loop with result (the dialog is hidden at once and destroyed when
 * its loop returns). */
void EndModalDialog(WindowId dialog, intptr_t result);
bool ModalDialogEnded(WindowId dialog);
/* The innermost running modal dialog, or 0. */
WindowId InnermostModalDialog();

/* The user asked to leave (quit from the host): every running dialog is closed as by
 * its close box. */
bool WindowQuitRequested();
