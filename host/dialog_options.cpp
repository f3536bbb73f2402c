/* dialog_options.cpp: the dialog's options and its display. */
#include "host/dialog_options.h"

#include <stdio.h>

#include "host/command_support.h"

// Gathers the dialog options from the command line, checks that they fit together, and opens and
// closes the display around the run. TakeDialogOption fills DialogOptions one argument at a time;
// OpenDisplayFor judges the combination afterwards, since the options may come in any order, and
// wires the display into HostOptions. CloseDisplayAfter belongs after the run, because closing is
// what reports a failed script.
int TakeDialogOption(const std::vector<std::string> &args, size_t *i, DialogOptions *d,
                     std::string *error)
{
    const std::string &a = args[*i];
    std::string *into = a == "--script" ? &d->script : a == "--screenshots" ? &d->shots : nullptr;
    if (a == "--dialog") {
        d->dialog = true;
        return 1;
    }
    if (into == nullptr) return 0;
    // An empty value counts as missing, because OpenDisplayFor reads an empty string as an option
    // not given.
    if (*i + 1 >= args.size() || args[*i + 1].empty()) {
        *error = a + (a == "--script" ? " needs a file" : " needs a folder");
        return -1;
    }
    *into = args[++*i];
    return 1;
}

bool OpenDisplayFor(const DialogOptions &d, HostOptions *options, DialogDisplay **display,
                    int *code)
{
    if (!d.dialog) {
        if (!d.script.empty() || !d.shots.empty()) {
            *code = UsageError("--script and --screenshots go with --dialog");
            return false;
        }
        options->openAddress = DialogDisplayOpenAddress(nullptr);
        return true;
    }
    if (!d.shots.empty() && d.script.empty()) {
        *code = UsageError("--screenshots goes with --script");
        return false;
    }
    std::string error;
    *display = OpenDialogDisplay(d.script, d.shots, &gInterrupted, &error);
    if (*display == nullptr) {
        *code = UsageError(error);
        return false;
    }
    options->display = DialogDisplayProcs(*display);
    options->openAddress = DialogDisplayOpenAddress(*display);
    options->playInfo = kPlayDialogDisplay;
    return true;
}

bool CloseDisplayAfter(DialogDisplay *display)
{
    std::string error;
    // Without --dialog there is no display, which counts as success.
    if (display == nullptr || CloseDialogDisplay(display, &error)) return true;
    UsageError(error);
    return false;
}
