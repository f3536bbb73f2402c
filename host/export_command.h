/* export_command.h: `panorel export KIND INPUT OUTPUT` and `panorel list exports`.
 *
 * The plug-in runs one of its exports in place of its dialog (platform/host_export.h):
 * OUTPUT is the file the export's save dialog would return, the kind's options answer
 * its option dialog, and the run options (--set, --play, --record, --threads, --quiet)
 * are those of apply. The input image is read but never written.
 */
#pragma once

#include <string>
#include <vector>

/* Exit codes: 0 written; 1 cancelled (nothing left); 2 usage; 3 the export failed (the
 * plug-in's message says which file and why; nothing left, old files kept). usage
 * prints the message with the program's usage and returns 2. */
int ExportCommand(const std::vector<std::string> &args, int (*usage)(const std::string &));
/* The kinds, one a line: name, what it writes, its options. */
int ListExports();

/* A kind as the help names it. */
struct ExportKindText {
    const char *name, *options, *writes;
};
/* The kinds in the order listed. */
std::vector<ExportKindText> ExportKindTexts();
