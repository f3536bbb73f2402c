/* settings_command.h: `panorel settings`: the settings a run would use, by name and
 * value, without rendering anything. The plug-in reads them itself (its cached
 * settings, a preset, a descriptor) in a run that renders nothing and records them. */
#pragma once

#include <string>
#include <vector>

int SettingsCommand(const std::vector<std::string> &args);
