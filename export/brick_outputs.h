// The brick sphere's outputs (the model is render/brick_sphere.h): the plan,
// one PSD layer per brick layer (RenderBrickPlanLayer, export_jobs.h, is the
// PSD writer's producer); the statistics page, which counts the cells of
// each colour; and the LDraw file, one 1 x 1 brick or plate per filled cell.
// ExportBrickSphereFiles (export_commands.h) runs them in that order.  Host's
// thread.
#pragma once
#include <cstdint>

#include "base/file_io.h"
#include "base/path_record.h"

struct BrickColorCounts;
struct BrickGrid;
struct SessionGlobals;
struct TiledImage;

// Draws cell (x, y) of layer z as the 10 x 10 square at (9 x, 9 y): pass 0
// every cell as empty (white, grey 230 border), pass 1 the filled cells
// (their display colour, black border, a black 2 x 2 centre dot when the
// cell is hidden).  8-bit, 16-bit (255 as 32768) or float (alpha 1.0) by
// the image's pixel type.
void DrawBrickPlanCell(const BrickGrid *grid, TiledImage *image, int32_t x, int32_t y, int32_t z,
                       int32_t pass);

// The statistics page of the counts for a sphere of `layers` layers: 0, or
// the first failing file status (the old file is then kept).
FileStatus WriteSphereStatistics(const BrickColorCounts *counts, int32_t layers,
                                 const PathRecord *path);
// The LDraw file of a built grid (99 when it has no cells, nothing written);
// its first line carries the date text of `seconds` (UTC).  0, or the first
// failing file status (the old file is then kept).
FileStatus WriteLDrawFile(const BrickGrid *grid, const PathRecord *path, int64_t seconds);
// Builds a grid from the settings, writes its LDraw file and frees the grid:
// 0, kExportNoBrickGrid (no file written) or the file's failure.
int16_t ExportBrickLDraw(SessionGlobals *globals, const PathRecord *path);
