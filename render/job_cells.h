// Cell accessors of a job's sample grid: each finds the PixelSample at
// render-area position (x, y) of the layer's job (the job rectangle and its
// one-pixel margin) and reads or writes one field; outside the grid a getter
// gives the field's neutral value and a setter does nothing.  The job's
// worker uses them on its own grid; the host's thread after the job ends.
#pragma once

#include <cstdint>

struct PixelSample;
struct RenderLayer;

// The cell itself, or null outside the grid.
PixelSample *GetJobCell(int32_t x, int32_t y, const RenderLayer *layer);
int32_t GetCellCode(int32_t x, int32_t y, const RenderLayer *layer);         // -10003 outside
int32_t GetCellSourceRegion(int32_t x, int32_t y, const RenderLayer *layer); // -10002 outside
int32_t GetCellOutside(int32_t x, int32_t y, const RenderLayer *layer);
float GetCellSourceU(int32_t x, int32_t y, const RenderLayer *layer);
void SetCellColor(int32_t x, int32_t y, const RenderLayer *layer, const float rgba[4]);
void GetCellColor(int32_t x, int32_t y, const RenderLayer *layer, float rgba[4]);
float GetCellOverlay(int32_t x, int32_t y, const RenderLayer *layer, int32_t plane);
void SetCellOverlay(int32_t x, int32_t y, const RenderLayer *layer, int32_t plane, float coverage);
void ClearCellOverlays(int32_t x, int32_t y, const RenderLayer *layer);
// Whether the cell's edge distance was computed (0 outside).
int32_t GetCellEdgeValid(int32_t x, int32_t y, const RenderLayer *layer);
