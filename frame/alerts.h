// Alerts: templates of the module whose texts may hold the markers "^0" to
// "^3", replaced by the four AlertParams strings (an empty string leaves its
// marker).  The finished text goes to the host through the platform layer.
// Host's thread only (the AlertParams are module state).
#pragma once
#include <cstdint>

constexpr int32_t kAlertParamSize = 256;

// Copies the four AlertParams (a null or overlong one becomes empty).
void SetAlertParams(const char *p0, const char *p1, const char *p2, const char *p3);
// Looks up the template by name and shows it with the AlertParams in place;
// an unknown template shows nothing.  Returns the id of the button that
// ended it (1), or 0.
int32_t ShowAlertDialog(const char *templateName);
// Delivers a finished text to the host and shows it as the template's alert
// window when the dialogs are installed.
void ShowFinishedAlert(const char *templateName, const char *text);
// Shows a finished alert in a window (the dialogs install it): returns true when it
// was shown. The text is delivered to the host as well, either way.
typedef bool (*AlertPresenter)(const char *templateName, const char *text);
void SetAlertPresenter(AlertPresenter presenter);
