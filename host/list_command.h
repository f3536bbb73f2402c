/* list_command.h: `panorel list inputs|outputs|glues|parameters|exports`. */
#pragma once

#include <string>
#include <vector>

int ListCommand(const std::vector<std::string> &args);
