// The settings files of the temp folder: the cached settings of the last
// accepted render, the 25 memory dots (and the converter's scratch dot 25),
// and the memory-dot map that says which dots hold settings.
#include <cstdio>

#include "base/paths.h"
#include "frame/frame_globals.h"
#include "frame/preset_files.h"
#include "frame/settings_record.h"

static const char kCachedSettingsName[] = "Panorel 2 cached settings D";
static const char kMemoryDotMapName[] = "Panorel 2 memdot map 2";

void WriteCachedSettings(SessionGlobals *globals)
{
    PathRecord path;
    if (BuildTempPath(&path, kCachedSettingsName) == 0) WriteSettingsFile(globals, &path);
}

void ReadCachedSettings(SessionGlobals *globals)
{
    PathRecord path;
    if (BuildTempPath(&path, kCachedSettingsName) == 0) ReadSettingsFile(globals, &path);
}

bool MemoryDotPath(PathRecord *path, int32_t n)
{
    char name[64];
    snprintf(name, sizeof name, "%s A memory dot %d%s", "Panorel 2", (int)n, ".v2v");
    return BuildTempPath(path, name) == 0;
}

int32_t SaveMemoryDot(SessionGlobals *globals, int32_t n)
{
    PathRecord path;
    if (n < 0 || n > kMemoryDotScratch || !MemoryDotPath(&path, n)) return kFileOpenFailed;
    return WriteSettingsFile(globals, &path);
}

int32_t LoadMemoryDot(SessionGlobals *globals, int32_t n)
{
    PathRecord path;
    if (n < 0 || n > kMemoryDotScratch || !MemoryDotPath(&path, n)) return kFileNotFound;
    return ReadSettingsFile(globals, &path);
}

static FileStatus WriteMemoryDotStates(PlatformFile file)
{
    FileStatus status = 0;
    for (int32_t i = 0; i < kMemoryDotCount; i++) {
        FileStatus s = WriteInt32BE(MemoryDotStates[i], file);
        if (status == 0) status = s;
    }
    return status;
}

// All 25 states or none: a short map leaves the states as they were.
static FileStatus ReadMemoryDotStates(PlatformFile file)
{
    int32_t states[kMemoryDotCount];
    for (int32_t i = 0; i < kMemoryDotCount; i++)
        if (ReadInt32BE(&states[i], file) != 0) return kFileReadError;
    for (int32_t i = 0; i < kMemoryDotCount; i++) MemoryDotStates[i] = states[i];
    return 0;
}

void WriteMemoryDotMap(SessionGlobals *globals)
{
    PathRecord path;
    PlatformFile file;
    if (BuildTempPath(&path, kMemoryDotMapName) != 0) return;
    if (OpenPathRecord(&path, &file, kOpenForWrite) != 0) return;
    WriteInt32BE(kPresetFormatVersion, file);
    WriteMemoryDotStates(file);
    TruncateFile(file);
    CloseFile(&file);
}

void ReadMemoryDotMap(SessionGlobals *globals)
{
    PathRecord path;
    PlatformFile file;
    if (BuildTempPath(&path, kMemoryDotMapName) != 0) return;
    if (OpenPathRecord(&path, &file, kOpenForRead) != 0) return; // first run: no map yet
    int32_t leading;
    if (ReadInt32BE(&leading, file) == 0) ReadMemoryDotStates(file); // any leading word
    CloseFile(&file);
}
