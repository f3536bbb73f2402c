/* temp_folder_check.h: telling the user when the plug-in's files will not be kept.
 *
 * The plug-in keeps its cached settings, memory dots and undo files in the private
 * temp folder (platform/temp_folder.h) and silently does without when the folder is
 * refused. Before a run the host makes the same check and says so in one line, with
 * the folder and the reason; it also names anything in the folder that is not a
 * regular file (a FIFO, a device, a link), which the plug-in never reads.
 */
#pragma once

#include <string>
#include <vector>

/* The warnings for the current temp folder (empty when all is well). */
std::vector<std::string> TempFolderWarnings();
