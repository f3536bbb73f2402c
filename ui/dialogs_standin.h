// STAND-IN until the dialogs land: the dialog entry points the session calls.
// The user-interface cells that the WorkStore holds (ControlEnableFlags) are
// in frame/work_store.h.
#pragma once
#include <cstdint>

struct SessionGlobals;

bool RunMainDialog(SessionGlobals *globals);
// What the stand-in dialog answers (OK unless a test says otherwise).
extern bool gMainDialogStandinAnswer;
void ShowAboutBox();
void ReleaseControlImageLists();
