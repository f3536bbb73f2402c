// The settings file format shared by presets (".v2v"), the cached settings,
// the memory dots and the undo files, with the thumbnail block and the
// obsolete image slot; the memory-dot map; and the folder converter that
// rewrites older presets in the current format.  Host's thread only.
#pragma once
#include <cstdint>

#include "base/file_io.h"
#include "base/path_record.h"

struct SessionGlobals;
struct TiledImage;
struct KeywordList;
struct MetaBuffer;

constexpr int32_t kReadFull = 0;
constexpr int32_t kReadThumbnailOnly = 1;
constexpr int32_t kSettingsFileForm = 1;
constexpr int32_t kThumbnailBlockBytes = 49152;
constexpr int32_t kMemoryDotScratch = 25;

// Writers return the first failing FileStatus (0 when every write worked).
int16_t WriteSettingsFile(SessionGlobals *globals, PathRecord *path);

// Readers return 0 on success, else the open's status or -19 for a file
// that is damaged, short or of an impossible version.  Nothing of the
// settings, the preset thumbnail or its size changes unless the whole read
// succeeds; read kind 1 changes only settingsVersion and the thumbnail.
FileStatus ReadSettings(SessionGlobals *globals, PathRecord *path, int32_t readKind,
                        uint8_t *hasThumbnail);
int16_t ReadSettingsFile(SessionGlobals *globals, PathRecord *path);
FileStatus ReadSettingsFileAs(SessionGlobals *globals, PathRecord *path, int32_t readKind,
                              uint8_t *hasThumbnail);
bool LoadPresetThumbnail(SessionGlobals *globals, PathRecord *path, TiledImage *image,
                         int32_t side);

// Temp-folder files.
void WriteCachedSettings(SessionGlobals *globals);
void ReadCachedSettings(SessionGlobals *globals);
bool MemoryDotPath(PathRecord *path, int32_t n);
int32_t SaveMemoryDot(SessionGlobals *globals, int32_t n);
int32_t LoadMemoryDot(SessionGlobals *globals, int32_t n);
void WriteMemoryDotMap(SessionGlobals *globals);
void ReadMemoryDotMap(SessionGlobals *globals);

// Rewrites every ".v9v" and ".v5v" preset of the folder in the current
// format; ".v9v" files become ".v5v" unless that name is taken.  Returns
// the number of files rewritten, or -1 when the converter is busy or the
// folder cannot be listed.  After reading each preset the converter calls
// exchange (when given): the dialog's settings exchange, which shows the
// settings, reads them back and redraws the preview, so that the new
// thumbnail shows them.
typedef void (*ConverterSettingsExchange)(SessionGlobals *globals);
int32_t ConvertPresetFolder(SessionGlobals *globals, const char *folder,
                            ConverterSettingsExchange exchange);
