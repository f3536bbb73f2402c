/* info_command.h: `panorel info`, `panorel about` and `panorel --version`. */
#pragma once

#include <string>
#include <vector>

/* The plug-in file and what its resources say. */
int InfoCommand(const std::vector<std::string> &args);
/* The plug-in's about text, or its about box with --dialog. */
int AboutCommand(const std::vector<std::string> &args);
/* panorel's version, the plug-in in use (or why there is none) and OpenImageIO's
 * version; exit 0 even without a plug-in. */
int VersionCommand();
/* panorel's own version, "2.0.0". */
std::string PanorelVersion();
