/* dialog_options.h: --dialog, --script FILE and --screenshots DIR, which apply and
 * about share, and the display they open for the run. */
#pragma once

#include <string>
#include <vector>

#include "host/dialog_display.h"
#include "host/host_session.h"

struct DialogOptions {
    bool dialog = false;
    std::string script, shots;
};

/* Takes args[*i] when it is a dialog option: 1 taken, 0 not one, -1 a usage error. */
int TakeDialogOption(const std::vector<std::string> &args, size_t *i, DialogOptions *d,
                     std::string *error);
/* Opens the dialog's display into options (or, without --dialog, only the way
 * addresses are opened); false with the exit code in *code and the message shown. */
bool OpenDisplayFor(const DialogOptions &d, HostOptions *options, DialogDisplay **display,
                    int *code);
/* Closes the display after the run; false (exit 2) when its script failed. */
bool CloseDisplayAfter(DialogDisplay *display);
