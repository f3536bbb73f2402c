// STAND-IN until the dialogs land: the main dialog answers OK at once, the
// about box hands the host its text and there are no control image lists to
// release.
#include "ui/dialogs_standin.h"

#include "frame/frame_globals.h"
#include "platform/alerts.h"

bool gMainDialogStandinAnswer = true;

bool RunMainDialog(SessionGlobals *globals)
{
    return gMainDialogStandinAnswer;
}

void ShowAboutBox()
{
    const void *window = gAboutRecord ? gAboutRecord->platformData
                                      : (gFilterRecord ? gFilterRecord->platformData : nullptr);
    PlatformDeliverAbout(window, "Panorel 2: reprojects spherical panoramas.");
}

void ReleaseControlImageLists() {}
