// libFuzzer target: the settings-file reader (both read kinds) on arbitrary
// files, held in a memory file of this process (no disk, no shared path).  Besides crashes it traps when a failed read changed the settings
// or a successful one let an unusable value through.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "frame/frame_globals.h"
#include "frame/preset_files.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "images/tiled_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SettingsRecord *settings = new SettingsRecord();
    static SessionGlobals *globals = nullptr;
    static int memory = -1;
    static char path[64];
    if (!globals) {
        globals = new SessionGlobals();
        ResetTiledImage(&globals->presetThumbnail);
        // A small session thumbnail: a decoded thumbnail is still read, checked and
        // resampled into it, at a fraction of the pixel work per input.
        CreateTiledImage(&globals->presetThumbnail, 16, 16, PixelType::Rgba8, PixelWrapClamp);
        // The file lives in memory, private to this process: workers run side by side.
        memory = memfd_create("preset", MFD_CLOEXEC);
        snprintf(path, sizeof path, "/proc/self/fd/%d", memory);
    }
    gFilterRecord = nullptr;
    gSettings = settings;
    gGlobals = globals;
    if (memory < 0 || ftruncate(memory, 0) != 0 ||
        (size > 0 && pwrite(memory, data, size, 0) != (ssize_t)size))
        return 0;
    PathRecord record;
    snprintf(record.path, sizeof record.path, "%s", path);
    for (int32_t kind : {kReadFull, kReadThumbnailOnly}) {
        SetDefaultSettings();
        SettingsRecord before = *settings;
        uint8_t has = 0;
        FileStatus status = ReadSettings(globals, &record, kind, &has);
        if (status != 0 && memcmp(&before, settings, sizeof before) != 0) __builtin_trap();
        if (status == 0 && kind == kReadFull &&
            (settings->glueMode < 1 || settings->glueMode > 63 || settings->inputProjection < 1 ||
             settings->inputProjection > 32 || settings->cubeSide < 2 ||
             settings->cubeSide > 30000))
            __builtin_trap();
    }
    return 0;
}
