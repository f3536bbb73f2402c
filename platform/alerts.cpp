/* alerts.cpp: "^0".."^3" substitution and delivery of alert texts to the host. */
#include "platform/alerts.h"

#include <stdio.h>
#include <string.h>

#include "platform/host_window.h"

// Builds alert text in the caller's buffer and hands finished text to the host. Substitution walks
// the template once, copying either one character or a whole parameter per step, and stops at the
// first piece that must be cut. Delivery looks up the host record and uses its callback, or stderr
// when the record or callback is missing.
bool PlatformSubstituteAlertText(const char *templ, const char *const params[4], char *out,
                                 size_t capacity)
{
    if (out == nullptr || capacity == 0) return false;
    out[0] = 0;
    if (templ == nullptr) return false;
    size_t used = 0;
    bool fits = true;
    for (size_t i = 0; templ[i] != 0 && fits; i++) {
        const char *piece = &templ[i];
        size_t length = 1;
        if (templ[i] == '^' && templ[i + 1] >= '0' && templ[i + 1] <= '3') {
            const char *param = params != nullptr ? params[templ[i + 1] - '0'] : nullptr;
            if (param != nullptr && param[0] != 0) {
                // Parameter text is copied without being scanned again, so a "^1" inside a
                // parameter stays literal.
                piece = param;
                length = strlen(param);
                i++;
            }
        }
        // The extra 1 reserves the terminator: with capacity 8, used 5 and length 4, only 2 bytes
        // are copied and the terminator lands at index 7.
        if (used + length + 1 > capacity) {
            length = capacity - used - 1;
            fits = false;
        }
        memcpy(out + used, piece, length);
        used += length;
    }
    out[used] = 0;
    return fits;
}

void PlatformDeliverAlert(const void *platformData, const char *templateName, const char *text)
{
    const HostWindowRecord *host = PlatformHostWindow(platformData);
    if (text == nullptr) text = "";
    if (templateName == nullptr) templateName = "";
    if (host != nullptr && host->alertText != nullptr)
        host->alertText(host->context, templateName, text);
    else
        fprintf(stderr, "%s\n", text);
}

void PlatformDeliverAbout(const void *platformData, const char *text)
{
    const HostWindowRecord *host = PlatformHostWindow(platformData);
    if (text == nullptr) text = "";
    if (host != nullptr && host->aboutText != nullptr)
        host->aboutText(host->context, text);
    else
        fprintf(stderr, "%s\n", text);
}
