/* The thin compositions around the table-driven world maps: Winkel Tripel
   (35), Robinson (80), Adams 1 and 2 (90, 91), the n-cunx family (92, 93, 95,
   96), Peirce quincunx (94), Guyou and double Guyou (99, 118), wide rect
   (119), ellipse (121), chevron (128), equal squarea (140) and the two square
   fish (141, 142). */
#include <cmath>

#include "projections/input_projection.h"
#include "projections/output_point.h"
#include "projections/stereographic.h"
#include "projections/table_maps.h"
#include "render/render_layer.h"

struct NCunxRow {
    int32_t mode;
    double exponent;
    int32_t lobes;
    double turn, scale, offsetX, offsetY;
};

static const NCunxRow kNCunx[] = {
    {92, 0.5, 2, 1.5707963267948966, 0.5, 0.0, 0.0},
    {93, 0.75, 3, 0.5235987755, 0.727802037845706, 0.0, -0.21398305084745764},
    {95, 1.25, 5, -0.3141592653, 0.7955812101910829, 0.0, -0.101},
    {96, 1.5, 6, 0.5235987755, 0.7911392405063291, 0.0, 0.0},
};

/* One half of the double Guyou: a Guyou map whose stereographic coordinate
   is square-rooted. */
static void GuyouHalf(double x, double y, int flipHalf, TiledImage *slot, MapState *m)
{
    GuyouMap(x, y, &m->outside, &m->direction, slot, nullptr);
    uint8_t wedge = 0;
    SphereComplexPowerF(&m->direction, 2.0, &wedge);
    if (flipHalf) {
        m->direction.x = -m->direction.x;
        m->direction.z = -m->direction.z;
    }
}

int MapTableComposition(int32_t mode, const OutputPoint *p, const RenderLayer *layer,
                        PixelSample *sample, MapState *m)
{
    double X = p->X, Y = p->Y;
    TiledImage *slot = layer->conformalSlot;
    Vec3 d;
    switch (mode) {
    case 35: WinkelTripelInverse(X, Y, slot, &m->direction, &m->outside); return 1;
    case 80: {
        float px = (float)X, py = (float)Y;
        RobinsonInverse(&px, &py, &m->outside, layer->lazyTableA);
        if (!m->outside) m->direction = EquirectDirF(px / 2.0 + 0.5, py / 2.0 + 0.5);
        return 1;
    }
    case 90:
    case 91:
        AdamsSquareMap(X, Y, &m->outside, &d, slot, mode == 90 ? 1 : 2, nullptr);
        if (!m->outside) m->direction = NarrowVec3(d);
        return 1;
    case 92:
    case 93:
    case 95:
    case 96:
        for (const NCunxRow &r : kNCunx)
            if (r.mode == mode)
                NCunxMap(X, Y, &m->outside, &m->direction, slot, r.exponent, r.lobes, r.turn,
                         r.scale, r.offsetX, r.offsetY);
        return 1;
    case 94: PeirceQuincunx(X, Y, &m->outside, &m->direction, slot, 1.0, 0.0); return 1;
    case 99: GuyouMap(X, Y, &m->outside, &m->direction, slot, nullptr); return 1;
    case 118: {
        if (X < 0.0)
            GuyouHalf(X + 1.0, Y, 0, slot, m);
        else
            GuyouHalf(X - 1.0, Y, 1, slot, m);
        Vec3f q = m->direction;
        m->direction = Vec3fMake(q.z, q.y, -q.x);
        return 1;
    }
    case 119:
    case 121:
        if (mode == 119)
            WideRectMap(X, Y, &m->outside, &d, slot);
        else
            EllipseMap(X, Y, &m->outside, &d, slot);
        if (!m->outside) m->direction = NarrowVec3(d);
        return 1;
    case 128:
        ChevronMap(X, Y, &m->outside, &m->direction, slot, 0.0, -0.35355339059327373);
        return 1;
    case 140: EqualSquareaMap(X, Y, &m->outside, &m->direction, slot); return 1;
    case 141:
    case 142: {
        Complex q;
        AdamsSquareMap(X / 2.0, Y / 2.0, &m->outside, &d, slot, 2, &q);
        if (m->outside) return 1;
        if (mode == 141) { /* the mirror ball of the disc point */
            double h = 2.0 * (1.0 - q.re * q.re - q.im * q.im) - 1.0;
            if (h < -1.0) {
                m->outside = 1;
                return 1;
            }
            double s = std::sqrt(2.0 * (h + 1.0));
            m->direction = Vec3fMake((float)(-q.re * s), (float)(-q.im * s), (float)h);
        } else { /* the disc point as an orthographic hemisphere */
            double x = -q.re, y = -q.im, e = 1.0 - x * x - y * y;
            if (e < 0.0) {
                m->outside = 1;
                return 1;
            }
            m->direction = Vec3fMake((float)x, (float)y, (float)std::sqrt(e));
            sample->globeNormal = m->direction;
        }
        return 1;
    }
    }
    return 0;
}
