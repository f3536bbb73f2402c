/* The composite panel modes: n copies of one panel arranged about the
   picture's centre. The plane is cut into n sectors, each sector turned back
   onto the first and opened by a complex power, mapped by the panel's base
   map (a stereographic half, a power of 4/3, the ellipse, Guyou, the thorn or
   a face lookup in the net of a secondary solid), and the direction put back
   in place by a power, a turn about the vertical axis, a spin and a turn.
   The layouts and the kinds are data. */
#include <cmath>

#include "projections/matrix.h"
#include "projections/panel_layout.h"
#include "projections/special_shapes.h"
#include "projections/stereographic.h"
#include "projections/table_maps.h"

namespace {

/* Per kind: the secondary solid, its layout kind, the exponent divisor and
   the sector factor. */
struct PanelKindRow {
    int32_t kind, solid, layoutKind;
    double divisor, sectorFactor;
};

const PanelKindRow kKinds[] = {
    {0, -1, 0, 1, 1},    {1, -1, 0, 1, 1},  {2, -1, 0, 1, 1},    {3, -1, 0, 1, 1},
    {5, -1, 0, 1.5, 1},  {6, 48, 2, 1, 1},  {7, 49, 2, 1, 1},    {10, 61, 0, 2, 1},
    {11, 64, 0, 2, 2},   {12, 65, 0, 3, 1}, {13, 66, 0, 1, 1},   {14, 67, 6, 1, 1},
    {15, 68, 6, 2.5, 1}, {16, 69, 6, 1, 1}, {18, 70, 0, 1.5, 1}, {19, 154, 6, 1, 1},
    {20, 63, 0, 1.5, 1},
};

/* Per mode: kind, copies, rotation angle, Moebius amount, scale, spin, turn
   and the frame box corners in the 1000 x 1000 frame. */
struct PanelRow {
    int32_t mode, kind, copies;
    double rotation, moebius, scale, spin, turn;
    double x0, y0, x1, y1;
};

const PanelRow kLayouts[] = {
    {51, 5, 6, -2.0943951023931953, 0, 9, 0.15707963267948966, 0, 39, 11, 961, 989},
    {108, 0, 2, 0, 0, 1, -1.5707963267948966, 0, -500, 0, 1500, 1000},
    {109, 0, 3, -0.5235987755982988, -0.12, 3, -1.0471975511965976, 0, 57, 18, 942, 838},
    {110, 0, 4, -1.5707963267948966, -0.15, 4, 0, 0, 0, 0, 1000, 1000},
    {111, 0, 5, -2.199114857512855, -0.165, 6, 0.6283185307179586, 0, 28, 11, 973, 925},
    {112, 0, 6, 0, -0.165, 6, -1.5707963267948966, 0, 0, 0, 1000, 1000},
    {130, 0, 3, -0.5235987755982988, -0.12, 2, -1.0471975511965976, 0, 68, 151, 931, 898},
    {131, 0, 4, -1.5707963267948966, -0.15, 4, 0, 0, 202, 202, 798, 798},
    {132, 0, 5, -2.199114857512855, -0.165, 3, 0.6283185307179586, 0, 58, 97, 941, 940},
    {133, 0, 6, 0, -0.165, 6, -1.5707963267948966, 0, 144, 116, 856, 884},
    {145, 10, 5, 0.3141592653589793, 0, 2.5, -0.6283185307179586, 0, 41, 18, 959, 890},
    {146, 1, 3, 0.5235987755982988, 0.12, 4.5, -1.0471975511965976, 0, 59, 146, 941, 972},
    {147, 1, 4, -1.5707963267948966, 0.06, 6, 0.7853981633974483, 0, 5, 5, 995, 995},
    {148, 1, 5, -2.199114857512855, 0, 8.5, 1.2566370614359172, 0, 20, 5, 980, 934},
    {149, 1, 6, 0, -0.06, 12, -1.0471975511965976, 0, 3, 47, 997, 953},
    {151, 11, 3, 1.5707963267948966, 0, 1.75, 0, 3.141592653589793, 28, 118, 972, 975},
    {152, 12, 5, 0.3141592653589793, 0, 1.9, 0, 0, 59, 36, 941, 876},
    {153, 12, 7, -0.2243994752564138, 0, 2.3, 0, 0, 22, 9, 978, 942},
    {154, 12, 8, 0, 0, 2.6, -0.39269908169872414, 0, 11, 11, 989, 989},
    {155, 13, 3, -0.5235987755982988, 0, 2.9, -0.9424777960769379, 0, 96, 6, 950, 837},
    {156, 14, 3, -0.5410520681182421, 0, 2.9, 0, 0, 31, 6, 919, 869},
    {157, 14, 4, -0.8115781021773633, -0.15, 3.2, 0, 0, 22, 22, 978, 978},
    {158, 15, 8, -1.5707963267948966, -0.1, 3.3, 0, 0, 10, 10, 990, 990},
    {161, 6, 3, -0.6235987755982988, -0.12, 3, -1.6231562043547265, 0, 63, 14, 943, 816},
    {162, 16, 3, -0.5235987755, -0.1, 3, -0.6981317007977318, 0, 40, 15, 882, 897},
    {163, 15, 5, -1.5707963267948966, 0, 2.2, 0, 0, 82, 51, 986, 975},
    {164, 3, 3, -0.5235987755982988, 0, 3.3, 0, 0, 24, 36, 976, 860},
    {165, 3, 4, 0, 0, 4.6, -0.7853981633974483, 0, 18, 18, 982, 982},
    {166, 18, 4, 0, 0, 2.7, 3.141592653589793, 0, 25, 25, 975, 975},
    {247, 19, 4, 1.41371669385, -0.15, 2.6, -3.270747018237374, 0, 1, 1, 999, 999},
    {251, 5, 4, -2.1205750411731104, 0, 5, 0, 0, 18, 18, 982, 982},
    {252, 5, 5, -0.3141592653589793, 0, 8, -1.6929693744344996, 0, 43, 46, 918, 915},
    {302, 20, 3, 4.590215932745087, 0, 2.5, -1.9373154697137058, 0, 45, 123, 846, 943},
    {303, 20, 5, 0.03490658503988659, 0, 3.8, 3.4382986264288293, 0, 35, 7.5, 972, 910},
    {1040, 2, 3, -1.5707963267948966, -0.15, 4, 0, 0, 0, 0, 1000, 1000},
    {1043, 7, 5, 0, 0, 1.005, 0, 0, 0, 0, 1000, 1000},
};

const PanelRow *FindLayout(int32_t mode)
{
    for (const PanelRow &row : kLayouts)
        if (row.mode == mode) return &row;
    return nullptr;
}

const PanelKindRow *FindKind(int32_t kind)
{
    for (const PanelKindRow &row : kKinds)
        if (row.kind == kind) return &row;
    return nullptr;
}

/* The face lookup of the secondary net at z, through the render's lookup:
   the hit's direction, and the face it found as the panel face. */
struct PanelLookup {
    PanelLookupFn fn;
    const void *context;
    int32_t *panelFace;
};

Vec3 LookupAt(Complex z, const PanelLookup &lookup, uint8_t *outside)
{
    Vec3f h = Vec3fMake(1.0f, 0.0f, 0.0f);
    if (!lookup.fn) {
        *outside = 1;
        return Vec3FromFloat(h);
    }
    int32_t face = lookup.fn(lookup.context, z.re, z.im, &h, outside);
    if (face >= 0) *lookup.panelFace = face;
    return Vec3FromFloat(h);
}

Complex Turned(Complex z, double angle)
{
    return ComplexMul(z, ComplexCis(angle));
}

} // namespace

int32_t GetPanelLayout(int32_t mode, PanelLayout *layout)
{
    layout->kind = -1;
    layout->copies = 0;
    layout->moebius = 0.0;
    layout->scale = 1.0;
    layout->spin = 0.0;
    layout->turn = 0.0;
    layout->rotation = ComplexMake(1.0, 0.0);
    layout->frameLow = ComplexMake(0.0, 0.0);
    layout->frameHigh = ComplexMake(1000.0, 1000.0);
    layout->sectorFactor = 1.0;
    layout->exponentDivisor = 1.0;
    layout->secondarySolid = -1;
    layout->layoutKind = 0;
    const PanelRow *row = FindLayout(mode);
    if (!row) return -1;
    layout->kind = row->kind;
    layout->copies = row->copies;
    layout->moebius = row->moebius;
    layout->scale = row->scale;
    layout->spin = row->spin;
    layout->turn = row->turn;
    layout->rotation = ComplexCis(row->rotation);
    layout->frameLow = ComplexMake(row->x0, row->y0);
    layout->frameHigh = ComplexMake(row->x1, row->y1);
    if (const PanelKindRow *k = FindKind(row->kind)) {
        layout->secondarySolid = k->solid;
        layout->layoutKind = k->layoutKind;
        layout->exponentDivisor = k->divisor;
        layout->sectorFactor = k->sectorFactor;
    }
    return layout->kind;
}

bool IsPanelMode(int32_t mode)
{
    return FindLayout(mode) != nullptr;
}

bool HasPanelSolid(int32_t mode)
{
    const PanelRow *row = FindLayout(mode);
    const PanelKindRow *k = row ? FindKind(row->kind) : nullptr;
    return k && k->solid >= 0;
}

int32_t PanelSector(Complex z, int32_t n, Complex *turned)
{
    double theta = std::atan2(z.re, z.im);
    double m = (theta - 1.5707963267948966) * n / 6.283185307179586 + n + 0.5;
    int32_t k = (int32_t)std::floor(m);
    if (k >= n) k -= n;
    *turned = Turned(z, 6.283185307179586 * k / n);
    return k;
}

void PanelStereoHalf(Complex z, uint8_t *outside, Vec3 *direction)
{
    Complex w = ComplexAdd(ComplexScale(2.0, z), ComplexMake(-1.0, 0.0));
    Vec3 p = InverseStereographic(w);
    if (p.z < 0.0) {
        *outside = 1;
        return;
    }
    *direction = Vec3Make(-p.y, p.x, p.z);
}

/* The power of 4/3 is measured from the middle of the wedge it keeps: the
   plane power puts the opened panel's vertex at a third of a turn about the
   vertical from there, and the turn back brings it onto the pole that the
   petals are placed about. Without it every petal lies across the final
   power's cut, split along its axis, and no petal meets its neighbours. */
void PanelPowerFourThirds(Complex z, uint8_t *outside, Vec3 *direction)
{
    Vec3 p;
    PlaneComplexPowerToSphere(ComplexScale(2.0 / 1.2070313, z), 1.3333333333333333, outside, &p, 1);
    RotateAboutY(&p, -2.0943951023931953);
    *direction = Vec3Make(p.x, p.z, -p.y);
}

void PanelEllipse(Complex z, uint8_t *outside, Vec3 *direction, TiledImage *slot)
{
    EllipseMap(-z.im, z.re - 0.4343354807430048, outside, direction, slot);
}

void PanelEllipseTurned(Complex z, uint8_t *outside, Vec3 *direction, TiledImage *slot,
                        const void *)
{
    EllipseMap(z.re, z.im, outside, direction, slot);
    Vec3 d = *direction;
    *direction = Vec3Make(d.x, d.z, -d.y);
}

void PanelGuyou(Complex z, uint8_t *outside, Vec3 *direction, TiledImage *slot)
{
    Vec3f h;
    GuyouMap(z.re, z.im, outside, &h, slot, nullptr);
    *direction = Vec3Make(h.x, h.z, -h.y);
}

void MapPanelPoint(double x, double y, uint8_t *outside, Vec3 *direction, TiledImage *slot,
                   const PanelLayout *layout, PanelLookupFn lookupFn, const void *context,
                   Complex frameOffset, int32_t *panelFace)
{
    *panelFace = -1;
    const PanelLookup lookup = {lookupFn, context, panelFace};
    int32_t n = layout->copies;
    if (n < 1) {
        *outside = 1;
        return;
    }
    Complex z = ComplexMul(layout->rotation, ComplexMake(x, y));
    int32_t k = PanelSector(z, n, &z);
    *outside = 1;
    *panelFace = 0;
    double divisor = layout->exponentDivisor;
    z = ComplexScale(layout->scale, ComplexPowReal(z, n / (2.0 * divisor)));
    double power = (n / 2.0) / divisor;
    Vec3 h;
    switch (layout->kind) {
    case 0:
        *outside = 0;
        PanelStereoHalf(z, outside, direction);
        break;
    case 1:
        *outside = 0;
        PanelPowerFourThirds(z, outside, direction);
        break;
    case 2:
        *outside = 0;
        PanelEllipse(z, outside, direction, slot);
        power = n / divisor;
        break;
    case 3:
        *outside = 0;
        PanelGuyou(z, outside, direction, slot);
        break;
    case 5: {
        Vec3f t;
        ThornMap(z.re, z.im, 4, 4, &t, outside, slot, 0, 0);
        if (!*outside) {
            *direction = Vec3FromFloat(t);
            RotateAboutZ(direction, 0.78539816325);
            RotateAboutX(direction, -0.6154797086703873);
            /* The cube vertex at the thorn's centre is now the pole; half
               a turn about it keeps the petal, whose arms curl through
               almost 200 degrees about the pole, clear of the cut of the
               final power (without it each arm splits where it crosses the
               cut and no arm meets its neighbours). */
            *direction = Vec3Make(-direction->x, direction->y, -direction->z);
        }
        break;
    }
    case 6:
    case 7:
    case 10:
    case 12:
        h = LookupAt(z, lookup, outside);
        *direction = Vec3Make(h.x, h.z, -h.y);
        break;
    case 11:
        h = LookupAt(Turned(z, -0.7853981633974483), lookup, outside);
        *direction = Vec3Make(-h.z, h.y, h.x);
        break;
    case 13:
        h = LookupAt(z, lookup, outside);
        *direction = Vec3Make(-h.y, h.z, -h.x);
        break;
    case 14:
        h = LookupAt(z, lookup, outside);
        RotateAboutY(&h, 0.3141592653589793);
        *direction = Vec3Make(h.x, h.z, -h.y);
        break;
    case 15:
        h = LookupAt(ComplexAdd(ComplexPowReal(z, 0.8333333333333334), frameOffset), lookup,
                     outside);
        *direction = h;
        break;
    case 16:
        h = LookupAt(z, lookup, outside);
        RotateAboutZ(&h, 0.7853981633974483);
        *direction = h;
        break;
    case 18:
    case 19:
        h = LookupAt(Turned(z, 3.6651914285982987), lookup, outside);
        *direction = layout->kind == 18 ? Vec3Make(h.x, h.z, -h.y) : Vec3Make(h.y, h.z, h.x);
        break;
    case 20:
        h = LookupAt(Turned(ComplexPowReal(z, 0.75), -0.7853981633974483), lookup, outside);
        *direction = Vec3Make(-h.x, -h.y, h.z);
        break;
    default: return;
    }
    if (*outside) return;
    uint8_t scratch = 0;
    SphereComplexPower(direction, power, &scratch, layout->moebius);
    RotateAboutY(direction, layout->sectorFactor * -6.283185307179586 * k / n);
    Vec3 d = *direction;
    *direction = Vec3Make(d.x, -d.z, d.y);
    if (layout->spin != 0.0) RotateAboutZ(direction, layout->spin);
    if (layout->turn != 0.0) RotateAboutY(direction, layout->turn);
}

void MapPanelPointF(double x, double y, uint8_t *outside, Vec3f *direction, TiledImage *slot,
                    const PanelLayout *layout, PanelLookupFn lookup, const void *context,
                    Complex frameOffset, int32_t *panelFace)
{
    Vec3 d = Vec3FromFloat(*direction);
    MapPanelPoint(x, y, outside, &d, slot, layout, lookup, context, frameOffset, panelFace);
    *direction = Vec3fMake((float)d.x, (float)d.y, (float)d.z);
}
