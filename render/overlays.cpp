// overlays.cpp: marching-squares tracer of the line overlays. A cell of the
// tracer is pixel (x, y) with its four corner samples; local coordinates run
// from (0, 0) at the upper-left corner to (1, 1) at the lower-right corner.
#include "render/overlays.h"

#include <cmath>

#include "render/pixel_shading.h"
#include "render/render_layer.h"

// Draws thin lines into the coverage planes one cell at a time. A cell's corner samples give
// values or face codes, a boundary between them becomes straight segments in local coordinates,
// and DrawOverlaySegment adds each segment's length at its midpoint, shared among the cells of the
// four corners. The graticule and the marks get there through TraceCellContour, the face outlines
// through a case table of their own. Coverage is added, not set, so tracing the same cell twice
// doubles its lines.
static const float kMissing = -2.0f;

int32_t GraticuleBands(int32_t setting)
{
    // Entry 0 is out of reach because settings below 1 are raised to 1. Setting 1 gives 0 bands,
    // on which DrawGraticuleCell returns at once; setting 4 gives 18 bands per half turn, steps of
    // 10 degrees.
    static const int32_t kBands[8] = {0, 0, 36, 30, 18, 12, 6, 4};
    if (setting < 1) setting = 1;
    if (setting > 7) setting = 7;
    return kBands[setting];
}

float *OverlayCoverage(PixelSample *cell, int32_t plane)
{
    switch (plane) {
    case kPlaneGraticule: return &cell->graticuleCoverage;
    case kPlaneOutline: return &cell->outlineCoverage;
    case kPlaneMark: return &cell->markCoverage;
    default: return nullptr;
    }
}

static void AddToPlane(RenderLayer *layer, int32_t x, int32_t y, int32_t plane, float w)
{
    // A corner without a cell, or an unknown plane, drops its share here, so the splat needs no
    // bounds checks.
    PixelSample *cell = LayerCell(layer, x, y);
    if (float *f = cell ? OverlayCoverage(cell, plane) : nullptr) *f += w;
}

static void SplatOverlay(float fx, float fy, float w, int32_t y, int32_t x, RenderLayer *layer,
                         int32_t plane)
{
    // The four weights sum to w wherever the point falls in the cell: at (0.25, 0.5) with w = 1
    // the left corners get 0.375 each and the right ones 0.125 each.
    AddToPlane(layer, x - 1, y - 1, plane, (1 - fx) * (1 - fy) * w);
    AddToPlane(layer, x, y - 1, plane, fx * (1 - fy) * w);
    AddToPlane(layer, x - 1, y, plane, (1 - fx) * fy * w);
    AddToPlane(layer, x, y, plane, fx * fy * w);
}

static void DrawOverlaySegment(float x1, float y1, float x2, float y2, int32_t y, int32_t x,
                               RenderLayer *layer, float weight, int32_t plane)
{
    // Coverage follows length: a line straight across the cell adds weight once, a full diagonal
    // about 1.414 times.
    float len = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    SplatOverlay((x1 + x2) * 0.5f, (y1 + y2) * 0.5f, len * weight, y, x, layer, plane);
}

static int ContourCase(float ul, float ur, float ll, float lr, float level, int strict)
{
    if (strict) return (ul > level) + 2 * (ur > level) + 4 * (ll > level) + 8 * (lr > level);
    return (ul >= level) + 2 * (ur >= level) + 4 * (ll >= level) + 8 * (lr >= level);
}

void TraceCellContour(float ul, float ur, float ll, float lr, float level, int32_t y, int32_t x,
                      RenderLayer *layer, float weight, int32_t plane)
{
    // A missing corner takes nearly the lower right value, which normally puts it on the same side
    // of the level, so no line appears between the two.
    if (ul == kMissing) ul = lr + 0.00001f;
    if (ur == kMissing) ur = lr + 0.00001f;
    if (ll == kMissing) ll = lr + 0.00001f;
    int c = ContourCase(ul, ur, ll, lr, level, 0);
    // With all corners at or above the level, those exactly on it now count as below, so a line
    // along an edge is kept: 0.25, 0.26, 0.25, 0.26 at level 0.25 gives case 10, a line down the
    // left edge.
    if (c == 15) c = ContourCase(ul, ur, ll, lr, level, 1);
    if (c == 0 || c == 15) return;
    // Crossing points: upper (ux, 0), left (0, ly), right (1, ry), lower (dx, 1).
    float ux = (level - ul) / (ur - ul), ly = (level - ul) / (ll - ul);
    // Equal corners make a quotient infinite or NaN, but it goes unused: the table names an edge
    // only where its two corners lie on different sides of the level.
    float ry = (level - ur) / (lr - ur), dx = (level - ll) / (lr - ll);
    enum { U, L, R, D };
    const float px[4] = {ux, 0.0f, 1.0f, dx}, py[4] = {0.0f, ly, ry, 1.0f};
    // In the saddle cases 6 and 9 the two segments cut off the high corners separately, which
    // leaves the low corners joined through the middle.
    static const signed char kSegments[16][4] = {
        {-1, -1, -1, -1}, {U, L, -1, -1}, {U, R, -1, -1}, {L, R, -1, -1},
        {D, L, -1, -1},   {U, D, -1, -1}, {U, R, D, L},   {D, R, -1, -1},
        {D, R, -1, -1},   {U, L, D, R},   {U, D, -1, -1}, {D, L, -1, -1},
        {L, R, -1, -1},   {U, R, -1, -1}, {U, L, -1, -1}, {-1, -1, -1, -1}};
    for (int s = 0; s < 4 && kSegments[c][s] >= 0; s += 2) {
        int a = kSegments[c][s], b = kSegments[c][s + 1];
        DrawOverlaySegment(px[a], py[a], px[b], py[b], y, x, layer, weight, plane);
    }
}

static void MinMax(const int32_t v[4], int32_t *lo, int32_t *hi)
{
    *lo = *hi = v[0];
    for (int i = 1; i < 4; i++) {
        if (v[i] < *lo) *lo = v[i];
        if (v[i] > *hi) *hi = v[i];
    }
}

static int32_t FloorDiv2(int32_t a)
{
    // Integer division would round -1 / 2 up to 0. The sum is -1 for a cell across longitude 0,
    // and only rounding down leads to level 0 there.
    return (int32_t)std::floor(a / 2.0);
}

void DrawGraticuleCell(const float lonIn[4], const float lat[4], int32_t y, int32_t x,
                       RenderLayer *layer)
{
    int32_t g = layer->graticuleBands;
    if (g <= 0) return;
    float lon[4] = {lonIn[0], lonIn[1], lonIn[2], lonIn[3]};
    // Meridians: every 90 degrees in the bands next to the poles, else G per half turn.
    float probe = x == 0 ? lat[1] : lat[0];
    float spacing = 0.5f / (float)g;
    if (probe == kMissing) {
        spacing = 0.25f;
    } else {
        int32_t band = (int32_t)std::floor(probe * (float)g);
        if (band < 1 || band >= g - 1) spacing = 0.25f;
    }
    int32_t idx[4], lo, hi;
    for (int i = 0; i < 4; i++)
        idx[i] = lon[i] == kMissing ? 0 : (int32_t)std::floor(lon[i] / spacing);
    MinMax(idx, &lo, &hi);
    int32_t turn = (int32_t)std::lround(1.0f / spacing);
    // Corners more than half a turn apart straddle longitude 0, so the high ones move down a turn.
    // At spacing 0.25, longitudes 0.99 and 0.01 have indices 3 and 0; the first becomes -0.01 with
    // index -1, and the line falls at 0.
    if (lo >= 0 && (float)(hi - lo) > 1.0f / (2.0f * spacing)) {
        for (int i = 0; i < 4; i++)
            if ((float)(idx[i] - lo) > 1.0f / (2.0f * spacing)) {
                idx[i] -= turn;
                if (lon[i] != kMissing) lon[i] -= 1.0f;
            }
        MinMax(idx, &lo, &hi);
    }
    // One line per cell at most: indices 3 and 4 give level 4 times the spacing, and a wider
    // spread such as 3 to 5 gives just the middle one, 5.
    if (lo != hi)
        TraceCellContour(lon[0], lon[1], lon[2], lon[3], spacing * (float)(FloorDiv2(lo + hi) + 1),
                         y, x, layer, 1.0f, kPlaneGraticule);
    // Parallels.
    for (int i = 0; i < 4; i++)
        idx[i] = lat[i] == kMissing ? 0 : (int32_t)std::floor(lat[i] * (float)g);
    MinMax(idx, &lo, &hi);
    if (lo >= 0 && lo != hi)
        TraceCellContour(lat[0], lat[1], lat[2], lat[3], (float)(FloorDiv2(lo + hi) + 1) / (float)g,
                         y, x, layer, 1.0f, kPlaneGraticule);
}

static float FractionOrMissing(float f)
{
    return f < 0.0f ? kMissing : f;
}

void TraceGraticuleCell(int32_t x, int32_t y, RenderLayer *layer)
{
    const PixelSample *c[4] = {LayerCell(layer, x - 1, y - 1), LayerCell(layer, x, y - 1),
                               LayerCell(layer, x - 1, y), LayerCell(layer, x, y)};
    float lon[4], lat[4];
    for (int i = 0; i < 4; i++) {
        lon[i] = c[i] ? FractionOrMissing(c[i]->lonFraction) : kMissing;
        lat[i] = c[i] ? FractionOrMissing(c[i]->latFraction) : kMissing;
    }
    DrawGraticuleCell(lon, lat, y, x, layer);
}

void DrawMarkCell(int32_t y, int32_t x, RenderLayer *layer, int32_t kind)
{
    enum { UL, UR, LL, LR };
    const PixelSample *c[4] = {LayerCell(layer, x - 1, y - 1), LayerCell(layer, x, y - 1),
                               LayerCell(layer, x - 1, y), LayerCell(layer, x, y)};
    // The cap edge is drawn only where the pixel's own sample, the lower right corner, has a valid
    // edge distance.
    if (kind == 1 && (!c[LR] || !c[LR]->edgeValid)) return;
    float level = kind == 1 ? 0.0f : 0.005f, weight = kind == 1 ? 0.7f : 1.0f;
    float v[4];
    bool empty[4];
    for (int i = 0; i < 4; i++) {
        v[i] = !c[i] ? 0.0f : kind == 1 ? c[i]->edgeDistance : c[i]->indicatrixDistance;
        // With specialKind 1 all corners count as empty, so nothing can be borrowed and the values
        // stay as read.
        empty[i] = !c[i] || layer->specialKind == 1 || c[i]->code == kSampleOutside ||
                   c[i]->code == kSampleTab;
    }
    // Empty corners borrow from present ones so no line runs along the shape's border.
    auto take = [&](int to, int a, int b, int d) {
        // The horizontal neighbour is tried first, then the vertical, then the diagonal. A filled
        // corner serves as a source for later calls: with the upper row empty, UL copies LL and UR
        // then copies UL.
        if (!empty[to]) return;
        int from = !empty[a] ? a : !empty[b] ? b : !empty[d] ? d : -1;
        if (from >= 0) {
            v[to] = v[from];
            empty[to] = false;
        }
    };
    take(UL, UR, LL, LR);
    take(UR, UL, LR, LL);
    take(LL, LR, UL, UR);
    take(LR, LL, UR, UL);
    // This test is strict while TraceCellContour starts with at-or-above, so corners that touch
    // the level without passing it draw nothing.
    int above = (v[UL] > level) + (v[UR] > level) + (v[LL] > level) + (v[LR] > level);
    if (above == 0 || above == 4) return;
    TraceCellContour(v[UL], v[UR], v[LL], v[LR], level, y, x, layer, weight, kPlaneMark);
}

void DrawFaceOutlineCell(const ShadingRecord *r, int32_t y, int32_t x, int isFacesMap,
                         RenderLayer *layer, int32_t plane)
{
    int32_t lr = r->code[kCornerLR], ll = r->code[kCornerLL];
    int32_t ur = r->code[kCornerUR], ul = r->code[kCornerUL];
    if (isFacesMap) {
        // Negative codes merge with face 0, so no outline is drawn between them.
        if (lr < 0) lr = 0;
        if (ll < 0) ll = 0;
        if (ur < 0) ur = 0;
        if (ul < 0) ul = 0;
    }
    float up = r->seamUpper, lo = r->seamLower, le = r->seamLeft, ri = r->seamRight;
    auto seg = [&](float x1, float y1, float x2, float y2) {
        DrawOverlaySegment(x1, y1, x2, y2, y, x, layer, 1.0f, plane);
    };
    // Seam points: left (0, le), upper (up, 0), right (1, ri), lower (lo, 1).
    int c = (lr != ul) + 2 * (lr != ur) + 4 * (lr != ll);
    // Each bit marks a corner whose face differs from the lower right one; case 1, only the upper
    // left differing, cuts off that corner.
    switch (c) {
    case 1: seg(0, le, up, 0); break;
    case 2: seg(up, 0, 1, ri); break;
    case 3:
        seg(0, le, 1, ri);
        if (ul != ur) seg(up, (le + ri) / 2, lo, 1);
        break;
    case 4: seg(0, le, lo, 1); break;
    case 5:
        seg(up, 0, lo, 1);
        if (ul != ll) seg(0, le, (up + lo) / 2, le);
        break;
    case 6:
        // Upper left and lower right share a face here, so the two other corners are cut off and
        // the shared face runs through the middle.
        seg(0, le, lo, 1);
        seg(up, 0, 1, ri);
        break;
    case 7:
        // The lower right corner differs from all others, so the equalities among those decide the
        // shape: all equal cuts one corner, an equal diagonal cuts two, an equal left or upper
        // pair gives a T, and no equal neighbours give a cross.
        if (ul == ur && ur == ll) {
            seg(lo, 1, 1, ri);
        } else if (ur == ll) {
            seg(0, le, up, 0);
            seg(lo, 1, 1, ri);
        } else if (ul == ll) {
            seg(up, 0, lo, 1);
            seg((up + lo) / 2, ri, 1, ri);
        } else if (ul == ur) {
            seg(0, le, 1, ri);
            seg(lo, (le + ri) / 2, lo, 1);
        } else {
            seg(up, 0, lo, 1);
            seg(0, le, 1, ri);
        }
        break;
    default: break;
    }
}
