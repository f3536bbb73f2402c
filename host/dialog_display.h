/* dialog_display.h: the display behind `--dialog`: the scripted one for `--script`,
 * else a real screen through SDL. */
#pragma once

#include <signal.h>

#include <string>

#include "platform/host_window.h"

struct DialogDisplay;

/* Null with *error when the display cannot be had (no screen, a bad script). */
DialogDisplay *OpenDialogDisplay(const std::string &script, const std::string &shotFolder,
                                 volatile sig_atomic_t *interrupted, std::string *error);
const HostDisplayProcs *DialogDisplayProcs(DialogDisplay *display);
/* What opening an address does with this display (null display: no dialog). */
void (*DialogDisplayOpenAddress(DialogDisplay *display))(void *, const char *);
/* Ends the display; false with *error when a script failed or ended with a window open. */
bool CloseDialogDisplay(DialogDisplay *display, std::string *error);
