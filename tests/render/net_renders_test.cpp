// Renders of the modes that draw through a real net: the conformal nets,
// the composite panels that look their secondary solid's net up, and the
// views grids that take their cells from a net's faces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "polyhedra/net_model.h"
#include "polyhedra/output_map_deps.h"
#include "polyhedra/solid_catalogue.h"
#include "projections/angles.h"
#include "projections/geometry.h"
#include "projections/output_modes.h"
#include "projections/panel_layout.h"
#include "render/job_setup.h"
#include "render/output_map.h"
#include "render_fixture.h"

namespace {

struct Pixel {
    bool inside;
    Vec3 d;
    int32_t gridFace;
};

// Every pixel centre of a w x h render of the mode, mapped as the workers
// map it (the face sweep lists refreshed row by row); the net is left in
// *net for the caller's checks.
struct NetRender {
    RenderFixture f;
    std::unique_ptr<RenderFixture::Probe> probe;
    std::vector<Pixel> px;
    int32_t w, h;
    NetRender(int32_t mode, int32_t width, int32_t height) : w(width), h(height)
    {
        f.MakeSource(w, h, 1, [](float, float, float c[4]) { c[0] = c[1] = c[2] = c[3] = 1; });
        f.settings.outputMode = mode;
        InitNetModel(&f.store->outputNet);
        // The session's slot for the conformal tables.
        CreateTiledImage(&f.globals.conformalTableSlot, 50, 50, PixelType::RgbaFloat,
                         PixelWrapClamp);
        probe = f.MakeProbe();
        RenderLayer *layer = probe->layer.get();
        IntRect whole = {0, 0, h, w};
        px.resize((size_t)w * h);
        for (int32_t y = 0; y < h; y++) {
            RefreshFaceSweepLists(layer, y, &whole);
            for (int32_t x = 0; x < w; x++) {
                PixelSample s;
                std::memset(&s, 0, sizeof s);
                ComputePixelSample(x + 0.5f, y + 0.5f, layer, &s);
                Pixel &p = px[(size_t)y * w + x];
                p.inside = s.code != kSampleOutside && s.code != kSampleTab && s.sourceU >= 0.0f;
                // The equirectangular source runs its longitude the other way.
                p.d = EquirectToDir(1.0 - s.sourceU, s.sourceV);
                p.gridFace = s.gridFace;
            }
        }
    }
    ~NetRender()
    {
        FreeNetModelTables(&f.store->outputNet);
        ReleaseTiledImage(&f.globals.conformalTableSlot);
    }
    const NetModel *net() const { return probe->layer->net; }
};

} // namespace

// Widest angle from a direction of the sphere to the nearest shown one, over
// 400 directions spread evenly; and the share of neighbouring pixel pairs,
// both inside, whose directions jump apart.
double WidestGap(const NetRender &r)
{
    double worst = 0.0;
    for (int32_t i = 0; i < 400; i++) {
        double z = 1.0 - (i + 0.5) / 200.0, a = i * 2.39996323, s = std::sqrt(1.0 - z * z);
        Vec3 q{s * std::cos(a), s * std::sin(a), z};
        double best = -1.0;
        for (const Pixel &p : r.px)
            if (p.inside) best = std::max(best, Vec3Dot(p.d, q));
        worst = std::max(worst, std::acos(std::min(1.0, best)));
    }
    return worst;
}

double JumpShare(const NetRender &r)
{
    // The angle between the directions of pixels x and x + 1 of row y (-1
    // when either is outside).
    auto step = [&](int32_t x, int32_t y) {
        if (x < 0 || x + 1 >= r.w) return -1.0;
        const Pixel &p = r.px[(size_t)y * r.w + x], &q = r.px[(size_t)y * r.w + x + 1];
        if (!p.inside || !q.inside) return -1.0;
        return std::acos(std::min(1.0, Vec3Dot(p.d, q.d)));
    };
    int32_t jumps = 0, pairs = 0;
    for (int32_t y = 0; y < r.h; y++)
        for (int32_t x = 0; x + 1 < r.w; x++) {
            double s = step(x, y);
            if (s < 0.0) continue;
            pairs++;
            // A seam stands out from the steps beside it; a steep but
            // smooth stretch (near a power map's corner) does not.
            double beside = std::max(step(x - 1, y), step(x + 1, y));
            jumps += s > 0.15 && s > 3.0 * beside;
        }
    return pairs ? (double)jumps / pairs : 1.0;
}

// Every conformal net shows the whole sphere in one piece: no direction
// lies far from a shown one and neighbouring pixels show neighbouring
// directions (the cuts between faces open into gaps, never into jumps).
TEST(NetRenders, ConformalNetsShowTheWholeSphereWithoutJumps)
{
    int32_t nets = 0;
    for (int32_t m = 1; m <= 336; m++) {
        if (!IsNetMode(m) || IsExportableSolidMode(m) || HasPanelSolid(m)) continue;
        if (!NetRender(m, 8, 4).net()->conformal) continue;
        // The waffle has edges whose two faces disagree; the cross and the
        // monozag take a square root at the end and show less than the
        // sphere.
        if (m == 150 || m == 117 || m == 129) continue;
        nets++;
        NetRender r(m, 160, 80);
        EXPECT_LT(WidestGap(r), 0.2) << m;
        EXPECT_LT(JumpShare(r), 0.002) << m;
    }
    EXPECT_GE(nets, 20);
}

// The composite panels that look their secondary solid's net up reach the
// whole sphere through it.
TEST(NetRenders, PanelsOnTheirSolidsReachTheWholeSphere)
{
    for (int32_t m : {145, 151, 152, 153, 154, 155, 161, 166, 247}) {
        ASSERT_TRUE(HasPanelSolid(m)) << m;
        NetRender r(m, 160, 80);
        EXPECT_LT(WidestGap(r), 0.5) << m;
    }
}

// Each cell of a views grid looks at a face of the grid's real solid, every
// face at its own cell: the ray from the centre along the direction at the
// middle of a cell meets that cell's face first. The cells follow the
// solid's stored positions and the net its mirrored ones, so the faces are
// told apart, not matched by number. (The 72 views look at the dodo, whose
// faces cross one another.)
TEST(NetRenders, ViewsGridCellsLookAtTheirFaces)
{
    for (int32_t m : {75, 76, 77, 78}) {
        NetRender r(m, 240, 120);
        const NetModel *net = r.net();
        int32_t faces = NetSolidFaceCount(net);
        ASSERT_GT(faces, 0) << m;
        std::vector<int32_t> cellOf(faces, -1);
        for (int32_t f = 0; f < faces; f++) {
            double cx = 0, cy = 0;
            int32_t n = 0;
            for (int32_t i = 0; i < r.w * r.h; i++)
                if (r.px[i].inside && r.px[i].gridFace == f) {
                    cx += i % r.w;
                    cy += i / r.w;
                    n++;
                }
            ASSERT_GT(n, 0) << m << " face " << f;
            const Pixel &p = r.px[(size_t)std::lround(cy / n) * r.w + std::lround(cx / n)];
            ASSERT_TRUE(p.inside && p.gridFace == f) << m << " face " << f;
            int32_t first = -1;
            double nearest = 1e30;
            for (int32_t t = 0; t < net->triangleCount; t++) {
                const NetTriangle &tri = net->triangles[t];
                double s, a, b;
                if (tri.kind == kTriangleFace &&
                    RayTriangleIntersect(Vec3{0, 0, 0}, p.d, tri.corner[0], tri.corner[1],
                                         tri.corner[2], &s, &a, &b) &&
                    s > 0.0 && s < nearest) {
                    nearest = s;
                    first = net->faces[tri.face].source;
                }
            }
            ASSERT_TRUE(first >= 0 && first < faces) << m << " cell " << f;
            EXPECT_EQ(cellOf[first], -1) << m << " cells " << cellOf[first] << ", " << f;
            cellOf[first] = f;
        }
    }
}

// The panels whose sectors turn about the centre of their solid's net tile
// the sphere: every direction lies near a shown one, and neighbouring pixels
// jump no more often than the few seams each one has. The astercurves and
// the phenyl cross turn about a vertex at the net's centre, the sharks about
// the middle edge of the icosahedral map's strip (the net's centre and its
// centre of symmetry); without them the sectors do not meet and each shows
// the same part of the sphere.
TEST(NetRenders, PanelsTurningAboutTheirNetsCentreTileTheSphere)
{
    const struct {
        int32_t mode;
        double widestGap, jumps;
    } cases[] = {
        {152, 0.1, 0.001}, {153, 0.1, 0.001}, {154, 0.1, 0.001},
        {166, 0.1, 0.001}, {156, 0.15, 0.02}, {157, 0.35, 0.02},
    };
    for (const auto &c : cases) {
        NetRender r(c.mode, 240, 240);
        EXPECT_LT(WidestGap(r), c.widestGap) << c.mode;
        EXPECT_LT(JumpShare(r), c.jumps) << c.mode;
    }
}
