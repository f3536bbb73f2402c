// Allocation wrappers.  Sizes are 64-bit; a size that is not positive or
// does not fit the host's 32-bit buffer interface fails cleanly.
#include "frame/allocation.h"

#include <cstdlib>

#include "frame/host_access.h"

// Hands out and takes back heap blocks and host buffers. AllocHostBuffer tries the host's buffer
// procs first and falls back to a zero-filled heap block; the handle slot records which of the two
// it was, so FreeHostBufferRaw needs that same slot to pick the matching release. The raw free
// functions null the caller's pointer.
void *AllocBlock(int64_t size)
{
    if (size <= 0) return nullptr;
    return malloc((size_t)size);
}

void FreeBlockRaw(void **slot)
{
    if (slot && *slot) {
        free(*slot);
        *slot = nullptr;
    }
}

void *AllocWorkBlock(int64_t size, int32_t *handleSlot, BufferProcs *procs)
{
    if (handleSlot) *handleSlot = -1;
    return AllocBlock(size);
}

void FreeWorkBlockRaw(void **slot, int32_t *handleSlot, BufferProcs *procs)
{
    if (handleSlot) *handleSlot = -1;
    FreeBlockRaw(slot);
}

void *AllocGlobalBlock(int64_t size)
{
    if (size <= 0) return nullptr;
    return calloc(1, (size_t)size);
}

void FreeGlobalBlock(void *pointer)
{
    free(pointer);
}

void *AllocHostBuffer(int64_t size, HostBufferID *handleSlot)
{
    BufferProcs *procs = HostBufferProcs();
    // The host proc takes an int32 size, so a request for 3000000000 bytes goes straight to the
    // heap block.
    if (procs && handleSlot && procs->allocateProc && procs->lockProc && size > 0 &&
        size <= INT32_MAX) {
        HostBufferID id = nullptr;
        if (procs->allocateProc((int32_t)size, &id) == 0 && id) {
            void *p = procs->lockProc(id, 1);
            if (p) {
                *handleSlot = id;
                return p;
            }
            // A buffer that cannot be locked goes back to the host before the fallback, or it
            // would leak.
            if (procs->freeProc) procs->freeProc(id);
        }
    }
    if (handleSlot) *handleSlot = nullptr;
    return AllocGlobalBlock(size);
}

void FreeHostBufferRaw(void **slot, HostBufferID *handleSlot)
{
    BufferProcs *procs = HostBufferProcs();
    if (handleSlot && *handleSlot) {
        if (procs && procs->unlockProc) procs->unlockProc(*handleSlot);
        if (procs && procs->freeProc) procs->freeProc(*handleSlot);
        *handleSlot = nullptr;
    } else if (slot && *slot) {
        FreeGlobalBlock(*slot);
    }
    if (slot) *slot = nullptr;
}
