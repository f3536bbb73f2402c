/* MapOutputPixel: the per-pixel heart of every render. It sets up the sample,
   finds the direction that the output position shows (the mode's map, a
   composite panel or the face lookup of a net), applies the SampleCode rules,
   turns the direction by the view rotation (with anamorphosis), hands it to
   the input projection and fills the longitude, latitude and overlay data. */
#include <cmath>

#include "projections/angles.h"
#include "projections/input_projection.h"
#include "projections/output_map.h"
#include "projections/output_map_deps.h"
#include "projections/output_point.h"
#include "projections/panel_layout.h"
#include "projections/stereographic.h"
#include "projections/table_maps.h"
#include "render/render_layer.h"

// Turns one output position into a PixelSample. MapOutputPixel drives the steps: a MapState
// carries the direction, the outside flag and a code override from the mode's map to the later
// steps, while the FaceLookupState in job->output carries the face that was hit to the face keys
// and overlays. The order matters, since each later rule for the sample code may replace an
// earlier one, and the overlays need the turned direction and the face number. The job is written
// during mapping, so threads must not share one.
void ResetSampleCodeInside(PixelSample *sample)
{
    // Codes below -8 stay as they are; face keys from 0 up are replaced.
    if (sample->code >= -8) sample->code = kSampleInside;
}

// Averages the direction with +z, which for a unit vector halves its angle from that axis: (1, 0,
// 0) becomes (0.5, 0, 0.5), so 90 degrees turn into 45.
void HalfSpaceDirection(Vec3f *direction)
{
    direction->x = direction->x / 2.0f;
    direction->y = direction->y / 2.0f;
    direction->z = direction->z / 2.0f + 0.5f;
    Vec3fNormalize(direction);
}

void TurnSemicircleDirection(Vec3f *direction)
{
    direction->x = -direction->x;
    direction->y = -direction->y;
    // With z as the real and y as the imaginary part, the product turns the pair by -45 degrees:
    // (0, 0, 1) becomes y = -0.7071, z = 0.7071. The y used here is already negated.
    Complex zy = ComplexMul(ComplexMake(direction->z, direction->y), ComplexCis(-0.78539816325));
    direction->z = (float)zy.re;
    direction->y = (float)zy.im;
}

void DiscToHemisphere(double wx, double wy, const void *table, Vec3f *direction, uint8_t *outside)
{
    // The disc has radius 0.5, so doubling brings its rim to 1. The point (0.3, 0) gives r2 = 0.36
    // and a second equirectangular coordinate of 0.6. Beyond the rim only the flag is set and the
    // direction is left alone; the flag is never cleared here.
    double x2 = 2.0 * wx, y2 = 2.0 * wy, r2 = x2 * x2 + y2 * y2;
    if (r2 > 1.0) {
        *outside = 1;
        return;
    }
    *direction = EquirectDirF(-AngleOfD(wx, wy) / 6.2831855, std::sqrt(r2));
}

// Stops at the first dot closer than 0.15, which need not be the nearest. The search begins at the
// dot found last, as neighbouring pixels tend to share it: with 5 dots and 3 remembered, the order
// is 3, 4, 0, 1, 2. Without a hit the distance stays at the squared limit and the remembered dot
// is kept.
void FindNearbyIndicatrixDot(const RenderLayer *layer, Vec3f direction, PixelSample *sample,
                             JobMapping *job)
{
    sample->indicatrixDistance = 0.0225f; /* 0.15 squared */
    int32_t count = layer->indicatrixCount;
    if (count <= 0) return;
    int32_t j = job->indicatrixDot;
    // The remembered index may not fit this layer's count.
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

// Reads sample->netFace, so the face number must be stored first. An early return leaves
// edgeDistance as it was with edgeValid 0. A search that finds nothing stores 99999, and a hit
// reported as positive stores its distance but stays invalid.
void PolyEdgeDistance(const RenderLayer *layer, const double point[3], PixelSample *sample)
{
    sample->edgeValid = 0;
    if (!layer->net || NetDiscCount(layer->net) <= 0) return;
    if (sample->netFace < 0 || sample->netFace > 3009) return;
    double value = 99999.0;
    int positive = 0;
    int found = NetNearestDiscEdge(layer->net, sample->netFace,
                                   Vec3Make(point[0], point[1], point[2]), &value, &positive);
    sample->edgeDistance = (float)(found ? value : 99999.0);
    sample->edgeValid = found && !positive ? 1 : 0;
}

// Works on the hit that LocateFaceAtPoint left in state, so it must run after it. The point's
// barycentric weights in the piece's reference triangle are reused on the triangle (0, 1), (-1,
// 0), (0, -1), which is the position given to PeirceQuincunx. For other solids or pieces the
// direction stays as found.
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
    // Negating x and z together is a half turn about y, not a mirror image.
    if (piece == 2) {
        direction->x = -direction->x;
        direction->z = -direction->z;
    }
    *direction = Vec3fMake(direction->x, direction->z, -direction->y);
}

void WrapTriangleTiling(float count, const NetModel *net, double x, double y, double *outX,
                        double *outY, const FaceLookupState *state)
{
    // Shears the 60 degree lattice into squares: (0.5, 0.866) goes to (1, 1) and (1, 0) stays put.
    // The result is handed back in these sheared coordinates.
    double c = y * 1.1547005384; /* 2 / sqrt 3 */
    double xs = c / 2.0 + x, ys = c;
    double y0 = 0.0, y1 = 0.0;
    NetVerticalBounds(net, &y0, &y1);
    if (y1 != y0) {
        // Repeats the net count times over its own height. With bounds 0 and 2 and count 3, ys =
        // 0.5 gives t = 0.75 and wraps to 1.5. floor keeps the fraction in range for negative t
        // too, and the test above avoids dividing by an empty height.
        double t = (ys - y0) / (y1 - y0) * count;
        ys = y0 + (t - std::floor(t)) * (y1 - y0);
    }
    double x0 = state->bandXMin, x1 = state->bandXMax;
    if (x1 != x0) {
        double t = (xs - x0) / (x1 - x0) * count;
        xs = x0 + (t - std::floor(t)) * (x1 - x0);
    }
    *outX = xs;
    *outY = ys;
}

/* The four quarters of the brick preview show four views of the model:
   top-left 0, top-right 1, bottom-left 2, bottom-right 3, each with its own
   local position in [-1, 1]. */
BrickRay BrickPreviewRay(float u, float v, const RenderLayer *layer)
{
    const PlaneView *view = &layer->view;
    // With centre 0, span 1 and aspect 1, d and e run from -1 to 1. Then u = 0.75, v = 0.25 gives
    // d = 0.5, e = -0.5: view 1 with local position (0, 0), its middle.
    double d = (u - 0.5 - view->centre_x) * view->span * 2.0;
    double e = view->span * (v - 0.5) * layer->aspect * 2.0;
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

/* Composite panel modes that map through the panel mapper inside the switch;
   those with a secondary solid come through the net path instead. */
static bool IsSwitchPanelMode(int32_t mode)
{
    static const int32_t kModes[] = {51,  108, 109, 110, 111, 112, 146, 147, 148,
                                     149, 164, 165, 251, 252, 130, 131, 132, 133};
    for (int32_t m : kModes)
        if (m == mode) return true;
    return false;
}

/* Step 4: the mode's own map. Returns 0 for an id that has no map. */
static int MapByMode(int32_t mode, const OutputPoint *p, RenderLayer *layer, PixelSample *sample,
                     MapState *m, JobMapping *job)
{
    // The first family that accepts the mode ends the chain, so the later ones are not called.
    if (MapCylindricalFamily(mode, p, layer, sample, m) ||
        MapOutlineFamily(mode, p, layer, sample, m) ||
        MapAzimuthalFamily(mode, p, layer, sample, m) ||
        MapStereoFamily(mode, p, layer, sample, m) || MapLensFamily(mode, p, layer, sample, m) ||
        MapTableComposition(mode, p, layer, sample, m) ||
        MapSpecialShape(mode, p, layer, sample, m))
        return 1;
    if (mode == 1042) {
        DiscToHemisphere(p->X, p->Y, nullptr, &m->direction, &m->outside);
        return 1;
    }
    if (IsSwitchPanelMode(mode)) {
        MapPanelPointF(p->Px, p->Py, &m->outside, &m->direction, layer->conformalSlot,
                       layer->net ? NetTablePointer(layer->net) : nullptr, &layer->panel,
                       layer->net, &job->output);
        // The power is applied to the direction that the panel mapper has just written, so it must
        // follow that call.
        if (mode >= 130 && mode <= 133) SphereComplexPowerF(&m->direction, 0.5f, &m->outside);
        return 1;
    }
    return 0;
}

void MapOutputPixel(float u, float v, RenderLayer *layer, PixelSample *sample, JobMapping *job)
{
    FaceLookupState *look = &job->output;
    /* 1. set up the sample and the working state */
    sample->indicatrixDistance = 1.0f;
    sample->edgeDistance = 1.0f;
    sample->lonFraction = sample->latFraction = -1.0f;
    sample->sourceU = sample->sourceV = -1.0f;
    // Holds until a later step finds something to show.
    sample->code = kSampleOutside;
    sample->globeNormal = Vec3fMake(0.0f, 0.0f, 1.0f);
    look->scratchRegion = -1;
    look->panelFace = 0;
    MapState m;
    m.direction = Vec3fMake(0.0f, 0.0f, 0.0f);
    m.outside = 0;
    // -1 means that the map asks for no code of its own.
    m.codeOverride = -1;
    uint8_t wantSource = 1;

    /* 2. the brick preview does everything itself */
    if (layer->specialKind == 1) {
        uint8_t result;
        BrickPreviewPixel(&result, layer->bricks, u, v, layer, sample);
        return;
    }
    // job->output outlives the pixel; a tab hit left from an earlier one would turn this pixel's
    // outside code into the tab code.
    look->tabHit = 0;

    /* 4. the mode's map */
    OutputPoint p;
    SetOutputPoint(u, v, layer, &p);
    int32_t mode = layer->outputMode;
    int mapped = MapByMode(mode, &p, layer, sample, &m, job);

    /* 5. nets */
    if (layer->netMode && layer->specialKind == 0 && layer->net) {
        const void *table = NetTablePointer(layer->net);
        if (NetIsPanelSolid(layer->net)) {
            MapPanelPointF(p.Px, p.Py, &m.outside, &m.direction, layer->conformalSlot, table,
                           &layer->panel, layer->net, look);
        } else {
            // Brings v to the same unit as u, as the net is laid out in one scale for both.
            double vs = (double)v * layer->aspect;
            LocateFaceAtPoint(&m.direction, layer->net, table, u, vs, &m.outside, look);
            RemapQuincuncialFace(&m.direction, layer->net, table, u, vs, &m.outside, look,
                                 layer->conformalSlot);
        }
        mapped = 1;
    }
    /* 6. the map of faces */
    if (layer->specialKind == 2) {
        m.direction = EquirectToDirF(u, v);
        ApplyOrientation(&layer->rotation, -1, &m.direction);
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
    // Returns with the source position and the longitude and latitude fractions at -1 unless a map
    // wrote them; netFace and direction are not stored.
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
            // The overlays are computed in step 13 from the turned direction, so they keep that
            // step running even though coloured faces need no source.
            if (!layer->indicatrix && !layer->discCaps) wantSource = 0;
            if (d >= 0) sample->code = NetFaceSampleKey(layer->net, look, d);
        } else {
            ResetSampleCodeInside(sample);
        }
    }
    if (!look->found) ResetSampleCodeInside(sample);
    // A face key survives only if faces are coloured or outlined.
    if (sample->code >= 0 && !layer->colouredFaces && !layer->faceOutlines)
        ResetSampleCodeInside(sample);
    /* 12. */
    if (m.codeOverride != -1) sample->code = m.codeOverride;
    sample->netFace = d;

    /* 13. view rotation and the source */
    if (wantSource || layer->lonLatWanted) {
        // Halving before the rotation squeezes the view about its own +z axis; halving after it
        // squeezes about the +z axis of the turned frame.
        if (layer->anamorphosis == kAnamorphosisBefore) HalfSpaceDirection(&m.direction);
        ApplyOrientation(&layer->rotation, mode, &m.direction);
        if (layer->anamorphosis == kAnamorphosisAfter) HalfSpaceDirection(&m.direction);
        if (wantSource) {
            if (!layer->netMode) {
                if (m.codeOverride == -1) ResetSampleCodeInside(sample);
            } else if (look->found && !layer->colouredFaces && !layer->faceOutlines) {
                // A tag of -1 stands for none and leaves the code alone.
                if (look->colourTag != -1) sample->code = look->colourTag;
            }
            uint8_t offSource = 0;
            MapDirectionToSource(layer->inputProjection, layer->flip, layer->sourceAspect,
                                 m.direction, &sample->sourceU, &sample->sourceV, &offSource,
                                 layer->lazyTableB, &sample->sourceImage, &sample->sourceRegion,
                                 &sample->sourceAlpha, layer->inputNet, &job->input);
            if (offSource) {
                int32_t k = sample->code;
                // Folds the face key into the off-source code, so key 5 gives kSampleOffSource - 5
                // and the face can still be told; key 0 gives the plain code.
                if (layer->netMode && k >= 0 && NetKeepsFaceKeysOffSource(layer->net))
                    sample->code = kSampleOffSource - k;
                else
                    sample->code = kSampleOffSource;
            }
        }
        if (layer->lonLatWanted) {
            float s, t;
            DirToEquirectF(m.direction, &s, &t);
            // Taken from the turned direction; without flip the longitude is mirrored, so s = 0.25
            // gives 0.75.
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
