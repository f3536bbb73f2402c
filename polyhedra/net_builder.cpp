/* The net builder: BuildNet and its rebuild cache UpdateNetIfChanged, the
   fit into the output frame, and the face-layer numbering of the per-face
   exports. Host's thread only (the queries at the end also serve the
   workers: they only read). */
#include "polyhedra/net_builder.h"

#include <cmath>

#include "base/allocation.h"
#include "polyhedra/net_model.h"
#include "polyhedra/net_steps.h"
#include "polyhedra/net_topology.h"
#include "polyhedra/solid_catalogue.h"
#include "polyhedra/solid_setup.h"
#include "projections/plane_view.h"

// Turns a solid id into a finished flat net and rebuilds it when an input changes.
// UpdateNetIfChanged compares the stored key, resolves the layout, runs BuildNet and then records
// the new key. BuildNet works on one shared model in a fixed order: solid and links, tab markers,
// turned vertices and discs, triangles and decorations, the fit, then base face data and lookup
// preparations. Later stages read what earlier ones wrote, so the order matters. The layer queries
// at the end read the finished model without changing it.
static bool KeyMatches(const NetModel *m, int32_t mode, float aspect, float tabHeight,
                       int32_t fitMode, float angle, int32_t layoutKind, int32_t reserved,
                       int32_t fullDetail)
{
    const NetRebuildKey &k = m->key;
    return k.mode == mode && k.aspect == aspect && k.tabHeight == tabHeight &&
           k.fitMode == fitMode && k.angle == angle && k.layoutKind == layoutKind &&
           k.reserved == (uint8_t)(reserved != 0) && k.fullDetail == (uint8_t)(fullDetail != 0) &&
           k.offsetX == m->faceOffsetX && k.offsetY == m->faceOffsetY && k.scale == m->faceScale;
}

// The caller's values are written first as the default, so each branch overwrites just what the
// catalogue decides. A mixed entry asked for the face export layout matches neither branch and
// keeps the caller's angle.
void ResolveLayout(const SolidCatalogueEntry *entry, int32_t layoutKind, int32_t fitMode,
                   float angle, int32_t *useKind, int32_t *useFit, float *useAngle)
{
    *useKind = layoutKind;
    *useFit = fitMode;
    *useAngle = angle;
    if (entry->layoutSource == kSourceCatalogue) {
        *useKind = entry->layoutKind;
        *useFit = entry->fitMode;
        *useAngle = entry->angle;
    } else if (entry->layoutSource == kSourceMixed && layoutKind != kLayoutFaceExport) {
        *useAngle = entry->angle;
    }
}

int32_t UpdateNetIfChanged(int32_t mode, NetModel *model, float aspect, float tabHeight,
                           int32_t fitMode, float angle, int32_t layoutKind, int32_t reserved,
                           BufferProcs *allocator, int32_t fullDetail)
{
    if (!model) return 0;
    if (KeyMatches(model, mode, aspect, tabHeight, fitMode, angle, layoutKind, reserved,
                   fullDetail))
        return 0;
    SolidCatalogueEntry entry;
    LookupSolidForMode(mode, &entry);
    int32_t kind, fit;
    float useAngle;
    ResolveLayout(&entry, layoutKind, fitMode, angle, &kind, &fit, &useAngle);
    // BuildNet sets this near its end but returns at once for solid -1; clearing it here keeps the
    // previous solid's offset from surviving that case.
    model->baseFaceOffset = Vec3{0.0, 0.0, 0.0};
    // Must come before BuildNet, which reads the tab height and the frame.
    ResetNetModelFrame(model, aspect, tabHeight);
    BuildNet(model, entry.solidId, kind, fit, useAngle, reserved, allocator, fullDetail);
    // The key takes the caller's arguments, not the resolved kind, fit and angle, so a repeated
    // call matches even where the catalogue overrode them. The two flags are reduced to 0 or 1, as
    // in KeyMatches, so reserved values 1 and 5 count as equal. Offsets and scale come from the
    // model itself: changing faceOffsetX there makes the next call rebuild.
    NetRebuildKey &k = model->key;
    k.mode = mode;
    k.aspect = aspect;
    k.tabHeight = tabHeight;
    k.fitMode = fitMode;
    k.angle = angle;
    k.layoutKind = layoutKind;
    k.reserved = (uint8_t)(reserved != 0);
    k.fullDetail = (uint8_t)(fullDetail != 0);
    k.offsetX = model->faceOffsetX;
    k.offsetY = model->faceOffsetY;
    k.scale = model->faceScale;
    return 1;
}

// Negate is a half turn about the z axis and mirror then flips x, so with both set x returns to
// its own sign: (1, 2, 3) becomes (-1, -2, 3), then (1, -2, 3).
Vec3 SolidVertexMirrored(const NetModel *model, int32_t v)
{
    Vec3 p = GetSolidVertex(model, v);
    if (model && model->negate) {
        p.x = -p.x;
        p.y = -p.y;
    }
    if (model && model->mirror) p.x = -p.x;
    return p;
}

Vec3 SolidFaceCentre(const NetModel *model, int32_t face)
{
    Vec3 s{0.0, 0.0, 0.0};
    // An invalid face yields the origin. BuildNet relies on this when the solid has no faces and
    // its base face stays -1.
    if (!model || face < 0 || face >= kNetFaceLimit) return s;
    int32_t n = model->faces[face].solidCornerCount;
    for (int32_t k = 0; k < n; k++)
        s = Vec3Add(s, GetSolidVertex(model, model->faces[face].solidCorner[k]));
    return n > 0 ? Vec3Scale(1.0 / n, s) : s;
}

/* Of every two boundary edges glued together on the solid, exactly one keeps
   its tab marker (nets of several pieces). */
static void FlipGluedTabMarkers(NetModel *m)
{
    for (int32_t f = 0; f < m->netFaceCount; f++) {
        NetFace &face = m->faces[f];
        for (int32_t k = 0; k < face.netCornerCount; k++) {
            // An edge with a net neighbour is folded, not glued, so it is passed over.
            if (face.netNeighbour[k] >= 0) continue;
            int32_t s, c, nb, pe, g, e;
            if (!NetToSolidCorner(m, f, k, &s, &c)) continue;
            if (!SolidEdgePartner(m, s, c, &nb, &pe)) continue;
            if (!SolidToNetCorner(m, nb, pe, &g, &e)) continue;
            // Toggles the partner if both markers agree: 1 and 1 become 1 and 0, 0 and 0 become 0
            // and 1. When the loop later reaches the partner edge the two already differ, so the
            // pair is not flipped back.
            if (m->faces[g].tabMarker[e] == face.tabMarker[k]) m->faces[g].tabMarker[e] ^= 1;
        }
    }
}

// Gives each net corner's vertex its turned position in the plane (x, y) and, where one is known,
// its position on the solid (X, Y, Z). A vertex shared by several faces is computed again from the
// same flat coordinates, so the turn does not accumulate.
static void PlaceRenderVertices(NetModel *m, int32_t kind, double angle)
{
    double c = std::cos(angle), s = std::sin(angle);
    bool solidCorners = kind == kLayoutFull || kind == kLayoutLinked || kind == kLayoutFaceExport ||
                        kind == kLayoutTiles;
    for (int32_t f = 0; f < m->netFaceCount; f++) {
        const NetFace &face = m->faces[f];
        for (int32_t k = 0; k < face.netCornerCount; k++) {
            int32_t v = face.netCorner[k];
            if (v < 0 || v >= kNetVertexLimit) continue;
            double x = 0.0, y = 0.0;
            GetNetVertex2D(m, v, &x, &y);
            NetVertex &r = m->vertices[v];
            // Counter-clockwise in axes with y up: at a quarter turn (1, 0) goes to (0, 1).
            r.x = (float)(x * c - y * s);
            r.y = (float)(x * s + y * c);
            bool have = false;
            Vec3 p{0.0, 0.0, 0.0};
            // A direct vertex map wins where the model has one. Otherwise the solid corner is
            // found through the face, for the kinds whose faces BuildNet has linked by now;
            // failing both, X, Y and Z keep their values.
            if (m->netToSolid && v < m->netXYCapacity) {
                p = SolidVertexMirrored(m, m->netToSolid[v]);
                have = true;
            } else if (solidCorners) {
                int32_t sf, sc;
                if (NetToSolidCorner(m, f, k, &sf, &sc)) {
                    p = SolidVertexMirrored(m, m->faces[sf].solidCorner[sc]);
                    have = true;
                }
            }
            if (have) {
                r.X = (float)p.x;
                r.Y = (float)p.y;
                r.Z = (float)p.z;
            }
        }
    }
}

// Stores each disc's centre and the plane n.p + d = 0 through its three rim vertices, with negate
// and mirror applied as for the render vertices. Rim points (0, 0, 2), (1, 0, 2) and (0, 1, 2)
// give the normal (0, 0, 1) and d = -2. The order of the rim vertices decides which way the normal
// points.
static void PlaceDiscs(NetModel *m)
{
    for (int32_t d = 0; d < m->discCount && d < kNetDiscLimit; d++) {
        NetDisc &disc = m->discs[d];
        disc.centrePosition = SolidVertexMirrored(m, disc.centreVertex);
        Vec3 a = SolidVertexMirrored(m, disc.rimVertex[0]);
        Vec3 b = SolidVertexMirrored(m, disc.rimVertex[1]);
        Vec3 c = SolidVertexMirrored(m, disc.rimVertex[2]);
        Vec3 n = Vec3Normalize(Vec3Cross(Vec3Sub(b, a), Vec3Sub(c, a)));
        disc.plane[0] = n.x;
        disc.plane[1] = n.y;
        disc.plane[2] = n.z;
        disc.plane[3] = -Vec3Dot(n, a);
    }
}

/* The secondary solid's free triangles, built on a scratch model in raw
   net units and merged into this one. */
static void MergeSecondarySolid(NetModel *m, int32_t kind, double angle, int32_t reserved,
                                BufferProcs *allocator, int32_t fullDetail)
{
    int32_t handle = -1;
    NetModel *scratch = (NetModel *)AllocWorkBlock((int64_t)sizeof(NetModel), &handle, allocator);
    // Without memory the net simply lacks the secondary triangles; the build goes on.
    if (!scratch) return;
    InitNetModel(scratch);
    ResetNetModelFrame(scratch, m->frameBottom, m->tabHeight);
    // No fit here: the merge happens before the outer build calls FitNetToFrame, so both solids
    // must still be in the same units.
    BuildNet(scratch, SolidIdForMode(m->secondaryMode), kind, kFitNone, angle, reserved, allocator,
             fullDetail);
    MergeSecondaryTriangles(scratch, m);
    FreeNetModelTables(scratch);
    FreeWorkBlock(&scratch, &handle, allocator);
}

int32_t BuildNet(NetModel *model, int32_t solidId, int32_t layoutKind, int32_t fitMode,
                 double angle, int32_t reserved, BufferProcs *allocator, int32_t fullDetail)
{
    // Returns before anything is touched, so the model keeps its earlier contents.
    if (!model || solidId == -1) return 0;
    // Stays set until the lookup preparations at the end are done.
    model->building = 1;
    model->buildCount++;
    model->pieceCount = 0;
    ResetNetModel(model);
    BuildSolid(model, solidId, reserved, allocator, fullDetail);
    int32_t kind = layoutKind;
    bool linked = kind == kLayoutFull || kind == kLayoutFaceExport || kind == kLayoutTiles;
    if (linked) {
        RebuildNetVertexUse(model);
        LinkAllNetFaces(model, model->netFaceCount);
        ComputeFaceGeometry(model);
        LinkSolidFaces(model);
        ComputeNetFaceAngles(model);
        AssignFaceTiles(model);
    } else if (kind == kLayoutStored) {
        RebuildNetVertexUse(model);
    }
    bool secondary = model->secondaryMode != -1;
    // Markers are prepared under the same kinds, and without a secondary solid, as the AddGlueTabs
    // call further down; a tab height of 0 needs none.
    if ((kind == kLayoutFull || kind == kLayoutFaceExport) && !secondary &&
        model->tabHeight > 0.0f) {
        ClearTabMarkers(model);
        // Boundary loops are numbered from 1; the first number without a loop ends the search, and
        // the face limit bounds it.
        for (int32_t loop = 1; loop <= kNetFaceLimit; loop++)
            if (!MarkBoundaryLoop(model, loop, !model->generated)) break;
        if (kind == kLayoutFaceExport)
            MarkTabsByEdgePairs(model, false);
        else if (model->pieceCount > 1)
            FlipGluedTabMarkers(model);
    }
    // This kind skipped the linked block above, and its links must exist before
    // PlaceRenderVertices looks up solid corners.
    if (kind == kLayoutLinked) LinkAllNetFaces(model, model->netFaceCount);
    if (kind != kLayoutBare) {
        PlaceRenderVertices(model, kind, angle);
        PlaceDiscs(model);
        model->triangleCount = 0;
        for (int32_t f = 0; f < model->netFaceCount; f++) TriangulateFace(model, f);
        if (kind == kLayoutFull || kind == kLayoutFaceExport) {
            if (secondary)
                MergeSecondarySolid(model, kind, angle, reserved, allocator, fullDetail);
            else
                AddGlueTabs(model);
        }
    } else {
        // The bare layout gets its disc planes but no render vertices or face triangles.
        PlaceDiscs(model);
        model->triangleCount = 0;
    }
    // The stored layout has corner marks unless the mode is 1, the others have them if the mode is
    // 2. Mode 0 therefore marks a stored net and leaves a full one unmarked.
    if (kind == kLayoutStored ? model->cornerMarkMode != 1 : model->cornerMarkMode == 2)
        AddCornerMarks(model);
    // Runs after tabs, merged triangles and corner marks have been added, and before
    // PrepareNetTriangle, whose areas and bounding boxes come from the fitted x and y.
    FitNetToFrame(model, fitMode);
    model->tabHeightCopy = model->tabHeight;
    model->exportFaceCopy = model->exportFace;
    int32_t base = model->tileBaseFace;
    // Without a chosen base face the one with the most corners is taken, the first of equals:
    // counts 3, 5, 5 pick face 1. The choice stays local and is not written back to tileBaseFace.
    if (base == -1) {
        int32_t most = -1;
        for (int32_t f = 0; f < model->solidFaceCount; f++)
            if (model->faces[f].solidCornerCount > most) {
                most = model->faces[f].solidCornerCount;
                base = f;
            }
    }
    bool plain = kind == kLayoutStored || kind == kLayoutStoredPlain;
    // The two stored kinds have a fixed offset and skip the face directions below.
    model->baseFaceOffset = plain ? Vec3{0.0, 0.0, -1.0} : SolidFaceCentre(model, base);
    if (!plain)
        for (int32_t f = 0; f < model->solidFaceCount; f++) {
            Vec3 d = Vec3Normalize(SolidFaceCentre(model, f));
            model->faces[f].centreDirection = d;
            model->faces[f].centreDirectionF = Vec3f{(float)d.x, (float)d.y, (float)d.z};
        }
    for (int32_t v = 0; v < kNetVertexLimit; v++)
        model->netVertexSolid[v] = SolidVertexOfNetVertex(model, v);
    // Order matters against the fit above: a later move of the vertices would leave these values
    // stale.
    for (int32_t t = 0; t < model->triangleCount; t++) PrepareNetTriangle(model, t);
    PrepareQuadFaces(model);
    PrepareTriangleCorners(model);
    model->building = 0;
    return model->triangleCount;
}

void FitNetToFrame(NetModel *model, int32_t fitMode)
{
    if (!model) return;
    // Set before the early returns, so the factors are 1 unless the scaling fit replaces them.
    model->fitFactorX = model->fitFactorY = 1.0f;
    if (fitMode == kFitNone) return;
    // An empty net has no bounds to fit.
    if (FirstUsedNetVertex(model) < 0) {
        model->fitScale = 1.0f;
        return;
    }
    if (model->squareFrame) {
        model->frameLeft = -1.0f;
        model->frameRight = 1.0f;
        model->frameTop = -1.0f;
        model->frameBottom = 1.0f;
    }
    model->frameCentreX = (model->frameLeft + model->frameRight) / 2.0f;
    model->frameCentreY = (model->frameTop + model->frameBottom) / 2.0f;
    float x0, x1, y0, y1;
    // With the lock on, the fixed bounds replace the measured ones, so the scale does not follow
    // the net's actual size.
    if (model->fitLock) {
        x0 = model->fixedXMin;
        x1 = model->fixedXMax;
        y0 = model->fixedYMin;
        y1 = model->fixedYMax;
    } else {
        NetBounds(model, &x0, &x1, &y0, &y1);
    }
    float ncx = (x0 + x1) / 2.0f, ncy = (y0 + y1) / 2.0f;
    float fw = model->frameRight - model->frameLeft, fh = model->frameBottom - model->frameTop;
    float nw = x1 - x0, nh = y1 - y0;
    float scale = 1.0f, ox = ncx, oy = ncy;
    // The smaller ratio keeps the whole net inside the frame with its proportions: a 4 x 1 net in
    // a 2 x 2 frame has ratios 0.5 and 2 and is scaled by 0.5. Its centre lands on the frame
    // centre.
    if (fitMode == kFitScale) {
        // A net of zero width or height takes the other ratio; a point net
        // keeps scale 1.
        float kx = nw > 0.0f ? fw / nw : -1.0f, ky = nh > 0.0f ? fh / nh : -1.0f;
        if (kx > 0.0f && ky > 0.0f)
            scale = kx < ky ? kx : ky;
        else if (kx > 0.0f)
            scale = kx;
        else if (ky > 0.0f)
            scale = ky;
        // Both factors: the soccer input reads both.
        model->fitFactorX = fw != 0.0f ? 1.0f / fw : 1.0f;
        model->fitFactorY = fh != 0.0f ? 1.0f / fh : 1.0f;
    } else if (fitMode == kFitOffsets) {
        // The per-face scale and offsets replace the computed ones. With the net centre set to 0,
        // fittedCentreX and fittedCentreY report where the net's origin lands.
        scale = model->faceScale;
        ox = model->faceOffsetX;
        oy = model->faceOffsetY;
        ncx = ncy = 0.0f;
    } else {
        // Any other mode leaves the vertices and fitScale as they are; the frame centre has
        // already been updated.
        return;
    }
    for (int32_t i = 0; i < kNetVertexLimit; i++) {
        if (!model->used[i]) continue;
        NetVertex &v = model->vertices[i];
        v.x = (v.x - ox) * scale + model->frameCentreX;
        v.y = (v.y - oy) * scale + model->frameCentreY;
    }
    model->fitScale = scale;
    // The bounds go through the same mapping as the vertices, so they describe the net after the
    // fit.
    model->fittedLeft = (x0 - ox) * scale + model->frameCentreX;
    model->fittedRight = (x1 - ox) * scale + model->frameCentreX;
    model->fittedTop = (y0 - oy) * scale + model->frameCentreY;
    model->fittedBottom = (y1 - oy) * scale + model->frameCentreY;
    model->fittedCentreX = (ncx - ox) * scale + model->frameCentreX;
    model->fittedCentreY = (ncy - oy) * scale + model->frameCentreY;
}

void CopyNetScale(const NetModel *model, PlaneView *view)
{
    if (!model || !view) return;
    view->scale = model->fitScale;
    // The inverse of the scale, 2 for a scale of 0.5; a scale of 0 gives 1 instead of a division
    // by zero.
    view->span = model->fitScale != 0.0f ? 1.0 / model->fitScale : 1.0;
    view->centre_x = model->frameCentreX - 0.5;
}

int16_t GroupLayer(const NetModel *model, int32_t face)
{
    // An invalid face is treated like group -1 and so reads entry 0.
    if (!model) return 0;
    int32_t g = face >= 0 && face < kNetFaceLimit ? model->faces[face].group : -1;
    if (g < 0) g = 0;
    if (g >= kNetGroupTable) g = kNetGroupTable - 1;
    return model->groupLayer[g];
}

int32_t FaceLayerNumber(const NetModel *model, int32_t netFace)
{
    if (!model) return 0;
    if (netFace < 0) return -1;
    int32_t last = model->netFaceCount - 1;
    if (last < 0) last = 0;
    // Indices past the end fall back to the last net face: with 6 faces, 9 becomes 5. A model
    // without faces uses index 0.
    if (netFace > last) netFace = last;
    if (netFace >= kNetFaceLimit) netFace = kNetFaceLimit - 1;
    if (IsCurvedDisplaySolid(model->solidId) || IsCurvedExportSolid(model->solidId))
        return GroupLayer(model, model->faces[netFace].source);
    // The map is consulted for indices below the solid's face count; beyond that the net face
    // index is the layer.
    if (model->faceLayer && netFace < model->solidFaceCount) return model->faceLayer[netFace];
    return netFace;
}

// One more than the highest layer number, not the number of distinct layers: layers 0 and 2 give
// 3. Without solid faces the result is 0.
int32_t CountFaceLayers(const NetModel *model)
{
    if (!model) return 0;
    int32_t best = -1;
    for (int32_t f = 0; f < model->solidFaceCount; f++) {
        int32_t l = FaceLayerNumber(model, f);
        if (l > best) best = l;
    }
    return best + 1;
}

// Layer -1 stands for no filter, so nothing differs from it. An invalid triangle differs from any
// other layer.
bool TriangleLayerDiffers(const NetModel *model, int32_t triangle, int32_t layer)
{
    if (!model || triangle < 0 || triangle >= kNetVertexLimit) return layer != -1;
    return layer != -1 && layer != model->triangles[triangle].layer;
}
