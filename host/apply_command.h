/* apply_command.h: `panorel apply INPUT OUTPUT [OPTION]...`, the plug-in run on an
 * image file whose result is written to another. */
#pragma once

#include <string>
#include <vector>

/* Exit codes: 0 written; 1 refused (the plug-in's message) or cancelled; 2 usage;
 * 3 a file that cannot be read or written, or the plug-in failing. */
int ApplyCommand(const std::vector<std::string> &args);
