// Operations on the session record that several floors use: visiting its
// images and the reset of its buffer pointers and handle slots.
#include "frame/session_globals.h"

void ForEachSessionImage(SessionGlobals *g, void (*op)(TiledImage *))
{
    op(&g->sourceImage);
    op(&g->conformalTableSlot);
    for (TiledImage &face : g->cubeFaces) op(&face);
}

void ResetSessionBuffers(SessionGlobals *g)
{
    if (!g) return;
    g->rowBuffer = g->secondBlock = g->thirdBlock = g->fourthBlock = nullptr;
    g->rowBufferHandle = g->secondBlockHandle = g->thirdBlockHandle = g->fourthBlockHandle = 0;
    g->workStore = nullptr;
    g->workStoreHandle = 0;
    g->inputNet = nullptr;
    g->inputNetHandle = 0;
    ResetTiledImage(&g->presetThumbnail);
    ForEachSessionImage(g, ResetTiledImage);
}
