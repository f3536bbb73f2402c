// input_prep.cpp: preparing the source for sampling before a pass of tile
// jobs, by the input projection and the settings.
#include "render/input_prep.h"

#include "base/allocation.h"
#include "frame/frame_globals.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "images/image_ops.h"
#include "images/kernel_tables.h"
#include "images/mip_pyramid.h"
#include "images/tiled_image.h"
#include "platform/filter_record.h"
#include "polyhedra/net_builder.h"
#include "polyhedra/net_model.h"
#include "polyhedra/solid_catalogue.h"
#include "projections/input_projection.h"
#include "projections/lazy_tables.h"
#include "projections/output_modes.h"
#include "render/host_region.h"
#include "render/input_modes.h"
#include "render/source_image.h"

// Where each face of a cross lies, in face units: faces in copy order, with
// the column and row of the horizontal (4 x 3) and the vertical (3 x 4) cross.
static const struct {
    int32_t face, hx, hy, vx, vy;
} kCrossLayout[6] = {{5, 1, 0, 1, 0}, {2, 1, 2, 1, 2}, {4, 0, 1, 0, 1},
                     {1, 2, 1, 2, 1}, {3, 1, 1, 1, 1}, {0, 3, 1, 1, 3}};

static int32_t KernelKindForSettings()
{
    return gSettings && gSettings->dehalo ? KernelGaussian : KernelLanczos2;
}

static bool AllocCrossFaces(SessionGlobals *g, int32_t width, int32_t height, int32_t tag)
{
    FreeCubeFaceImages(g);
    bool all = true;
    for (int i = 0; i < 6; i++) {
        TiledImage *face = &g->cubeFaces[i];
        if (!CreateTiledImage(face, width, height, g->sourceImage.pixelType, PixelWrapClamp)) {
            all = false;
            continue;
        }
        face->contentTag = tag;
        face->uvEdgeMode = UvEdgeClamp;
        BuildKernelTables(face, KernelKindForSettings());
    }
    // A face that could not be created keeps the split from counting as done,
    // so that the next render tries again; samples on it count as off-source.
    if (!all)
        for (int i = 0; i < 6; i++) g->cubeFaces[i].contentTag = 0;
    return all;
}

static void CopyCrossFace(TiledImage *face, const TiledImage *source, int32_t x, int32_t y)
{
    if (!face->tiles) return;
    IntRect r = {y, x, y + face->baseHeight, x + face->baseWidth};
    CopyTiledImageRect(source, r, face, 0, 0, 0);
    BuildImagePyramid(face);
}

static void SplitCross(SessionGlobals *g, int32_t tag)
{
    if (g->cubeFaces[5].contentTag == tag) return; // still valid
    bool horizontal = tag == kCrossTagHorizontal;
    const TiledImage *src = &g->sourceImage;
    int32_t a = src->baseWidth / (horizontal ? 4 : 3), b = src->baseHeight / (horizontal ? 3 : 4);
    if (a <= 0 || b <= 0) {
        FreeCubeFaceImages(g);
        return;
    }
    bool all = AllocCrossFaces(g, a, b, tag);
    for (const auto &f : kCrossLayout) {
        int32_t col = horizontal ? f.hx : f.vx, row = horizontal ? f.hy : f.vy;
        CopyCrossFace(&g->cubeFaces[f.face], src, col * a, row * b);
    }
    if (!all)
        for (int i = 0; i < 6; i++) g->cubeFaces[i].contentTag = 0;
}

static void SplitHorizontalCross(SessionGlobals *g)
{
    SplitCross(g, kCrossTagHorizontal);
}
static void SplitVerticalCross(SessionGlobals *g)
{
    SplitCross(g, kCrossTagVertical);
}

static void BuildInputPolyhedron(SessionGlobals *g, int32_t input)
{
    (void)input;
    const IntRect &r = g->filterRect;
    float w = (float)(r.right - r.left), h = (float)(r.bottom - r.top);
    float aspect = w > 0.0f ? h / w : 1.0f;
    BufferProcs *procs = gFilterRecord ? gFilterRecord->bufferProcs : nullptr;
    // The net lives for one render: a block left by an earlier render (whose
    // tables were freed after it) is not reused.
    if (g->inputNet) {
        FreeNetModelTables(g->inputNet);
        FreeWorkBlock(&g->inputNet, &g->inputNetHandle, procs);
    }
    NetModel *net =
        (NetModel *)AllocWorkBlock((int64_t)sizeof(NetModel), &g->inputNetHandle, procs);
    if (!net) return; // the soccer input then has no net; the render goes on
    InitNetModel(net);
    ResetNetModelFrame(net, aspect, 0.0f);
    BuildNet(net, SolidIdForMode(kModeSoccerBall), kLayoutTiles, kFitScale, 0.0, 0, procs, 1);
    g->inputNet = net;
}

void PrepareRenderInput(SessionGlobals *g)
{
    EnsureRowBuffer(g);
    TiledImage *src = &g->sourceImage;
    BuildKernelTables(src, KernelKindForSettings());
    int32_t input = gSettings ? gSettings->inputProjection : kInputEquirectangular;
    if (input == kInputHorizontalCross)
        SplitHorizontalCross(g);
    else if (input == kInputVerticalCross)
        SplitVerticalCross(g);
    else
        FreeCubeFaceImages(g);
    src->floatLevelBuild = 1;
    if (input != kInputHorizontalCross && input != kInputVerticalCross) {
        PixelWrapMode wrap = SelectInputWrapMode(input);
        UvEdgeMode edge = SelectInputEdgeMode(input);
        if (src->pixelWrapMode != wrap || src->uvEdgeMode != edge) {
            src->pixelWrapMode = wrap;
            src->uvEdgeMode = edge;
            if (src->tiles) BuildImagePyramid(src);
        }
    }
    if (IsSoccerInput(input)) BuildInputPolyhedron(g, input);
    if (g->workStore) {
        g->workStore->mollweideTable.values[0] = kLazyTableNotBuilt;
        g->workStore->robinsonTable.values[0] = kLazyTableNotBuilt;
    }
    g->regionRowWord = 0;
    g->firstTileFlags[0] = g->firstTileFlags[1] = 1;
    g->regionRowCount = g->regionHeight;
    if (gSettings && gSettings->renderTarget == RenderTargetExport && g->workStore)
        g->regionRowCount = g->workStore->exportSurface.baseHeight;
}
