// The dialogs' resources over the packed blob.
#include "resources/ui_resources.h"

#include "resources/ui_resource_index.h"

namespace {

// The bitmaps as the window layer draws them; built on first use.
WindowBitmap gBitmaps[256];
bool gBuilt = false;

void Build()
{
    if (gBuilt) return;
    int32_t n = kUiBitmapEntryCount < 256 ? kUiBitmapEntryCount : 256;
    for (int32_t i = 0; i < n; i++) {
        const UiBitmapEntry &e = kUiBitmapEntries[i];
        gBitmaps[i] = WindowBitmap{e.width, e.height,
                                   reinterpret_cast<const uint32_t *>(gUiResourceBlob + e.offset)};
    }
    gBuilt = true;
}

} // namespace

const WindowBitmap *FindUiBitmap(int32_t id)
{
    Build();
    for (int32_t i = 0; i < kUiBitmapEntryCount && i < 256; i++)
        if (kUiBitmapEntries[i].id == id) return &gBitmaps[i];
    return nullptr;
}

const char *UiDialogsText()
{
    return reinterpret_cast<const char *>(gUiResourceBlob + kUiDialogsOffset);
}

const char *UiTooltipsText()
{
    return reinterpret_cast<const char *>(gUiResourceBlob + kUiTooltipsOffset);
}
