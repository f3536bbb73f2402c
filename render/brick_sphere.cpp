// The brick sphere's grid: its record and cells, the palettes, the build
// (fill, hollow, visibility, colouring) and the colour counts.  The samplers
// and the diffusion are in brick_colouring.cpp, the preview's rays in
// brick_trace.cpp.
#include "render/brick_sphere.h"

#include <cmath>
#include <cstring>

#include "base/allocation.h"
#include "frame/frame_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "projections/view_rotation.h"
#include "render/input_prep.h"
#include "render/render_driver.h"

namespace {

// Builds a sphere of coloured bricks in a flat array of cells and answers queries about it.
// CreateBrickGrid sizes and zeroes the cells, then BuildBrickSphere runs passes over them that
// share one flags byte per cell: its colour bits serve first as filled and enclosed marks and last
// as the palette index, beside separate fixed, near and visible bits. The order of the passes
// matters, because visibility and exposure are read from the solid ball before it is hollowed.
// Colours come from the samplers, which call back into the cell tests and palette lookups here.
struct BrickPalette {
    const char *name; // as the statistics page lists it
    int32_t match[3]; // what sampled colours are compared with
    int32_t display[3];
    int32_t ldraw; // LDraw colour code
};

// clang-format off
const BrickPalette kPalette[kBrickColourCount + 1] = {
    {"",           {0, 0, 0},       {255, 255, 255}, 16},
    {"black",      {0, 0, 0},       {50, 50, 50},    0},
    {"blue",       {52, 77, 153},   {0, 0, 255},     1},
    {"green",      {0, 143, 81},    {0, 150, 80},    2},
    {"red",        {242, 0, 42},    {255, 0, 0},     4},
    {"white",      {255, 255, 255}, {250, 250, 250}, 15},
    {"yellow",     {251, 225, 11},  {255, 223, 0},   14},
    {"light grey", {193, 193, 193}, {210, 210, 210}, 7},
    {"dark grey",  {85, 85, 85},    {128, 128, 128}, 8},
    {"brown",      {81, 43, 32},    {102, 51, 0},    6},
    {"sand red",   {203, 149, 197}, {203, 149, 137}, 335},
    {"tan",        {240, 194, 129}, {204, 170, 102}, 19},
    {"green-gray", {139, 172, 150}, {139, 172, 150}, 378},
};
// clang-format on

const BrickPalette &Palette(int32_t index)
{
    // Clamping lets callers pass any index: below zero reads the empty entry, above the palette
    // the last colour.
    return kPalette[index < 0 ? 0 : index > kBrickColourCount ? kBrickColourCount : index];
}

const BrickCell kEmptyCell = {0, 0, {0, 0, 0}};

// Outside the grid this gives the shared empty cell, so a filled cell on the grid's edge counts as
// open on that side. The cells must exist; only the index is checked.
const BrickCell &CellAt(const BrickGrid *g, int32_t x, int32_t y, int32_t z)
{
    int32_t i = BrickCellIndex(g, x, y, z);
    return i < 0 ? kEmptyCell : g->cells[i];
}

// Null outside the grid: writes there are dropped.
BrickCell *WritableCell(BrickGrid *g, int32_t x, int32_t y, int32_t z)
{
    int32_t i = BrickCellIndex(g, x, y, z);
    return i < 0 ? nullptr : &g->cells[i];
}

bool Filled(const BrickGrid *g, int32_t x, int32_t y, int32_t z)
{
    return (CellAt(g, x, y, z).flags & kBrickColourBits) != 0;
}

// Replaces the colour bits alone. The mask on colour keeps a value that is too large from spilling
// into the fixed, near and visible bits.
void SetColour(BrickCell *c, int32_t colour)
{
    c->flags = (uint8_t)((c->flags & ~kBrickColourBits) | (colour & kBrickColourBits));
}

const int32_t kFaceSteps[6][3] = {{-1, 0, 0}, {1, 0, 0},  {0, -1, 0},
                                  {0, 1, 0},  {0, 0, -1}, {0, 0, 1}};

// Stores 0 to 6 open faces, and 0 for an empty cell. The diffusion uses the number twice: it
// multiplies the error a cell passes on, and it weighs the share a neighbour receives, so a cell
// with exposure 0 neither gives nor takes error.
int32_t CountExposedFaces(BrickGrid *g, int32_t x, int32_t y, int32_t z)
{
    BrickCell *c = WritableCell(g, x, y, z);
    if (!c) return 0;
    int32_t n = 0;
    if (c->flags & kBrickColourBits)
        for (const int32_t *s : kFaceSteps) n += Filled(g, x + s[0], y + s[1], z + s[2]) ? 0 : 1;
    c->exposure = (uint8_t)n;
    return n;
}

void MarkBrickNeighbourhood(BrickGrid *g, int32_t x, int32_t y, int32_t z)
{
    for (int32_t k = -1; k <= 1; k++)
        for (int32_t j = -1; j <= 1; j++)
            for (int32_t i = -1; i <= 1; i++)
                if (BrickCell *c = WritableCell(g, x + i, y + j, z + k)) c->flags |= kBrickNear;
}

// (dx, dy, dz) not normalised; right = the direction crossed with +z, up =
// the direction crossed with right, both scaled by the layer count.
void SetBrickPreviewView(BrickGrid *g, int32_t view, float dx, float dy, float dz)
{
    Vec3f d = Vec3fMake(dx, dy, dz);
    // This is d x (0, 0, 1), so dx and dy must not both be zero, or right has no length. For (1,
    // 1, 1), right is about (0.71, -0.71, 0) and up about (0.41, 0.41, -0.82): up points towards
    // falling z.
    Vec3f right = Vec3fMake(dy, -dx, 0.0f);
    Vec3fNormalize(&right);
    Vec3f up = Vec3fCross(d, right);
    Vec3fNormalize(&up);
    // Reads g->layers, which must therefore be set before the views are.
    float scale = g->layers <= 4 ? 1.6f : g->layers > 7 ? 1.1f : 1.25f;
    const float direction[3] = {dx, dy, dz};
    const float r[3] = {right.x, right.y, right.z}, u[3] = {up.x, up.y, up.z};
    for (int32_t k = 0; k < 3; k++) {
        g->viewDirection[view][k] = direction[k];
        g->viewRight[view][k] = r[k] * scale;
        g->viewUp[view][k] = u[k] * scale;
    }
}

template <typename Fn>
void ForEachCell(const BrickGrid *g, Fn fn)
{
    for (int32_t z = 0; z < g->nz; z++)
        for (int32_t y = 0; y < g->ny; y++)
            for (int32_t x = 0; x < g->nx; x++) fn(x, y, z);
}

// The diffusion's serpentine scan, turned by a quarter every layer.
void DiffuseColours(BrickGrid *g, SessionGlobals *globals, const ViewRotation *rotation)
{
    int32_t nx = g->nx, ny = g->ny;
    for (int32_t z = 0; z < g->nz; z++)
        for (int32_t y = 0; y < ny; y++)
            for (int32_t m = 0; m < nx; m++) {
                // Odd rows run backwards so that each step goes to an adjacent cell. With nx = 4,
                // y = 1 and m = 0, r is 3, and layers 0 to 3 visit (3, 1), (1, 3), (0, 2) and (2,
                // 0). Cases 1 and 3 use y along the x axis, which stays inside the grid only
                // because nx equals ny.
                int32_t r = y % 2 == 0 ? m : nx - 1 - m;
                int32_t cx = r, cy = y;
                switch (z % 4) {
                case 1: cx = y, cy = r; break;
                case 2: cx = nx - 1 - r, cy = ny - 1 - y; break;
                case 3: cx = nx - 1 - y, cy = ny - 1 - r; break;
                default: break;
                }
                DitherBrickCell(g, globals, cx, cy, z, rotation);
            }
}

} // namespace

// FreeBrickGrid releases the cells with FreeWorkBlock whatever function is set here, so a
// replacement must hand out blocks that FreeWorkBlock can take.
void *(*gBrickCellAlloc)(int64_t size, int32_t *handleSlot, BufferProcs *procs) = AllocWorkBlock;

int32_t BrickGridSide(int32_t layers, int32_t plates)
{
    // The ratio matches layerHeight: 24 / 1.2 and 8 / 0.4 are both 20, so cells 20 units wide make
    // the grid about as wide as it is high. The product is truncated: 7 layers give 8 cells for
    // bricks (8.4) and 2 for plates (2.8).
    return (int32_t)((double)layers * (plates ? 0.4 : 1.2));
}

bool CreateBrickGrid(BrickGrid *g, int32_t layers, int32_t plates, int32_t diffusion,
                     int32_t colourMask)
{
    // Frees the cells of an earlier build, so g->cells must be null or a live block on entry, not
    // uninitialised memory.
    FreeBrickGrid(g);
    int32_t L = layers < kBrickLayersMin   ? kBrickLayersMin
                : layers > kBrickLayersMax ? kBrickLayersMax
                                           : layers;
    g->layers = L;
    g->nx = g->ny = BrickGridSide(L, plates);
    g->nz = L;
    g->centre[0] = g->centre[1] = g->centre[2] = 0.5f;
    g->diffusion = diffusion ? 1 : 0;
    g->plates = plates ? 1 : 0;
    for (int32_t &c : g->lastSample) c = 0;
    g->colourMask = colourMask;
    g->layerHeight = plates ? 8 : 24;
    SetBrickPreviewView(g, 0, 1.0f, 1.0f, 1.0f);
    SetBrickPreviewView(g, 1, -1.0f, -1.0f, 1.0f);
    SetBrickPreviewView(g, 2, 1.0f, -1.0f, -1.0f);
    SetBrickPreviewView(g, 3, -1.0f, 1.0f, -1.0f);
    int64_t bytes = (int64_t)g->nx * g->ny * g->nz * (int64_t)sizeof(BrickCell);
    g->cells = (BrickCell *)gBrickCellAlloc(bytes, &g->cellsHandle, nullptr);
    // The sizes and views are already set at this point; callers tell a failed grid by its null
    // cells, which BrickGridHasCells tests.
    if (!g->cells) return false;
    // The build sets near marks but does not clear them, so it relies on this zeroing.
    std::memset(g->cells, 0, (size_t)bytes);
    return true;
}

void FreeBrickGrid(BrickGrid *g)
{
    if (g && g->cells) FreeWorkBlock(&g->cells, &g->cellsHandle, nullptr);
}

bool BrickGridHasCells(const BrickGrid *g)
{
    return g && g->cells;
}

int32_t BrickCellIndex(const BrickGrid *g, int32_t x, int32_t y, int32_t z)
{
    if (x < 0 || y < 0 || z < 0 || x >= g->nx || y >= g->ny || z >= g->nz) return -1;
    // x runs fastest, then y, then z, as in ForEachCell. In a 12 by 12 by 10 grid, (3, 2, 1) is 3
    // + (2 + 12) * 12 = 171.
    return x + (y + z * g->ny) * g->nx;
}

int32_t BrickCellColor(const BrickGrid *g, int32_t x, int32_t y, int32_t z)
{
    // A grid without cells reads as the fallback colour everywhere, while a place outside an
    // existing grid reads as 0, empty.
    if (!BrickGridHasCells(g)) return kBrickFallbackColour;
    return CellAt(g, x, y, z).flags & kBrickColourBits;
}

int32_t BrickCellFlags(const BrickGrid *g, int32_t x, int32_t y, int32_t z)
{
    if (!BrickGridHasCells(g)) return kBrickFallbackColour;
    return CellAt(g, x, y, z).flags & (kBrickFixed | kBrickNear | kBrickVisible);
}

// Tests all 26 neighbours, corners included, but not the cell itself. This is stricter than
// IsBrickCellCovered, so some covered cells are not enclosed and remain in the shell as hidden
// cells.
bool IsBrickCellEnclosed(const BrickGrid *g, int32_t x, int32_t y, int32_t z)
{
    for (int32_t k = -1; k <= 1; k++)
        for (int32_t j = -1; j <= 1; j++)
            for (int32_t i = -1; i <= 1; i++)
                if ((i || j || k) && !Filled(g, x + i, y + j, z + k)) return false;
    return true;
}

bool IsBrickCellCovered(const BrickGrid *g, int32_t x, int32_t y, int32_t z)
{
    for (const int32_t *s : kFaceSteps)
        if (!Filled(g, x + s[0], y + s[1], z + s[2])) return false;
    return true;
}

void GetBrickMatchRgb(int32_t index, int32_t rgb[3])
{
    for (int32_t k = 0; k < 3; k++) rgb[k] = Palette(index).match[k];
}

void GetBrickDisplayRgba(int32_t index, int32_t rgba[4])
{
    for (int32_t k = 0; k < 3; k++) rgba[k] = Palette(index).display[k];
    rgba[3] = 255;
}

int32_t GetLDrawColorCode(int32_t index)
{
    return index < 0 ? 16 : Palette(index).ldraw;
}

const char *BrickColourName(int32_t index)
{
    return Palette(index).name;
}

// Least squared RGB distance to the match colours, not the display ones. Bit i - 1 of the mask
// admits colour i, so a mask of 5 allows black and green only. On a tie the lower index wins, and
// a mask that admits none gives the fallback colour.
int32_t NearestBrickColor(int32_t red, int32_t green, int32_t blue, int32_t colourMask)
{
    int32_t best = kBrickFallbackColour;
    int64_t bestDistance = -1;
    for (int32_t i = 1; i <= kBrickColourCount; i++) {
        if (!(colourMask & (1 << (i - 1)))) continue;
        const int32_t *m = kPalette[i].match;
        int64_t dr = red - m[0], dg = green - m[1], db = blue - m[2];
        int64_t d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void BuildBrickSphere(BrickGrid *g, SessionGlobals *globals, const ViewRotation *rotation)
{
    if (!BrickGridHasCells(g)) return;
    // 1. Fill: the cells whose centre lies inside the sphere.
    ForEachCell(g, [&](int32_t x, int32_t y, int32_t z) {
        float cx = ((float)x + 0.5f) / (float)g->nx - g->centre[0];
        float cy = ((float)y + 0.5f) / (float)g->ny - g->centre[1];
        float cz = ((float)z + 0.5f) / (float)g->nz - g->centre[2];
        // Colour 1 only means filled until step 7. In a 12 by 12 by 10 grid, cell (5, 5, 0) gives
        // about 0.206 and is filled, while (0, 0, 0) gives about 0.623 and stays empty.
        SetColour(WritableCell(g, x, y, z), cx * cx + cy * cy + cz * cz < 0.25f ? 1 : 0);
    });
    // 2. The diffusion's exposures, errors and fixed marks.
    if (g->diffusion)
        ForEachCell(g, [&](int32_t x, int32_t y, int32_t z) {
            // Must run before the hollowing, which would otherwise open faces towards the inside
            // and draw error into cells nobody sees.
            CountExposedFaces(g, x, y, z);
            BrickCell *c = WritableCell(g, x, y, z);
            c->error[0] = c->error[1] = c->error[2] = 0;
            c->flags &= (uint8_t)~kBrickFixed;
        });
    // 3. Enclosed cells (every neighbour filled) are marked, 4. visibility
    // taken from the solid sphere, 5. the enclosed cells hollowed out: the
    // inner face of the shell stays neither visible nor exposed.
    ForEachCell(g, [&](int32_t x, int32_t y, int32_t z) {
        // The mark 2 still counts as filled, so changing cells during the scan does not affect the
        // tests of later ones. Clearing them here instead would make their neighbours look open.
        if (IsBrickCellEnclosed(g, x, y, z)) SetColour(WritableCell(g, x, y, z), 2);
    });
    ForEachCell(g, [&](int32_t x, int32_t y, int32_t z) {
        BrickCell *c = WritableCell(g, x, y, z);
        if ((c->flags & kBrickColourBits) == 0 || IsBrickCellCovered(g, x, y, z))
            c->flags &= (uint8_t)~kBrickVisible;
        else
            c->flags |= kBrickVisible;
    });
    ForEachCell(g, [&](int32_t x, int32_t y, int32_t z) {
        BrickCell *c = WritableCell(g, x, y, z);
        if ((c->flags & kBrickColourBits) == 2) SetColour(c, 0);
    });
    // 6. The preview's rays slow down near filled cells.
    ForEachCell(g, [&](int32_t x, int32_t y, int32_t z) {
        if (Filled(g, x, y, z)) MarkBrickNeighbourhood(g, x, y, z);
    });
    // 7. The visible cells' colours, 8. the hidden cells' from their neighbours.
    if (g->diffusion) {
        // Relies on step 2 having cleared the fixed marks, since error goes only to cells not yet
        // fixed.
        DiffuseColours(g, globals, rotation);
    } else {
        ForEachCell(g, [&](int32_t x, int32_t y, int32_t z) {
            BrickCell *c = WritableCell(g, x, y, z);
            if ((c->flags & kBrickColourBits) && (c->flags & kBrickVisible))
                SetColour(c, SampleBrickCell(g, globals, x, y, z, rotation));
        });
    }
    ForEachCell(g, [&](int32_t x, int32_t y, int32_t z) {
        BrickCell *c = WritableCell(g, x, y, z);
        // Only visible cells have a vote in NeighbourBrickColor and only hidden ones are
        // recoloured here, so the result does not depend on the scan order.
        if ((c->flags & kBrickColourBits) && !(c->flags & kBrickVisible))
            SetColour(c, NeighbourBrickColor(g, x, y, z));
    });
}

bool BuildBrickSphereFromSettings(BrickGrid *g, SessionGlobals *globals, const SettingsRecord *s)
{
    if (!CreateBrickGrid(g, s->brickLayers, s->brickPlates, s->brickDiffusion, s->brickColorSet))
        return false;
    ViewRotation rotation;
    RotationFromDegrees(s->longitude, s->latitude, s->spin, &rotation);
    BuildBrickSphere(g, globals, &rotation);
    return true;
}

int16_t BuildExportBrickSphere(BrickGrid *g, SessionGlobals *globals)
{
    EnsureSourceLoaded(globals);
    // An error already recorded by the load is passed on; the no-source result stands in only when
    // none was.
    if (!gSettings->sourceLoaded) return GetResult() != kResultOk ? GetResult() : kResultNoSource;
    PrepareRenderInput(globals);
    bool built = BuildBrickSphereFromSettings(g, globals, gSettings);
    // Runs whether or not the build succeeded, and only after it, because sampling reads the
    // prepared input. The grid itself stays with the caller.
    FreeRenderData(globals);
    return built ? kResultOk : kResultOutOfMemory;
}

void CountBrickColors(const BrickGrid *g, BrickColorCounts *counts)
{
    std::memset(counts, 0, sizeof *counts);
    if (!BrickGridHasCells(g)) return;
    int64_t n = (int64_t)g->nx * g->ny * g->nz;
    for (int64_t i = 0; i < n; i++) {
        int32_t colour = g->cells[i].flags & kBrickColourBits;
        if (colour > kBrickColourCount) colour = kBrickColourCount;
        // Entry 0 counts the empty cells, the hollowed inside included, so the totals add up to
        // the whole grid. After a build, total minus visible gives a colour's hidden bricks.
        counts->total[colour]++;
        if (g->cells[i].flags & kBrickVisible) counts->visible[colour]++;
    }
}
