// brick_standin.cpp: STAND-IN for the brick sphere model (no grid yet).
#include "render/brick_sphere_standin.h"

void BrickHitColor(int32_t, const BrickGrid *, float out[4])
{
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
}

int BrickGridHasCells(const BrickGrid *)
{
    return 0;
}

void CreateBrickGrid(BrickGrid *, int32_t, int32_t, int32_t, int32_t) {}
void BuildBrickSphere(BrickGrid *) {}
