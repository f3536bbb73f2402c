/* host_run.h: what a host without a dialog asks of a run besides the descriptor.
 *
 * A command-line host names a preset file to render with, or asks only for the
 * settings a run would use. The record is reached through HostWindowRecord.runRequest
 * (version 3 of that record) and lives as long as the run; the plug-in writes only
 * presetStatus.
 * - presetPath: a settings file saved by the dialog. Start reads it after the cached
 *   settings (the host hands over no descriptor with it), so that the preset's
 *   settings are the run's; a file that cannot be read ends Start before anything is
 *   rendered (result 1) and changes no setting.
 * - settingsOnly: Start renders nothing and writes no cached settings; Finish still
 *   records the settings in the descriptor, which is how the host learns them.
 */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct HostRunRequest {
    const char *presetPath; /* 8-bit text, or null */
    int32_t settingsOnly;   /* nonzero: no render, no cached settings */
    int32_t presetStatus;   /* written by the plug-in: the preset read's file status (0 read) */
} HostRunRequest;

#ifdef __cplusplus
}
#endif
