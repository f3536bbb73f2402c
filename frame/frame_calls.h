// What the frame calls in other subsystems: the render driver, the preset
// files and the pass progress.  Declared here with the signatures the frame
// relies on; the subsystems' own headers must agree.
#pragma once
#include <cstdint>

#include "frame/int_rect.h"
#include "frame/path_record.h"

struct SessionGlobals;
struct SettingsRecord;

// Render driver.
void RenderToTarget(int32_t target);
void RenderToHost();
void SaveRenderSettings(SettingsRecord *snapshot, SessionGlobals *globals);
void RestoreRenderSettings(SettingsRecord *snapshot, SessionGlobals *globals);
void SetRenderRect(IntRect rect);
IntRect GetRenderRect();
void SetLocalRectFromHost(SessionGlobals *globals, int32_t regionTop);
void ResetRenderProgress();

// Preset, cached-settings, memory-dot and undo files.
int16_t WriteSettingsFile(SessionGlobals *globals, PathRecord *path);
int16_t ReadSettingsFile(SessionGlobals *globals, PathRecord *path);
void WriteCachedSettings(SessionGlobals *globals);
void ReadCachedSettings(SessionGlobals *globals);
void WriteMemoryDotMap(SessionGlobals *globals);
void ReadMemoryDotMap(SessionGlobals *globals);
