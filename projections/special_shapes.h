/* The closed-form special shapes (globes, gores, umbrella, tunable ellipsoid
   and egg, stars, views grids, thorns, cylinders, the folding sphere and the
   disc spheres): what the window and the other subsystems need of them. The
   shapes' maps are rows of the output mode table. */
#pragma once

#include <cstdint>

#include "projections/vec3.h"

/* The folding sphere's strip size and strip ratio for n gores (callers pass
   ratio 1). Pure. */
double FoldingStripSize(double n, double ratio);
double FoldingStripRatio(double n, double ratio);

struct RobinsonInverseTable;

/* The tunable meridian of the ellipsoid (variant 0) and the egg (variant 1)
   at the parameter t in [0, 1], shape b; z = 0. */
Vec3 MeridianPoint(float t, float shape, int32_t variant);
/* The normalised arc length of the meridian up to t, from the MeridianArcTable
   kept in lazy table A (entry 0 = 999: not built, built here; entry 400: the
   meridian's length). Builds the table: host's thread for the first call of
   a render (the warm-up), any thread afterwards. */
float MeridianArcLength(float t, RobinsonInverseTable *table, float shape, int32_t variant);
/* The parameter whose normalised arc length is s (20 bisection steps). */
float MeridianArcInverse(float s, RobinsonInverseTable *table, float shape, int32_t variant);
