/* STAND-IN for the closed-form special shapes (globes, gores, umbrella,
   tunable ellipsoid and egg, stars, views grids, thorns, cylinders, the
   folding sphere and the disc spheres) until they are built: their pixels
   are reported outside. The folding strip formulas below are the real ones.
   Delete this file when the shapes land. */
#include "projections/output_map_deps.h"

int MapSpecialShape(int32_t mode, const OutputPoint *, const RenderLayer *, PixelSample *,
                    MapState *m)
{
    static const int32_t kModes[] = {5,  134, 139, 143, 36, 37, 38, 53, 61,  63,  73,  74,  48,
                                     49, 75,  76,  77,  78, 79, 83, 87, 159, 160, 288, 300, 301};
    for (int32_t id : kModes)
        if (id == mode) {
            m->outside = 1;
            return 1;
        }
    return 0;
}

double FoldingStripSize(double n, double ratio)
{
    return 0.5 / (2.0 * ratio + 1.0) + 0.037;
}

double FoldingStripRatio(double n, double ratio)
{
    return ratio / ((2.0 * ratio + 1.0) * n);
}
