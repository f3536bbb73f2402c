/* dialog_display.cpp: choosing and owning the display of `--dialog`. */
#include "host/dialog_display.h"

#include "host/display_script.h"
#include "host/display_sdl.h"
#include "host/open_address.h"

namespace {

// The unused first parameter is there to match the function type that DialogDisplayOpenAddress
// returns.
void OpenAddressWithDesktop(void *, const char *address)
{
    OpenWithDesktop(address);
}

} // namespace

// After a successful open exactly one pointer is set, and the functions below choose by which one
// it is.
struct DialogDisplay {
    ScriptDisplay *script = nullptr;
    SdlDisplay *sdl = nullptr;
};

DialogDisplay *OpenDialogDisplay(const std::string &script, const std::string &shotFolder,
                                 volatile sig_atomic_t *interrupted, std::string *error)
{
    DialogDisplay *d = new DialogDisplay;
    if (!script.empty())
        d->script = OpenScriptDisplay(script, shotFolder, error);
    else
        d->sdl = OpenSdlDisplay(interrupted, error);
    // The opener that failed was given error to fill; nothing else needs releasing here.
    if (d->script == nullptr && d->sdl == nullptr) {
        delete d;
        return nullptr;
    }
    return d;
}

const HostDisplayProcs *DialogDisplayProcs(DialogDisplay *d)
{
    return d->script != nullptr ? ScriptDisplayProcs(d->script) : SdlDisplayProcs(d->sdl);
}

// Accepts null, unlike DialogDisplayProcs, and then gives the desktop's opener.
void (*DialogDisplayOpenAddress(DialogDisplay *d))(void *, const char *)
{
    return d != nullptr && d->script != nullptr ? ScriptDisplayOpenAddress : OpenAddressWithDesktop;
}

// Frees d whatever the result, so it must not be used afterwards. Only closing a script can make
// the result false.
bool CloseDialogDisplay(DialogDisplay *d, std::string *error)
{
    bool ok = true;
    if (d->script != nullptr) ok = CloseScriptDisplay(d->script, error);
    if (d->sdl != nullptr) CloseSdlDisplay(d->sdl);
    delete d;
    return ok;
}
