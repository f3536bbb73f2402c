/* The conformal lookup tables: fourteen static tables of samples (conformal
   maps between flat polygons and spherical ones, an equal-area square, the
   inverse Winkel Tripel) that the projections evaluate by interpolation.
   One table at a time is unpacked into the ConformalTableSlot, an RgbaFloat
   TiledImage whose content tag is the resident table's id (0 none); a
   lookup of another id rebuilds the slot first.

   Threads: building the slot writes it, so only the host's thread may make a
   table resident (the job set-up's warm-up does so before the workers
   start, and every output mode uses at most one table). Once the right table
   is resident the lookups only read, from any thread. */
#pragma once

#include <cstdint>

#include "projections/complex.h"
#include "projections/vec3.h"

struct TiledImage;

/* A table id: 1 to 10 and 12 to 15 (there is no table 11). */
typedef int32_t ConformalTableId;

/* Storage patterns: how a table's flat float array lists its nodes. */
enum TablePattern : int32_t {
    kPatternTriangleA = 0, /* rows in order, nodes with c + r <= W */
    kPatternTriangleB = 1, /* rows in order, nodes with c + r <= W - 1 */
    kPatternFull = 2,      /* every node, rows in order */
    kPatternLowerHalf = 3, /* rows r, c = 0..r; mirrored to (r, c) with the pair swapped */
    kPatternTriangleC = 4, /* rows from W - 1 down to 0, nodes with c + r <= W - 1 */
};

/* Value kinds: plain pairs, pairs also written one node to the right, and
   triples. */
enum TableKind : int32_t {
    kTablePairs = 2,
    kTableTriples = 3,
    kTablePairsRightCopy = 5,
};

/* Loading (host's thread). FillTableRaster clears every node of the slot's
   level 0 and writes the stored nodes by pattern and kind; writes that fall
   outside the raster are dropped. BuildTableRaster does nothing unless the
   slot has tiles; it re-creates the slot side x side and, when that
   succeeds, fills it and tags it with id. Returns whether the table is
   resident. FillLookupTable2 makes table 2 resident. */
void FillTableRaster(TiledImage *slot, int32_t pattern, const float *data, int32_t kind);
bool BuildTableRaster(TiledImage *slot, int32_t side, int32_t pattern, ConformalTableId id,
                      const float *data, int32_t kind);
void FillLookupTable2(TiledImage *slot);

/* Interpolation on the slot's level 0 at raster position (x, y), the four
   nodes read clamped to the raster (any thread). The triangle forms split
   each cell along its diagonal from (i + 1, j) to (i, j + 1); a point on the
   diagonal takes the first triangle. */
Complex RasterBilinear2(float x, float y, const TiledImage *slot);
Complex RasterTriangle2(float x, float y, const TiledImage *slot);
Vec3 RasterTriangle3(float x, float y, const TiledImage *slot);

/* Lookups at (a, b), each nominally in [0, 1] (LookupTable2: [-1, 1]^2).
   Each makes its table resident when the slot holds another one, then
   interpolates; (0, 0) when the slot has no tiles or cannot be re-created. */
Complex QuincuncialTable(double a, double b, TiledImage *slot);   /* table 1, bilinear */
Vec3 EqualSquareaTable(double a, double b, TiledImage *slot);     /* table 12, three values */
Complex WinkelInverseTable(double a, double b, TiledImage *slot); /* table 10: (lambda, phi) */
Complex LookupTable3(double a, double b, TiledImage *slot);
Complex LookupTable4(double a, double b, TiledImage *slot);
Complex LookupTable5(double a, double b, TiledImage *slot);
Complex LookupTable6(double a, double b, TiledImage *slot);
Complex LookupTable7(double a, double b, TiledImage *slot);
Complex LookupTable8(double a, double b, TiledImage *slot);
Complex LookupTable9(double a, double b, TiledImage *slot);
Complex LookupTable13(double a, double b, TiledImage *slot);
Complex LookupTable14(double a, double b, TiledImage *slot);
Complex LookupTable15(double a, double b, TiledImage *slot);
Complex LookupTableById(double a, double b, TiledImage *slot, ConformalTableId id, int32_t side,
                        int32_t pattern, const float *data, int32_t kind);
/* Table 2, the conformal cube face: (a, b) face coordinates in [-1, 1]^2.
   point receives the mirrored sphere point (-x, -y, z) of the face point's
   conformal image; returns its gnomonic coordinates (x / z, y / z). Without
   tiles: point (0, 0, 1) and (0, 0). */
Complex LookupTable2(double a, double b, Vec3f *point, TiledImage *slot);

/* Barycentric remaps of a point's weights in a conformal net triangle
   (corner 0 the face centre, 1 the edge midpoint, 2 the vertex), in place. */
void TableBarycentric2(float *w0, float *w1, float *w2, TiledImage *slot);
void TableBarycentric6(float *w0, float *w1, float *w2, TiledImage *slot);
void TableBarycentric13(float *w0, float *w1, float *w2, TiledImage *slot);
void TableBarycentric14(float *w0, float *w1, float *w2, TiledImage *slot);
void TableBarycentric15(float *w0, float *w1, float *w2, TiledImage *slot);
/* (x, y, z) becomes (-y, -x, -z); follows TableBarycentric6. */
void SwapAxesXY(Vec3f *point);
