// STAND-IN for the main dialog's settings exchange during a folder
// conversion (show the settings, read them back, refresh and redraw the
// preview).  Weak, so the dialog's own definition replaces it; delete this
// file when the dialog lands.
struct SessionGlobals;

__attribute__((weak)) void ConverterShowSettings(SessionGlobals *globals) {}
