/* host_window.cpp: recognising the host's record behind platformData, and its version-2
 * callbacks. */
#include "platform/host_window.h"

// The other functions all go through PlatformHostWindow, which checks the magic number before it
// trusts the version, and they then test the version before reading a field that older records
// lack. A null pointer, a wrong magic number or too old a record ends in null or 0, so a caller
// needs one test. The pointers returned are the host's own; nothing is copied or freed here.
const HostWindowRecord *PlatformHostWindow(const void *platformData)
{
    const HostWindowRecord *record = static_cast<const HostWindowRecord *>(platformData);
    if (record == nullptr || record->magic != kHostWindowMagic || record->version < 1)
        return nullptr;
    return record;
}

const HostDisplayProcs *PlatformHostDisplay(const void *platformData)
{
    const HostWindowRecord *record = PlatformHostWindow(platformData);
    // The version test must come before display is read, because a version-1 record need not reach
    // that far in memory.
    if (record == nullptr || record->version < 2) return nullptr;
    const HostDisplayProcs *display = record->display;
    if (display == nullptr || display->version < 1) return nullptr;
    return display;
}

int32_t PlatformOpenAddress(const void *platformData, const char *address)
{
    const HostWindowRecord *record = PlatformHostWindow(platformData);
    if (record == nullptr || record->version < 2 || record->openAddress == nullptr ||
        address == nullptr)
        return 0;
    // The callback returns nothing, so the 1 below says that the host was asked, not that the
    // address opened.
    record->openAddress(record->context, address);
    return 1;
}

const struct HostExportRequest *PlatformExportRequest(const void *platformData)
{
    const HostWindowRecord *record = PlatformHostWindow(platformData);
    return record != nullptr && record->version >= 2 ? record->exportRequest : nullptr;
}

struct HostRunRequest *PlatformRunRequest(const void *platformData)
{
    const HostWindowRecord *record = PlatformHostWindow(platformData);
    return record != nullptr && record->version >= 3 ? record->runRequest : nullptr;
}

void (*PlatformHostOutputNote(const void *platformData))(int32_t dirfd, const char *temp,
                                                         int32_t live)
{
    const HostWindowRecord *record = PlatformHostWindow(platformData);
    return record != nullptr && record->version >= 3 ? record->noteOutput : nullptr;
}
