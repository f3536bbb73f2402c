/* The curved-polyhedron builder. Each n-gon face of a base solid becomes
   2n + 1 pieces: the flat centre piece (the polygon of the template points)
   and, for every edge, two strips that follow the edge curves from the
   middle of the template edge to its end, folded out of the face plane by a
   fitted angle. Pieces are numbered by slot; pieces that share vertices are
   grouped, and the first strip of every edge carries a disc cap. */
#include "polyhedra/curved_polyhedra.h"

#include <cmath>

#include "polyhedra/net_model.h"
#include "polyhedra/net_topology.h"
#include "polyhedra/solid_generators.h"
#include "projections/maths.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The edge curves are walked from parameter 0.5 to 1.0 in steps of 1/30, which takes 15 steps. The
// 30.0 in BuildCurvedEdgePieces is tied to this count: changing one without the other stops the
// strips short of the curve end or runs them past it.
constexpr int32_t kFoldSteps = 15;

/* The similarity that places a template-frame point on a base face. */
struct CurvedTransform {
    Mat4 matrix; /* column form with translation */
};

// d and w lie in the face plane and n is its normal, all of unit length. Because w is d x n, the
// triple (d, w, n) is left-handed; that does no harm, since both frames given to FrameToFrame are
// built alike and the map between them is still a proper rotation.
struct FaceFrame {
    Vec3 d, w, n;
    double edge;
};

/* The frame of a face from its corners: the normal, a direction across the
   face, their cross product and the edge length. */
FaceFrame CurvedFaceFrame(const Vec3 *c, int32_t n)
{
    FaceFrame f;
    // Corners that run counter-clockwise for a viewer give a normal pointing at that viewer. The
    // first three corners must not lie on one line, or the cross product vanishes.
    f.n = Vec3Normalize(Vec3Cross(Vec3Sub(c[0], c[1]), Vec3Sub(c[1], c[2])));
    // d is tied to corner numbers: first to last corner of a triangle, the diagonal from corner 1
    // to corner 3 of a square, centroid to corner 3 of a pentagon. Template and base face must
    // therefore list their corners in the same order, or the pieces land rotated on the face.
    if (n == 3) {
        f.d = Vec3Normalize(Vec3Sub(c[2], c[0]));
    } else if (n == 4) {
        f.d = Vec3Normalize(Vec3Sub(c[3], c[1]));
    } else {
        Vec3 m{0, 0, 0};
        for (int32_t i = 0; i < n; i++) m = Vec3Add(m, c[i]);
        f.d = Vec3Normalize(Vec3Sub(c[3], Vec3Scale(1.0 / n, m)));
    }
    f.w = Vec3Normalize(Vec3Cross(f.d, f.n));
    // One edge stands for the whole face, so the scale taken from it is right only for regular
    // faces.
    f.edge = Vec3Distance(c[0], c[1]);
    return f;
}

/* p -> c0 + s ((p - t0).Dt Df + (p - t0).Wt Wf + (p - t0).Nt Nf). */
CurvedTransform FrameToFrame(Vec3 t0, const FaceFrame &t, Vec3 c0, const FaceFrame &f)
{
    CurvedTransform x;
    Mat4Identity(&x.matrix);
    // Uniform scale from template size to face size: a template edge of 0.5 placed on a face edge
    // of 2 gives s = 4.
    double s = f.edge / t.edge;
    const Vec3 from[3] = {t.d, t.w, t.n}, to[3] = {f.d, f.w, f.n};
    double *m = x.matrix.m;
    for (int32_t r = 0; r < 3; r++)
        for (int32_t c = 0; c < 3; c++) {
            // Row r, column c of the rotation is the sum over k of to[k][r] * from[k][c]. The
            // source axes are orthonormal, so their transpose serves as the inverse and no matrix
            // has to be inverted.
            double sum = 0.0;
            for (int32_t k = 0; k < 3; k++) {
                const double tk[3] = {to[k].x, to[k].y, to[k].z};
                const double fk[3] = {from[k].x, from[k].y, from[k].z};
                sum += tk[r] * fk[c];
            }
            m[4 * r + c] = s * sum;
        }
    // t0 is sent through the matrix while its translation is still zero, giving s R t0.
    // Subtracting that from c0 makes t0 land exactly on c0; filling m[3], m[7] or m[11] earlier
    // would count the translation twice.
    Vec3 moved = Mat4TransformPoint(&x.matrix, t0);
    m[3] = c0.x - moved.x;
    m[7] = c0.y - moved.y;
    m[11] = c0.z - moved.z;
    return x;
}

CurvedTransform IdentityTransform()
{
    CurvedTransform x;
    Mat4Identity(&x.matrix);
    return x;
}

// Interior angle between neighbouring faces, in radians: about 70.5 degrees for type 0, 90 for 1,
// 109.5 for 2, 116.6 for 3 and 138.2 for 4.
double DihedralAngle(int32_t baseType)
{
    switch (baseType) {
    case 0: return std::acos(1.0 / 3.0);
    case 1: return kPi / 2.0;
    case 2: return std::acos(-1.0 / 3.0);
    case 3: return std::acos(-std::sqrt(5.0) / 5.0);
    case 4: return std::acos(-std::sqrt(5.0) / 3.0);
    default: return 0.0; /* the two-faced solids fold by a right angle */
    }
}

// The first -1 marks the end of the list, so lists have to be filled with -1 before use.
// Duplicates are stored again, an id of -1 leaves the entry free, and ids are narrowed to 16 bits.
void AppendId(int16_t *list, int32_t id)
{
    for (int32_t i = 0; i < kCurvedSlotVertices; i++)
        if (list[i] == -1) {
            list[i] = (int16_t)id;
            return;
        }
}

Vec3 ToVec3(Complex z)
{
    return Vec3{z.re, z.im, 0.0};
}

/* The two strips of one edge: strip s along the centre piece, strip s + 1
   along the lens; 14 quadrilaterals and a closing triangle each. */
struct EdgeStrips {
    // The points handed to AddDiscCap stay in the template frame; the transform travels along and
    // is given to the disc as its frame matrix.
    GeneratorContext *context;
    const CurvedTransform *transform;
    int32_t slot, pieceKey, baseType;
};

// Derives the cap from the first cross edge p1-r of the lens strip and the first folded point,
// which together fix the plane the cap is turned in.
void AddDiscCap(const EdgeStrips &e, Vec3 p1, Vec3 r, Vec3 folded)
{
    Vec3 mc = Vec3Midpoint(p1, r);
    Vec3 d1 = Vec3Normalize(Vec3Sub(folded, p1)), d2 = Vec3Normalize(Vec3Sub(r, p1));
    Vec3 axis = Vec3Cross(d2, d1); /* not normalised */
    double c0 = e.baseType == 3 ? 0.2863724086409762 : 0.28979642657037913;
    // Since mc is the midpoint, l equals mc + c0 (r - p1). It starts exactly one radius from mc,
    // on the far side towards r, before the quarter-pi turn about mc gives the centre.
    Vec3 l = Vec3Add(p1, Vec3Scale(c0 + 0.5, Vec3Sub(r, p1)));
    Vec3 centre = RotatePointAboutAxis(mc, axis, kPi / 4.0, l);
    double radius = c0 * Vec3Distance(r, p1);
    // The three reference points come from small turns in the same plane, r about mc by 24 degrees
    // and mc about r by -4 degrees, and from a step off that plane along the axis.
    Vec3 a2 = RotatePointAboutAxis(mc, axis, 0.41887902047863906, r);
    Vec3 a3 = RotatePointAboutAxis(r, axis, -0.06981317007977318, mc);
    Vec3 a4 = Vec3Add(mc, axis);
    AxisFrame frame;
    InitFrame(&frame);
    frame.value = 0.0;
    frame.matrix = e.transform->matrix;
    AddNetDisc(e.context->model, centre, radius, e.slot + 1, &frame, e.pieceKey, a3, a2, a4);
}

} // namespace

// The tolerance applies after the transform, at the size of the base solid. Pieces are later
// linked by equal vertex ids, so points that meet have to come back with the same id.
int32_t AddCurvedVertex(Vec3 point, GeneratorContext *context, const Mat4 *transform)
{
    Vec3 p = Mat4TransformPoint(transform, point);
    return AddSolidVertexXYZ(context->model, p.x, p.y, p.z, 0.00002);
}

void AddCurvedFace(const Vec3 *points, int32_t count, GeneratorContext *context,
                   const Mat4 *transform, int32_t group, int32_t *ids)
{
    int32_t local[kFaceCornerLimit];
    if (!ids) ids = local;
    if (count < 0) count = 0;
    if (count > kFaceCornerLimit) count = kFaceCornerLimit;
    // A negative id means the vertex could not be added. The face is then dropped, while vertices
    // added before it stay in the model.
    for (int32_t i = 0; i < count; i++) {
        ids[i] = AddCurvedVertex(points[i], context, transform);
        if (ids[i] < 0) return;
    }
    AddGeneratedFace(context->model, ids, count, -1, 1, 0, (int16_t)group, -1, -1);
}

void AddSlotVertex(NetModel *model, int32_t slot, int32_t id)
{
    // A slot out of range is recorded in the model's error and nothing is stored, so a build
    // carries on and the error is found in the model afterwards.
    if (slot >= kCurvedSlots || slot < 0) {
        model->error = kNetErrCurvedSlot;
        return;
    }
    AppendId(model->slotVertices[slot], id);
}

// Works throughout in the template frame and applies the transform only when vertices are added.
// Each step starts from the cross edges the previous one folded, so the steps cannot be reordered
// or run separately.
void BuildCurvedEdgePieces(Vec3 p0, Vec3 p1, Vec3 centre, Vec3 p2, GeneratorContext *context,
                           const Mat4 *transform, int32_t slot, int32_t pieceKey, int32_t baseType,
                           Vec3 *endPoint, Vec3 e, Vec3 i)
{
    NetModel *model = context->model;
    int32_t mode = context->curveMode;
    CurvedTransform x;
    x.matrix = *transform;
    EdgeStrips strips{context, &x, slot, pieceKey, baseType};
    // Half the exterior angle, as each of two neighbouring faces takes half of the turn. For the
    // cube (180 - 90) / 2 = 45 degrees; for the two-faced solids, with angle 0, it is 90.
    double h = (kPi - DihedralAngle(baseType)) / 2.0;
    double w = LensWidth(0.5, mode);
    Vec3 out = Vec3Normalize(Vec3Sub(p1, centre));
    // The tip lies on the ray from the face centre through p1, one lens width beyond p1. Turning
    // it by h about the direction p2 to p0 lifts it out of the face plane and gives the lens
    // strip's starting corner r.
    Vec3 tip = Vec3Add(centre, Vec3Scale(Vec3Distance(p1, centre) + w, out));
    Vec3 r = RotatePointAboutAxis(p1, Vec3Normalize(Vec3Sub(p0, p2)), h, tip);
    // Only the starting corners are listed. The inner strip shares p0 and p1 with the centre
    // piece, enough to be grouped with it; the two strips of one edge share just p1, which alone
    // does not join them.
    AddSlotVertex(model, slot, AddCurvedVertex(p1, context, transform));
    AddSlotVertex(model, slot, AddCurvedVertex(p0, context, transform));
    AddSlotVertex(model, slot + 1, AddCurvedVertex(p1, context, transform));
    AddSlotVertex(model, slot + 1, AddCurvedVertex(r, context, transform));
    for (int32_t k = 1; k <= kFoldSteps; k++) {
        // Step 1 covers 0.5 to 0.5333 and step 15 ends at 1.0.
        double ta = 0.5 + (k - 1) / 30.0, tb = 0.5 + k / 30.0;
        Complex dA = ComplexSub(EdgeCurveA(tb, mode), EdgeCurveA(ta, mode));
        // Strip widths at the step's far end: wb from curve A to the outer curve, cb from curve A
        // to curve C.
        double wb = ComplexAbs(ComplexSub(EdgeCurveOuter(tb, mode), EdgeCurveA(tb, mode)));
        double cb = ComplexAbs(ComplexSub(EdgeCurveA(tb, mode), EdgeCurveC(tb, mode)));
        // The curve's step dA, expressed in the current strip frame (e, i), gives the next point
        // before this step's fold is applied.
        Vec3 y = Vec3Add3(p1, Vec3Scale(dA.re, e), Vec3Scale(dA.im, i));
        CurveFitRecord fit{};
        fit.pivot = p1;
        fit.axis = Vec3Normalize(Vec3Sub(p1, p0));
        fit.refC = r;
        fit.refD = p0;
        fit.l1 = wb;
        fit.l2 = cb;
        fit.point = y;
        fit.target = ComplexAbs(dA);
        // The cache key is the step number alone, so the edges and faces of a build share one
        // angle per step. A context must not be reused for another base type or curve mode, whose
        // angles differ.
        fit.cache = context;
        fit.cacheSlot = k;
        fit.angle = SolveCurveParameter(&fit);
        // Must follow the solved angle: folded, q1 and q2 are read from the record after this
        // call.
        CurveFitGeometry(&fit);
        Vec3 folded = fit.folded, q1 = fit.q1, q2 = fit.q2;
        if (k < kFoldSteps) {
            // The shared side runs folded to p1 in the inner piece and p1 to folded in the outer
            // one, so the two pieces keep a consistent winding.
            Vec3 inner[4] = {p0, q2, folded, p1}, outer[4] = {p1, folded, q1, r};
            AddCurvedFace(inner, 4, context, transform, slot, nullptr);
            AddCurvedFace(outer, 4, context, transform, slot + 1, nullptr);
        } else {
            // At the curve end the strips close, so q2 is dropped from the inner piece and q1
            // takes the place of folded in the outer one.
            Vec3 inner[3] = {p0, folded, p1}, outer[3] = {p1, q1, r};
            AddCurvedFace(inner, 3, context, transform, slot, nullptr);
            AddCurvedFace(outer, 3, context, transform, slot + 1, nullptr);
        }
        if (k == 1) AddDiscCap(strips, p1, r, folded);
        // The next frame is taken from the old and new cross edges, so it has to be computed
        // before p0 and p1 are overwritten below.
        i = Vec3Normalize(Vec3Sub(Vec3Midpoint(q2, folded), Vec3Midpoint(p0, p1)));
        e = Vec3Normalize(Vec3Sub(folded, q2));
        // Handed back in the template frame; the caller must apply the face's transform before
        // using it as a vertex.
        if (k == kFoldSteps && endPoint) *endPoint = folded;
        p0 = q2;
        p1 = folded;
        r = q1;
    }
}

void BuildCurvedEdgePiece(Vec3 p0, Vec3 p1, Vec3 centre, Vec3 p2, GeneratorContext *context,
                          const Mat4 *transform, int32_t slot, int32_t pieceKey, int32_t baseType,
                          Vec3 *endPoint)
{
    // This frame serves the first step only; later steps derive theirs from the folded pieces.
    Vec3 e = Vec3Normalize(Vec3Sub(p1, p0));
    Vec3 i = Vec3Normalize(Vec3Sub(centre, Vec3Midpoint(p0, p1)));
    BuildCurvedEdgePieces(p0, p1, centre, p2, context, transform, slot, pieceKey, baseType,
                          endPoint, e, i);
}

void BuildCurvedFacePieces(const Vec3 *points, int32_t n, GeneratorContext *context,
                           const Mat4 *transform, int32_t face, int32_t baseType, Vec3 *endPoints)
{
    NetModel *model = context->model;
    Vec3 centre{0, 0, 0};
    for (int32_t k = 0; k < n; k++) centre = Vec3Add(centre, points[k]);
    centre = Vec3Scale(1.0 / n, centre);
    // A triangle uses 7 slots a face: face 2 has its centre piece in slot 14 and the strips of
    // edge 1 in slots 17 and 18. The largest solid here, 20 triangles, ends at slot 139.
    int32_t slot = (2 * n + 1) * face, ids[kFaceCornerLimit];
    AddCurvedFace(points, n, context, transform, slot, ids);
    for (int32_t k = 0; k < n; k++) AddSlotVertex(model, slot, ids[k]);
    for (int32_t k = 0; k < n; k++)
        BuildCurvedEdgePiece(points[k], points[(k + 1) % n], centre, points[(k + 2) % n], context,
                             transform, slot + 1 + 2 * k, face + 1, baseType,
                             endPoints ? &endPoints[k] : nullptr);
    // Corner lists are indexed by face number plus one, so entry 0 stays unused.
    // LinkCurvedPieceSlots reads entry 1 to learn n.
    if (face + 1 < kCurvedBaseFaces)
        for (int32_t k = 0; k < n; k++) AppendId(model->baseFaceCorners[face + 1], ids[k]);
}

// Needs the finished slot lists and corner lists of the placed faces, because both results are
// derived from them.
void LinkCurvedPieceSlots(NetModel *model)
{
    for (int32_t s = 0; s < kCurvedSlots; s++) {
        model->slotGroup[s] = -1;
        model->slotFace[s][0] = model->slotFace[s][1] = -1;
    }
    int32_t group = -1;
    for (int32_t i = 0; i < kCurvedSlots - 1; i++) {
        const int16_t *a = model->slotVertices[i];
        bool empty = true;
        for (int32_t k = 0; k < kCurvedSlotVertices; k++) empty &= a[k] == -1;
        if (empty) continue;
        /* Slot i is compared with itself too, so that every slot with two
           listed ids gets a group of its own first. */
        for (int32_t j = i; j < kCurvedSlots; j++) {
            const int16_t *b = model->slotVertices[j];
            int32_t shared = 0;
            for (int32_t x = 0; x < kCurvedSlotVertices; x++) {
                // Free entries are skipped, otherwise two short lists would appear to share their
                // -1 fillers.
                if (a[x] == -1) continue;
                for (int32_t y = 0; y < kCurvedSlotVertices; y++)
                    if (b[y] == a[x]) {
                        shared++;
                        break;
                    }
            }
            if (shared < 2) continue;
            // A new number is taken only if slot i has none yet. Slot j takes over the group of
            // slot i even if it already had one, so the last match decides.
            if (model->slotGroup[i] == -1) model->slotGroup[i] = (int16_t)++group;
            model->slotGroup[j] = model->slotGroup[i];
        }
    }
    /* Base faces: every slot is shown with the base face that owns it (slot
       s belongs to face s / (2n + 1), n corners a face, n read from the first
       face's corner list). Matching by shared corners cannot tell the faces
       apart, because a base corner is shared by every face around it: the
       own face is dropped as often as not. */
    int32_t n = 0;
    // Counts the corners recorded for the first base face. With fewer than three the slots keep -1
    // as their face.
    for (int32_t x = 0; x < kCurvedSlotVertices; x++) n += model->baseFaceCorners[1][x] != -1;
    if (n < 3) return;
    for (int32_t j = 0; j < kCurvedSlots; j++) {
        bool empty = true;
        for (int32_t y = 0; y < kCurvedSlotVertices; y++) empty &= model->slotVertices[j][y] == -1;
        // Face numbers are one-based: with n = 3, slot 17 gives 17 / 7 + 1 = 3. The second entry
        // of slotFace stays -1.
        int32_t face = j / (2 * n + 1) + 1;
        if (!empty && face < kCurvedBaseFaces) model->slotFace[j][0] = (int16_t)face;
    }
}

void PairSlotGroupDiscs(NetModel *model)
{
    for (int32_t g = 0; g < kCurvedSlots; g++)
        model->slotGroupDisc[g][0] = model->slotGroupDisc[g][1] = -1;
    // Slots are visited in ascending order, so a group's two lowest-numbered discs are kept and
    // further ones are ignored.
    for (int32_t s = 0; s < kCurvedSlots && s < kNetDiscSlots; s++) {
        int32_t g = model->slotGroup[s], disc = model->discIndex[s];
        if (g < 0 || g >= kCurvedSlots || disc == -1) continue;
        if (model->slotGroupDisc[g][0] == -1)
            model->slotGroupDisc[g][0] = disc;
        else if (model->slotGroupDisc[g][1] == -1)
            model->slotGroupDisc[g][1] = disc;
    }
}

static void CompleteCurvedGroupTables(NetModel *model)
{
    // Copies as many slots as both tables hold. It must run after LinkCurvedPieceSlots, which sets
    // the groups and faces copied here.
    for (int32_t s = 0; s < kCurvedSlots && s < kNetGroupTable; s++) {
        model->groupLayer[s] = model->slotGroup[s];
        model->piecePair[s][0] = model->slotFace[s][0];
        model->piecePair[s][1] = model->slotFace[s][1];
    }
    PairSlotGroupDiscs(model);
}

void CompleteGroupTables(NetModel *model)
{
    // The id range matches the rows of kCurvedSolids; a new curved solid outside it would be
    // passed over here.
    if (model->solidId >= 165 && model->solidId <= 190) CompleteCurvedGroupTables(model);
}

static void ClearSlotLists(NetModel *model)
{
    for (auto &list : model->slotVertices)
        for (int16_t &id : list) id = -1;
    for (auto &list : model->baseFaceCorners)
        for (int16_t &id : list) id = -1;
}

void BuildCurvedPolyhedron(GeneratorContext *context, int32_t baseType, int32_t faceCount,
                           int32_t n, const double *vertices, const uint16_t *faces,
                           int32_t curveMode)
{
    NetModel *model = context->model;
    context->curveMode = curveMode;
    InitCurveConstants();
    ClearSlotLists(model);
    // Room for five corners, so n may not exceed 5. The template points are curve points at
    // parameter 0.5: curves A, C, E for a triangle, A, C, D, E for a square and A, C, D, E, F for
    // a pentagon.
    Vec3 t[5];
    for (int32_t k = 0; k < n; k++) {
        double mid = 0.5;
        switch (k) {
        case 0: t[k] = ToVec3(EdgeCurveA(mid, curveMode)); break;
        case 1: t[k] = ToVec3(EdgeCurveC(mid, curveMode)); break;
        case 2:
            t[k] = ToVec3(n == 3 ? EdgeCurveE(mid, curveMode) : EdgeCurveD(mid, curveMode));
            break;
        case 3: t[k] = ToVec3(EdgeCurveE(mid, curveMode)); break;
        default: t[k] = ToVec3(EdgeCurveF(mid)); break;
        }
    }

    /* The template pass fills the fold-angle cache and leaves nothing else. */
    CurvedTransform identity = IdentityTransform();
    BuildCurvedFacePieces(t, n, context, &identity.matrix, 0, baseType, nullptr);
    FaceFrame templateFrame = CurvedFaceFrame(t, n);
    // Removes the template's vertices, faces, slot entries and discs, which would otherwise mix
    // with the first real face in slot 0. The solved angles survive because they live in the
    // context, not the model.
    ClearNetModelCounts(model);
    ResetNetModel(model);
    ClearSlotLists(model);
    for (int32_t s = 0; s < kNetDiscSlots; s++) model->discIndex[s] = -1;

    const uint16_t *run = faces;
    for (int32_t f = 0; f < faceCount; f++) {
        Vec3 c[5];
        for (int32_t k = 0; k < n; k++) {
            // Ids are one-based and each vertex takes three doubles: id 4 starts at vertices[9].
            const double *v = vertices + 3 * (run[k] - 1);
            c[k] = Vec3{v[0], v[1], v[2]};
        }
        // Steps over the n ids and the 0 that ends the run.
        run += n + 1;
        CurvedTransform x = FrameToFrame(t[0], templateFrame, c[0], CurvedFaceFrame(c, n));
        Vec3 ends[5];
        BuildCurvedFacePieces(t, n, context, &x.matrix, f, baseType, ends);
        // Three of the four end points of each of the first two faces fill entries 0 to 2 and 3 to
        // 5; entry 6 then gets the -1 that ends the list.
        if (n == 4 && f < 2)
            for (int32_t k = 0; k < 3; k++)
                model->joinEdges[3 * f + k] = AddCurvedVertex(ends[k], context, &x.matrix);
    }
    if (n == 4) model->joinEdges[6] = -1;
    LinkCurvedPieceSlots(model);
    CompleteCurvedGroupTables(model);
}

/* The wrappers, one a family of SolidIds. */
struct CurvedFamily {
    int32_t baseType, faces, corners, curveMode;
};

// Face and corner counts come from the family, not the table, so they must agree with the table's
// runs. With no table for the base type the model stays empty but still passes through the closing
// steps.
static void BuildCurvedFamily(GeneratorContext *context, CurvedFamily family)
{
    NetModel *model = context->model;
    BeginNetModel(model, context->allocator, kNetVertexLimit, kNetFaceLimit);
    // Builds with other than four corners never write this list, so it has to start out empty.
    for (int32_t i = 0; i < kJoinEdgeListLength; i++) model->joinEdges[i] = -1;
    const CurvedBaseSolid *base = CurvedBaseSolidFor(family.baseType);
    if (base)
        BuildCurvedPolyhedron(context, family.baseType, family.faces, family.corners,
                              base->vertices, base->faces, family.curveMode);
    ComputeFaceGeometry(model);
    LinkSolidFaces(model);
}

// The braces hold base type, faces, corners and curve mode. The A and B variants of a solid differ
// in the curve mode alone: 1 and 6 for the tetrahedron, 2 and 3 for the cube and the square
// dihedron.
void BuildCurvedTetrahedronA(GeneratorContext *c)
{
    BuildCurvedFamily(c, {0, 4, 3, 1});
}
void BuildCurvedTetrahedronB(GeneratorContext *c)
{
    BuildCurvedFamily(c, {0, 4, 3, 6});
}
void BuildCurvedTriangleDihedron(GeneratorContext *c)
{
    BuildCurvedFamily(c, {5, 2, 3, 1});
}
void BuildCurvedPentagonDihedron(GeneratorContext *c)
{
    BuildCurvedFamily(c, {8, 2, 5, 4});
}
void BuildCurvedOctahedron(GeneratorContext *c)
{
    BuildCurvedFamily(c, {2, 8, 3, 1});
}
void BuildCurvedCubeA(GeneratorContext *c)
{
    BuildCurvedFamily(c, {1, 6, 4, 2});
}
void BuildCurvedCubeB(GeneratorContext *c)
{
    BuildCurvedFamily(c, {1, 6, 4, 3});
}
void BuildCurvedDodecahedron(GeneratorContext *c)
{
    BuildCurvedFamily(c, {3, 12, 5, 4});
}
void BuildCurvedIcosahedron(GeneratorContext *c)
{
    BuildCurvedFamily(c, {4, 20, 3, 1});
}
void BuildCurvedSquareDihedronA(GeneratorContext *c)
{
    BuildCurvedFamily(c, {6, 2, 4, 2});
}
void BuildCurvedSquareDihedronB(GeneratorContext *c)
{
    BuildCurvedFamily(c, {6, 2, 4, 3});
}

namespace {

// Both ends of the id range are inclusive. One builder may serve several rows: 177 and 178 build
// the same cube and differ only in rotation mode.
struct CurvedSolidRow {
    int32_t first, last;
    void (*build)(GeneratorContext *);
    int32_t rotationMode;
};

const CurvedSolidRow kCurvedSolids[] = {
    {165, 166, BuildCurvedTetrahedronA, 3},
    {167, 168, BuildCurvedTetrahedronB, 3},
    {169, 170, BuildCurvedTriangleDihedron, 4},
    {171, 172, BuildCurvedPentagonDihedron, 4},
    {173, 174, BuildCurvedOctahedron, 3},
    {175, 176, BuildCurvedCubeA, 1},
    {177, 177, BuildCurvedCubeB, 7},
    {178, 178, BuildCurvedCubeB, 1},
    {179, 180, BuildCurvedDodecahedron, 4},
    {181, 182, BuildCurvedIcosahedron, 4},
    {183, 186, BuildCurvedSquareDihedronA, 1},
    {187, 190, BuildCurvedSquareDihedronB, 0},
};

} // namespace

void BuildCurvedSolid(NetModel *model, BufferProcs *allocator, int32_t solidId)
{
    // Zeroed for each solid, so no fold angle is marked valid at the start and none carries over
    // from an earlier build.
    GeneratorContext context{};
    context.model = model;
    context.allocator = allocator;
    for (const CurvedSolidRow &row : kCurvedSolids)
        if (solidId >= row.first && solidId <= row.last) {
            row.build(&context);
            // Set after the builder, which begins the model anew. An id outside the rows leaves
            // the model untouched.
            model->pieceRotationMode = row.rotationMode;
            return;
        }
}
