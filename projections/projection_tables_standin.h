// STAND-IN until the projection code lands: storage of the lazily built
// projection tables kept in the WorkStore.  Entry 0 holds 999.0 while a table
// is not built.  The real header replaces this file's content (keep the file
// name, or make it include the real header), since frame/work_store.h
// includes it.
#pragma once

constexpr int kLazyTableEntries = 400;

struct MollweideThetaTable {
    float values[kLazyTableEntries];
};

// Shared storage of the Robinson inverse table and the meridian arc table.
struct RobinsonInverseTable {
    float values[kLazyTableEntries];
};
