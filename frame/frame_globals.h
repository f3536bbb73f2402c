// Module globals of the plug-in frame: the host's records of the current
// selector, the result word and the flags that live as long as the loaded
// module.  Nothing here survives an unload.  Host's thread only: workers
// get what they read through their job's records.
#pragma once
#include <cstdint>

#include "platform/filter_record.h"

constexpr int32_t kMemoryDotCount = 25;

// Result words of the selectors (PluginResult).
constexpr int16_t kResultOk = 0;
constexpr int16_t kResultOutOfMemory = -108;
constexpr int16_t kResultMissingHandle = -30100;
constexpr int16_t kResultCancelled = -128;
constexpr int16_t kResultRefused = 1;
constexpr int16_t kResultNoBuffers = 3;
constexpr int16_t kResultNoSource = 999;

extern FilterRecord *gFilterRecord; // set on every call but About
extern AboutRecord *gAboutRecord;   // set by the About selector only
extern intptr_t *gDataSlot;         // the host's plug-in data word
extern int16_t *gResultSlot;        // result word of the current selector
extern int32_t MemoryDotStates[kMemoryDotCount];
extern uint8_t gMemoryDotMapRead; // this run read the memory-dot map
extern uint8_t gFolderConverterBusy;
extern uint8_t gUiTransientFlags[2];
extern void *gMainDialogWindow;

// The result word of the current selector (0 without one); the setter
// overwrites it.  Host's thread.
int16_t GetResult();
void SetResult(int16_t value);
