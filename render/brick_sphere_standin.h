// brick_standin.h: STAND-IN for the brick sphere model until it is built.
// The brick preview's job set-up and shading call these names; the stand-in
// builds no grid and colours every brick hit black.
#pragma once

#include <cstdint>

struct BrickGrid;

void BrickHitColor(int32_t code, const BrickGrid *grid, float out[4]);
int BrickGridHasCells(const BrickGrid *grid);
void CreateBrickGrid(BrickGrid *grid, int32_t layers, int32_t plates, int32_t diffusion,
                     int32_t colourSet);
void BuildBrickSphere(BrickGrid *grid);
