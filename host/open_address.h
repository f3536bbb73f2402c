/* open_address.h: opening a web address or a document with the user's default program,
 * for the plug-in's openAddress callback. */
#pragma once

/* Starts `xdg-open ADDRESS` (or the program named by $PANOREL_OPEN) in a session of its
 * own and returns at once; what the program then does is not waited for. False when it
 * could not be started. */
bool OpenWithDesktop(const char *address);
