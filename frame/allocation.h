// Allocation wrappers of the host's thread: plain heap blocks, the run's
// work blocks (handle slot -1 while allocated) and the host buffers of the
// render pool's sample grids (through the host's buffer procs when it has
// them, else a zero-filled block of our own).
#pragma once
#include <cstdint>

#include "platform/filter_record.h"

void *AllocBlock(int64_t size);
void FreeBlockRaw(void **slot);
void *AllocWorkBlock(int64_t size, int32_t *handleSlot, BufferProcs *procs);
void FreeWorkBlockRaw(void **slot, int32_t *handleSlot, BufferProcs *procs);
void *AllocHostBuffer(int64_t size, HostBufferID *handleSlot);
void FreeHostBufferRaw(void **slot, HostBufferID *handleSlot);
void *AllocGlobalBlock(int64_t size);
void FreeGlobalBlock(void *pointer);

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

template <typename T>
void FreeHostBuffer(T **slot, HostBufferID *handleSlot)
{
    void *p = *slot;
    FreeHostBufferRaw(&p, handleSlot);
    *slot = nullptr;
}
