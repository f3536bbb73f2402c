/* The thin compositions around the table-driven world maps: Winkel Tripel
   (35), Robinson (80), Adams 1 and 2 (90, 91), the n-cunx family (92, 93, 95,
   96), Peirce quincunx (94), Guyou and double Guyou (99, 118), wide rect
   (119), ellipse (121), chevron (128), equal squarea (140) and the two square
   fish (141, 142). */
#include <cmath>

#include "projections/input_projection.h"
#include "projections/output_params.h"
#include "projections/output_point.h"
#include "projections/stereographic.h"
#include "projections/table_maps.h"

/* The n-cunx maps: exponent, lobes, turn, scale and offset of each. */
struct NCunx {
    double exponent;
    int32_t lobes;
    double turn, scale, offsetX, offsetY;
};

static const NCunx kTrecunx = {0.5, 2, 1.5707963267948966, 0.5, 0.0, 0.0};
static const NCunx kQuadracunx = {
    0.75, 3, kSixthPiRounded, 0.727802037845706, 0.0, -0.21398305084745764};
static const NCunx kSexacunx = {1.25, 5, -kTenthPiRounded, 0.7955812101910829, 0.0, -0.101};
static const NCunx kSeptecunx = {1.5, 6, kSixthPiRounded, 0.7911392405063291, 0.0, 0.0};

static void NCunxInto(const OutputPoint *p, const OutputParams *o, const NCunx &n, MapResult *r)
{
    NCunxMap(p->X, p->Y, &r->outside, &r->direction, o->conformalSlot, n.exponent, n.lobes, n.turn,
             n.scale, n.offsetX, n.offsetY);
}

/* One half of the double Guyou: a Guyou map whose stereographic coordinate
   is square-rooted. The quarter turn about the vertical first puts the
   root's cut on the meridian of the Guyou's outer edges, where its outline
   already cuts the sphere; without it the cut runs through the middle of
   the left square and the two halves do not meet. */
static void GuyouHalf(double x, double y, int flipHalf, TiledImage *slot, MapResult *r)
{
    GuyouMap(x, y, &r->outside, &r->direction, slot, nullptr);
    Vec3f g = r->direction;
    r->direction = Vec3fMake(-g.z, g.y, g.x);
    uint8_t wedge = 0;
    SphereComplexPowerF(&r->direction, 2.0, &wedge);
    if (flipHalf) {
        r->direction.x = -r->direction.x;
        r->direction.z = -r->direction.z;
    }
}

/* A double direction, taken only when the point lies inside. */
static void SetInside(const Vec3 &d, MapResult *r)
{
    if (!r->outside) r->direction = NarrowVec3(d);
}

void MapWinkelTripel(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    WinkelTripelInverse(p->X, p->Y, o->conformalSlot, &r->direction, &r->outside);
}

/* Without its inverse table (a layer set up without the lazy tables) the
   map has nothing to read: every point is outside. */
void MapRobinson(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    if (!o->lazyTableA) {
        r->outside = 1;
        return;
    }
    float px = (float)p->X, py = (float)p->Y;
    RobinsonInverse(&px, &py, &r->outside, o->lazyTableA);
    if (!r->outside) r->direction = EquirectDirF(px / 2.0 + 0.5, py / 2.0 + 0.5);
}

void MapAdams1(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    Vec3 d;
    AdamsSquareMap(p->X, p->Y, &r->outside, &d, o->conformalSlot, 1, nullptr);
    SetInside(d, r);
}

void MapAdams2(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    Vec3 d;
    AdamsSquareMap(p->X, p->Y, &r->outside, &d, o->conformalSlot, 2, nullptr);
    SetInside(d, r);
}

void MapTrecunx(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    NCunxInto(p, o, kTrecunx, r);
}

void MapQuadracunx(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    NCunxInto(p, o, kQuadracunx, r);
}

void MapSexacunx(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    NCunxInto(p, o, kSexacunx, r);
}

void MapSeptecunx(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    NCunxInto(p, o, kSeptecunx, r);
}

void MapPeirceQuincunx(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    PeirceQuincunx(p->X, p->Y, &r->outside, &r->direction, o->conformalSlot, 1.0, 0.0);
}

void MapGuyou(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    GuyouMap(p->X, p->Y, &r->outside, &r->direction, o->conformalSlot, nullptr);
}

void MapDoubleGuyou(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    if (p->X < 0.0)
        GuyouHalf(p->X + 1.0, p->Y, 0, o->conformalSlot, r);
    else
        GuyouHalf(p->X - 1.0, p->Y, 1, o->conformalSlot, r);
    Vec3f q = r->direction;
    r->direction = Vec3fMake(q.z, q.y, -q.x);
    /* The longitude runs with X, a quarter turn per Guyou square, and
       strays from -X quarter turns by at most an eighth of a turn; a point on
       the root's cut itself (the seam X = 0, the outer edges) may come out
       on the other branch, half a turn about the vertical away. */
    double along = -0.5 * M_PI * p->X;
    if (!r->outside && r->direction.x * std::sin(along) + r->direction.z * std::cos(along) < 0.0) {
        r->direction.x = -r->direction.x;
        r->direction.z = -r->direction.z;
    }
}

void MapWideRect(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    Vec3 d;
    WideRectMap(p->X, p->Y, &r->outside, &d, o->conformalSlot);
    SetInside(d, r);
}

void MapEllipse(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    Vec3 d;
    EllipseMap(p->X, p->Y, &r->outside, &d, o->conformalSlot);
    SetInside(d, r);
}

void MapChevron(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    ChevronMap(p->X, p->Y, &r->outside, &r->direction, o->conformalSlot, 0.0, -0.35355339059327373);
}

void MapEqualSquarea(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    EqualSquareaMap(p->X, p->Y, &r->outside, &r->direction, o->conformalSlot);
}

/* The square fish: the Adams square's disc point, then a mirror ball (1) or
   an orthographic hemisphere (2) of it. */
void MapSquareFish1(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    Vec3 d;
    Complex q;
    AdamsSquareMap(p->X / 2.0, p->Y / 2.0, &r->outside, &d, o->conformalSlot, 2, &q);
    if (r->outside) return;
    double h = 2.0 * (1.0 - q.re * q.re - q.im * q.im) - 1.0;
    if (h < -1.0) {
        r->outside = 1;
        return;
    }
    double s = std::sqrt(2.0 * (h + 1.0));
    r->direction = Vec3fMake((float)(-q.re * s), (float)(-q.im * s), (float)h);
}

void MapSquareFish2(const OutputPoint *p, const OutputParams *o, MapResult *r)
{
    Vec3 d;
    Complex q;
    AdamsSquareMap(p->X / 2.0, p->Y / 2.0, &r->outside, &d, o->conformalSlot, 2, &q);
    if (r->outside) return;
    double x = -q.re, y = -q.im, e = 1.0 - x * x - y * y;
    if (e < 0.0) {
        r->outside = 1;
        return;
    }
    r->direction = Vec3fMake((float)x, (float)y, (float)std::sqrt(e));
    r->globeNormal = r->direction;
}
