// STAND-IN until the dialogs land: the user-interface cells the WorkStore
// holds and the dialog entry points the frame calls.  The real header
// replaces this file's content (keep the file name, or make it include the
// real header), since frame/work_store.h includes it.
#pragma once
#include <cstdint>

struct SessionGlobals;

constexpr int32_t kControlEnableCells = 9;
constexpr int32_t kControlCellUnset = 111111111;

struct ControlEnableFlags {
    int32_t cells[kControlEnableCells];
};

bool RunMainDialog(SessionGlobals *globals);
// What the stand-in dialog answers (OK unless a test says otherwise).
extern bool gMainDialogStandinAnswer;
void ShowAboutBox();
void ReleaseControlImageLists();
