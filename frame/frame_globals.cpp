// Storage of the module globals and of the current-record pointers.
#include "frame/frame_globals.h"

#include "frame/session_globals.h"
#include "frame/settings_record.h"

// Holds the state the frame shares across the module and reaches the current selector's result
// through gResultSlot; while that pointer is null, GetResult gives 0 and SetResult drops the
// value.
FilterRecord *gFilterRecord = nullptr;
AboutRecord *gAboutRecord = nullptr;
intptr_t *gDataSlot = nullptr;
int16_t *gResultSlot = nullptr;
int32_t MemoryDotStates[kMemoryDotCount];
uint8_t gMemoryDotMapRead = 0;
uint8_t gFolderConverterBusy = 0;
uint8_t gUiTransientFlags[2];
void *gMainDialogWindow = nullptr;
SettingsRecord *gSettings = nullptr;
SessionGlobals *gGlobals = nullptr;

int16_t GetResult()
{
    return gResultSlot ? *gResultSlot : 0;
}

void SetResult(int16_t value)
{
    if (gResultSlot) *gResultSlot = value;
}
