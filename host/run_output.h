/* run_output.h: writing what a run produced, the image and (when asked) the record.
 *
 * Both go through the platform's output writer (platform/output_file.h): each is
 * written whole into a temp file beside its target, and neither replaces its file
 * until both were written and synced. A failure leaves the old files as they were and
 * no temp file behind.
 */
#pragma once

#include <string>

#include "host/host_image.h"

/* Writes image to output (its format from output's extension, written as options
 * say) and, unless recordPath is empty, recordText to recordPath. beforeCommit (may
 * be null) is called once both are written, right before they are renamed into
 * place. false with a message naming the path and the system's reason. */
bool WriteRunOutputs(const std::string &output, const HostImage &image,
                     const std::string &recordPath, const std::string &recordText,
                     std::string *error, const ImageWriteOptions &options = ImageWriteOptions(),
                     void (*beforeCommit)() = nullptr);
