/* host_window.cpp: recognising the host's record behind platformData. */
#include "platform/host_window.h"

const HostWindowRecord *PlatformHostWindow(const void *platformData)
{
    const HostWindowRecord *record = static_cast<const HostWindowRecord *>(platformData);
    if (record == nullptr || record->magic != kHostWindowMagic || record->version < 1)
        return nullptr;
    return record;
}
