/* display_sdl.h: panorel's display on a real screen: one SDL window per surface, drawn
 * from a software copy of the plug-in's pixels, with SDL's X11 driver. Ctrl-C and the
 * desktop's request to quit become "quit" (the open dialogs are cancelled). */
#pragma once

#include <signal.h>

#include <string>

#include "platform/host_window.h"

struct SdlDisplay;

/* Opens the display; null with *error when there is none (no X server, SDL cannot
 * start). interrupted is read to turn Ctrl-C into a quit. */
SdlDisplay *OpenSdlDisplay(volatile sig_atomic_t *interrupted, std::string *error);
const HostDisplayProcs *SdlDisplayProcs(SdlDisplay *display);
void CloseSdlDisplay(SdlDisplay *display);
