// The dialogs' resources: bitmaps, icons and cursors by their ids, the dialog templates
// (the text of resources/ui/dialogs.txt) and the tooltip texts (resources/ui/
// tooltips.txt). Read-only data; host's thread.
#pragma once
#include <cstdint>

#include "platform/window/window.h"

// The bitmap of an id, or null.
const WindowBitmap *FindUiBitmap(int32_t id);
const char *UiDialogsText();
const char *UiTooltipsText();
