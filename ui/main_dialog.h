// The main dialog ("Panorel 2"): every setting, the live preview, zoom and pan, memory
// dots, presets, undo and the export commands; OK or Cancel come back to Start. Runs
// modally on the host's thread.
#pragma once
#include <cstdint>

#include "platform/window/window.h"

struct SessionGlobals;
struct SettingsRecord;

// Runs the dialog; true for OK. A host without a display gets no dialog: true, as
// after OK.
bool RunMainDialog(SessionGlobals *globals);
intptr_t MainDialogProc(WindowId dialog, uint32_t message, uintptr_t wparam, intptr_t lparam);

// The settings exchange: direction 1 reads the controls into the settings, 0 writes
// the settings into the controls.
void ExchangeSettings(WindowId dialog, SessionGlobals *globals, int32_t direction);
void SettingsToDialog(WindowId dialog, SessionGlobals *globals);
void DialogToSettings(WindowId dialog, SessionGlobals *globals);
void ReadDialogSettings(WindowId dialog, SessionGlobals *globals);
// Renders the preview at the current divisor and draws it.
void RefreshPreview(WindowId dialog, SessionGlobals *globals);
// The settings read back, then an undo snapshot by the command's undo class.
void AfterCommand(SessionGlobals *globals, int32_t id, WindowId dialog);
// 0 nothing, 1 a snapshot, 2 a snapshot and an undo file.
int32_t UndoClassOfCommand(int32_t id, SessionGlobals *globals);
void RedrawStatus(WindowId dialog);
// OK (3) and Cancel (2): ends the dialog (ignored while the preset converter is busy).
bool OnDialogEndCommand(SessionGlobals *globals, int32_t id, SettingsRecord *snapshot,
                        WindowId dialog);

// The gallery image's commands: the memory-dot page and the preset folder converter.
void RunMemoryDotGallery(SessionGlobals *globals);
void RunPresetFolderConverter(SessionGlobals *globals, WindowId dialog);
// The converter shows each preset's settings in the dialog and renders its preview.
void ConverterShowSettings(SessionGlobals *globals);

// Nothing to release: the controls' images are resource data.
void ReleaseControlImageLists();
