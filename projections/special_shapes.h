/* The closed-form special shapes (globes, gores, umbrella, tunable ellipsoid
   and egg, stars, views grids, thorns, cylinders, the folding sphere and the
   disc spheres): what the window and the other subsystems need of them. The
   shapes' maps are rows of the output mode table. */
#pragma once

/* The folding sphere's strip size and strip ratio for n gores (callers pass
   ratio 1). Pure. */
double FoldingStripSize(double n, double ratio);
double FoldingStripRatio(double n, double ratio);
