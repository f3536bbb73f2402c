/* host_window.h: what the host's "parent window" (FilterRecord.platformData and
 * AboutRecord.platformData) points to on Linux.
 *
 * There are no windows here: the host hands the plug-in a small record of its own with
 * callbacks through which the plug-in's user interface reaches the user. Alerts arrive
 * as finished text (the "^0".."^3" markers already substituted). The dialogs that come
 * later use the same record; a host that cannot show one leaves its callback null.
 */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define kHostWindowMagic   0x50524857u /* "PRHW" */
#define kHostWindowVersion 1

typedef struct HostWindowRecord {
    uint32_t magic;  /* kHostWindowMagic */
    int32_t version; /* kHostWindowVersion */
    void *context;   /* the host's own pointer, passed back to every callback */
    /* An alert: its template's name (for example "REFUSAL3") and its finished text. */
    void (*alertText)(void *context, const char *templateName, const char *text);
    /* The about box: the plug-in's about text. */
    void (*aboutText)(void *context, const char *text);
} HostWindowRecord;

/* The record behind a platformData pointer, or null when it is not one of ours. */
const HostWindowRecord *PlatformHostWindow(const void *platformData);

#ifdef __cplusplus
}
#endif
