/* run_output.cpp: the image and the record of a run, both written or neither. */
#include "host/run_output.h"

#include "platform/output_file.h"

namespace {

// Writes a run's image and its optional record in two phases: WriteRunOutputs first begins and
// fills both outputs, and only then commits them, the image before the record. Begin and Commit
// wrap the platform calls and turn a failure code into a message with the path. A failure while
// filling abandons both outputs, so the targets are not replaced before the commits start.
bool Begin(const std::string &path, PlatformOutput *out, std::string *error)
{
    int32_t failure = 0;
    if (PlatformOutputBegin(path.c_str(), 0, out, &failure)) return true;
    *error = "cannot write " + path + ": " + PlatformOutputErrorText(failure);
    return false;
}

bool Commit(const std::string &path, PlatformOutput *out, std::string *error)
{
    int32_t failure = 0;
    if (PlatformOutputCommit(out, &failure)) return true;
    *error = "cannot write " + path + ": " + PlatformOutputErrorText(failure);
    return false;
}

} // namespace

bool WriteRunOutputs(const std::string &output, const HostImage &image,
                     const std::string &recordPath, const std::string &recordText,
                     std::string *error, const ImageWriteOptions &options, void (*beforeCommit)())
{
    // The record starts as {-1, -1}, standing for an output not begun, because the failure paths
    // abandon it even when no record was asked for or the image failed first.
    PlatformOutput picture, record = {-1, -1};
    if (!Begin(output, &picture, error)) return false;
    bool ok = WriteHostImageTo(picture, output, output, image, error, options);
    if (ok && !recordPath.empty()) {
        ok = Begin(recordPath, &record, error);
        if (ok && !PlatformOutputWrite(record, recordText.data(), (int64_t)recordText.size(), 0)) {
            *error = "cannot write " + recordPath + ": " +
                     PlatformOutputErrorText(PlatformOutputError(record));
            ok = false;
        }
    }
    if (!ok) {
        PlatformOutputAbandon(&picture);
        PlatformOutputAbandon(&record);
        return false;
    }
    if (beforeCommit != nullptr) beforeCommit();
    if (!Commit(output, &picture, error)) {
        PlatformOutputAbandon(&record);
        return false;
    }
    return recordPath.empty() || Commit(recordPath, &record, error);
}
