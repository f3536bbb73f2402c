// job_setup.cpp: the RenderLayer of a tile job, set up from the settings on
// the host's thread, and the mapping pass that fills the job's sample grid on
// its worker. Everything a worker reads is complete before its thread
// starts: the layer, the nets and every lazily built projection table.
#include "render/job_setup.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "images/tiled_image.h"
#include "platform/filter_record.h"
#include "polyhedra/face_lookup.h"
#include "polyhedra/net_builder.h"
#include "polyhedra/net_model.h"
#include "polyhedra/output_map_deps.h"
#include "polyhedra/solid_catalogue.h"
#include "projections/angles.h"
#include "projections/conformal_tables.h"
#include "projections/input_projection.h"
#include "projections/output_modes.h"
#include "projections/output_params.h"
#include "projections/panel_layout.h"
#include "projections/plane_view.h"
#include "projections/special_shapes.h"
#include "render/brick_sphere.h"
#include "render/output_map.h"
#include "render/overlays.h"
#include "render/render_driver.h"
#include "render/render_layer.h"
#include "render/tile_shading.h"

// Builds the RenderLayer of one tile job and turns the cells of its grid into source positions.
// PrepareJobLayer clears the lookup states, ties the layer to the grid and copies the settings in
// through SetupRenderLayer; RunJobLayer later maps and shades from that layer alone. The output
// net and the projection tables are shared by the jobs of a pass, so they are updated only for the
// job marked firstOfPass, which must be prepared before the others. The lookup states belong to a
// job's mapping and change while its rows are mapped.
static const float kDegToRad = 0.017453292519943295f;

// Clears the state by its memory layout: fields declared before sweep become zero, and later ones
// keep their old values unless set below. A new field that must start at zero therefore belongs
// before sweep.
void ResetFaceLookupState(FaceLookupState *state)
{
    // Everything before the sweep list; an empty list needs no cleared events.
    std::memset(state, 0, offsetof(FaceLookupState, sweep));
    state->sweep.eventCount = 0;
    state->sweep.cursor = 0;
    state->outputMode = -1;
    // The value SetupRenderLayer's formula gives for a 90 degree field of view: 2^(90 / 180 * 5) =
    // 2^2.5, about 5.66.
    state->viewFactor = std::pow(2.0f, 2.5f);
    // -1 means none here; the zero left by the memset would read as an index.
    state->lastHit = state->previousHit = -1;
    state->tabFace = -1;
    state->colourTag = -1;
    state->scratchRegion = -1;
    state->hitPoint[0] = 1.0;
    // No row divided by 8 comes near this number, so the first row of a job always builds its
    // sweep list.
    state->cachedBand = -9999999;
    state->fallbackTriangle = state->fallbackFace = -1;
}

// Scales 16-bit channels to 0..1, so 65535 becomes 1.0, and makes the colour opaque.
static void ColourFromSettings(const uint16_t rgb[3], float out[4])
{
    for (int c = 0; c < 3; c++) out[c] = (float)rgb[c] / 65535.0f;
    out[3] = 1.0f;
}

static bool HostHasEditableTransparency(const FilterRecord *host)
{
    return host && (host->filterCase == kFilterCaseEditableTransparencyNoSelection ||
                    host->filterCase == kFilterCaseEditableTransparencyWithSelection);
}

// Output size: the host's filter rectangle, or the export surface's size.
static void InitImageFrame(const JobContext *ctx, RenderLayer *layer)
{
    const IntRect &fr = ctx->globals->filterRect;
    float hw = (float)(fr.right - fr.left), hh = (float)(fr.bottom - fr.top);
    // An empty filter rectangle counts as one pixel, which keeps the divisions below from dividing
    // by zero.
    if (hw <= 0.0f) hw = 1.0f;
    if (hh <= 0.0f) hh = 1.0f;
    layer->hostWidth = hw;
    layer->hostHeight = hh;
    layer->hostAspect = hh / hw;
    float w = hw, h = hh;
    if (ctx->settings->renderTarget == RenderTargetExport && ctx->store &&
        ctx->store->exportSurface.baseWidth > 0) {
        w = (float)ctx->store->exportSurface.baseWidth;
        h = (float)ctx->store->exportSurface.baseHeight;
    }
    layer->outputWidth = w;
    layer->outputHeight = h;
    // Export height over host height: a 1000 pixel high image exported at 2000 gives 2; without an
    // export it is 1.
    layer->out.heightRatio = h / hh;
    // Aspects here are height over width: an output of 2000 x 1000 has 0.5.
    layer->out.aspect = h / w;
    layer->invOutputWidth = 1.0f / w;
    layer->invOutputHeight = 1.0f / h;
}

static void CopyViewIntoLayer(const JobContext *ctx, RenderLayer *layer)
{
    const SettingsRecord *s = ctx->settings;
    bool preview = s->renderTarget == RenderTargetPreview;
    // Sampling and pan belong to the preview alone. Any other target renders at factor 1 without a
    // pan, whatever the settings still hold.
    layer->samplingFactor = preview && s->previewSampling > 0 ? s->previewSampling : 1;
    layer->panX = preview ? s->previewPanX : 0;
    layer->panY = preview ? s->previewPanY : 0;
}

// Places dots every 20 degrees of longitude and latitude, plus one at each pole. The two rings
// next to the poles keep every second dot, since their circles are short. That makes 2 * 9 + 6 *
// 18 + 2 = 128 dots, which indicatrixDots must be able to hold.
void BuildIndicatrixDots(RenderLayer *layer)
{
    int32_t n = 0;
    for (int i = 1; i <= 8; i++)
        for (int j = 0; j < 18; j++) {
            if ((i == 1 || i == 8) && (j & 1)) continue;
            layer->indicatrixDots[n++] = EquirectToDirF((float)j / 18.0f, (float)i / 9.0f);
        }
    layer->indicatrixDots[n++] = EquirectToDirF(0.0f, 0.0f);
    layer->indicatrixDots[n++] = EquirectToDirF(0.0f, 1.0f);
    layer->indicatrixCount = n;
}

// Whether the corners of a pixel tell all its faces: a map of one piece
// (no net, no special shape or panels, no shading of regions) read from a
// source whose regions are at most its two halves.
static bool CornersDecideAlone(const OutputModeRow *row, bool netMode, int32_t input)
{
    // A doubtful case answers false, which makes SetupRenderLayer set centreMayHideAFace. An
    // unknown mode, an unlisted family or an input number outside 1..32 all end that way.
    if (!row || netMode || row->flags != 0 || row->shading != kShadeNone) return false;
    switch (row->family) {
    case kFamilyCylindrical:
    case kFamilyOutline:
    case kFamilyAzimuthal:
    case kFamilyStereo:
    case kFamilyLens: break;
    default: return false;
    }
    switch (input) {
    case kInputOneCubeFace:
    case kInputTilingCubeFace:
    case kInputGores12:
    case kInputGores12Radial:
    case kInputGores6:
    case kInputZenithNadir:
    case kInputHorizontalCross:
    case kInputVerticalCross:
    case kInputSoccer: return false;
    default: return input >= 1 && input <= 32;
    }
}

// Fills the layer in an order that matters: the lens shift before the rotation, the frame before
// the users of its aspect, the net before its scale, centroids and table are read, and the final
// anamorphosis before it is copied into the lookup state.
void SetupRenderLayer(const JobContext *ctx, RenderLayer *layer)
{
    const SettingsRecord *s = ctx->settings;
    SessionGlobals *g = ctx->globals;
    WorkStore *ws = ctx->store;
    BufferProcs *allocator = ctx->host ? ctx->host->bufferProcs : nullptr;
    int32_t notPreview = s->renderTarget != RenderTargetPreview;

    layer->source = &g->sourceImage;
    CopyViewIntoLayer(ctx, layer);
    layer->out.lazyTableA = ws ? &ws->robinsonTable : nullptr;
    layer->lazyTableB = ws ? &ws->mollweideTable : nullptr;
    layer->out.conformalSlot = &g->conformalTableSlot;
    layer->facesMapMode = s->facesMapBaseMode;
    layer->flip = s->flip;
    layer->out.fieldOfView = s->fov;
    layer->longitude = s->longitude;
    layer->latitude = s->latitude;
    layer->spin = s->spin;
    layer->tabs = s->tabs;
    layer->out.tabs = layer->tabs;
    layer->out.mode = s->outputMode;
    const OutputModeRow *row = FindOutputMode(layer->out.mode);
    // The map is chosen here, once: the workers call it for every pixel.
    layer->out.map = OutputModeMap(layer->out.mode);
    uint32_t flags = row ? row->flags : 0;
    layer->out.lensShift = 0.0f;
    if (flags & kRowLensShift) { // the latitude becomes the shift
        float lat = layer->latitude * kDegToRad;
        // Limits the angle to about 88.2 degrees, since the tangent grows without bound toward 90.
        // A latitude of 45 gives a shift of 1, the limit about 31.8.
        if (lat > 1.5393804f) lat = 1.5393804f;
        if (lat < -1.5393804f) lat = -1.5393804f;
        layer->out.lensShift = std::tan(lat);
        // The rotation is built from this field further down; left as it was, the latitude would
        // act twice, as a shift and as a tilt.
        layer->latitude = 0.0f;
    }
    ColourFromSettings(s->tabColor, layer->tabColour);
    ColourFromSettings(s->backdropColor, layer->backdropColour);
    ColourFromSettings(s->overlayColor, layer->overlayColour);
    std::memcpy(layer->outsideColour, layer->tabColour, sizeof layer->outsideColour);
    InitImageFrame(ctx, layer);
    layer->net = ws ? &ws->outputNet : nullptr;
    layer->inputNet = g->inputNet;
    layer->bricks = ws ? &ws->brickSphere : nullptr;
    layer->inputProjection = s->inputProjection;
    RotationFromDegrees(layer->longitude, layer->latitude, layer->spin, &layer->out.rotation);
    layer->out.anamorphosis = s->anamorphosis ? 1 : 0;

    int32_t mode = layer->out.mode;
    ModeFamily family = row ? row->family : kFamilyNone;
    // A map of faces shows the net of the faces-map mode.
    int32_t netOf = family == kFamilyFacesMap ? layer->facesMapMode : mode;
    layer->netMode = IsNetMode(netOf);
    float tabSize = layer->tabs * 0.005f;
    // The net is shared through the work store, so later jobs of the pass only read what the first
    // one built.
    if (layer->netMode && layer->net && ctx->firstOfPass) {
        // Exactly -1 stands for the whole net. Any other number selects one face and is forced
        // into 0..kNetFaceLimit - 1 before it indexes the layout's arrays: -5 becomes 0.
        if (layer->net->exportFace == -1) {
            UpdateNetIfChanged(netOf, layer->net, layer->out.aspect, tabSize, kFitScale, 0.0f,
                               kLayoutFull, 0, allocator, notPreview);
        } else {
            // A per-face export: the face's offset, angle and the common scale
            // come from the per-face layout.
            NetModel *net = layer->net;
            if (net->exportFace < 0) net->exportFace = 0;
            if (net->exportFace >= kNetFaceLimit) net->exportFace = kNetFaceLimit - 1;
            const FaceExportLayout *fl = ws ? &ws->faceLayout : nullptr;
            float angle = 0.0f;
            if (fl) {
                net->faceOffsetX = fl->centreX[net->exportFace];
                net->faceOffsetY = fl->centreY[net->exportFace];
                net->faceScale = fl->scale;
                angle = fl->angle[net->exportFace];
            }
            UpdateNetIfChanged(mode, net, layer->out.aspect, tabSize, kFitOffsets, angle,
                               kLayoutFaceExport, 0, allocator, notPreview);
        }
    }
    // Runs for later jobs too: the net is shared, but every job has its own layer and view.
    if (layer->netMode && layer->net) CopyNetScale(layer->net, &layer->out.view);
    // The views grids take their cells from the faces of another mode's net.
    if ((flags & kRowViewsGrid) && layer->net && ctx->firstOfPass)
        UpdateNetIfChanged(row->gridNetMode, layer->net, layer->out.aspect, tabSize, kFitScale,
                           0.0f, kLayoutFull, 0, allocator, notPreview);
    layer->colouredFaces = layer->netMode ? (s->faces != 0) : 0;
    layer->centreMayHideAFace = !CornersDecideAlone(row, layer->netMode, layer->inputProjection);
    // The views grid's cells look at the directions of its solid's faces.
    layer->out.gridFaceCount = 0;
    if ((flags & kRowViewsGrid) && layer->net) {
        int32_t count = NetSolidFaceCount(layer->net);
        // The limit comes before the loop because gridCentroids is filled by index. A negative
        // count skips the loop and is stored as 0.
        if (count > kMaxGridFaces) count = kMaxGridFaces;
        for (int32_t i = 0; i < count; i++)
            layer->out.gridCentroids[i] = NetFaceCentroidDirection(layer->net, i);
        layer->out.gridFaceCount = count < 0 ? 0 : count;
    }
    if (!layer->netMode) {
        int32_t faces = layer->net ? NetSolidFaceCount(layer->net) : 0;
        SetOutputExtents(faces, &layer->out.view, layer->out.aspect, &layer->out, s->anamorphosis,
                         layer->out.fieldOfView);
    } else if (s->anamorphosis)
        layer->out.anamorphosis = kAnamorphosisNet;

    // 90 degrees gives 2 * tan(45) = 2 for viewFactor and 2 * tan(22.5), about 0.83, for
    // halfViewFactor. The cap at 0.999 stops the angle at 89.91 degrees, short of the tangent's
    // pole, so from just under 180 degrees on viewFactor stays near 1273.
    float fv = layer->out.fieldOfView / 180.0f, hv = layer->out.fieldOfView / 360.0f;
    layer->out.viewFactor = 2.0f * std::tan((fv < 0.999f ? fv : 0.999f) * 90.0f * kDegToRad);
    layer->out.halfViewFactor = 2.0f * std::tan((hv < 0.999f ? hv : 0.999f) * 90.0f * kDegToRad);

    layer->seamFlag = 0;
    layer->samplingLevel = 0.0f;
    layer->specialKind = 0;
    // Replaces the anamorphosis value chosen above, so it has to stay after the net branch and
    // before the lookup state takes its copy.
    if ((flags & kRowTiledNet) && s->anamorphosis) layer->out.anamorphosis = kAnamorphosisBefore;
    if (family == kFamilyBrick) layer->specialKind = kSpecialBrickPreview;
    if (family == kFamilyFacesMap) {
        layer->specialKind = kSpecialFacesMap;
        layer->colouredFaces = 1;
    }
    layer->shading = row ? row->shading : kShadeNone;
    // These copies survive only because PrepareJobLayer resets the lookup states before it calls
    // this function; a reset afterwards would wipe them.
    if (ctx->mapping) {
        FaceLookupState *st = &ctx->mapping->output;
        st->outputMode = mode;
        st->conformalSlot = layer->out.conformalSlot;
        ctx->mapping->input.conformalSlot = layer->out.conformalSlot;
        st->anamorphosis = layer->out.anamorphosis;
        // Grows by powers of two with the field of view: 0 degrees gives 1, 90 about 5.66 and 180
        // gives 32.
        st->viewFactor = std::pow(2.0f, layer->out.fieldOfView / 180.0f * 5.0f);
    }

    // Transparency needs somewhere to go: a host layer with editable transparency or an export.
    // Elsewhere both flags stay false, whatever the settings say. Transparent gaps alone are
    // enough to make the result transparent.
    bool alphaAllowed =
        HostHasEditableTransparency(ctx->host) || s->renderTarget == RenderTargetExport;
    layer->transparentResult = alphaAllowed && (s->noBackdrop || s->transparentGaps);
    layer->transparentGaps = alphaAllowed && s->transparentGaps;
    // A graticule setting of 1 turns the longitude and latitude work off, and the band count below
    // becomes 0 with it.
    layer->lonLatWanted = s->graticule != 1;
    // SetOutputExtents receives layer->out by pointer, so the settings' value is stored again for
    // the code that reads the field later.
    layer->out.fieldOfView = s->fov;
    layer->faceOutlines = s->edges != 0;
    layer->indicatrix = s->indicatrix != 0;
    layer->discCaps = layer->net && NetDiscCount(layer->net) > 0;
    layer->indicatrixCount = 0;
    if (layer->indicatrix) BuildIndicatrixDots(layer);

    GetPanelLayout(mode, &layer->out.panel);
    // The panel frame is given in thousandths of the picture and moved to a centred range: 0
    // becomes -0.5, 250 becomes -0.25 and 1000 becomes 0.5. It replaces the view set earlier.
    if (HasPanelSolid(mode))
        SetupPlaneView(
            &layer->out.view, layer->out.aspect, layer->out.panel.frameLow.re * 0.001 - 0.5,
            layer->out.panel.frameLow.im * 0.001 - 0.5, layer->out.panel.frameHigh.re * 0.001 - 0.5,
            layer->out.panel.frameHigh.im * 0.001 - 0.5);

    // The maps that hand the net on read it (and its table) from the output
    // parameters, now that it is built.
    layer->out.net = layer->net;
    layer->out.netTable = layer->net ? NetTablePointer(layer->net) : nullptr;
    layer->out.locateFace = LocateFaceAtPoint;

    // What the worker reads in place of the settings.
    layer->quality = s->renderTarget == RenderTargetPreview ? s->previewQuality : 3;
    if (layer->quality < 1) layer->quality = 1;
    if (layer->quality > 3) layer->quality = 3;
    layer->sharpen = s->sharpening / 100.0f;
    layer->graticuleBands = layer->lonLatWanted ? GraticuleBands(s->graticule) : 0;
    for (int i = 0; i < 6; i++) layer->cubeFaces[i] = &g->cubeFaces[i];
    // Pixel positions are turned into unit coordinates against this image, so an export has to use
    // its own surface rather than the source.
    layer->frameImage =
        s->renderTarget == RenderTargetExport && ws ? &ws->exportSurface : &g->sourceImage;
    float sw = (float)layer->source->baseWidth, sh = (float)layer->source->baseHeight;
    // A source without width borrows the output's aspect instead of dividing by zero.
    layer->sourceAspect = sw > 0.0f ? sh / sw : layer->out.aspect;
}

// Makes one throwaway lookup in each table the mode needs, because the tables are filled on first
// use. Left to the workers, that first use could happen on several threads at once. It reads the
// layer's mode, net and slot, so SetupRenderLayer has to run first.
void WarmUpModeTables(const JobContext *ctx, RenderLayer *layer)
{
    TiledImage *slot = layer->out.conformalSlot;
    WorkStore *ws = ctx->store;
    if (layer->netMode && layer->net && ctx->mapping) {
        Vec3f d;
        uint8_t outside = 0;
        // The direction and the outside mark are dropped; the call is made for what it leaves
        // ready.
        MapPointInFace(layer->net, 0.3f, 0.3f, 0.4f, 0, 0.0f, 0.0f, NetTablePointer(layer->net), &d,
                       &outside, &ctx->mapping->output);
    }
    const OutputModeRow *row = FindOutputMode(layer->out.mode);
    if (row) {
        // A grid that already has cells is kept, so the bricks are built here only when it is
        // empty.
        if (row->family == kFamilyBrick && layer->bricks && !BrickGridHasCells(layer->bricks))
            BuildBrickSphereFromSettings(layer->bricks, ctx->globals, ctx->settings);
        // One lookup in the mode's conformal table loads it into the slot.
        Vec3f point;
        switch (row->conformalTable) {
        case 1: QuincuncialTable(0.0, 0.0, slot); break;
        case 2: LookupTable2(0.0, 0.0, &point, slot); break;
        case 10: WinkelInverseTable(0.0, 0.0, slot); break;
        case 12: EqualSquareaTable(0.0, 0.0, slot); break;
        default: break;
        }
        switch (row->lazyTable) {
        case kLazyRobinson:
            if (ws) RobinsonInverseY(0.0f, &ws->robinsonTable);
            break;
        case kLazyMeridianArcEllipsoid:
            // lazyTableA is the work store's robinsonTable, so both kinds of table share one
            // storage, and the single mark set by PrepareRenderInput makes either be built anew.
            MeridianArcInverse(0.0f, layer->out.lazyTableA, layer->out.goreFactor, 0);
            break;
        case kLazyMeridianArcEgg:
            MeridianArcInverse(0.0f, layer->out.lazyTableA, layer->out.goreFactor, 1);
            break;
        case kLazyNone: break;
        }
    }
    // This depends on the input projection, not the output mode, so it stands outside the row
    // test.
    if (layer->inputProjection == kInputMollweide && ws) MollweideTheta(0.0f, &ws->mollweideTable);
}

// Runs once for each job before its worker starts. ctx->grid must have room for the job and a
// one-pixel margin on all sides, and must stay alive as long as the layer, which keeps only the
// pointer.
void PrepareJobLayer(const JobContext *ctx, RenderLayer *layer)
{
    if (ctx->mapping) {
        ResetFaceLookupState(&ctx->mapping->output);
        ResetFaceLookupState(&ctx->mapping->input);
        ctx->mapping->indicatrixDot = 0;
    }
    layer->job = nullptr;
    layer->grid = ctx->grid;
    // Left and top name the job's first pixel, not the margin's, while the size counts the margin:
    // a 64 x 64 job has 66 x 66 cells and its margin starts at -1 relative to this corner.
    layer->gridLeft = ctx->job.left;
    layer->gridTop = ctx->job.top;
    layer->gridWidth = ctx->job.right - ctx->job.left + 2;
    layer->gridHeight = ctx->job.bottom - ctx->job.top + 2;
    layer->layerNumber = 0;
    layer->layerId = 1000;
    layer->mapping = ctx->mapping;
    SetupRenderLayer(ctx, layer);
    if (ctx->firstOfPass) WarmUpModeTables(ctx, layer);
}

// Gives a cell its neutral values before mapping. Indices and fractions start at -1 because 0 is a
// usable value for them.
void InitPixelSample(PixelSample *c, float unitX, float unitY)
{
    c->code = kSampleInside;
    c->sourceRegion = 0;
    c->outside = 0;
    c->unitX = unitX;
    c->unitY = unitY;
    c->flat = 0;
    c->lonFraction = c->latFraction = -1.0f;
    c->secondShade = -1.0f;
    c->sourceImage = -1;
    c->gridFace = -1;
    c->stripKind = -1;
    // A reused grid keeps nothing of the previous job that the shading reads.
    c->sourceU = c->sourceV = -1.0f;
    c->indicatrixDistance = 1.0f;
    c->edgeDistance = 1.0f;
    c->edgeValid = 0;
    c->netFace = -1;
    c->sourceAlpha = 1.0f;
    c->globeNormal = Vec3f{0.0f, 0.0f, 1.0f};
    c->direction = Vec3f{0.0f, 0.0f, 0.0f};
}

void MarkSampleOutOfRange(PixelSample *c)
{
    // Both borders count as inside: u = 1.0 is kept, 1.001 is not. The result replaces whatever
    // the map stored in outside.
    c->outside = c->sourceU < 0.0f || c->sourceU > 1.0f || c->sourceV < 0.0f || c->sourceV > 1.0f;
}

// The order is fixed: InitPixelSample would erase the mapped fields if it ran later, and the range
// test needs the u and v that MapOutputPixel stores.
void ComputePixelSample(float gx, float gy, RenderLayer *layer, PixelSample *cell)
{
    float u, v;
    OutputPixelToUnit(gx, gy, (float)layer->samplingFactor, (float)layer->panX, (float)layer->panY,
                      layer->frameImage, &u, &v);
    InitPixelSample(cell, u, v);
    cell->pixelX = gx;
    cell->pixelY = gy;
    MapOutputPixel(u, v, layer, cell, layer->mapping);
    MarkSampleOutOfRange(cell);
}

// Prepares the list of faces that the rows around this one can meet, so that a pixel need not
// search the whole net. Lists are kept for bands of eight rows: row 17 falls in band 2, which
// covers rows 16 to 23. Layers with neither a net mode nor a soccer input return at once.
void RefreshFaceSweepLists(RenderLayer *layer, int32_t row, const IntRect *job)
{
    JobMapping *m = layer->mapping;
    if (!m) return;
    bool soccer = IsSoccerInput(layer->inputProjection) && layer->inputNet;
    if (!layer->netMode && !soccer) return;
    // Division rounds toward zero, so the margin row -1 shares band 0. A job of rows 0 to 63 maps
    // rows -1 to 64 and builds nine lists, for bands 0 to 8.
    int32_t band = row / 8;
    if (band == m->output.cachedBand) return;
    // One sampled pixel's height in net units: factor 2, 1000 output rows and aspect 0.5 give
    // 0.001.
    float margin = (float)layer->samplingFactor * layer->invOutputHeight * layer->out.aspect;
    if (layer->netMode && layer->net) {
        float u0, v0, u1, v1;
        // The two corners span the band's eight rows and the job's full width with a pixel beyond
        // either side, so margin cells find their faces too.
        OutputPixelCentreToUnit((float)(job->left - 1), (float)(8 * band),
                                (float)layer->samplingFactor, (float)layer->panX,
                                (float)layer->panY, layer->frameImage, &u0, &v0);
        OutputPixelCentreToUnit((float)(job->right + 1), (float)(8 * band + 7),
                                (float)layer->samplingFactor, (float)layer->panX,
                                (float)layer->panY, layer->frameImage, &u1, &v1);
        // The map of faces and the tiled net sweep every triangle; other nets
        // cull by their own option (the composite panels' solids do not).
        int32_t cull = layer->specialKind == kSpecialFacesMap ||
                               (OutputModeFlags(layer->out.mode) & kRowTiledNet)
                           ? 0
                           : layer->net->cullFaces;
        BuildFaceSweepList(layer->net, v0 * layer->out.aspect, v1 * layer->out.aspect,
                           layer->net->exportFace, margin, &m->output, u0, u1, cull);
        m->output.cachedBand = band;
    }
    // The soccer input's list holds the whole input net: one per job.
    if (soccer && m->input.cachedBand != 0) {
        BuildFaceSweepList(layer->inputNet, 0.0f, 0.0f, -1, margin, &m->input, 0.0f, 1.0f, 0);
        m->input.cachedBand = 0;
    }
}

void MapJobRow(RenderLayer *layer, const IntRect *job, int32_t y)
{
    // The list must match the row before its cells are mapped, since the face lookups read it.
    RefreshFaceSweepLists(layer, y, job);
    // right is exclusive, so reaching it adds the right margin: a job from 0 to 64 maps x from -1
    // to 64.
    for (int32_t x = job->left - 1; x <= job->right; x++) {
        PixelSample *cell = LayerCell(layer, x, y);
        if (cell) ComputePixelSample((float)x, (float)y, layer, cell);
    }
}

// Maps the margin rows as well, so the whole grid is filled before shading begins.
void PrecomputeJobMapping(RenderLayer *layer, const IntRect *job)
{
    for (int32_t y = job->top - 1; y <= job->bottom; y++) MapJobRow(layer, job, y);
}

// Runs a prepared job on its worker. Tiles that shade row by row do their own mapping and return
// early; otherwise the complete grid is mapped first, because ShadeTile works from finished cells.
void RunJobLayer(RenderLayer *layer, const IntRect *job)
{
    if (TileShadesRowByRow(layer)) {
        MapAndShadeTileByRows(layer, job);
        return;
    }
    PrecomputeJobMapping(layer, job);
    ShadeTile(layer, job);
}
