/* alerts.h: alert texts with "^0".."^3" markers, delivered to the host as text.
 *
 * Every "^n" (n 0..3) of a template is replaced by the n-th parameter when that
 * parameter is not empty (an empty or null one leaves the marker). The finished text
 * goes to the host's alert callback (host_window.h); without one it is written to
 * standard error, so no alert is ever lost.
 */
#pragma once

#include <stddef.h>
#include <stdint.h>

/* Writes the substituted text into out (capacity bytes, always terminated, cut when
 * it would not fit). Returns false when the text was cut or an argument is null. */
bool PlatformSubstituteAlertText(const char *templ, const char *const params[4], char *out,
                                 size_t capacity);

/* Delivers a finished alert text for the named template to the host behind
 * platformData (the FilterRecord's or AboutRecord's), or to stderr. */
void PlatformDeliverAlert(const void *platformData, const char *templateName, const char *text);

/* Delivers the about text the same way. */
void PlatformDeliverAbout(const void *platformData, const char *text);
