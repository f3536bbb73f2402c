// Alert templates and their delivery.  The module's alert templates are one
// table of (name, text); the host receives the substituted text.
#include "frame/alerts.h"

#include <cstring>

#include "base/text.h"
#include "frame/frame_globals.h"
#include "frame/host_access.h"
#include "platform/alerts.h"

// Turns a template name into a finished alert text and hands it on. ShowAlertDialog looks the text
// up, SubstituteAlertParams fills in the four stored strings, and ShowFinishedAlert passes the
// result to the platform layer first and then to the presenter, if one is installed. The strings
// stay in place from one alert to the next, so SetAlertParams has to run before the alert that
// needs new ones.
static char gAlertParams[4][kAlertParamSize];
static AlertPresenter gAlertPresenter = nullptr;

void SetAlertPresenter(AlertPresenter presenter)
{
    gAlertPresenter = presenter;
}

struct AlertTemplate {
    const char *name;
    const char *text;
};

static const AlertTemplate kAlertTemplates[] = {
    {"REFUSAL2", "The filter cannot run because your paint program does not support enough of "
                 "the Photoshop 3.0 plug-in standard."},
    {"REFUSAL3", "The filter cannot handle multichannel images, only greyscale and RGB."},
    {"EXPORTFAILED", "The export could not write \"^0\": ^1."},
};

void SetAlertParams(const char *p0, const char *p1, const char *p2, const char *p3)
{
    const char *p[4] = {p0, p1, p2, p3};
    for (int32_t i = 0; i < 4; i++) {
        gAlertParams[i][0] = 0;
        // A string that does not fit is dropped whole, so the slot ends up empty whatever CopyText
        // left in it.
        if (p[i] && !CopyText(gAlertParams[i], kAlertParamSize, p[i])) gAlertParams[i][0] = 0;
    }
}

static bool SubstituteAlertParams(const char *text, char *out, int32_t capacity)
{
    const char *params[4] = {gAlertParams[0], gAlertParams[1], gAlertParams[2], gAlertParams[3]};
    // A negative capacity becomes 0 before the cast, because -1 would turn into a huge size_t.
    return PlatformSubstituteAlertText(text, params, out, (size_t)(capacity > 0 ? capacity : 0));
}

static const char *AlertTemplateText(const char *templateName)
{
    if (!templateName) return nullptr;
    for (const AlertTemplate &t : kAlertTemplates)
        if (strcmp(t.name, templateName) == 0) return t.text;
    return nullptr;
}

int32_t ShowAlertDialog(const char *templateName)
{
    const char *text = AlertTemplateText(templateName);
    if (!text) return 0;
    char finished[1024];
    SubstituteAlertParams(text, finished, sizeof finished);
    ShowFinishedAlert(templateName, finished);
    return 1;
}

void ShowFinishedAlert(const char *templateName, const char *text)
{
    // Without a FilterRecord the About record supplies the window; with neither the window is
    // null.
    const void *window =
        gFilterRecord ? HostWindow() : (gAboutRecord ? gAboutRecord->platformData : nullptr);
    PlatformDeliverAlert(window, templateName, text);
    if (gAlertPresenter) gAlertPresenter(templateName, text);
}
