/* display_script.h: a display without a screen, driven by a script: a virtual 1280 x
 * 1024 screen whose clock moves only by `wait`, input from the script's lines, and
 * screenshots of windows as PNG files.
 *
 * Lines (a "#" starts a comment; points are client pixels of the current window, or
 * @ID for the centre of its control ID):
 *   window TITLE              aim at the topmost window of that title (until it closes;
 *                             at first, and after that, the topmost dialog)
 *   click POINT [right] [ctrl] [shift]      press and release
 *   press POINT [right] [ctrl] [shift]      release POINT [right]
 *   move POINT                drag POINT POINT [STEPS]
 *   wheel POINT STEPS         (positive: away from the user)
 *   key NAME                  Enter Escape Tab Space Backspace Delete Left Right Up Down
 *                             Home End PageUp PageDown F4 or one character; with
 *                             modifiers as ctrl+a, shift+Tab, alt+Down
 *   type TEXT                 the rest of the line, character by character
 *   close                     the current window's close box
 *   wait MS                   move the clock
 *   shot NAME                 once everything is drawn: DIR/NAME.png of the current window
 * A mouse event goes to whatever window is topmost at its point, as on a screen. */
#pragma once

#include <stdint.h>

#include <string>

#include "platform/host_window.h"

struct ScriptDisplay;

/* Reads and checks the whole script; null with *error ("FILE:LINE: why") when it
 * cannot. shotFolder may be empty (shots are then skipped). */
ScriptDisplay *OpenScriptDisplay(const std::string &path, const std::string &shotFolder,
                                 std::string *error);
const HostDisplayProcs *ScriptDisplayProcs(ScriptDisplay *display);
/* Logs an opened address (a scripted run opens nothing). */
void ScriptDisplayOpenAddress(void *display, const char *address);
/* After the run: false with *error when a line failed or the script ended while a
 * window was still open (the run was then cancelled). */
bool CloseScriptDisplay(ScriptDisplay *display, std::string *error);
