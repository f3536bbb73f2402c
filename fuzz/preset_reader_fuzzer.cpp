// libFuzzer target: the settings-file reader (both read kinds) on arbitrary
// files.  Besides crashes it traps when a failed read changed the settings
// or a successful one let an unusable value through.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/frame_globals.h"
#include "frame/preset_files.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "images/tiled_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SettingsRecord *settings = new SettingsRecord();
    static SessionGlobals *globals = nullptr;
    static std::string path;
    if (!globals) {
        globals = new SessionGlobals();
        ResetTiledImage(&globals->presetThumbnail);
        CreateTiledImage(&globals->presetThumbnail, 128, 128, PixelType::Rgba8, PixelWrapClamp);
        const char *temp = getenv("PANOREL_TEMP");
        path = std::string(temp && *temp ? temp : "/tmp") + "/fuzz-preset.v2v";
    }
    gFilterRecord = nullptr;
    gSettings = settings;
    gGlobals = globals;
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) fwrite(data, 1, size, f);
    fclose(f);
    PathRecord record;
    snprintf(record.path, sizeof record.path, "%s", path.c_str());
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
