// Allocation wrappers: plain heap blocks and the run's work blocks (handle
// slot -1 while allocated).  Every block comes from the C heap, so any thread
// may allocate and free; the frame and the builders call them on the host's
// thread.
#pragma once
#include <cstdint>

#include "platform/filter_record.h"

// A heap block of size bytes, not cleared; null when size is not positive or
// the heap is out of memory.
void *AllocBlock(int64_t size);
// Frees *slot (nothing when slot or *slot is null) and nulls it.
void FreeBlockRaw(void **slot);
// A work block of size bytes as AllocBlock gives it; the handle slot (when
// given) is set to -1.  The host's buffer procs are not used.
void *AllocWorkBlock(int64_t size, int32_t *handleSlot, BufferProcs *procs);
// Frees the work block at *slot, nulls it and sets the handle slot to -1.
void FreeWorkBlockRaw(void **slot, int32_t *handleSlot, BufferProcs *procs);

// Typed forms of the two frees: the pointer is nulled.
template <typename T>
void FreeBlockAndNull(T **slot)
{
    void *p = *slot;
    FreeBlockRaw(&p);
    *slot = nullptr;
}

template <typename T>
void FreeWorkBlock(T **slot, int32_t *handleSlot, BufferProcs *procs)
{
    void *p = *slot;
    FreeWorkBlockRaw(&p, handleSlot, procs);
    *slot = nullptr;
}
