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
#define kHostWindowVersion 2

struct HostExportRequest;

typedef struct HostWindowRecord {
    uint32_t magic;  /* kHostWindowMagic */
    int32_t version; /* kHostWindowVersion */
    void *context;   /* the host's own pointer, passed back to every callback */
    /* An alert: its template's name (for example "REFUSAL3") and its finished text. */
    void (*alertText)(void *context, const char *templateName, const char *text);
    /* The about box: the plug-in's about text. */
    void (*aboutText)(void *context, const char *text);
    /* Version 2. Opens a web address or a document with the user's default program
     * (offered with or without a display; null when the host cannot). */
    void (*openAddress)(void *context, const char *address);
    /* An export the host asks for in place of the dialog (host_export.h), or null. */
    const struct HostExportRequest *exportRequest;
} HostWindowRecord;

/* The record behind a platformData pointer, or null when it is not one of ours. */
const HostWindowRecord *PlatformHostWindow(const void *platformData);

/* Asks the host behind platformData to open an address; false when it cannot. */
int32_t PlatformOpenAddress(const void *platformData, const char *address);

/* The export the host behind platformData asks for, or null (version 1 records too). */
const struct HostExportRequest *PlatformExportRequest(const void *platformData);

#ifdef __cplusplus
}
#endif
