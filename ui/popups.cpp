// The popup registry, centring, the about and info boxes and alert windows.
#include "ui/popups.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "export/gallery.h"
#include "frame/frame_globals.h"
#include "frame/host_access.h"
#include "platform/alerts.h"
#include "platform/window/draw.h"
#include "ui/control_table.h"
#include "ui/ui_templates.h"

// Runs the about box, the info box and the alert windows, and keeps the slots that tell which
// popups are open. A Show function first tries RaiseOpenPopup, then runs its template modally; the
// procedure fills the slot on init and EndPopup empties it. Alerts have no slot and get their text
// through gAlertText. CentreDialog and the slots also serve the export option dialogs.
PopupSlot gAboutPopup, gInfoPopup;
PopupSlot gPsdSizePopup, gPolyhedronPopup, gCubePopup, gBrickPopup;

namespace {

constexpr int32_t kInfoTimer = 997;
constexpr int32_t kCaptionButtonWidth = 18;

// Points at the caller's text without copying it, so it is set just before an alert runs and reset
// right after.
const char *gAlertText = "";

// CloseDialogPopups walks this table, so a popup missing from it would not be asked to close.
PopupSlot *const kPopups[] = {&gAboutPopup,      &gInfoPopup, &gPsdSizePopup,
                              &gPolyhedronPopup, &gCubePopup, &gBrickPopup};

// In the erase message wparam carries the drawing context.
void EraseWhite(uintptr_t wparam)
{
    DrawContext *dc = (DrawContext *)wparam;
    FillRectColour(dc, WindowClientRect(DrawContextWindow(dc)), kColourWhite);
}

void EndPopup(PopupSlot *slot, WindowId window, intptr_t result)
{
    slot->open = 0;
    slot->window = 0;
    EndModalDialog(window, result);
}

intptr_t AboutBoxProc(WindowId w, uint32_t message, uintptr_t wparam, intptr_t)
{
    switch (message) {
    case kMsgInitDialog:
        CentreDialog(w);
        gAboutPopup.window = w;
        gAboutPopup.open = 1;
        return 1;
    case kMsgEraseBackground: EraseWhite(wparam); return 1;
    case kMsgCommand: {
        int32_t id = (int32_t)(wparam & 0xFFFF);
        // Any command closes the about box; id 5 opens the site first.
        if (id == 5) OpenMakerSite();
        EndPopup(&gAboutPopup, w, id);
        return 1;
    }
    case kMsgClose: EndPopup(&gAboutPopup, w, 1); return 1;
    default: return 0;
    }
}

intptr_t InfoBoxProc(WindowId w, uint32_t message, uintptr_t wparam, intptr_t)
{
    switch (message) {
    case kMsgInitDialog:
        gInfoPopup.window = w;
        gInfoPopup.open = 1;
        SetWindowTimer(w, kInfoTimer, 1000);
        CentreDialog(w);
        return 0;
    case kMsgEraseBackground: EraseWhite(wparam); return 1;
    case kMsgLeftDown:
    case kMsgRightDown:
    case kMsgClose: EndPopup(&gInfoPopup, w, 1); return 1;
    case kMsgTimer:
        if ((int32_t)wparam != kInfoTimer) return 0;
        KillWindowTimer(w, kInfoTimer);
        // The info box has no owner, so it checks once a second whether the main dialog still
        // exists and closes itself when it is gone.
        if (MainDialogWindow() != 0)
            SetWindowTimer(w, kInfoTimer, 1000);
        else
            EndPopup(&gInfoPopup, w, 1);
        return 1;
    default: return 0;
    }
}

intptr_t AlertProc(WindowId w, uint32_t message, uintptr_t wparam, intptr_t)
{
    switch (message) {
    case kMsgInitDialog:
        // With an empty text the template keeps its own wording.
        if (gAlertText[0] != 0) SetWindowTextOf(DialogItemOf(w, 10), gAlertText);
        CentreDialog(w);
        return 1;
    // The id of the pressed button becomes the dialog's result, which AskReplaceFile tests.
    case kMsgCommand: EndModalDialog(w, (intptr_t)(wparam & 0xFFFF)); return 1;
    default: return 0;
    }
}

} // namespace

bool RaiseOpenPopup(PopupSlot *slot)
{
    if (!slot->open) return false;
    // The open byte alone decides the answer; the window may not exist yet while the dialog is
    // being created.
    if (IsWindowAlive(slot->window)) RaiseWindowOf(slot->window);
    return true;
}

void CloseDialogPopups()
{
    for (PopupSlot *slot : kPopups) {
        // The close message is posted, so each popup ends later in its own message handling, while
        // its byte is already clear on return.
        if (slot->open && IsWindowAlive(slot->window))
            PostWindowMessage(slot->window, kMsgClose, 0, 0);
        slot->open = 0;
    }
    gFolderConverterBusy = 0;
}

// The filter record takes precedence over the About record; with neither the result is null.
const void *DialogPlatformData()
{
    if (gFilterRecord != nullptr) return HostWindow();
    return gAboutRecord != nullptr ? gAboutRecord->platformData : nullptr;
}

// Example without an owner: a 400 by 300 window on a 1920 by 1080 screen gets left (1920 - 400) /
// 2 - 18 = 742 and top (1080 - 300) / 3 = 260. A window larger than its reference starts at the
// reference's edge, less the 18 on the left.
void CentreDialog(WindowId window)
{
    WindowRect own = WindowRectInParent(window);
    int32_t sw = 0, sh = 0;
    WindowScreenSize(&sw, &sh);
    WindowRect ref{0, 0, sh, sw};
    WindowId owner = WindowOwnerOf(window);
    if (owner != 0) ref = WindowScreenRect(owner);
    int32_t w = RectWidthOf(own), h = RectHeightOf(own);
    int32_t s = kCaptionButtonWidth;
    int32_t left = ref.left + std::max(0, RectWidthOf(ref) - w) / 2 - s;
    int32_t top = ref.top + std::max(0, RectHeightOf(ref) - h) / 3;
    // The right and bottom limits come first and the zero limits last, so a window larger than the
    // screen still shows its top left corner.
    if (left + w > sw) left = sw - w;
    if (top + h > sh) top = sh - h;
    left = std::max(left, 0);
    top = std::max(top, 0);
    MoveWindowTo(window, WindowRect{top, left, top + h, left + w});
}

void ShowAboutBox()
{
    if (RaiseOpenPopup(&gAboutPopup)) return;
    const void *platformData = DialogPlatformData();
    // When dialogs cannot be attached, the about text goes out through the platform instead.
    if (!AttachDialogs(platformData)) {
        PlatformDeliverAbout(platformData, "Panorel 2: reprojects spherical panoramas.");
        return;
    }
    RunTemplateDialog("ABOUTBOX", 0, AboutBoxProc, 0);
    gAboutPopup.open = 0;
}

void ShowInfoBox()
{
    if (RaiseOpenPopup(&gInfoPopup)) return;
    RunTemplateDialog("KESTO_INFO_BOX", 0, InfoBoxProc, 0);
    gInfoPopup.open = 0;
}

bool ShowAlertWindow(const char *templateName, const char *text)
{
    if (!AttachDialogs(DialogPlatformData())) return false;
    const char *name = FindDialogTemplate(templateName) != nullptr ? templateName : "ALERT";
    gAlertText = text != nullptr ? text : "";
    intptr_t r = RunTemplateDialog(name, InnermostModalDialog(), AlertProc, 0);
    gAlertText = "";
    // A negative result means that the window could not be run; any button counts as shown.
    return r >= 0;
}

bool AskReplaceFile(WindowId owner, const char *name)
{
    char text[400];
    // A long name is cut to fit the buffer.
    snprintf(text, sizeof text, "%s already exists. Replace it?",
             name != nullptr ? name : "The file");
    gAlertText = text;
    intptr_t r = RunTemplateDialog("CONFIRMREPLACE", owner, AlertProc, 0);
    gAlertText = "";
    // Only button 6 agrees. A dialog that could not run gives another value, so the file is not
    // replaced.
    return r == 6;
}
