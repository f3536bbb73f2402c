// The brick preview's rays: each marches from outside the model through the
// grid, in quarter steps near filled cells and at the rim and whole steps
// elsewhere, until it enters a filled cell; the code of a hit is the brick's
// colour x 6 + the face it entered by.  Workers; the grid is only read.
#include <cmath>

#include "frame/work_store.h"
#include "projections/output_params.h"
#include "render/brick_sphere.h"
#include "render/output_map.h"
#include "render/render_layer.h"

namespace {

struct CellPosition {
    int32_t x, y, z;
    bool inside;
};

// (p + 1) / 2 n rounded down; a negative value v gives trunc(v - 1).
int32_t CellCoordinate(double p, int32_t n)
{
    double v = (p + 1.0) * 0.5 * (double)n;
    return v < 0.0 ? (int32_t)(v - 1.0) : (int32_t)v;
}

// The cell of a point of the cube [-1, 1]^3, and whether it lies in the grid.
CellPosition BrickCellAtPoint(const BrickGrid *g, const double p[3])
{
    CellPosition c = {CellCoordinate(p[0], g->nx), CellCoordinate(p[1], g->ny),
                      CellCoordinate(p[2], g->nz), false};
    c.inside = c.x >= 0 && c.x < g->nx && c.y >= 0 && c.y < g->ny && c.z >= 0 && c.z < g->nz;
    return c;
}

bool OnRim(int32_t v, int32_t n)
{
    return v == -1 || v == n;
}

bool InRange(int32_t v, int32_t n)
{
    return v >= -1 && v <= n;
}

// The rim just outside the grid counts as near, anything further out not;
// inside, the cell's near mark.
bool IsBrickRayNear(const BrickGrid *g, const CellPosition &c)
{
    if (!InRange(c.x, g->nx) || !InRange(c.y, g->ny) || !InRange(c.z, g->nz)) return false;
    if (OnRim(c.x, g->nx) || OnRim(c.y, g->ny) || OnRim(c.z, g->nz)) return true;
    return (BrickCellFlags(g, c.x, c.y, c.z) & kBrickNear) != 0;
}

// The face of the cell that the ray entered by, coming from the previous cell.
int32_t BrickEntryFace(const CellPosition &c, const CellPosition &p)
{
    if (p.x < c.x) return 0;
    if (c.y < p.y) return 1;
    if (c.z < p.z) return 2;
    if (c.x < p.x) return 3;
    if (p.y < c.y) return 4;
    if (p.z < c.z) return 5;
    return 0;
}

} // namespace

float BrickFaceShade(int32_t face)
{
    static const float kShade[6] = {1.0f, 0.85f, 0.7f, 0.25f, 0.4f, 0.55f};
    return face >= 0 && face < 6 ? kShade[face] : 1.0f;
}

void BrickHitColor(int32_t code, float out[4])
{
    if (code < 0) return;
    int32_t rgba[4];
    GetBrickDisplayRgba(code / 6, rgba);
    float shade = BrickFaceShade(code % 6);
    for (int32_t k = 0; k < 3; k++) out[k] = (float)(int32_t)((float)rgba[k] * shade) / 255.0f;
    out[3] = (float)rgba[3] / 255.0f;
}

uint8_t TraceBrickRay(const BrickGrid *g, BrickRay ray, PixelSample *sample)
{
    sample->code = kSampleOutside;
    if (!BrickGridHasCells(g)) return 0;
    int32_t k = ray.view < 0 ? 0 : ray.view > 3 ? 3 : ray.view;
    const float *d = g->viewDirection[k], *right = g->viewRight[k], *up = g->viewUp[k];
    int32_t n = g->nx > g->ny ? g->nx : g->ny;
    if (g->nz > n) n = g->nz;
    double p[3], step[3];
    for (int32_t i = 0; i < 3; i++) {
        p[i] = 1.2 * d[i] + ray.x * right[i] + ray.y * up[i];
        step[i] = -(double)d[i] / (double)n;
    }
    CellPosition cell = BrickCellAtPoint(g, p);
    bool near = true;
    double travelled = 0.0, limit = 1.3 * n + 4.0;
    for (;;) {
        double fraction = near ? 0.25 : 1.0;
        for (int32_t i = 0; i < 3; i++) p[i] += step[i] * fraction;
        CellPosition previous = cell;
        cell = BrickCellAtPoint(g, p);
        near = IsBrickRayNear(g, cell);
        if (previous.inside && !cell.inside) return 0; // through the model
        int32_t colour = cell.inside ? BrickCellColor(g, cell.x, cell.y, cell.z) : 0;
        if (colour != 0) {
            sample->code = colour * 6 + BrickEntryFace(cell, previous);
            return 1;
        }
        travelled += fraction;
        if (travelled >= limit) return 0;
    }
}
