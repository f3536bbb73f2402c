/* The lazily built projection tables kept in the WorkStore. Entry 0 holds
   999 while a table is not built; the input preparation writes that marker
   before every render and the table is filled on its first lookup (made on
   the host's thread before the workers start). */
#pragma once

#include <cstdint>

constexpr int32_t kLazyTableEntries = 400;
/* The storage the Robinson inverse shares with the meridian arc table, which
   has 401 entries: sized for the larger of the two. */
constexpr int32_t kSharedLazyTableEntries = 401;
constexpr float kLazyTableNotBuilt = 999.0f;

/* Entry i: the Mollweide auxiliary angle for latitude i * pi / 399. */
struct MollweideThetaTable {
    float values[kLazyTableEntries];
};

/* Entry i: the normalised latitude whose Robinson distance from the equator
   is i / 399. Shares its storage with the meridian arc table. */
struct RobinsonInverseTable {
    float values[kSharedLazyTableEntries];
};
