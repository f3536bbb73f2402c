/* MapOutputPixel: the per-pixel heart of every render. It sets up the sample,
   finds the direction that the output position shows (the mode's map, a
   composite panel or the face lookup of a net), applies the SampleCode rules,
   turns the direction by the view rotation (with anamorphosis), hands it to
   the input projection and fills the longitude, latitude and overlay data. */
#include <cmath>

#include "render/output_map.h"

#include "images/tiled_image.h"
#include "polyhedra/face_lookup.h"
#include "polyhedra/net_model.h"
#include "polyhedra/output_map_deps.h"
#include "projections/angles.h"
#include "projections/input_projection.h"
#include "projections/output_modes.h"
#include "projections/output_params.h"
#include "projections/output_point.h"
#include "projections/panel_layout.h"
#include "projections/table_maps.h"
#include "projections/view_rotation.h"
#include "render/render_layer.h"

/* How far (source pixels) a sample stays inside an input's outline: the
   reach of the 5 x 5 filter (2 pixels) and the half pixel of the outline's
   own pixels, partly backdrop. */
static const float kOutlineFilterMargin = 2.5f;

void ResetSampleCodeInside(PixelSample *sample)
{
    if (sample->code >= -8) sample->code = kSampleInside;
}

void FindNearbyIndicatrixDot(const RenderLayer *layer, Vec3f direction, PixelSample *sample,
                             JobMapping *job)
{
    sample->indicatrixDistance = 0.0225f; /* 0.15 squared */
    int32_t count = layer->indicatrixCount;
    if (count <= 0) return;
    int32_t j = job->indicatrixDot;
    if (j < 0 || j >= count) j = 0;
    for (int32_t i = 0; i < count; i++) {
        int32_t k = (j + i) % count;
        const Vec3f &dot = layer->indicatrixDots[k];
        float dx = direction.x - dot.x, dy = direction.y - dot.y, dz = direction.z - dot.z;
        float d2 = dx * dx + dy * dy + dz * dz;
        if (d2 < sample->indicatrixDistance) {
            sample->indicatrixDistance = d2;
            job->indicatrixDot = k;
            return;
        }
    }
}

void PolyEdgeDistance(const RenderLayer *layer, const double point[3], PixelSample *sample)
{
    sample->edgeValid = 0;
    if (!layer->net || NetDiscCount(layer->net) <= 0) return;
    if (sample->netFace < 0 || sample->netFace >= kNetFaceLimit) return;
    double value = 99999.0;
    int positive = 0;
    int found = NetNearestDiscEdge(layer->net, sample->netFace,
                                   Vec3Make(point[0], point[1], point[2]), &value, &positive);
    sample->edgeDistance = (float)(found ? value : 99999.0);
    sample->edgeValid = found && !positive ? 1 : 0;
}

void RemapQuincuncialFace(Vec3f *direction, const NetModel *net, const void *table, double u,
                          double vScaled, uint8_t *outside, FaceLookupState *state,
                          TiledImage *slot)
{
    if (!state->found || !net) return;
    int32_t solid = NetSolidId(net);
    if (solid != 184 && solid != 186 && solid != 188 && solid != 190) return;
    int32_t piece = NetTrianglePiece(net, state->lastHit);
    if (piece != 1 && piece != 2) return;
    Complex c[3];
    NetPieceReferenceVertices(net, piece, c);
    Complex w = SolveBarycentric2D(ComplexMake(u, vScaled), c[0], c[1], c[2]);
    Vec3 q = CombineBarycentric3(1.0 - w.re - w.im, w.re, w.im, Vec3Make(0.0, 1.0, 0.0),
                                 Vec3Make(-1.0, 0.0, 0.0), Vec3Make(0.0, -1.0, 0.0));
    PeirceQuincunx(q.x, q.y, outside, direction, slot, 1.0, 0.0);
    if (piece == 2) {
        direction->x = -direction->x;
        direction->z = -direction->z;
    }
    *direction = Vec3fMake(direction->x, direction->z, -direction->y);
}

/* The four quarters of the brick preview show four views of the model:
   top-left 0, top-right 1, bottom-left 2, bottom-right 3, each with its own
   local position in [-1, 1]. */
BrickRay BrickPreviewRay(float u, float v, const RenderLayer *layer)
{
    const PlaneView *view = &layer->out.view;
    double d = (u - 0.5 - view->centre_x) * view->span * 2.0;
    double e = view->span * (v - 0.5) * layer->out.aspect * 2.0;
    BrickRay ray = {0, 0.0, 0.0};
    double fx = -1.0, fy = -1.0;
    if (d > 0.0) {
        ray.view = 1;
        fx = 0.0;
    }
    if (e > 0.0) {
        ray.view += 2;
        fy = 0.0;
    }
    ray.x = (d - fx) * 2.0 - 1.0;
    ray.y = (e - fy) * 2.0 - 1.0;
    return ray;
}

void BrickPreviewPixel(uint8_t *result, const BrickGrid *grid, float u, float v,
                       const RenderLayer *layer, PixelSample *sample)
{
    *result = 0;
    *result = TraceBrickRay(grid, BrickPreviewRay(u, v, layer), sample);
}

/* The composite panels' face lookup in the net of their secondary solid:
   the hit and the net face it found. */
struct PanelNetLookup {
    const NetModel *net;
    const void *table;
    FaceLookupState *state;
};

static int32_t LookUpPanelNet(const void *context, double x, double y, Vec3f *direction,
                              uint8_t *outside)
{
    const PanelNetLookup *c = (const PanelNetLookup *)context;
    LocateFaceAtPoint(direction, c->net, c->table, x, y, outside, c->state);
    if (!c->state->found || c->state->lastHit < 0) return -1;
    return NetTriangleFace(c->net, c->state->lastHit);
}

/* The terms of the row at v of the layer's map, kept in the job and worked
   out again only when the map, the row or the window changed since the last
   pixel; null when the mode's map has no row set-up. */
static const OutputRowTerms *JobRowTerms(const OutputParams *o, float v, OutputRowTerms *terms)
{
    if (terms->map != o->map || terms->v != v || terms->span != o->view.span ||
        terms->aspect != o->aspect) {
        const OutputModeRow *row = FindOutputMode(o->mode);
        terms->setup = row && row->map.fn == o->map ? row->rowSetup : nullptr;
        terms->outside = 0;
        if (terms->setup) terms->setup(o, v, terms);
        terms->map = o->map;
        terms->v = v;
        terms->span = o->view.span;
        terms->aspect = o->aspect;
    }
    return terms->setup ? terms : nullptr;
}

void MapOutputPixel(float u, float v, RenderLayer *layer, PixelSample *sample, JobMapping *job)
{
    FaceLookupState *look = &job->output;
    const OutputParams *o = &layer->out;
    /* 1. set up the sample and the working state */
    sample->indicatrixDistance = 1.0f;
    sample->edgeDistance = 1.0f;
    sample->lonFraction = sample->latFraction = -1.0f;
    sample->sourceU = sample->sourceV = -1.0f;
    sample->code = kSampleOutside;
    sample->globeNormal = Vec3fMake(0.0f, 0.0f, 1.0f);
    look->scratchRegion = -1;
    look->panelFace = 0;
    uint8_t wantSource = 1;

    /* 2. the brick preview does everything itself */
    if (layer->specialKind == kSpecialBrickPreview) {
        uint8_t result;
        BrickPreviewPixel(&result, layer->bricks, u, v, layer, sample);
        return;
    }
    look->tabHit = 0;

    /* 4. the mode's map, chosen at set-up */
    OutputPoint p;
    SetOutputPoint(u, v, o, &p);
    MapResult m = StartMapResult(sample->globeNormal, look);
    int mapped = 0;
    if (o->map) {
        p.row = JobRowTerms(o, v, &job->row);
        o->map(&p, o, &m);
        sample->code = m.code;
        sample->globeNormal = m.globeNormal;
        sample->stripKind = m.stripKind;
        sample->secondShade = m.secondShade;
        sample->gridFace = m.gridFace;
        if (m.tabHit) look->tabHit = 1;
        mapped = 1;
    }

    /* 5. nets */
    if (layer->netMode && layer->specialKind == kSpecialNone && layer->net) {
        m.equirectKnown = 0;
        const void *table = NetTablePointer(layer->net);
        if (NetIsPanelSolid(layer->net)) {
            PanelNetLookup lookup = {layer->net, table, look};
            MapPanelPointF(p.Px, p.Py, &m.outside, &m.direction, o->conformalSlot, &o->panel,
                           LookUpPanelNet, &lookup, NetFrameOffset(layer->net), &look->panelFace);
        } else {
            double vs = (double)v * o->aspect;
            LocateFaceAtPoint(&m.direction, layer->net, table, u, vs, &m.outside, look);
            RemapQuincuncialFace(&m.direction, layer->net, table, u, vs, &m.outside, look,
                                 o->conformalSlot);
        }
        mapped = 1;
    }
    /* 6. the map of faces */
    if (layer->specialKind == kSpecialFacesMap) {
        m.equirectKnown = 0;
        m.direction = EquirectToDirF(u, v);
        ApplyOrientation(&o->rotation, -1, &m.direction);
        if (layer->net)
            FindFace(Vec3FromFloat(m.direction), layer->net, &m.outside, look);
        else
            m.outside = 1;
        mapped = 1;
    }
    /* An id without a map shows nothing rather than whatever the input
     projection makes of the zero direction. */
    if (!mapped) m.outside = 1;
    /* 7, 8. outside */
    int32_t d = -1;
    if (m.outside) {
        sample->code = look->tabHit ? kSampleTab : kSampleOutside;
        return;
    }
    /* 9. inside a net: the face key */
    if (layer->netMode && look->found && look->lastHit >= 0) {
        d = NetTriangleFace(layer->net, look->lastHit);
        sample->code = NetFaceSampleKey(layer->net, look, d);
    }
    /* 10, 11. coloured faces keep their key and need no source sample */
    if (layer->colouredFaces && layer->netMode) {
        if (look->found) {
            if (!layer->indicatrix && !layer->discCaps) wantSource = 0;
            if (d >= 0) sample->code = NetFaceSampleKey(layer->net, look, d);
        } else {
            ResetSampleCodeInside(sample);
        }
    }
    if (!look->found) ResetSampleCodeInside(sample);
    if (sample->code >= 0 && !layer->colouredFaces && !layer->faceOutlines)
        ResetSampleCodeInside(sample);
    /* 12. */
    if (m.codeOverride != -1) sample->code = m.codeOverride;
    sample->netFace = d;

    /* 13. view rotation and the source; a direction that nothing turns keeps
     the equirectangular position its map found (such a direction has no
     -0 coordinate for the identity to turn into +0) */
    if (wantSource || layer->lonLatWanted) {
        const float *equirect = nullptr;
        if (m.equirectKnown && OrientationKeepsDirections(&o->rotation, o->mode, o->anamorphosis))
            equirect = m.equirect;
        if (!equirect) {
            if (o->anamorphosis == kAnamorphosisBefore) HalfSpaceDirection(&m.direction);
            ApplyOrientation(&o->rotation, o->mode, &m.direction);
            if (o->anamorphosis == kAnamorphosisAfter) HalfSpaceDirection(&m.direction);
        }
        if (wantSource) {
            if (!layer->netMode) {
                if (m.codeOverride == -1) ResetSampleCodeInside(sample);
            } else if (look->found && !layer->colouredFaces && !layer->faceOutlines) {
                if (look->colourTag != -1) sample->code = look->colourTag;
            }
            uint8_t offSource = 0;
            MapDirectionToSource(layer->inputProjection, layer->flip, layer->sourceAspect,
                                 m.direction, &sample->sourceU, &sample->sourceV, &offSource,
                                 layer->lazyTableB, &sample->sourceImage, &sample->sourceRegion,
                                 &sample->sourceAlpha, layer->inputNet, &job->input, SoccerNetPoint,
                                 equirect);
            if (!offSource && layer->source && layer->inputNet &&
                IsSoccerInput(layer->inputProjection)) {
                float u = layer->flip ? 1.0f - sample->sourceU : sample->sourceU;
                KeepInsideNetFace(layer->inputNet, sample->sourceRegion - 3,
                                  layer->source->baseWidth, layer->source->baseHeight,
                                  kOutlineFilterMargin, &u, &sample->sourceV);
                sample->sourceU = layer->flip ? 1.0f - u : u;
            }
            if (!offSource && layer->source)
                KeepInsideInputOutline(layer->inputProjection, layer->source->baseWidth,
                                       layer->source->baseHeight, kOutlineFilterMargin,
                                       &sample->sourceU, sample->sourceV);
            if (offSource) {
                int32_t k = sample->code;
                if (layer->netMode && k >= 0 && NetKeepsFaceKeysOffSource(layer->net))
                    sample->code = kSampleOffSource - k;
                else
                    sample->code = kSampleOffSource;
            }
        }
        if (layer->lonLatWanted) {
            float s, t;
            if (equirect) {
                s = equirect[0];
                t = equirect[1];
            } else {
                DirToEquirectF(m.direction, &s, &t);
            }
            sample->lonFraction = layer->flip ? s : 1.0f - s;
            sample->latFraction = t;
        }
        /* 14, 15. overlay data */
        if (layer->indicatrix) FindNearbyIndicatrixDot(layer, m.direction, sample, job);
        if (layer->discCaps) PolyEdgeDistance(layer, look->hitPoint, sample);
    }
    /* 16. the sampler never sees a NaN */
    if (std::isnan(sample->sourceU)) sample->sourceU = 0.0f;
    if (std::isnan(sample->sourceV)) sample->sourceV = 0.0f;
    /* 17. */
    sample->direction = m.direction;
}
