/* host_procs.h: the host's memory and scripting callbacks.
 *
 * Handle procs: new handles are zero-filled; lock gives a pointer that stays the same
 * for the handle's life (a locked handle cannot be resized); unlock is idempotent;
 * unknown or null handles are ignored (lock gives null). Buffer procs hand out
 * zero-filled heap buffers. A descriptor is a handle that carries a list of keyed
 * values; readers return its items in order, and a reader's close answers -1715 when a
 * key of the list given at open was absent. The callbacks keep their state in this
 * module: one host per process.
 */
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/filter_record.h"

struct DescriptorItem {
    FourCC key = 0;
    FourCC type = 0;      /* kDescType... */
    int32_t integer = 0;  /* integer */
    double number = 0;    /* float, unit float */
    FourCC unit = 0;      /* unit float */
    bool boolean = false; /* boolean */
    FourCC enumType = 0;  /* enumerated: type and value */
    FourCC enumValue = 0;
    std::string text; /* text */
};

struct Descriptor {
    std::vector<DescriptorItem> items;
    /* Replaces the item of the same key in place, else appends. */
    void Put(const DescriptorItem &item);
    const DescriptorItem *Find(FourCC key) const;
};

HandleProcs *HostHandleProcs();
BufferProcs *HostBufferProcs();
ReadDescriptorProcs *HostReadDescriptorProcs();
WriteDescriptorProcs *HostWriteDescriptorProcs();

/* A new descriptor handle holding a copy of d (dispose it with the handle procs). */
HostHandle NewDescriptorHandle(const Descriptor &d);
/* The descriptor a handle carries, or null. */
const Descriptor *HandleDescriptor(HostHandle h);

/* Live counts, for leak checks in tests. */
int32_t LiveHostHandles();
int32_t LiveHostBuffers();
int32_t LiveDescriptorReaders();
int32_t LiveDescriptorWriters();
