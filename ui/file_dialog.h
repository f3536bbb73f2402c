// The file dialogs (the program's own): an editable folder field with Up, one list
// (folders, then the files that match the filter, case ignored, hidden ones left out),
// a name field and the filter; Save appends the filter's extension and asks before it
// replaces a file, Open needs an existing file. The preset variant shows the selected
// preset's thumbnail. And the presets' Save and Load and the source-folder chooser.
// Host's thread.
#pragma once
#include <cstdint>

#include "platform/window/window.h"

struct SessionGlobals;

// Set while a file dialog runs: a further request then answers 0 at once.
extern uint8_t FileDialogOpen;

// path and title: 260-character buffers (path holds the suggested name on entry);
// folder: the remembered folder (260 characters; it receives the chosen folder).
// Returns 1 when a file was chosen.
int32_t ShowSaveFileDialog(char *path, char *title, char *folder, int32_t filter,
                           const char *prompt, SessionGlobals *globals);
int32_t RunOpenFileDialog(char *path, char *title, char *folder, int32_t filter, const char *prompt,
                          SessionGlobals *globals);

// The filters: description and pattern of a filter number for save or open dialogs
// (null when the dialog kind has none), and its default extension ("" for "*").
const char *FilterDescription(int32_t filter, bool save);
const char *FilterPattern(int32_t filter, bool save);
void FilterDefaultExtension(int32_t filter, bool save, char *out, int32_t capacity);
// Whether a file name matches a pattern list ("*.bmp;*.jpg", case ignored).
bool NameMatchesPattern(const char *name, const char *patterns);

// "Panorel 2 settings" for an empty name; the extension becomes ".v2v", the stem
// shortened so that the name fits 260 characters.
void DefaultPresetName(char *name);
// Save: on OK presetName takes the chosen title and the file is written; a failed write
// keeps the settings and presetName and says so. Returns true when written.
bool SavePresetWithDialog(SessionGlobals *globals, WindowId dialog);
// Load: true when a file was read; a file that cannot be read changes nothing and is
// reported.
bool LoadPresetWithDialog(SessionGlobals *globals, WindowId dialog);
bool ShowSourceFolderDialog(SessionGlobals *globals, char *folder, int32_t filter);
