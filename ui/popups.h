// The small dialogs around the main dialog: the registry of the popups that may be open
// beside it (each has an "open" byte and its window; a second request brings the open
// one to the front), their centring, the about box, the info box, alert windows and the
// question before a file is replaced. Host's thread.
#pragma once
#include <cstdint>

#include "platform/window/window.h"

struct PopupSlot {
    uint8_t open;
    WindowId window;
};
extern PopupSlot gAboutPopup, gInfoPopup;
extern PopupSlot gPsdSizePopup, gPolyhedronPopup, gCubePopup, gBrickPopup;

// Brings an open popup to the front; true when it was open.
bool RaiseOpenPopup(PopupSlot *slot);
// Asks every open popup to close and clears its byte; clears the busy flag too.
void CloseDialogPopups();

// The host record the dialogs reach the host through (the About record in About).
const void *DialogPlatformData();

// Centres a window over its owner, or over the screen: a third from the top.
void CentreDialog(WindowId window);

void ShowAboutBox();
// The info command: opens the info box unless it is open.
void ShowInfoBox();

// An alert in a window (its own template, or "ALERT" with the text); false without a
// display. The presenter frame/alerts.h uses.
bool ShowAlertWindow(const char *templateName, const char *text);
// "... already exists. Replace it?" Yes is true.
bool AskReplaceFile(WindowId owner, const char *name);
