// brick_sphere_standin.h: STAND-IN for the brick sphere model until it is
// built (render/brick_sphere.*; the BrickGrid record is in
// frame/work_store.h).  The brick preview's job set-up (host's thread) and
// shading (workers) call these names; the stand-in builds no grid and
// colours every brick hit black.
#pragma once

#include <cstdint>

struct BrickGrid;

// The display colour of a ray's hit code (black here).
void BrickHitColor(int32_t code, const BrickGrid *grid, float out[4]);
// Whether the grid has cells (never here).
int BrickGridHasCells(const BrickGrid *grid);
// Fill the grid's record and allocate its cells; build and colour the sphere.
void CreateBrickGrid(BrickGrid *grid, int32_t layers, int32_t plates, int32_t diffusion,
                     int32_t colourSet);
void BuildBrickSphere(BrickGrid *grid);
