/* host_session.h: loading the plug-in and driving it through its selectors.
 *
 * One HostRun is one filter run on one HostImage: the FilterRecord with its
 * callbacks, the image (read by inData, delivered as outData and committed back), the
 * selection mask and the scripting descriptor. The image is changed in place and never
 * copied whole: inData reads it as it stands, so a rectangle delivered after a commit
 * that covered it shows what was committed (the plug-in reads each part of its source
 * before it writes there: its tiles are loaded first, and each job reads the pixels
 * under its own rectangle in the delivery that writes them). advanceState
 * first commits the outData it delivered last, against the rectangle it was delivered
 * for, then delivers inData, outData and maskData for the rectangles now requested;
 * RunStart commits the last delivery when Start returns and then calls Continue while
 * any rectangle is non-empty. The callbacks reach the run through a module global:
 * one run at a time per process.
 */
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "host/host_image.h"
#include "host/host_procs.h"
#include "host/plugin_resources.h"
#include "platform/filter_record.h"
#include "platform/host_export.h"
#include "platform/host_run.h"
#include "platform/host_window.h"

#define kPanorelHostSignature PR_FOURCC('P', 'N', 'R', 'L')

struct PluginModule {
    void *library = nullptr;
    PluginMainProc entry = nullptr;
    std::string path;
    PiplInfo pipl;
    AeteInfo aete;
};

/* dlopen the plug-in and find its entry point by the name its PIPL gives. */
bool LoadPlugin(const std::string &path, PluginModule *module, std::string *error);
void UnloadPlugin(PluginModule *module);

struct HostOptions {
    bool provideAdvanceState = true; /* false: a host the plug-in must refuse */
    bool use32BitCoordinates = true;
    bool haveSelection = false;
    HostRect32 selection = {0, 0, 0, 0}; /* top, left, bottom, right in image pixels */
    bool haveDescriptor = false;         /* false: no descriptor is handed over */
    Descriptor descriptor;
    int16_t playInfo = kPlayDialogDontDisplay;
    /* Nonzero answers of the abort callback. */
    bool (*abortQuery)(void *context) = nullptr;
    void (*progress)(void *context, int32_t done, int32_t total) = nullptr;
    /* Each delivery of advanceState: the in and out rectangles (either may be empty). */
    void (*delivered)(void *context, const HostRect32 *in, const HostRect32 *out) = nullptr;
    void (*alert)(void *context, const char *templateName, const char *text) = nullptr;
    /* Opens an address for the plug-in (the run records every address either way). */
    void (*openAddress)(void *context, const char *address) = nullptr;
    /* The export to run in place of the dialog, or null. */
    const HostExportRequest *exportRequest = nullptr;
    void *context = nullptr;
    /* The screen the plug-in's dialogs appear on (null: none, no dialog is shown). */
    const HostDisplayProcs *display = nullptr;
    /* A preset to render with, or a run for the settings alone (null: neither). */
    HostRunRequest *runRequest = nullptr;
};

struct HostRun {
    PluginModule *module = nullptr;
    HostOptions options;
    HostImage *image = nullptr; /* read by inData and changed in place */
    HostRect32 filterRect = {0, 0, 0, 0};
    FilterRecord record = {};
    BigDocumentData big = {};
    PIDescriptorParameters descriptorParameters = {};
    HostWindowRecord window = {};
    intptr_t data = 0;

    std::vector<unsigned char> inBuffer, outBuffer, maskBuffer;
    bool outPending = false; /* outData delivered and not yet committed */
    HostRect32 outPendingRect = {0, 0, 0, 0};
    int16_t outPendingLo = 0, outPendingHi = 0;

    std::vector<std::string> alerts; /* "NAME: text" as delivered */
    std::string aboutText;
    std::vector<std::string> openedAddresses; /* as the plug-in asked */
    int32_t advanceCalls = 0, continueCalls = 0;
    int32_t progressCalls = 0;
};

/* Sets up the run's FilterRecord for the image; the run keeps pointers to itself, so
 * it must not move afterwards. */
bool InitHostRun(HostRun *run, PluginModule *module, HostImage *image, const HostOptions &options,
                 std::string *error);
/* Frees the handles and buffers the run still holds. */
void DisposeHostRun(HostRun *run);

/* One selector as it is, with the result word. */
int16_t CallSelector(HostRun *run, int16_t selector);
/* Start, the commit of its last delivery and the Continue loop. */
int16_t RunStart(HostRun *run);
/* About with an AboutRecord whose platformData is the run's window record. */
int16_t RunAbout(HostRun *run);
/* Parameters, Prepare, Start with Continue, and Finish after a Start that returned 0:
 * the first nonzero result, or 0. *stage names the selector that failed. */
int16_t RunFilter(HostRun *run, const char **stage);

/* The descriptor of the run's descriptorParameters (after Finish: the one recorded). */
const Descriptor *RunDescriptor(const HostRun *run);

/* The rectangles as the host reads them (32-bit when declared). */
HostRect32 RequestedInRect(const HostRun *run);
HostRect32 RequestedOutRect(const HostRun *run);
HostRect32 RequestedMaskRect(const HostRun *run);

/* The name of a result code ("cancelled", "out of memory", ...). */
std::string ResultName(int16_t result);
