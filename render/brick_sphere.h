// brick_sphere.h: the brick sphere, a hollow sphere of toy bricks or plates
// stacked in layers, each visible brick coloured from the panorama in the
// direction it faces with one of 12 brick colours.  The BrickGrid record and
// its cells are in frame/work_store.h.
//
// Building (CreateBrickGrid, BuildBrickSphere, the samplers) runs on the
// host's thread only: for the brick preview in the job set-up, for the brick
// exports in export/.  The preview's rays (TraceBrickRay, render/output_map.h)
// and BrickHitColor only read a finished grid, on any number of workers.
#pragma once

#include <cstdint>

#include "platform/filter_record.h"

struct BrickColorCounts;
struct BrickGrid;
struct SessionGlobals;
struct SettingsRecord;
struct ViewRotation;

constexpr int32_t kBrickColourCount = 12;   // brick colours 1..12; 0 is empty
constexpr int32_t kBrickFallbackColour = 7; // light grey
constexpr int32_t kBrickLayersMin = 3, kBrickLayersMax = 150;

// Cell flag bits above the colour.
constexpr uint8_t kBrickColourBits = 0x1F;
constexpr uint8_t kBrickFixed = 0x20;
constexpr uint8_t kBrickNear = 0x40;
constexpr uint8_t kBrickVisible = 0x80;

// Cells across: trunc(0.4 L) for plates, trunc(1.2 L) for bricks, so that the
// grid is as wide (20 units a cell) as it is high (8 or 24 a layer).
int32_t BrickGridSide(int32_t layers, int32_t plates);

// Fills the record for L layers (clamped to 3..150), allocates its cells
// (cleared) and sets the four preview views.  false, with the cells null,
// when the allocation fails.  Frees cells the record still held.
bool CreateBrickGrid(BrickGrid *grid, int32_t layers, int32_t plates, int32_t diffusion,
                     int32_t colourMask);
// The seam through which the grid allocates its cells (AllocWorkBlock);
// tests may point it at an allocator that fails.
extern void *(*gBrickCellAlloc)(int64_t size, int32_t *handleSlot, BufferProcs *procs);
// Frees the cells and nulls the pointer (nothing when there are none).
void FreeBrickGrid(BrickGrid *grid);
bool BrickGridHasCells(const BrickGrid *grid);

// Fills, hollows and colours the sphere: sampled through the settings' input
// projection and the rotation from the globals' source image, by majority
// vote or by error diffusion.  Nothing without cells.
void BuildBrickSphere(BrickGrid *grid, SessionGlobals *globals, const ViewRotation *rotation);
// CreateBrickGrid from the settings' brick options and BuildBrickSphere with
// the settings' view rotation.  false when the grid has no cells.
bool BuildBrickSphereFromSettings(BrickGrid *grid, SessionGlobals *globals,
                                  const SettingsRecord *settings);

// For the brick exports, outside a render: loads the source when it is not
// loaded yet, prepares the input as a render does (a cross input's cube
// faces, the soccer input's net, the lazy tables), builds the sphere from
// the settings and frees what a render frees after itself.  kResultOk; the
// result word's failure (or kResultNoSource) when there is no source;
// kResultOutOfMemory when the grid has no cells.
int16_t BuildExportBrickSphere(BrickGrid *grid, SessionGlobals *globals);

// Clears both arrays, then counts every cell by its colour (at most 12; 0
// the empty cells) in the totals and, when visible, in the visible counts.
// A grid without cells counts nothing.
void CountBrickColors(const BrickGrid *grid, BrickColorCounts *counts);

// The palettes; an index outside 0..12 is clamped (a negative one gives
// LDraw code 16).
void GetBrickMatchRgb(int32_t index, int32_t rgb[3]);
void GetBrickDisplayRgba(int32_t index, int32_t rgba[4]);
int32_t GetLDrawColorCode(int32_t index);
// The colour's name as the statistics page lists it ("" for 0).
const char *BrickColourName(int32_t index);

// The enabled colour with the smallest squared distance to the match
// palette, the lowest index on ties; light grey when none is enabled.
int32_t NearestBrickColor(int32_t red, int32_t green, int32_t blue, int32_t colourMask);

// Cells.  Positions outside the grid read as empty cells and are never
// written.  BrickCellIndex is -1 outside; BrickCellColor and BrickCellFlags
// give 7 when the grid has no cells.
int32_t BrickCellIndex(const BrickGrid *grid, int32_t x, int32_t y, int32_t z);
int32_t BrickCellColor(const BrickGrid *grid, int32_t x, int32_t y, int32_t z);
int32_t BrickCellFlags(const BrickGrid *grid, int32_t x, int32_t y, int32_t z);
bool IsBrickCellEnclosed(const BrickGrid *grid, int32_t x, int32_t y, int32_t z);
bool IsBrickCellCovered(const BrickGrid *grid, int32_t x, int32_t y, int32_t z);

// Brick colour of the direction at offset (fx, fy, fz) from the sphere's
// centre in unit grid coordinates; writes the grid's last sample (alpha 0
// when the direction misses the source).
int32_t SampleBrickColor(BrickGrid *grid, SessionGlobals *globals, float fx, float fy, float fz,
                         const ViewRotation *rotation);
// Majority colour of a cell's 27 sub-samples; the last sample becomes their
// mean colour (light grey's match colour when none was opaque).
int32_t SampleBrickCell(BrickGrid *grid, SessionGlobals *globals, int32_t x, int32_t y, int32_t z,
                        const ViewRotation *rotation);

// Error diffusion of one visible cell (nothing for an empty or covered
// one): the mean colour plus the cell's error, matched, fixed, and the
// exposure-weighted error handed to the open neighbours.
void DitherBrickCell(BrickGrid *grid, SessionGlobals *globals, int32_t x, int32_t y, int32_t z,
                     const ViewRotation *rotation);
// Colour of a hidden cell by vote of its filled, visible neighbours in its
// layer, ring by ring out to 3, then the cells above and below; light grey
// without any.
int32_t NeighbourBrickColor(const BrickGrid *grid, int32_t x, int32_t y, int32_t z);

// The preview: the shade of each cube face 0..5 of a brick, and the colour
// of a ray's code (brick colour x 6 + face; nothing for a negative code).
float BrickFaceShade(int32_t face);
void BrickHitColor(int32_t code, float out[4]);
