// The memory dots around the main dialog's gallery image: 25 stored sets of settings,
// their marks and bitmaps, storing, recalling, hovering (the gallery shows the hovered
// dot's thumbnail) and the clicks on dots and on the gallery. Host's thread.
#pragma once
#include <cstdint>

#include "platform/window/window.h"

struct SessionGlobals;

constexpr int32_t kDotCount = 25;

// 0 empty, 1 filled, 2 current (the dot last stored or recalled).
extern int16_t MemoryDotMarks[kDotCount];
extern int32_t SelectedMemoryDot; // the slot whose thumbnail the gallery shows, -1 none
extern int32_t HoveredMemoryDot;

int32_t MemoryDotControlId(int32_t slot);
// Whether id is a dot; its slot and whether it is filled (mark 1 or 2).
bool FindMemoryDotSlot(int32_t id, int32_t *slot, bool *filled);
// The bitmap id of a dot by mark, persistence and the pressed look (value bit 1).
int32_t MemoryDotBitmap(int32_t slot, int32_t state);
void DrawMemoryDot(WindowId dialog, int32_t id, int32_t state);

void RefreshMemoryDots(WindowId dialog, SessionGlobals *globals);
void ResetMemoryDotMarks(SessionGlobals *globals, WindowId dialog);
void ClearCurrentDotMark(SessionGlobals *globals, WindowId dialog);
void MarkCurrentDot(SessionGlobals *globals, WindowId dialog, int32_t slot);
int32_t FirstFreeMemoryDot(SessionGlobals *globals);
// Stores the settings with a thumbnail into the slot and makes it current; false (and
// nothing marked) when the dot's file cannot be written.
bool StoreMemoryDot(SessionGlobals *globals, WindowId dialog, int32_t slot);
// Recalls the slot's settings ("dot N"); false (nothing changed) when they cannot be read.
bool RecallMemoryDot(SessionGlobals *globals, WindowId dialog, int32_t slot, bool *dirty);
void ShowDotThumbnail(SessionGlobals *globals, int32_t slot, WindowId dialog);
void HoverMemoryDot(SessionGlobals *globals, WindowId dialog, int32_t slot);
void TrackDotHover(SessionGlobals *globals, WindowId dialog, bool filled, int32_t slot);
void ClearDotThumbnail(SessionGlobals *globals, WindowId dialog);
void StoreToFreeMemoryDot(WindowId dialog, SessionGlobals *globals);

// A click on a dot (the modifiers of its press are the SessionGlobals' bytes); true
// when id is a dot.
bool OnMemoryDotCommand(SessionGlobals *globals, WindowId dialog, int32_t id, bool *dirty);
// A click on the gallery image.
void OnGalleryCommand(SessionGlobals *globals, WindowId dialog, bool *dirty);
