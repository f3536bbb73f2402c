/* output_checks.h: what is checked about an output path before anything is read or
 * rendered, so that a run never fails at its very end for a reason known at its start.
 *
 * The folder must exist, be a folder, and let the output writer make its file there
 * (it makes its temp file and drops it again); the path must not name a folder, a
 * FIFO or a device; and it must not be the input (the same file, also through a
 * symbolic or hard link), which the run would replace. Messages name the path the
 * user gave and the system's reason.
 */
#pragma once

#include <string>

/* The results: the path can be written; a usage mistake (exit 2: a folder, the input
 * itself); a system refusal (exit 3: no folder, no permission). */
enum { kOutputPathOk = 0, kOutputPathUsage = 2, kOutputPathRefused = 3 };

/* Checks output against the folder rules and, unless input is empty, against the
 * input. *error gets the message. */
int CheckOutputPath(const std::string &output, const std::string &input, std::string *error);
/* Whether two outputs would be written to the same place: the same name in the same
 * folder (the writer replaces links, so two links to one file are two places). */
bool SameOutputPlace(const std::string &a, const std::string &b);
