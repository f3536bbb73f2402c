/* STAND-IN for the closed-form special shapes (globes, gores, umbrella,
   tunable ellipsoid and egg, stars, views grids, thorns, cylinders, the
   folding sphere and the disc spheres) until they are built: their rows in
   the output mode table are marked NOT_BUILT, so their pixels are outside.
   The folding strip formulas below are the real ones. Delete this file when
   the shapes land (their maps go into the rows as MAP(...)). */
#include "projections/special_shapes.h"

double FoldingStripSize(double n, double ratio)
{
    return 0.5 / (2.0 * ratio + 1.0) + 0.037;
}

double FoldingStripRatio(double n, double ratio)
{
    return ratio / ((2.0 * ratio + 1.0) * n);
}
