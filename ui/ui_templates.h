// The dialogs' templates (resources/ui/dialogs.txt) as the window layer's records, the
// bitmaps by id and the tooltip texts. Host's thread.
#pragma once
#include <cstdint>

#include "platform/window/window.h"

// Binds the window layer to the host behind platformData and gives it the bitmaps;
// true when the host has a display (else no dialog can be shown).
bool AttachDialogs(const void *platformData);

// The template of a name ("DISSOLVESANSPARAM", "ABOUTBOX", ...), or null.
const DialogTemplate *FindDialogTemplate(const char *name);
// The control of a template by id, or null.
const ControlTemplate *FindTemplateControl(const DialogTemplate *dialog, int32_t id);
// Runs a dialog from its template (RunModalDialog); -1 when there is no such template
// or no display.
intptr_t RunTemplateDialog(const char *name, WindowId owner, WindowProc proc, intptr_t param);

// The string resource id (700 + control id for the tooltips), or null.
const char *UiStringResource(int32_t id);
