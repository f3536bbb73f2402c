// The index of the dialogs' resource data that the build packs from resources/ui
// (tools/resource_pack): bitmaps as 0xAARRGGBB words and the texts of dialogs.txt and
// tooltips.txt, all in one blob. Read it through resources/ui_resources.h.
#pragma once
#include <cstdint>

struct UiBitmapEntry {
    int32_t id, width, height;
    uint64_t offset; // bytes into the blob
};

extern "C" const unsigned char gUiResourceBlob[];
extern const UiBitmapEntry kUiBitmapEntries[];
extern const int32_t kUiBitmapEntryCount;
extern const uint64_t kUiDialogsOffset;
extern const uint64_t kUiTooltipsOffset;
