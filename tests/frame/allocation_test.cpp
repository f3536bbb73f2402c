// Allocation wrappers: host buffers through the buffer procs, the zero-filled
// fallback without them or when they fail, and work blocks with their slots.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frame/allocation.h"
#include "frame/frame_globals.h"

struct HostBufferBlock {
    unsigned char bytes[64];
};

namespace {
int gAllocated, gFreed, gUnlocked;
bool gRefuse;
int16_t Allocate(int32_t size, HostBufferID *id)
{
    if (gRefuse || size > 64) return -108;
    *id = new HostBufferBlock();
    gAllocated++;
    return 0;
}
void *Lock(HostBufferID id, uint8_t)
{
    return id->bytes;
}
void Unlock(HostBufferID)
{
    gUnlocked++;
}
void Free(HostBufferID id)
{
    delete id;
    gFreed++;
}
} // namespace

TEST(Allocation, HostBuffersAndFallback)
{
    BufferProcs procs{2, 5, Allocate, Lock, Unlock, Free, nullptr};
    FilterRecord record{};
    record.bufferProcs = &procs;
    gFilterRecord = &record;

    HostBufferID id = nullptr;
    void *p = AllocHostBuffer(32, &id);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(id, nullptr);
    EXPECT_EQ(gAllocated, 1);
    FreeHostBuffer(&p, &id);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(id, nullptr);
    EXPECT_EQ(gFreed, 1);
    EXPECT_EQ(gUnlocked, 1);

    // Refused by the host, or too big for it: a zero-filled block of our own.
    for (int64_t size : {int64_t(32), int64_t(1000)}) {
        gRefuse = size == 32;
        unsigned char *q = (unsigned char *)AllocHostBuffer(size, &id);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(id, nullptr);
        for (int64_t i = 0; i < size; i++) ASSERT_EQ(q[i], 0);
        FreeHostBuffer(&q, &id);
        EXPECT_EQ(q, nullptr);
    }
    EXPECT_EQ(gFreed, 1);
    gRefuse = false;
    gFilterRecord = nullptr;
    EXPECT_EQ(AllocHostBuffer(0, &id), nullptr);

    int32_t slot = 7;
    unsigned char *w = (unsigned char *)AllocWorkBlock(16, &slot, nullptr);
    EXPECT_NE(w, nullptr);
    EXPECT_EQ(slot, -1);
    FreeWorkBlock(&w, &slot, nullptr);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(AllocWorkBlock(-1, nullptr, nullptr), nullptr);
    FreeBlockAndNull(&w); // a null slot is fine
}
