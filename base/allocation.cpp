// Allocation wrappers.  Sizes are 64-bit; a size that is not positive fails
// cleanly.
#include "base/allocation.h"

#include <cstdlib>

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
