// overlays.h: the line overlays of a tile (graticule, indicatrix circles,
// disc-cap edges, face outlines), traced by marching squares over the sample
// grid and splatted bilinearly into the coverage planes of the cells.  On
// the job's worker, into the job's own grid.
#pragma once

#include <cstdint>

struct PixelSample;
struct RenderLayer;
struct ShadingRecord;

enum OverlayPlane : int32_t { kPlaneGraticule = 0, kPlaneOutline = 1, kPlaneMark = 2 };

// The coverage field of a cell for a plane; null for an unknown plane.
float *OverlayCoverage(PixelSample *cell, int32_t plane);

// Latitude bands G of a graticule setting (1 none .. 7); 0 for none.
// Values outside 1..7 are clamped into that range.
int32_t GraticuleBands(int32_t setting);

// The segment where the cell's corner values cross level, splatted with
// weight into the plane.
void TraceCellContour(float ul, float ur, float ll, float lr, float level, int32_t y, int32_t x,
                      RenderLayer *layer, float weight, int32_t plane);
// Corner values in the order upper left, upper right, lower left, lower
// right; -2 marks a missing value.
void DrawGraticuleCell(const float lon[4], const float lat[4], int32_t y, int32_t x,
                       RenderLayer *layer);
// The graticule lines through the cell of pixel (x, y) from its corners'
// longitude and latitude.
void TraceGraticuleCell(int32_t x, int32_t y, RenderLayer *layer);
// The indicatrix or disc-cap mark (kind) through the cell.
void DrawMarkCell(int32_t y, int32_t x, RenderLayer *layer, int32_t kind);
// The outline between different faces of the pixel's corners.
void DrawFaceOutlineCell(const ShadingRecord *record, int32_t y, int32_t x, int isFacesMap,
                         RenderLayer *layer, int32_t plane);
