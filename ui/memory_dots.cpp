// The memory dots of the main dialog.
#include "ui/memory_dots.h"

#include <cstdio>
#include <cstring>

#include "frame/frame_globals.h"
#include "frame/preset_files.h"
#include "frame/preset_thumbnail.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "images/tiled_image.h"
#include "platform/files.h"
#include "ui/control_drawing.h"
#include "ui/control_table.h"
#include "ui/main_dialog.h"

// Stores whole sets of settings behind small dot controls and recalls or drops them by mouse.
// MemoryDotMarks holds each slot's state in the open dialog (0 empty, 1 filled, 2 filled and
// current), while MemoryDotStates tells which dots are kept; the marks are rebuilt from it at
// set-up, with ResetMemoryDotMarks before RefreshMemoryDots. Hovering over a filled dot loads its
// thumbnail and selects it, and a plain click on the gallery image recalls the selected dot.
int16_t MemoryDotMarks[kDotCount];
int32_t SelectedMemoryDot = -1;
int32_t HoveredMemoryDot = -1;

namespace {

// The position is the slot number: slot 0 is control 10. Slots also choose the stored file through
// MemoryDotPath, so reordering this list would tie stored dots to other controls.
const int32_t kDotIds[kDotCount] = {10, 47, 113, 112, 111, 108, 80, 78, 27, 6,  29, 20, 68,
                                    66, 42, 87,  77,  44,  24,  88, 95, 89, 19, 14, 16};

void RedrawDot(WindowId dialog, int32_t slot)
{
    RedrawControl(dialog, MemoryDotControlId(slot));
}

TiledImage *DotImage(SessionGlobals *g)
{
    return g != nullptr && g->workStore != nullptr ? g->workStore->memoryDotImage : nullptr;
}

void ReleaseDotImage(SessionGlobals *g)
{
    TiledImage *image = DotImage(g);
    if (image != nullptr) ReleaseTiledImage(image);
}

} // namespace

int32_t MemoryDotControlId(int32_t slot)
{
    // A slot out of range is clamped, so the result is the id of a dot in every case.
    if (slot < 0) return kDotIds[0];
    if (slot >= kDotCount) return kDotIds[kDotCount - 1];
    return kDotIds[slot];
}

// Either output may be null. When the id is not a dot, both are left untouched, so callers set
// their defaults first.
bool FindMemoryDotSlot(int32_t id, int32_t *slot, bool *filled)
{
    for (int32_t s = 0; s < kDotCount; s++)
        if (kDotIds[s] == id) {
            if (slot) *slot = s;
            if (filled) *filled = MemoryDotMarks[s] == 1 || MemoryDotMarks[s] == 2;
            return true;
        }
    return false;
}

// The mark, the kept state and bit 2 of state (pressed) choose the bitmap together. A current dot
// that is kept and not pressed gives 208; a filled one that is not kept but pressed gives 214.
int32_t MemoryDotBitmap(int32_t slot, int32_t state)
{
    bool pressed = (state & 2) != 0;
    bool kept = (MemoryDotStates[slot] & 0xFF) != 0;
    switch (MemoryDotMarks[slot]) {
    case 1: return kept ? (pressed ? 216 : 215) : (pressed ? 214 : 213);
    case 2: return kept ? (pressed ? 212 : 208) : (pressed ? 211 : 202);
    default: return pressed ? 210 : 203;
    }
}

void DrawMemoryDot(WindowId dialog, int32_t id, int32_t state)
{
    int32_t slot = 0;
    if (!FindMemoryDotSlot(id, &slot, nullptr)) return;
    RepaintControlBackground(dialog, id);
    DrawContext *dc = GetWindowDrawContext(dialog);
    if (dc == nullptr) return;
    IntRect r = GetDlgItemClientRect(dialog, id);
    BlitBitmap(dc, r.left, r.top + 2, MemoryDotBitmap(slot, state));
    ReleaseWindowDrawContext(dc);
}

void RefreshMemoryDots(WindowId dialog, SessionGlobals *)
{
    for (int32_t s = 0; s < kDotCount; s++) {
        // Only raises marks: a dot that is not kept retains its mark, so clearing is left to
        // ResetMemoryDotMarks.
        if (MemoryDotStates[s] != 0) MemoryDotMarks[s] = 1;
        RedrawDot(dialog, s);
    }
}

void ResetMemoryDotMarks(SessionGlobals *g, WindowId dialog)
{
    for (int16_t &m : MemoryDotMarks) m = 0;
    SelectedMemoryDot = HoveredMemoryDot = -1;
    ReleaseDotImage(g);
    RedrawControl(dialog, kIdGallery);
}

void ClearCurrentDotMark(SessionGlobals *, WindowId dialog)
{
    for (int32_t s = 0; s < kDotCount; s++)
        if (MemoryDotMarks[s] == 2) {
            MemoryDotMarks[s] = 1;
            RedrawDot(dialog, s);
        }
}

void MarkCurrentDot(SessionGlobals *g, WindowId dialog, int32_t slot)
{
    // Clearing first keeps at most one dot at mark 2. A slot out of range then simply leaves no
    // dot current.
    ClearCurrentDotMark(g, dialog);
    if (slot < 0 || slot >= kDotCount) return;
    MemoryDotMarks[slot] = 2;
    RedrawDot(dialog, slot);
}

int32_t FirstFreeMemoryDot(SessionGlobals *)
{
    for (int32_t s = 0; s < kDotCount; s++)
        if (MemoryDotStates[s] == 0) return s;
    return -1;
}

bool StoreMemoryDot(SessionGlobals *g, WindowId dialog, int32_t slot)
{
    if (slot < 0 || slot >= kDotCount) return false;
    MakeSourceThumbnail(g);
    // 0 means success. The mark, thumbnail and selection change only after it.
    if (SaveMemoryDot(g, slot) != 0) {
        // Nothing was kept: the dot stays as it was.
        WindowBeep();
        return false;
    }
    MarkCurrentDot(g, dialog, slot);
    ShowDotThumbnail(g, slot, dialog);
    SelectedMemoryDot = HoveredMemoryDot = slot;
    return true;
}

bool RecallMemoryDot(SessionGlobals *g, WindowId dialog, int32_t slot, bool *dirty)
{
    if (slot < 0 || slot >= kDotCount || gSettings == nullptr) return false;
    char name[kSettingsTextSize];
    memcpy(name, gSettings->presetName, sizeof name);
    if (LoadMemoryDot(g, slot) != 0) {
        WindowBeep();
        return false;
    }
    snprintf(gSettings->presetName, kSettingsTextSize, "dot %d", (int)slot + 1);
    MarkCurrentDot(g, dialog, slot);
    // The controls must show the recalled settings before AfterCommand reads them back, or the old
    // values would return.
    SettingsToDialog(dialog, g);
    if (dirty != nullptr) *dirty = true;
    return true;
}

void ShowDotThumbnail(SessionGlobals *g, int32_t slot, WindowId dialog)
{
    // The placeholder goes in first, so it is what remains when the dot has no file or its
    // thumbnail fails to load.
    FillPlaceholderThumbnail(g);
    PathRecord path;
    if (!MemoryDotPath(&path, slot) || !PlatformExists(path.path)) return;
    TiledImage *image = DotImage(g);
    if (image != nullptr && LoadPresetThumbnail(g, &path, image, 88))
        RedrawControl(dialog, kIdGallery);
}

void HoverMemoryDot(SessionGlobals *g, WindowId dialog, int32_t slot)
{
    ShowDotThumbnail(g, slot, dialog);
    SelectedMemoryDot = HoveredMemoryDot = slot;
}

void ClearDotThumbnail(SessionGlobals *g, WindowId dialog)
{
    ReleaseDotImage(g);
    RedrawControl(dialog, kIdGallery);
    // With no dot selected, a plain click on the gallery image recalls nothing.
    SelectedMemoryDot = HoveredMemoryDot = -1;
}

void TrackDotHover(SessionGlobals *g, WindowId dialog, bool filled, int32_t slot)
{
    if (filled) {
        // Mouse moves within the same dot stop here, which saves loading its thumbnail again each
        // time.
        if (slot == HoveredMemoryDot) return;
        ShowDotThumbnail(g, slot, dialog);
        SelectedMemoryDot = HoveredMemoryDot = slot;
        return;
    }
    ClearDotThumbnail(g, dialog);
}

void StoreToFreeMemoryDot(WindowId dialog, SessionGlobals *g)
{
    int32_t slot = FirstFreeMemoryDot(g);
    if (slot < 0) return;
    if (StoreMemoryDot(g, dialog, slot)) HoverMemoryDot(g, dialog, slot);
}

bool OnMemoryDotCommand(SessionGlobals *g, WindowId dialog, int32_t id, bool *dirty)
{
    int32_t slot = 0;
    bool filled = false;
    if (!FindMemoryDotSlot(id, &slot, &filled) || g == nullptr) return false;
    if (!filled) {
        int32_t before = MemoryDotStates[slot];
        // Set before the store, because the redraw inside it picks the bitmap by this state. Ctrl
        // fills the dot without keeping it; a failed store puts the old state back.
        MemoryDotStates[slot] = g->ctrlHeld ? 0 : 1;
        if (!StoreMemoryDot(g, dialog, slot)) {
            MemoryDotStates[slot] = before;
            RedrawDot(dialog, slot);
        }
    } else if (g->rightClick) {
        MemoryDotMarks[slot] = 0;
        MemoryDotStates[slot] = 0;
        RedrawDot(dialog, slot);
        ClearDotThumbnail(g, dialog);
    } else if (g->ctrlHeld) {
        // The dot stays filled and can still be recalled in this dialog, but the marks rebuilt at
        // the next set-up will leave it out.
        MemoryDotStates[slot] = 0;
        RedrawDot(dialog, slot);
    } else {
        RecallMemoryDot(g, dialog, slot, dirty);
    }
    return true;
}

void OnGalleryCommand(SessionGlobals *g, WindowId dialog, bool *dirty)
{
    if (g == nullptr) return;
    // The flags come from the last button press: right opens the dot gallery, Ctrl the folder
    // converter, and a plain click recalls the selected dot.
    if (g->rightClick) {
        RunMemoryDotGallery(g);
    } else if (g->ctrlHeld) {
        RunPresetFolderConverter(g, dialog);
    } else if (SelectedMemoryDot >= 0) {
        RecallMemoryDot(g, dialog, SelectedMemoryDot, dirty);
    }
}
