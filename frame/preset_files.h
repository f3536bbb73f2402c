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

// Writes the current settings with the preset thumbnail as a settings file
// at path: the first failing FileStatus (the open's, a write's, the cut's or
// the close's), 0 when all worked.
int16_t WriteSettingsFile(SessionGlobals *globals, PathRecord *path);

// Readers return 0 on success, else the open's status or -19 for a file
// that is damaged, short or of an impossible version.  Nothing of the
// settings, the preset thumbnail or its size changes unless the whole read
// succeeds; read kind 1 changes only settingsVersion and the thumbnail.
// hasThumbnail (when given) says whether the file held a thumbnail.
FileStatus ReadSettings(SessionGlobals *globals, PathRecord *path, int32_t readKind,
                        uint8_t *hasThumbnail);
// ReadSettings with read kind 0, and with any read kind.
int16_t ReadSettingsFile(SessionGlobals *globals, PathRecord *path);
FileStatus ReadSettingsFileAs(SessionGlobals *globals, PathRecord *path, int32_t readKind,
                              uint8_t *hasThumbnail);
// The preset thumbnail of the file at path into image, made side x side
// RGBA8 (the session's thumbnail becomes the placeholder first); false when
// the file has no thumbnail or the image cannot be made.
bool LoadPresetThumbnail(SessionGlobals *globals, PathRecord *path, TiledImage *image,
                         int32_t side);

// Temp-folder files.  A temp path that cannot be built skips the file.
// The cached settings of the last accepted render, written and read back.
void WriteCachedSettings(SessionGlobals *globals);
void ReadCachedSettings(SessionGlobals *globals);
// The path of memory dot n; false when it cannot be built.
bool MemoryDotPath(PathRecord *path, int32_t n);
// Write or read memory dot n (0..25, 25 the converter's scratch dot); the
// FileStatus (0 done). A failed read changes nothing of the settings.
int32_t SaveMemoryDot(SessionGlobals *globals, int32_t n);
int32_t LoadMemoryDot(SessionGlobals *globals, int32_t n);
// The memory-dot map: the format version and the 25 dot states; a short
// map leaves the states as they were, a missing one (first run) too.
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
