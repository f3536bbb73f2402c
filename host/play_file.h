/* play_file.h: reading the descriptor of a --play file.
 *
 * The file is outside input: at most kPlayFileMaxBytes and kDescriptorMaxItems items
 * (host/descriptor_json.h); reading is linear in its size. A folder, a file that
 * cannot be read, one that is too large and one that is malformed each get a message
 * that names the file and the reason.
 */
#pragma once

#include <string>

#include "host/host_procs.h"

enum { kPlayFileMaxBytes = 16 << 20 };

enum { kPlayFileOk = 0, kPlayFileUsage = 2, kPlayFileUnreadable = 3 };

/* Reads path into d: kPlayFileOk, kPlayFileUsage (a folder, too large, malformed) or
 * kPlayFileUnreadable (missing, no permission, a read error) with *error set. */
int ReadPlayFile(const std::string &path, Descriptor *d, std::string *error);
