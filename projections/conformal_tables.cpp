/* The conformal lookup tables: the catalogue of the fourteen stored tables,
   their unpacking into the ConformalTableSlot, the interpolations, the
   lookups and the barycentric remaps built on them. */
#include "projections/conformal_tables.h"

#include <cmath>

#include "images/tiled_image.h"
#include "projections/conformal_table_data.h"

namespace {

// Evaluates stored sample tables by interpolation, unpacking one table at a time into a shared
// slot. A lookup finds its catalogue row, makes that table resident, scales (a, b) to raster
// positions and blends the nearby nodes. The barycentric remaps send two triangle weights through
// such a lookup and rebuild all three from the pair it returns. The slot's contentTag alone
// records which table it holds, so the residency check has to come before positions are computed
// or nodes read.
enum Interpolation : int32_t { kBilinear, kTriangle };

struct TableRow {
    ConformalTableId id;
    int32_t side;
    int32_t pattern;
    int32_t kind;
    int32_t interpolation;
    const float *data;
    const int32_t *floats;
};

/* The catalogue: one row per stored table. */
const TableRow kTables[] = {
    {1, 50, kPatternLowerHalf, kTablePairs, kBilinear, kConformalTable1, &kConformalTable1Floats},
    {2, 50, kPatternLowerHalf, kTablePairs, kBilinear, kConformalTable2, &kConformalTable2Floats},
    {3, 50, kPatternFull, kTablePairs, kTriangle, kConformalTable3, &kConformalTable3Floats},
    {4, 50, kPatternFull, kTablePairs, kTriangle, kConformalTable4, &kConformalTable4Floats},
    {5, 50, kPatternFull, kTablePairs, kTriangle, kConformalTable5, &kConformalTable5Floats},
    {6, 50, kPatternTriangleA, kTablePairs, kTriangle, kConformalTable6, &kConformalTable6Floats},
    {7, 51, kPatternTriangleA, kTablePairs, kTriangle, kConformalTable7, &kConformalTable7Floats},
    {8, 51, kPatternTriangleA, kTablePairs, kTriangle, kConformalTable8, &kConformalTable8Floats},
    {9, 50, kPatternFull, kTablePairs, kTriangle, kConformalTable9, &kConformalTable9Floats},
    {10, 50, kPatternFull, kTablePairs, kTriangle, kConformalTable10, &kConformalTable10Floats},
    {12, 50, kPatternFull, kTableTriples, kTriangle, kConformalTable12, &kConformalTable12Floats},
    {13, 50, kPatternTriangleB, kTablePairsRightCopy, kTriangle, kConformalTable13,
     &kConformalTable13Floats},
    {14, 50, kPatternTriangleB, kTablePairsRightCopy, kTriangle, kConformalTable14,
     &kConformalTable14Floats},
    {15, 30, kPatternTriangleC, kTablePairs, kTriangle, kConformalTable15,
     &kConformalTable15Floats},
};

const TableRow *FindTable(ConformalTableId id)
{
    for (const TableRow &row : kTables)
        if (row.id == id) return &row;
    return nullptr;
}

bool SlotHasTiles(const TiledImage *slot)
{
    return slot && slot->tiles;
}

void PutNode(TiledImage *slot, int32_t c, int32_t r, const float *v, int32_t count)
{
    // A pair has no v[2] of its own: it would be the next node's first value, or lie past the
    // array after the last pair.
    float third = count == 3 ? v[2] : 0.0f;
    TiledImagePutRgbaFloat(c, r, slot, 0, v[0], v[1], third, 0.0f);
}

/* Makes the row's table resident unless it already is; returns whether the
   slot now holds it. */
bool MakeResident(TiledImage *slot, const TableRow *row)
{
    if (!SlotHasTiles(slot)) return false;
    // Only the id is compared, not side, pattern or data, so an id must stand for the same table
    // wherever it is used. row is not tested for null: LookupRow checks it first, and the direct
    // callers use ids that are in the catalogue.
    if (slot->contentTag == row->id) return true;
    return BuildTableRaster(slot, row->side, row->pattern, row->id, row->data, row->kind);
}

/* The raster position of a lookup coordinate: a times the slot's (width - 1),
   held in [0, width - 1] (a NaN reads node 0). Clamping the position reads
   the same nodes as clamping each node read. */
float RasterPosition(double a, const TiledImage *slot)
{
    float max = (float)slot->levelMaxX[0];
    // a = 0.5 on a side of 50 nodes gives 0.5 * 49 = 24.5, halfway between nodes 24 and 25.
    float x = (float)a * max;
    if (!(x > 0.0f)) return 0.0f;
    return x < max ? x : max;
}

void ReadNode(const TiledImage *slot, int32_t c, int32_t r, float out[3])
{
    float alpha;
    GetPixelRgbaFloat(c, r, slot, 0, &out[0], &out[1], &out[2], &alpha);
}

/* The nodes and weights of the triangle interpolation at (x, y). */
void TriangleWeights(float x, float y, const TiledImage *slot, float n[3][3], float w[3])
{
    float max = (float)slot->levelMaxX[0];
    x = x > 0.0f ? (x < max ? x : max) : 0.0f;
    y = y > 0.0f ? (y < max ? y : max) : 0.0f;
    // At the upper edge i + 1 lies off the raster, but fx is then 0 and so is that node's weight.
    int32_t i = (int32_t)std::floor(x), j = (int32_t)std::floor(y);
    float fx = x - (float)i, fy = y - (float)j;
    // The weights sum to 1 in both halves. fx = 0.75, fy = 0.5 falls in the second: 0.25, 0.5 and
    // 0.25, which put the point back at 0.25 + 0.5 = 0.75 across and 0.25 + 0.25 = 0.5 down.
    if (fx + fy <= 1.0f) {
        ReadNode(slot, i, j, n[0]);
        ReadNode(slot, i + 1, j, n[1]);
        ReadNode(slot, i, j + 1, n[2]);
        w[0] = 1.0f - fx - fy;
        w[1] = fx;
        w[2] = fy;
    } else {
        ReadNode(slot, i + 1, j + 1, n[0]);
        ReadNode(slot, i + 1, j, n[1]);
        ReadNode(slot, i, j + 1, n[2]);
        w[0] = fx + fy - 1.0f;
        w[1] = 1.0f - fy;
        w[2] = 1.0f - fx;
    }
}

Complex LookupRow(double a, double b, TiledImage *slot, const TableRow *row)
{
    if (!row || !MakeResident(slot, row)) return ComplexMake(0.0, 0.0);
    // The scale depends on the resident table's width, 30, 50 or 51 nodes in the catalogue, so
    // this must follow MakeResident.
    float x = RasterPosition(a, slot), y = RasterPosition(b, slot);
    return row->interpolation == kBilinear ? RasterBilinear2(x, y, slot)
                                           : RasterTriangle2(x, y, slot);
}

Complex Lookup(double a, double b, TiledImage *slot, ConformalTableId id)
{
    return LookupRow(a, b, slot, FindTable(id));
}

} // namespace

void FillTableRaster(TiledImage *slot, int32_t pattern, const float *data, int32_t kind)
{
    if (!SlotHasTiles(slot)) return;
    int32_t w = slot->levelWidth[0];
    // A triangular pattern leaves nodes unwritten; clearing first makes them read as 0 instead of
    // the slot's earlier contents.
    for (int32_t r = 0; r < slot->levelHeight[0]; r++)
        for (int32_t c = 0; c < w; c++)
            TiledImagePutRgbaFloat(c, r, slot, 0, 0.0f, 0.0f, 0.0f, 0.0f);
    int32_t count = kind == kTableTriples ? 3 : 2;
    const float *v = data;
    // Each call consumes one stored node, so the loops below must visit nodes in exactly the order
    // of the array. Nothing checks its length: the full pattern with triples at side 50 reads 50 *
    // 50 * 3 = 7500 floats.
    auto put = [&](int32_t c, int32_t r) {
        PutNode(slot, c, r, v, count);
        // The next node in the row overwrites this copy, so only the one past the row's last node
        // survives. It gives positions just beyond the hypotenuse a neighbour equal to the edge
        // value instead of 0.
        if (kind == kTablePairsRightCopy && c + 1 < w) PutNode(slot, c + 1, r, v, count);
        v += count;
    };
    switch (pattern) {
    case kPatternTriangleA:
    case kPatternTriangleB: {
        // The first pattern stores one diagonal more. At w = 50, c < w cuts row 0 to 50 nodes, row
        // 1 also has 50 and row 2 has 49.
        int32_t limit = pattern == kPatternTriangleA ? w : w - 1;
        for (int32_t r = 0; r < w; r++)
            for (int32_t c = 0; c < w && c + r <= limit; c++) put(c, r);
        break;
    }
    case kPatternFull:
        for (int32_t r = 0; r < w; r++)
            for (int32_t c = 0; c < w; c++) put(c, r);
        break;
    case kPatternLowerHalf:
        for (int32_t r = 0; r < w; r++)
            for (int32_t c = 0; c <= r; c++) {
                // The mirrored node is written first because put moves v on. On the diagonal both
                // writes hit the same node and the second wins, so the stored order stands there.
                float swapped[2] = {v[1], v[0]};
                PutNode(slot, r, c, swapped, 2);
                put(c, r);
            }
        break;
    case kPatternTriangleC:
        // The array starts at the short end: with w = 30, row 29 supplies one node and row 0, read
        // last, supplies 30.
        for (int32_t r = w - 1; r >= 0; r--)
            for (int32_t c = 0; c + r <= w - 1; c++) put(c, r);
        break;
    default: break;
    }
}

bool BuildTableRaster(TiledImage *slot, int32_t side, int32_t pattern, ConformalTableId id,
                      const float *data, int32_t kind)
{
    if (!SlotHasTiles(slot)) return false;
    if (!CreateTiledImage(slot, side, side, PixelType::RgbaFloat, PixelWrapClamp)) return false;
    FillTableRaster(slot, pattern, data, kind);
    // Tagged only after the fill, since a matching tag makes MakeResident skip the build.
    slot->contentTag = id;
    return true;
}

void FillLookupTable2(TiledImage *slot)
{
    MakeResident(slot, FindTable(2));
}

Complex RasterBilinear2(float x, float y, const TiledImage *slot)
{
    float max = (float)slot->levelMaxX[0];
    x = x > 0.0f ? (x < max ? x : max) : 0.0f;
    y = y > 0.0f ? (y < max ? y : max) : 0.0f;
    int32_t i = (int32_t)std::floor(x), j = (int32_t)std::floor(y);
    float fx = x - (float)i, fy = y - (float)j;
    float n00[3], n10[3], n01[3], n11[3];
    ReadNode(slot, i, j, n00);
    ReadNode(slot, i + 1, j, n10);
    ReadNode(slot, i, j + 1, n01);
    ReadNode(slot, i + 1, j + 1, n11);
    float v[2];
    // Blends along x in both rows, then along y. fx = 0.25, fy = 0.5 weighs n00 and n01 by 0.375
    // each, n10 and n11 by 0.125 each.
    for (int k = 0; k < 2; k++)
        v[k] = (1.0f - fy) * ((1.0f - fx) * n00[k] + fx * n10[k]) +
               fy * ((1.0f - fx) * n01[k] + fx * n11[k]);
    return ComplexMake(v[0], v[1]);
}

Complex RasterTriangle2(float x, float y, const TiledImage *slot)
{
    float n[3][3], w[3];
    TriangleWeights(x, y, slot, n, w);
    return ComplexMake(w[0] * n[0][0] + w[1] * n[1][0] + w[2] * n[2][0],
                       w[0] * n[0][1] + w[1] * n[1][1] + w[2] * n[2][1]);
}

Vec3 RasterTriangle3(float x, float y, const TiledImage *slot)
{
    float n[3][3], w[3];
    TriangleWeights(x, y, slot, n, w);
    return Vec3Make(w[0] * n[0][0] + w[1] * n[1][0] + w[2] * n[2][0],
                    w[0] * n[0][1] + w[1] * n[1][1] + w[2] * n[2][1],
                    w[0] * n[0][2] + w[1] * n[1][2] + w[2] * n[2][2]);
}

Complex QuincuncialTable(double a, double b, TiledImage *slot)
{
    return Lookup(a, b, slot, 1);
}

Vec3 EqualSquareaTable(double a, double b, TiledImage *slot)
{
    // Bypasses Lookup, which returns a pair and would lose the third value.
    if (!MakeResident(slot, FindTable(12))) return Vec3Make(0.0, 0.0, 0.0);
    return RasterTriangle3(RasterPosition(a, slot), RasterPosition(b, slot), slot);
}

Complex WinkelInverseTable(double a, double b, TiledImage *slot)
{
    return Lookup(a, b, slot, 10);
}

Complex LookupTable3(double a, double b, TiledImage *slot)
{
    return Lookup(a, b, slot, 3);
}

Complex LookupTable4(double a, double b, TiledImage *slot)
{
    return Lookup(a, b, slot, 4);
}

Complex LookupTable5(double a, double b, TiledImage *slot)
{
    return Lookup(a, b, slot, 5);
}

Complex LookupTable6(double a, double b, TiledImage *slot)
{
    return Lookup(a, b, slot, 6);
}

Complex LookupTable7(double a, double b, TiledImage *slot)
{
    return Lookup(a, b, slot, 7);
}

Complex LookupTable8(double a, double b, TiledImage *slot)
{
    return Lookup(a, b, slot, 8);
}

Complex LookupTable9(double a, double b, TiledImage *slot)
{
    return Lookup(a, b, slot, 9);
}

Complex LookupTable13(double a, double b, TiledImage *slot)
{
    // These arguments repeat the catalogue row of table 13 and must stay equal to it: both carry
    // tag 13, so a slot filled from one serves the other.
    return LookupTableById(a, b, slot, 13, 50, kPatternTriangleB, kConformalTable13,
                           kTablePairsRightCopy);
}

Complex LookupTable14(double a, double b, TiledImage *slot)
{
    return Lookup(a, b, slot, 14);
}

Complex LookupTable15(double a, double b, TiledImage *slot)
{
    return Lookup(a, b, slot, 15);
}

Complex LookupTableById(double a, double b, TiledImage *slot, ConformalTableId id, int32_t side,
                        int32_t pattern, const float *data, int32_t kind)
{
    // The row lives only for this call, and interpolation is by triangles whatever the table. When
    // id is already resident, the data passed in is not read.
    TableRow row = {id, side, pattern, kind, kTriangle, data, nullptr};
    return LookupRow(a, b, slot, &row);
}

Complex LookupTable2(double a, double b, Vec3f *point, TiledImage *slot)
{
    *point = Vec3fMake(0.0f, 0.0f, 1.0f);
    if (!MakeResident(slot, FindTable(2))) return ComplexMake(0.0, 0.0);
    Complex f = ComplexMake(a, b);
    int flags = 0;
    // flags carries the folding from here to UnfoldFromOctant, which needs the same value to undo
    // it on the looked-up pair.
    FoldToOctant(&f, &flags);
    Complex pq = RasterBilinear2(RasterPosition(f.re, slot), RasterPosition(f.im, slot), slot);
    UnfoldFromOctant(&pq, flags);
    float p = (float)pq.re, q = (float)pq.im;
    // Rounding or interpolation can bring p^2 + q^2 above 1; the clamp below keeps the root real.
    float e = 1.0f - p * p - q * q;
    float w = std::sqrt(e > 0.0f ? e : 0.0f);
    *point = Vec3fMake(p, q, w);
    // p and q are the negated x and y, so the signs turn back here: p = -0.6, q = 0 gives w = 0.8
    // and returns (0.75, 0).
    return ComplexMake(-p / w, -q / w);
}

void TableBarycentric2(float *w0, float *w1, float *w2, TiledImage *slot)
{
    Vec3f point;
    // Corners 0, 1 and 2 sit at (0, 0), (1, 0) and (1, 1) of the face, so weights (0.5, 0.25,
    // 0.25) look up (0.5, 0.25). The new w1 is the remainder, which keeps the sum at 1. Without a
    // table the result is corner 0.
    Complex z = LookupTable2(1.0 - *w0, *w2, &point, slot);
    *w0 = (float)(1.0 - z.re);
    *w2 = (float)z.im;
    *w1 = 1.0f - *w0 - *w2;
}

/* The remaps of tables 6, 13 and 14: the table at (w2, w0) gives the new
   (w2, w0). */
static void RemapTwoZero(float *w0, float *w1, float *w2, Complex z)
{
    *w2 = (float)z.re;
    *w0 = (float)z.im;
    *w1 = (float)(1.0 - z.re - z.im);
}

void TableBarycentric6(float *w0, float *w1, float *w2, TiledImage *slot)
{
    // Both weights are read before any is overwritten. A pair (0.2, 0.3) becomes w2 = 0.2, w0 =
    // 0.3 and w1 = 0.5; the (0, 0) of a failed lookup puts all the weight on corner 1.
    RemapTwoZero(w0, w1, w2, LookupTable6(*w2, *w0, slot));
}

void TableBarycentric13(float *w0, float *w1, float *w2, TiledImage *slot)
{
    RemapTwoZero(w0, w1, w2, LookupTable13(*w2, *w0, slot));
}

void TableBarycentric14(float *w0, float *w1, float *w2, TiledImage *slot)
{
    RemapTwoZero(w0, w1, w2, LookupTable14(*w2, *w0, slot));
}

void TableBarycentric15(float *w0, float *w1, float *w2, TiledImage *slot)
{
    // The results come back crossed: w1 goes in first but takes the second value, so (0.2, 0.3)
    // gives w2 = 0.2, w1 = 0.3 and w0 = 0.5. A failed lookup lands on corner 0.
    Complex z = LookupTable15(*w1, *w2, slot);
    *w0 = (float)(1.0 - z.re - z.im);
    *w1 = (float)z.im;
    *w2 = (float)z.re;
}

// A half turn about the axis (1, -1, 0), not a reflection; applying it twice restores the point.
void SwapAxesXY(Vec3f *point)
{
    Vec3f p = *point;
    *point = Vec3fMake(-p.y, -p.x, -p.z);
}
