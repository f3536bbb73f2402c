// Allocation wrappers: work blocks with their slots, and the frees of a null.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/allocation.h"

TEST(Allocation, WorkBlocksAndTheirSlots)
{
    int32_t slot = 7;
    unsigned char *w = (unsigned char *)AllocWorkBlock(16, &slot, nullptr);
    EXPECT_NE(w, nullptr);
    EXPECT_EQ(slot, -1);
    FreeWorkBlock(&w, &slot, nullptr);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(AllocWorkBlock(-1, nullptr, nullptr), nullptr);
    FreeBlockAndNull(&w); // a null slot is fine
}
