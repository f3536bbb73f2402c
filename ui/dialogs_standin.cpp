// STAND-IN until the dialogs land: the main dialog answers OK at once, the
// about box shows nothing and there are no control image lists to release.
#include "ui/dialogs_standin.h"

bool RunMainDialog(SessionGlobals *globals) { return true; }
void ShowAboutBox() {}
void ReleaseControlImageLists() {}
